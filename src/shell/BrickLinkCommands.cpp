/*
 * Keeps the BrickLink data in the Settings folder usable, loads it into the session and offers the
 * exports built on it as commands. On a first start the shipped files have to be installed before
 * LoadBrickLinkData can find them. The wanted list takes two steps that share
 * session.bricklink.wantedRows: ExportWantedList fills the rows and shows the panel, then
 * ExportXML writes them and closes it. The commands add the conditions under which each step is
 * offered, among them that the engine is not busy.
 */
#include "shell/BrickLinkCommands.h"

#include <filesystem>
#include <iterator>

#include "outputs/BrickLinkFiles.h"
#include "outputs/WantedList.h"
#include "platform/AtomicFile.h"
#include "platform/FileSet.h"
#include "platform/Folders.h"
#include "platform/PlatformError.h"
#include "render/ResultFiles.h"
#include "shell/ComboResolution.h"
#include "shell/DatabaseUpdate.h"
#include "shell/DuploCatalogue.h"
#include "shell/PartsListCommand.h"
#include "shell/Session.h"
#include "shell/StandardCommands.h"

namespace tessarium {

std::string BrickLinkSettingsFolder(const Folders& folders) { return JoinPath(folders.data, "Settings"); }

void CleanUpBrickLinkSettings(const Folders& folders) {
    if (folders.data.empty()) return;
    const std::string settings = BrickLinkSettingsFolder(folders);
    RecoverFileSet(settings);
    RemoveAbandonedUpdateFolders(settings);
}

int InstallShippedBrickLinkData(Session& session) {
    const Folders& folders = session.folders;
    if (folders.data.empty() || folders.program.empty()) return 0;
    const std::string settings = BrickLinkSettingsFolder(folders);
    RecoverFileSet(settings);   // a copy killed during its renames is finished here
    // A file counts as absent only when it does not exist; one that is there but has another
    // problem counts as present, so the shipped set does not replace it. The recovery above has to
    // come first, or a set caught between two renames could look incomplete here.
    bool whole = true;
    for (const char* name : kBrickLinkDataFiles)
        whole = whole && RegularFileProblem(JoinPath(settings, name)) != "does not exist";
    if (whole) return 0;
    try {
        // The error_code form reports a failure without throwing filesystem_error, which the
        // handler below would not catch. A folder that already exists is no error.
        std::error_code error;
        std::filesystem::create_directories(settings, error);
        if (error) throw PlatformError("Cannot make the folder \"" + settings + "\": " + error.message());
        ReplaceBrickLinkFiles(JoinPath(folders.program, "BrickLink"), settings, false);
    } catch (const PlatformError& error) {
        // Without a user interface the failure shows only in the return value 0, which a folder
        // that was already complete gives too.
        if (session.ui)
            session.ui->ShowMessage(MessageKind::Warning,
                                    "The BrickLink data that comes with the program could not be copied into \"" +
                                        settings + "\" (it is tried again at the next start): " + error.what(),
                                    MessageButtons::Ok);
        return 0;
    }
    return static_cast<int>(std::size(kBrickLinkDataFiles));
}

bool LoadBrickLinkData(Session& session) {
    BrickLinkReadReport report;
    // The old data is replaced whatever the report says. `loaded` therefore means that a read took
    // place, not that it was complete; the return value and readProblems tell that.
    session.bricklink.data = ReadBrickLinkData(BrickLinkSettingsFolder(session.folders), report);
    session.bricklink.loaded = true;
    session.bricklink.readProblems.clear();
    for (const std::string& name : report.missing) session.bricklink.readProblems.push_back(name + " is missing");
    for (const std::string& error : report.errors) session.bricklink.readProblems.push_back(error);
    // Has to follow the assignment of the new data, or the Duplo catalogue would still describe
    // the previous one.
    session.duploCatalogue = DuploCatalogueFrom(session.bricklink.data);
    if (!report.errors.empty() && session.ui) {
        std::string text = "The BrickLink data could not be read whole:";
        for (const std::string& error : report.errors) text += "\n" + error;
        session.ui->ShowMessage(MessageKind::Warning, text, MessageButtons::Ok);
    }
    return report.Complete();
}

bool ExportWantedList(Session& session) {
    // Without a mosaic a combination table takes the path below as well: FillSingleExportGrid is
    // told that no mosaic exists and its refusal leads to the warning, so both kinds of table
    // share one message.
    if (session.table.combo && session.engine.MosaicExists) {
        // A combination table lists its plates: the rows stay as they were when a colour does not resolve.
        const std::optional<ComboPlates> plates = ResolveSessionCombos(session);
        if (!plates) return false;
        FillComboExportGrid(session.bricklink.wantedRows, *plates, session.bricklink.data);
        session.bricklink.exportPanelShown = true;
        return true;
    }
    if (!FillSingleExportGrid(session.bricklink.wantedRows, session.table, session.usage, session.bricklink.data,
                              session.engine.MosaicExists)) {
        if (session.ui)
            session.ui->ShowMessage(MessageKind::Warning, "Create a mosaic first: the wanted list lists its parts.",
                                    MessageButtons::Ok);
        return false;
    }
    session.bricklink.exportPanelShown = true;
    return true;
}

std::string WantedListPath(const Session& session) {
    std::string folder = session.resultsFolder;
    if (folder.empty()) folder = DefineSaveName(session.sourceFile).resultsFolder;
    return JoinPath(folder, kWantedListFileName);
}

std::string ExportXML(Session& session, const std::string& path) {
    const std::string target = path.empty() ? WantedListPath(session) : path;
    // When this throws, nothing below runs: the panel stays shown and the rows stay filled, ready
    // for another try with a different path.
    WriteWantedList(target, session.bricklink.wantedRows);
    session.view.gaugeVisible = false;
    session.view.gaugeValue = 0;
    if (session.ui)
        session.ui->ShowMessage(MessageKind::Information, session.texts.Text(TextId::WantedListWritten),
                                MessageButtons::Ok);
    session.bricklink.exportPanelShown = false;
    return target;
}

std::vector<std::shared_ptr<const Command>> BrickLinkCommands() {
    // Success and failure carry the same set of changes, so what a command altered before it
    // failed is reported as well.
    constexpr Changes kView{false, false, false, false, true};
    return {
        MakeCommand(CommandId::ExportWantedList,
                    [](const Session& s) { return !s.engine.Busy && s.engine.MosaicExists; },
                    [kView](Session& s, const CommandArguments&) {
                        // The failure text is empty because ExportWantedList has its own messages
                        // for the reasons it returns false.
                        return ExportWantedList(s) ? CommandResult{CommandStatus::Done, {}, kView}
                                                   : CommandResult::Failed("", kView);
                    }),
        MakeCommand(CommandId::WriteWantedList,
                    [](const Session& s) { return !s.engine.Busy && !s.bricklink.wantedRows.empty(); },
                    [kView](Session& s, const CommandArguments& arguments) {
                        // A PlatformError from the writing is not caught here and passes on to
                        // whoever runs the command.
                        ExportXML(s, arguments.path);
                        return CommandResult{CommandStatus::Done, {}, kView};
                    }),
        MakeCommand(CommandId::SaveComboResults,
                    [](const Session& s) {
                        return !s.engine.Busy && s.engine.MosaicExists && s.view.saveComboDataEnabled;
                    },
                    [kView](Session& s, const CommandArguments&) {
                        const std::vector<std::string> written = SaveComboResults(s);
                        // An empty list is the sign of failure and must be tested before front()
                        // and back(), which need at least one element.
                        if (written.empty()) return CommandResult::Failed("", kView);
                        s.view.activityText = "Saved " + written.front() + " and " + written.back();
                        s.view.activityFolder = ComboResultsFolder(s);
                        return CommandResult{CommandStatus::Done, {}, kView};
                    }),
    };
}

}  // namespace tessarium
