/*
 * Supplies the shell's commands, each made of a test that says whether it is available and an
 * action that works on the Session and answers with a CommandResult. An action takes its path from
 * the arguments or a dialog, hands the work to the picture, table, project or mosaic functions,
 * and then names in a Changes value what may now differ. Saving a mosaic records the chosen folder
 * and base name in the session, and the commands that show saved results build their file names
 * from these. Nothing here catches exceptions, so one thrown by a read or a write reaches the
 * caller of Run in place of a result.
 */
#include "shell/StandardCommands.h"

#include <functional>
#include <utility>

#include "platform/ImageIO.h"
#include "platform/Numeric.h"
#include "render/ResultFiles.h"
#include "shell/Languages.h"
#include "shell/MosaicPipeline.h"
#include "shell/PartsListCommand.h"
#include "shell/PictureCommands.h"
#include "shell/PrepCommands.h"
#include "shell/ProjectCommands.h"
#include "shell/RecentPictures.h"
#include "shell/ResultsFolder.h"
#include "shell/Session.h"
#include "shell/TableCommands.h"
#include "shell/UpdateCheck.h"

namespace tessarium {

namespace {

using EnabledTest = CommandEnabledTest;
using Action = CommandAction;

// Adapts two functions to the Command interface. The object is never changed after construction;
// what a command remembers between runs has to live in the Session, which is why one shared const
// instance is enough.
class FunctionCommand : public Command {
public:
    FunctionCommand(CommandId id, EnabledTest enabled, Action action)
        : id_(id), enabled_(std::move(enabled)), action_(std::move(action)) {}
    CommandId Id() const override { return id_; }
    bool IsEnabled(const Session& session) const override { return enabled_(session); }
    // The enabled test is not repeated here, so the caller asks IsEnabled first. Undo, for
    // example, calls the undo list without looking again whether there is anything to undo.
    CommandResult Run(Session& session, const CommandArguments& arguments) const override {
        return action_(session, arguments);
    }

private:
    CommandId id_;
    // Neither function may be empty: calling an empty std::function throws std::bad_function_call.
    EnabledTest enabled_;
    Action action_;
};

// Guards the commands that replace or save the session's data, so that they are not offered while
// the engine is busy.
bool Idle(const Session& session) { return !session.engine.Busy; }
bool Always(const Session&) { return true; }

// A path from the arguments, or from the open dialog; false when the user cancelled the dialog.
bool PathToOpen(Session& session, const CommandArguments& arguments, const FileDialogRequest& request,
                std::string& path) {
    path = arguments.path;
    // A path in the arguments ends the test at once and no dialog appears; only an empty one leads
    // to ChooseOpenFile, which fills in the path.
    return !path.empty() || session.ui->ChooseOpenFile(request, path);
}

// The results of a failed or refused step that has shown its own message.
CommandResult ShownFailure(Changes changed = {}) { return CommandResult::Failed("", changed); }

// The flags are positional and follow the field order of Changes, so a field added or moved there
// shifts their meaning here. The last flag, the only one in kViewChanges, is set in all three.
constexpr Changes kPictureChanges{true, false, false, false, true};
constexpr Changes kTableChanges{false, true, false, false, true};
constexpr Changes kViewChanges{false, false, false, false, true};

// A run that began may have changed anything a run changes, also when it was cancelled or failed on the way;
// one that did not begin changed nothing.
CommandResult ResultOfRun(const RunStatus& run) {
    // The status and message are passed on either way; only the changes depend on whether the run
    // began.
    const Changes changed = run.started ? Changes::All() : Changes{};
    return {run.status, run.message, changed};
}

CommandResult CreateMosaic(Session& session, const CommandArguments&) {
    // Checked before the pipeline is entered, so without a picture no run begins and the result
    // names no changes.
    if (session.sourcePicture.Empty()) {
        const std::string message = "Open a picture first (File, New picture).";
        session.ui->ShowMessage(MessageKind::Warning, message, MessageButtons::Ok);
        return CommandResult::Failed(message);
    }
    return ResultOfRun(MosaicApproach(session));
}

CommandResult NewPicture(Session& session, const CommandArguments& arguments) {
    // The filter alternates a description and its patterns, separated by bars. The last field is
    // the suggested file name, which only a save dialog needs; compare SaveMosaic.
    FileDialogRequest request{"Open picture",
                              "All (*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png|Bitmap (*.bmp)|*.bmp|"
                              "JPEG (*.jpg)|*.jpg;*.jpeg|PNG (*.png)|*.png",
                              session.folders.pictures, ""};
    std::string path;
    if (!PathToOpen(session, arguments, request, path)) return CommandResult::Cancelled();
    // OpenNewPicture returns nothing, so a failure can only leave as an exception; the result
    // below is reached only when the picture was opened.
    OpenNewPicture(session, path);
    return {CommandStatus::Done, {}, kPictureChanges};
}

CommandResult OpenRecentPicture(Session& session, const CommandArguments& arguments) {
    // LoadPicture is given no path and works from the session, so the chosen entry has to be in
    // place before it is called. When the index cannot be moved to the front, nothing is loaded.
    if (!MoveRecentPictureToFront(session, arguments.index)) return CommandResult::Cancelled();
    LoadPicture(session);
    return {CommandStatus::Done, {}, kPictureChanges};
}

CommandResult SaveMosaic(Session& session, const CommandArguments& arguments) {
    if (session.resultImage.Empty()) {
        session.ui->ShowMessage(MessageKind::Information, session.texts.Text(TextId::NoMosaicYet), MessageButtons::Ok);
        return ShownFailure();
    }
    std::string path = arguments.path;
    // The dialog starts beside the picture; a folder there that cannot be written is named, with another offered.
    if (path.empty()) EnsureWritableResults(session);
    // Built after EnsureWritableResults because it copies the folder and base name; built earlier,
    // the dialog could start in a folder that has just been replaced.
    FileDialogRequest request{"Save mosaic", "Compressed bitmap files (*.jpg)|*.jpg", session.resultsFolder,
                              session.resultBase + ".jpg"};
    if (path.empty() && !session.ui->ChooseSaveFile(request, path)) return CommandResult::Cancelled();
    ResultPaths paths = ResultPathsFromChosenFile(path);
    // From here on the session points at the chosen file, also for later commands: the results
    // folder command opens this folder, and the saved mosaic and spreadsheet are found through
    // resultBase.
    session.resultsFolder = paths.resultsFolder;
    session.resultBase = paths.resultBase;
    SaveResultJpeg(session.resultImage, session.resultBase, kSaveMosaicJpegQuality);
    // Set only after the write has returned, so a save that throws does not enable the command for
    // a file that was not written.
    session.view.showSavedMosaicEnabled = true;
    // The picture of a cancelled run has no bricks: a parts list would not describe what was saved.
    if (session.resultWithoutParts) return {CommandStatus::Done, {}, kViewChanges};
    // Uses the same base name as the picture, so that ShowSavedSpreadsheet finds the list by
    // adding \".xls\" to resultBase.
    WritePartsListFor(session, session.resultBase);
    session.view.showSavedWorkbookEnabled = true;
    return {CommandStatus::Done, {}, kViewChanges};
}

// A table or project read may select the other library; the window then follows it as if its library button
// had been clicked.
void FollowLibraryOfFile(Session& session, Library before) {
    // The comparison needs the library as it was before the read, so callers copy controls.library
    // first.
    if (session.controls.library != before) SetLibraryType(session);
}

CommandResult OpenTableCommand(Session& session, const CommandArguments& arguments) {
    FileDialogRequest request{"Open table", "All tabel set files|*.xml", session.folders.colourTables, ""};
    std::string path;
    if (!PathToOpen(session, arguments, request, path)) return CommandResult::Cancelled();
    const Library library = session.controls.library;
    const bool read = OpenTable(session, path);
    // Done before the outcome is looked at: a read that failed may already have switched the
    // library, and the window has to follow then too. For the same reason the failure below still
    // reports table changes.
    FollowLibraryOfFile(session, library);
    if (!read) return ShownFailure(kTableChanges);
    return {CommandStatus::Done, {}, kTableChanges};
}

CommandResult OpenProject(Session& session, const CommandArguments& arguments) {
    FileDialogRequest request{"Open file", "Project files (*.xml)|*.xml", session.folders.data + "/Projects", ""};
    std::string path;
    if (!PathToOpen(session, arguments, request, path)) return CommandResult::Cancelled();
    const Library library = session.controls.library;
    // A project that fails part way may have touched anything in the session, hence Changes::All()
    // although no run took place.
    if (!ReadProject(session, path)) {
        FollowLibraryOfFile(session, library);
        return ShownFailure(Changes::All());
    }
    // The run is finished and its result kept before the library is followed, so a cancelled or
    // failed run still leaves the window matching the project's library.
    const CommandResult result = ResultOfRun(RunOpenedProject(session));
    FollowLibraryOfFile(session, library);
    return result;
}

// The arguments are ignored, so a path given in them has no effect on where the project is saved.
CommandResult SaveProject(Session& session, const CommandArguments&) {
    if (!SaveAsProject(session)) return ShownFailure();
    return {};
}

// Opens a folder with the desktop; nothing happens for a folder that is not known yet. Without a program that
// shows folders the user is told so, instead of the click doing nothing.
Action OpenFolder(std::function<std::string(const Session&)> folder) {
    // The folder is asked for at each click, not when the command list is built, so a folder
    // changed in the meantime is the one opened.
    return [folder = std::move(folder)](Session& session, const CommandArguments&) {
        const std::string path = folder(session);
        if (path.empty() || session.ui->ShellOpen(path)) return CommandResult{};
        const std::string message = Format(
            session.texts.Window(WindowText::NoViewer, "No program is set up to show %s.").c_str(), path.c_str());
        session.ui->ShowMessage(MessageKind::Warning, message, MessageButtons::Ok);
        return CommandResult::Failed(message);
    };
}

CommandResult ShowSavedSpreadsheet(Session& session, const CommandArguments&) {
    // Relies on resultBase still being the name the parts list was written under: a base of
    // \"out/house\" opens \"out/house.xls\".
    const std::string file = session.resultBase + ".xls";
    if (session.ui->ShellOpen(file)) return {};
    const std::string message = "No application is associated with \"" + file + "\".";
    session.ui->ShowMessage(MessageKind::Warning, message, MessageButtons::Ok);
    return CommandResult::Failed(message);
}

CommandResult Help(Session& session, const CommandArguments&) {
    // The help page lives beside the update information on the maker's server.
    const bool opened =
        !session.updateAddress.empty() && session.ui->ShellOpen(SiblingAddress(session.updateAddress, "help.html"));
    if (opened) return {};
    session.ui->ShowMessage(MessageKind::Information, session.texts.Text(TextId::HelpPageCannotBeOpened), MessageButtons::Ok);
    return ShownFailure();
}

}  // namespace

void OpenNewPicture(Session& session, const std::string& path) {
    // Reading first makes a file that cannot be read a failure that changes nothing.
    Image picture = ReadImageFile(path);
    // From here on the session is altered. The colour checks are reset before the picture is
    // loaded, and the image already read is moved along, so the file is not read a second time.
    session.sourceFile = path;
    AddRecentPicture(session, path);
    ResetColors(session);
    LoadReadPicture(session, std::move(picture));
}

// The id and both functions are all a new command needs. The result is shared as const, which
// leaves callers only the const methods of Command.
std::shared_ptr<const Command> MakeCommand(CommandId id, CommandEnabledTest enabled, CommandAction action) {
    return std::make_shared<FunctionCommand>(id, std::move(enabled), std::move(action));
}

// Commands that load, save or undo need an idle engine; opening folders, the language and help
// stay available during a run. CancelMosaic must not use Idle, since it is needed exactly while a
// run is going on.
std::vector<std::shared_ptr<const Command>> StandardCommands() {
    const auto make = MakeCommand;
    return {
        make(CommandId::CreateMosaic,
             [](const Session& s) { return Idle(s) && s.view.mosaicButtonEnabled; }, CreateMosaic),
        make(CommandId::CancelMosaic, [](const Session& s) { return s.view.mosaicButtonCancels; },
             [](Session& s, const CommandArguments&) {
                 // Only the view is named here: what the run itself changed is reported through
                 // ResultOfRun by the command that started it.
                 CancelMosaicCreation(s);
                 return CommandResult{CommandStatus::Done, {}, kViewChanges};
             }),
        make(CommandId::NewPicture, Idle, NewPicture),
        make(CommandId::OpenRecentPicture, [](const Session& s) { return Idle(s) && !s.recentPictures.empty(); },
             OpenRecentPicture),
        make(CommandId::SaveMosaic, Idle, SaveMosaic),
        make(CommandId::OpenTable, Idle, OpenTableCommand),
        make(CommandId::OpenProject, Idle, OpenProject),
        make(CommandId::SaveProject, Idle, SaveProject),
        make(CommandId::OpenResultsFolder, Always, OpenFolder([](const Session& s) {
                 // Until a results folder is known to the session, the general one from the folder
                 // settings is opened instead.
                 return s.resultsFolder.empty() ? s.folders.results : s.resultsFolder;
             })),
        make(CommandId::OpenSourceFolder, Always, OpenFolder([](const Session& s) { return s.folders.sources; })),
        make(CommandId::OpenBricksFolder, Always,
             OpenFolder([](const Session& s) { return s.table.pictureFolder; })),
        make(CommandId::ShowSavedMosaic, [](const Session& s) { return s.view.showSavedMosaicEnabled; },
             [](Session& s, const CommandArguments&) {
                 const std::string file = s.resultBase + ".jpg";
                 if (s.ui->ShellOpen(file)) return CommandResult{};
                 // No program to show pictures: the user is told instead of nothing happening.
                 const std::string message = Format(
                     s.texts.Window(WindowText::NoViewer, "No program is set up to show %s.").c_str(), file.c_str());
                 s.ui->ShowMessage(MessageKind::Warning, message, MessageButtons::Ok);
                 return CommandResult::Failed(message);
             }),
        make(CommandId::ShowSavedSpreadsheet, [](const Session& s) { return s.view.showSavedWorkbookEnabled; },
             ShowSavedSpreadsheet),
        make(CommandId::ChangeLanguage, Always,
             [](Session& s, const CommandArguments& a) {
                 // A false answer is reported as cancelled, with no changes, so nothing needs to
                 // be redrawn.
                 if (!ChangeLanguage(s, a.index)) return CommandResult::Cancelled();
                 return CommandResult{CommandStatus::Done, {}, kViewChanges};
             }),
        make(CommandId::Help, Always, Help),
        make(CommandId::Undo, [](const Session& s) { return Idle(s) && s.undo.CanUndo(); },
             [](Session& s, const CommandArguments&) {
                 s.undo.Undo();
                 // The step taken back can concern any part of the session, so everything is
                 // reported as changed; Redo does the same.
                 return CommandResult{CommandStatus::Done, {}, Changes::All()};
             }),
        make(CommandId::Redo, [](const Session& s) { return Idle(s) && s.undo.CanRedo(); },
             [](Session& s, const CommandArguments&) {
                 s.undo.Redo();
                 return CommandResult{CommandStatus::Done, {}, Changes::All()};
             }),
    };
}

}  // namespace tessarium
