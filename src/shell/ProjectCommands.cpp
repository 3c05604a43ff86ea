#include "shell/ProjectCommands.h"

#include <filesystem>
#include <utility>

#include "outputs/Dataset.h"
#include "engine/MosaicSize.h"
#include "platform/ImageIO.h"
#include "platform/Numeric.h"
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
    // The project now holds the bricks as they are, brick replacements included.
    session.undo.SetClean();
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

namespace {

// The size controls hold 16..1296 studs; a project asking for another size was not made with them.
constexpr int kSmallestSide = 16, kLargestSide = 1296;

bool Refuse(Session& session, const std::string& text) {
    session.ui->ShowMessage(MessageKind::Error, text, MessageButtons::Ok);
    return false;
}

std::string SizeProblem(const std::string& path, const char* element, int value) {
    if (value >= kSmallestSide && value <= kLargestSide) return {};
    return "Error in \"" + path + "\": settings/" + element + " is " + std::to_string(value) + "; it must be from " +
           std::to_string(kSmallestSide) + " to " + std::to_string(kLargestSide);
}

// Wall mode as the project stored it, with its cell ratio; the project's own crop and 3D checks stay as read.
void ApplyWallOfProject(Session& session, bool wall) {
    MainControls& c = session.controls;
    const bool autoCrop = c.autoCrop, studs3D = c.studs3D;
    SetSidewaysMosaic(session, wall);
    c.autoCrop = autoCrop;
    c.studs3D = studs3D;
}

}  // namespace

bool ReadProject(Session& session, const std::string& path) {
    // Opening is all or nothing: the project is first read into copies and its picture read, and the session
    // takes the project over only when all of it can be used. Until then nothing of the session changes.
    DatasetCopy copy;
    if (!ReadDatasetCopy(session, path, copy)) return false;
    const DatasetReadResult& check = copy.result;
    const MainControls& controls = copy.controls;
    const std::string& source = copy.source;
    if (check.mandatoryMissing) return Refuse(session, kDatasetReadErrorMessage);
    if (check.hasSettings) {
        for (const auto& [element, value] : {std::pair{"horsize", RoundHalfEven(controls.studsAcross)},
                                             std::pair{"versize", RoundHalfEven(controls.studsDown)}}) {
            const std::string problem = SizeProblem(path, element, value);
            if (!problem.empty()) return Refuse(session, problem);
        }
    }
    if (!FileExists(source))
        return Refuse(session, "The picture of this project cannot be found: \"" + source + "\"");
    Image picture;
    try {
        picture = ReadImageFile(source);
    } catch (const PlatformError& error) {
        return Refuse(session, error.what());
    }

    EngineState& engine = session.engine;
    engine.OpeningProject = true;
    const bool read = ReadTableFile(session, path);
    engine.OpeningProject = false;
    if (!read) return false;   // the file changed since it was checked; the reader has shown why

    ApplyWallOfProject(session, check.wall);
    // Loading the picture derives the height from the picture's aspect; the project's own size must win,
    // or its stored bricks would no longer fit the mosaic.
    const double horSize = session.controls.studsAcross, verSize = session.controls.studsDown;
    LoadReadPicture(session, picture);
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
