#include "shell/TableCommands.h"

#include <filesystem>

#include "outputs/Dataset.h"
#include "render/ColourCharts.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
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

bool ReadTableFile(Session& session, const std::string& path) {
    UiHost& ui = *session.ui;
    session.view.mosaicButtonEnabled = false;
    DatasetReadContext context{session.table, session.controls, session.sourceFile, session.projectGrid,
                               &session.bricks};
    DatasetReadResult result;
    try {
        ReadDataset(path, context, result);
    } catch (const PlatformError& error) {
        session.view.mosaicButtonEnabled = true;
        if (session.engine.OpeningProject) ApplyColourChecks(session.table, result.activeColours);
        ui.ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        return false;
    }
    ComputeShades(session.table, session.controls.depthIntensity, session.controls.shadeDepth);
    if (!result.missingPictures.empty())
        ui.ShowMessage(MessageKind::Warning, MissingPicturesMessage(session, result.missingPictures),
                       MessageButtons::Ok);
    ApplyLibrarySelection(session.controls, result.library);
    session.unityText = std::to_string(session.table.unity);
    session.view.statusText = TableStatusText(session.texts.Text(TextId::ColourTable), path);
    LibraryClass kind = ClassifyLibrary(session.table, session.duploCatalogue);
    session.view.tableKindText = TableKindText(kind, (session.controls.library == Library::Lego));
    if (session.engine.OpeningProject) {
        ApplyColourChecks(session.table, result.activeColours);
        session.projectHasBricks = result.hasData;
    }
    DrawBrickColourChart(session.brickChart, session.table);
    ++session.versions.table;
    session.view.mosaicButtonEnabled = true;
    if (result.mandatoryMissing) ui.ShowMessage(MessageKind::Error, kDatasetReadErrorMessage, MessageButtons::Ok);
    return true;
}

bool ReadCurrentTable(Session& session) {
    if (!FileExists(session.tableFile)) session.tableFile = session.previousTableFile;
    if (!FileExists(session.tableFile))
        session.tableFile = session.folders.work + "/" + kBuiltinTableFileName;
    return ReadTableFile(session, session.tableFile);
}

bool OpenTable(Session& session, const std::string& path) {
    session.previousTableFile = session.tableFile;
    session.tableFile = path;
    return ReadTableFile(session, path);
}

}  // namespace tessarium
