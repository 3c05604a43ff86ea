#pragma once
#include <string>

#include "shell/PictureCommands.h"
#include "shell/Session.h"
#include "shell/TableCommands.h"
#include "support/ScriptedUiHost.h"
#include "support/TempFolder.h"

namespace tessarium {

// A session as the window has it after start-up, ready for Create mosaic: English texts, the colour table
// `table` read, the picture `photo` loaded at `size` studs across, and the window's saving defaults (a JPEG at
// quality 100 after the run, no workbook), with every file going into `folder`. False when the table cannot
// be read.
inline bool PrepareRunSession(Session& session, testing::ScriptedUiHost& host, const testing::TempFolder& folder,
                              const std::string& table, const std::string& photo, int size) {
    session.ui = &host;
    session.folders.work = folder.Path();
    session.folders.data = folder.Path();
    session.folders.program = TESSARIUM_SOURCE_DIR "/data";
    session.texts.Load(TESSARIUM_SOURCE_DIR "/data/Languages/English.lan");
    session.view.mosaicButtonCaption = session.texts.Text(TextId::CreateMosaic);
    session.tableFile = table;
    session.previousTableFile = table;
    if (!ReadTableFile(session, table)) return false;
    session.startupComplete = true;

    session.sourceFile = photo;
    MainControls& c = session.controls;
    c.studsAcross = size;
    c.autoSave = true;
    c.saveJpeg = true;
    c.saveBmp = false;
    c.saveWorkbook = false;
    LoadPicture(session);
    session.resultsFolder = folder.Path();
    session.resultBase = folder.File("result");
    return true;
}

}  // namespace tessarium
