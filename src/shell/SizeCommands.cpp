#include "shell/SizeCommands.h"

#include "engine/MosaicSize.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "shell/MinisteckCommand.h"
#include "shell/PictureCommands.h"

namespace tessarium {

int ActiveColourCount(const ColourTable& table) {
    int count = 0;
    for (const BrickColour& colour : table.colours) count += colour.inUse ? 1 : 0;
    return count;
}

float MemoryEstimateMB(const Session& session) {
    return MemoryEstimateMB(RoundHalfEven(session.controls.studsAcross), RoundHalfEven(session.controls.studsDown),
                            session.controls.outputMultiplier);
}

void SizeChange(Session& session, SizeSource source) {
    SizeChangeContext context;
    context.fromHorSize = source == SizeSource::HorSize;
    context.startupDone = session.startupComplete;
    context.ministeck = (session.controls.library == Library::Ministeck);
    context.activeColours = ActiveColourCount(session.table);
    context.sizeLabel = session.texts.Text(TextId::Size);
    context.loadLabel = session.texts.Text(TextId::Load);
    SizeChangeResult result = SizeChange(session.controls, session.engine, context);
    if (!result.changed) return;
    session.view.sizeText = result.sizeText;
    session.view.loadText = result.loadText;
    // Selections on the left view keep the mosaic's aspect.
    session.view.selectionAspectW = session.engine.W;
    session.view.selectionAspectH = session.engine.H;
    FollowMinisteckCostRange(session);
}

}  // namespace tessarium

namespace tessarium {

void SetSidewaysMosaic(Session& session, bool on) {
    MainControls& c = session.controls;
    c.wall = on;
    if (on) {
        session.engine.CellRatio = session.engine.DuploLayout ? kDuploWallCellRatio : kWallCellRatio;
        c.picturesForLayout = false;
        c.autoHeight = true;
        c.autoCrop = false;
        c.studs3D = false;
        session.view.studs3DEnabled = false;
    } else {
        session.engine.CellRatio = 1.0f;
        // Ministeck pieces have no 3D studs: the check stays off and disabled there.
        c.studs3D = c.library != Library::Ministeck;
        session.view.studs3DEnabled = c.library != Library::Ministeck;
        c.autoCrop = true;
    }
    // The vertical size follows the picture's aspect automatically on a wall; only the top view lets the user
    // set it and crop.
    session.view.autoHeightEnabled = !on;
    session.view.autoCropEnabled = !on;
    session.view.studsDownEnabled = !on;
    if (on) {
        // Rows of a wall are taller: the automatic vertical size is taken again with the wall's cell ratio.
        if (session.startupComplete && session.engine.PictureWidth > 0) {
            SetAutomaticSize(c, session.engine);
            SizeChange(session, SizeSource::VerSize);
        }
    } else if (!session.sourceFile.empty() && !session.originalPicture.Empty()) {
        // Back in top view the source picture is loaded again, which also takes its vertical size again.
        try {
            LoadPicture(session);
        } catch (const PlatformError& error) {
            session.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        }
    }
}

}  // namespace tessarium
