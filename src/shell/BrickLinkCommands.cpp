#include "shell/BrickLinkCommands.h"

#include <filesystem>

#include "outputs/WantedList.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/PlatformError.h"
#include "render/ResultFiles.h"
#include "shell/ComboResolution.h"
#include "shell/DuploCatalogue.h"
#include "shell/PartsListCommand.h"
#include "shell/Session.h"
#include "shell/StandardCommands.h"

namespace tessarium {

namespace {

const char* const kDataFiles[] = {kBrickLinkCatalogueFile, kBrickLinkPartsFile, kBrickLinkColoursFile,
                                  kBrickLinkPricesFile};

}  // namespace

std::string BrickLinkSettingsFolder(const Folders& folders) { return JoinPath(folders.data, "Settings"); }

int InstallShippedBrickLinkData(const Folders& folders) {
    if (folders.data.empty() || folders.program.empty()) return 0;
    const std::string settings = BrickLinkSettingsFolder(folders);
    for (const char* name : kDataFiles)
        if (RegularFileProblem(JoinPath(settings, name)) != "does not exist") return 0;
    const std::string shipped = JoinPath(folders.program, "BrickLink");
    int copied = 0;
    try {
        std::filesystem::create_directories(settings);
        for (const char* name : kDataFiles) {
            const std::string from = JoinPath(shipped, name);
            if (!FileExists(from)) continue;
            WriteFileAtomic(JoinPath(settings, name), ReadWholeFile(from, kMaxXmlFileBytes));
            ++copied;
        }
    } catch (const std::exception&) {
        // The read that follows names what is missing.
    }
    return copied;
}

bool LoadBrickLinkData(Session& session) {
    BrickLinkReadReport report;
    session.bricklink.data = ReadBrickLinkData(BrickLinkSettingsFolder(session.folders), report);
    session.bricklink.loaded = true;
    session.bricklink.readProblems.clear();
    for (const std::string& name : report.missing) session.bricklink.readProblems.push_back(name + " is missing");
    for (const std::string& error : report.errors) session.bricklink.readProblems.push_back(error);
    session.duploCatalogue = DuploCatalogueFrom(session.bricklink.data);
    if (!report.errors.empty() && session.ui) {
        std::string text = "The BrickLink data could not be read whole:";
        for (const std::string& error : report.errors) text += "\n" + error;
        session.ui->ShowMessage(MessageKind::Warning, text, MessageButtons::Ok);
    }
    return report.Complete();
}

bool ExportWantedList(Session& session) {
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
    constexpr Changes kView{false, false, false, false, true};
    return {
        MakeCommand(CommandId::ExportWantedList,
                    [](const Session& s) { return !s.engine.Busy && s.engine.MosaicExists; },
                    [kView](Session& s, const CommandArguments&) {
                        return ExportWantedList(s) ? CommandResult{CommandStatus::Done, {}, kView}
                                                   : CommandResult::Failed("", kView);
                    }),
        MakeCommand(CommandId::WriteWantedList,
                    [](const Session& s) { return !s.engine.Busy && !s.bricklink.wantedRows.empty(); },
                    [kView](Session& s, const CommandArguments& arguments) {
                        ExportXML(s, arguments.path);
                        return CommandResult{CommandStatus::Done, {}, kView};
                    }),
        MakeCommand(CommandId::SaveComboResults,
                    [](const Session& s) {
                        return !s.engine.Busy && s.engine.MosaicExists && s.view.saveComboDataEnabled;
                    },
                    [kView](Session& s, const CommandArguments&) {
                        const std::vector<std::string> written = SaveComboResults(s);
                        if (written.empty()) return CommandResult::Failed("", kView);
                        s.view.activityText = "Saved " + written.front() + " and " + written.back();
                        s.view.activityFolder = ComboResultsFolder(s);
                        return CommandResult{CommandStatus::Done, {}, kView};
                    }),
    };
}

}  // namespace tessarium
