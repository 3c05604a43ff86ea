#include "shell/TableCommands.h"

#include <filesystem>

#include "outputs/Dataset.h"
#include "render/ColourCharts.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
#include "shell/Languages.h"
#include "shell/PictureLibraryCommands.h"
#include "shell/LibraryClassification.h"

namespace tessarium {

namespace {

std::string MissingPicturesMessage(const Session& session, const std::vector<std::string>& missing) {
    std::string text = session.texts.Text(TextId::LibraryPicturesNotFound) + "\n\n";
    for (const std::string& line : missing) text += line + "\n";
    text += "\n" + session.texts.Text(TextId::CheckThePictureFolder) + "\n" +
            session.texts.Text(TextId::TableReadWithoutThem);
    return text;
}

// The mosaic of the previous table is over: no project stores its (emptied) bricks any more.
void EndMosaic(Session& session) { session.engine.MosaicExists = false; }

void ApplyLibrarySelection(MainControls& controls, LibrarySelection library) {
    if (library == LibrarySelection::Lego) {
        controls.library = Library::Lego;
    } else if (library == LibrarySelection::Ministeck) {
        controls.library = Library::Ministeck;
    }
}

}  // namespace

std::string TableStatusText(const std::string& label, const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    if (name.size() >= 4) name.erase(name.size() - 4);
    return label + ": " + name;
}

bool ReadDatasetCopy(Session& session, const std::string& path, DatasetCopy& copy) {
    copy.controls = session.controls;
    copy.source = session.sourceFile;
    DatasetReadContext context{copy.table, copy.controls, copy.source, copy.storedGrid, nullptr};
    try {
        ReadDataset(path, context, copy.result);
    } catch (const PlatformError& error) {
        session.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        return false;
    }
    return true;
}

bool ReadTableFile(Session& session, const std::string& path) {
    UiHost& ui = *session.ui;
    session.view.mosaicButtonEnabled = false;
    DatasetReadContext context{session.table, session.controls, session.sourceFile, session.projectGrid,
                               &session.bricks};
    DatasetReadResult result;
    try {
        ReadDataset(path, context, result);
    } catch (const PlatformError& error) {
        if (result.tableReplaced) EndMosaic(session);
        session.view.mosaicButtonEnabled = true;
        if (session.engine.OpeningProject) ApplyColourChecks(session.table, result.activeColours);
        ui.ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        return false;
    }
    // The bricks were laid with the previous table's colours and stones and the read emptied them; a project
    // being opened gets its own bricks from the run that follows.
    if (!session.engine.OpeningProject) EndMosaic(session);
    session.tableEditor.editorBuilt = false;   // the editor is built anew for the table read
    RederivePictureTable(session, !result.missingPictures.empty());
    // The 3D studs and their depth follow "Use pictures for layout", which a read may have switched off and a
    // configuration may have switched on before the first read.
    if (session.controls.picturesForLayout || !session.view.depthEnabled) UsePicturesMosaic(session);
    ComputeShades(session.table, session.controls.depthIntensity, session.controls.shadeDepth);
    if (!result.missingPictures.empty())
        ui.ShowMessage(MessageKind::Warning, MissingPicturesMessage(session, result.missingPictures),
                       MessageButtons::Ok);
    ApplyLibrarySelection(session.controls, result.library);
    session.unityText = std::to_string(session.table.unity);
    session.view.statusTablePath = path;
    session.view.statusText = TableStatusText(session.texts, path);
    LibraryClass kind = ClassifyLibrary(session.table, session.duploCatalogue);
    session.view.tableKindText = TableKindText(kind, (session.controls.library == Library::Lego));
    if (session.engine.OpeningProject) {
        ApplyColourChecks(session.table, result.activeColours);
        session.projectHasBricks = result.hasData;
    }
    // The picture library's options need a picture for every stone and colour.
    session.view.photoMosaicEnabled = session.table.picturesComplete;
    session.view.picturesForLayoutEnabled = session.table.picturesComplete && session.controls.photoMosaic;
    DrawBrickColourChart(session.brickChart, session.table);
    ++session.versions.table;
    session.view.mosaicButtonEnabled = true;
    if (result.mandatoryMissing) ui.ShowMessage(MessageKind::Error, kDatasetReadErrorMessage, MessageButtons::Ok);
    return true;
}

bool ReadCurrentTable(Session& session) {
    // The configured table, the previous one, then the built-in one: the first that exists and can be read.
    const std::string builtin = session.folders.work + "/" + kBuiltinTableFileName;
    const std::string wanted = session.tableFile;
    std::vector<std::string> candidates;
    for (const std::string& file : {session.tableFile, session.previousTableFile, builtin})
        if (!file.empty() && FileExists(file) && (candidates.empty() || candidates.back() != file))
            candidates.push_back(file);
    if (candidates.empty()) candidates.push_back(builtin);
    std::vector<std::string> unreadable;
    for (const std::string& file : candidates) {
        if (!ReadTableFile(session, file)) {
            unreadable.push_back(file);
            continue;
        }
        session.tableFile = file;
        if (!unreadable.empty()) {
            std::string text;
            for (const std::string& bad : unreadable) text += "The colour table \"" + bad + "\" cannot be read.\n";
            session.ui->ShowMessage(MessageKind::Warning, text + "The colour table \"" + file + "\" is used instead.",
                                    MessageButtons::Ok);
        }
        return true;
    }
    session.tableFile = wanted;
    return false;
}

bool OpenTable(Session& session, const std::string& path) {
    // A table that cannot be read does not become the current one: it is read into copies first, so a file that
    // fails half way leaves the table, the settings and the names as they were, and the configuration keeps
    // naming the table in use.
    DatasetCopy copy;
    if (!ReadDatasetCopy(session, path, copy)) return false;
    if (!ReadTableFile(session, path)) return false;
    session.previousTableFile = session.tableFile;
    session.tableFile = path;
    return true;
}

}  // namespace tessarium
