#include "shell/SizeCommands.h"

#include "engine/MosaicSize.h"
#include "platform/Numeric.h"

namespace tessarium {

int ActiveColourCount(const ColourTable& table) {
    int count = 0;
    for (const BrickColour& colour : table.colours) count += colour.inUse ? 1 : 0;
    return count;
}

float MemoryEstimateMB(const Session& session) {
    return MemoryEstimateMB(RoundHalfEven(session.controls.HorSize), RoundHalfEven(session.controls.VerSize),
                            session.controls.MultSpin);
}

void SizeChange(Session& session, SizeSource source) {
    SizeChangeContext context;
    context.fromHorSize = source == SizeSource::HorSize;
    context.startupDone = session.startupComplete;
    context.ministeck = session.controls.RBMinisteckLib;
    context.activeColours = ActiveColourCount(session.table);
    context.sizeLabel = session.texts.Text(119);
    context.loadLabel = session.texts.Text(336);
    SizeChangeResult result = SizeChange(session.controls, session.engine, context);
    if (!result.changed) return;
    session.view.SizePanel = result.sizeText;
    session.view.Threshold = result.loadText;
}

}  // namespace tessarium

namespace tessarium {

void SetSidewaysMosaic(Session& session, bool on) {
    MainControls& c = session.controls;
    c.CBSideways = on;
    if (on) {
        session.engine.CellRatio = session.engine.DuploLayout ? kDuploWallCellRatio : kWallCellRatio;
        c.RBUsePict = false;
        c.CBAutoSize = true;
        c.CBAutoCrop = false;
        c.CB3D = false;
    } else {
        session.engine.CellRatio = 1.0f;
        c.CB3D = !c.RBMinisteckLib;
        c.CBAutoCrop = true;
    }
}

}  // namespace tessarium
