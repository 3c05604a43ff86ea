#include "shell/ProjectCommands.h"

#include <filesystem>

#include "outputs/Dataset.h"
#include "engine/MosaicSize.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/SizeCommands.h"
#include "shell/TableCommands.h"

namespace tessarium {

void SaveProjectFile(Session& session, const std::string& path) {
    BuildEntryTexts(session.table);
    DatasetWriteContext context{session.table,  session.controls, session.sourceFile, session.bricks,
                                session.engine.W, session.engine.H, session.engine.MosaicExists};
    SaveDataset(path, true, context);
}

bool SaveAsProject(Session& session) {
    UiHost& ui = *session.ui;
    const InterfaceTexts& t = session.texts;
    std::string name = "MyProject";
    if (!ui.AskText(t.Text(TextId::SaveProjectCaption), t.Text(TextId::NameOfTheProject), name)) return false;
    // The name becomes a file in the projects folder: it must not lead anywhere else.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        ui.ShowMessage(MessageKind::Error, "\"" + name + "\" cannot be used as a project name", MessageButtons::Ok);
        return false;
    }
    const std::string folder = session.folders.data + "/Projects";
    const std::string path = folder + "/" + name + ".xml";
    if (FileExists(path)) {
        std::string text = t.Text(TextId::TheProject) + " \"" + name + "\" " + t.Text(TextId::AlreadyExists) + "\n" +
                           t.Text(TextId::DoYouWantToReplaceIt);
        if (ui.ShowMessage(MessageKind::Confirmation, text, MessageButtons::YesNo) != Answer::Yes) return false;
    }
    try {
        std::filesystem::create_directories(folder);
        SaveProjectFile(session, path);
    } catch (const std::exception& error) {
        ui.ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        return false;
    }
    return true;
}

bool ReadProject(Session& session, const std::string& path) {
    EngineState& engine = session.engine;
    engine.OpeningProject = true;
    bool read = ReadTableFile(session, path);
    engine.OpeningProject = false;
    if (!read) return false;

    if (!FileExists(session.sourceFile)) {
        session.ui->ShowMessage(MessageKind::Error,
                                "The picture of this project cannot be found: \"" + session.sourceFile + "\"",
                                MessageButtons::Ok);
        return false;
    }
    // Loading the picture derives the height from the picture's aspect; the project's own size must win,
    // or its stored bricks would no longer fit the mosaic.
    const double horSize = session.controls.studsAcross, verSize = session.controls.studsDown;
    try {
        LoadPicture(session);
    } catch (const PlatformError& error) {
        session.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        return false;
    }
    session.controls.studsAcross = horSize;
    session.controls.studsDown = verSize;
    SizeChange(session, SizeSource::Other);
    SetBoardSize(session.controls, engine, (session.controls.library == Library::Ministeck));
    return true;
}

RunStatus RunOpenedProject(Session& session) {
    EngineState& engine = session.engine;
    // A project saved before any mosaic existed holds no bricks: fit new ones instead of restoring nothing.
    engine.OpeningProject = session.projectHasBricks;
    RunStatus run = MosaicApproach(session);
    engine.OpeningProject = false;
    return run;
}

bool OpenProjectFile(Session& session, const std::string& path) {
    return ReadProject(session, path) && RunOpenedProject(session).status != CommandStatus::Failed;
}

}  // namespace tessarium
