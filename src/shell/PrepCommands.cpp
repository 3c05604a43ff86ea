/*
 * Carries out the clicks on the plate, library, rotation and colour controls. Plate and library
 * changes adjust the controls first and then run SizeChange, so the size bookkeeping sees the new
 * settings.
 */
#include "shell/PrepCommands.h"

#include "engine/MosaicSize.h"
#include "render/ColourCharts.h"
#include "platform/PlatformError.h"
#include "shell/MinisteckCommand.h"
#include "shell/PictureCommands.h"
#include "shell/SizeCommands.h"

namespace tessarium {

void SetBoardSize(Session& session) {
    if (session.engine.OpeningProject) return;
    // This is the overload taking controls and engine, not a recursive call; its last argument
    // selects the Ministeck plate list.
    SetBoardSize(session.controls, session.engine, (session.controls.library == Library::Ministeck));
    SizeChange(session, SizeSource::Other);
}

void SetLibraryType(Session& session) {
    MainControls& c = session.controls;
    // Before start-up is complete this step is skipped, but the size bookkeeping and the enabling
    // below still run.
    if (session.startupComplete) ApplyLibraryType(session);
    SizeChange(session, SizeSource::Other);
    if (c.library == Library::Lego) {
        session.view.wallEnabled = true;
    } else {
        // Unchecking the wall switches wall mode off properly (cell ratio, crop, picture), not just the check.
        if (c.wall) SetSidewaysMosaic(session, false);
        c.wall = false;
        session.view.wallEnabled = false;
    }
    session.view.bricklinkMenuEnabled = (c.library == Library::Lego);
}

void RotateOriginal(Session& session) {
    if (session.sourceFile.empty()) return;
    try {
        // LoadPicture reads the file before it changes anything, so the catch has nothing to
        // restore.
        LoadPicture(session);
    } catch (const PlatformError& error) {
        session.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
    }
}

void ResetColors(Session& session, bool fromMosaic) {
    for (BrickColour& colour : session.table.colours)
        if (colour.enabled) colour.inUse = true;
    // Drawn after the loop so that the chart shows the restored checks.
    DrawBrickColourChart(session.brickChart, session.table);
    ++session.versions.table;
    MainControls& c = session.controls;
    session.view.picturesForLayoutEnabled = c.photoMosaic;
    if (fromMosaic) {
        c.accuracy = Accuracy::M;
    }
}

}  // namespace tessarium
