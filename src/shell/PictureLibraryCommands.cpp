/*
 * Makes a colour table from a folder of pictures, derives such a table again after it was read,
 * and supplies the commands for this and for the two photo-mosaic options. The dialog command only
 * collects a folder and a name; CreateLibraryTable then checks the folder, reads the library
 * through the session's cache, derives the table and writes it. Creating and re-deriving share
 * DerivationFor, which supplies part numbers and prices from the session's BrickLink data. The
 * session's table file changes only after the new file has been written.
 */
#include "shell/PictureLibraryCommands.h"

#include <filesystem>

#include "engine/PictureLibrary.h"
#include "model/ComboName.h"
#include "model/TableFile.h"
#include "outputs/Dataset.h"
#include "platform/PlatformError.h"
#include "shell/MosaicRun.h"
#include "shell/PrepCommands.h"
#include "shell/Session.h"
#include "shell/SettingCommands.h"
#include "shell/StandardCommands.h"
#include "shell/TableCommands.h"

namespace tessarium {

namespace {

namespace fs = std::filesystem;

// Looks at the folder's own entries, not at its subfolders, and compares the extension exactly, so
// "A.XML" does not count. The error_code overloads keep it from throwing on file system errors: a
// folder that cannot be listed gives false.
bool FolderHoldsTable(const std::string& folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        // Kept apart from the loop's error, so one entry whose kind cannot be read is passed over
        // and the search goes on.
        std::error_code kindError;
        if (it->path().extension() == ".xml" && it->is_regular_file(kindError)) return true;
    }
    return false;
}

// Why `folder` cannot serve as a picture library folder: it does not exist, is no folder or cannot be listed;
// empty when it can be listed.
std::string FolderProblem(const std::string& folder) {
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) return "The folder \"" + folder + "\" does not exist.";
    if (!fs::is_directory(status)) return "\"" + folder + "\" is not a folder.";
    // Opening the listing is the test itself: a folder can exist and still refuse to be read.
    fs::directory_iterator list(folder, error);
    if (error) return "The folder \"" + folder + "\" cannot be read: " + error.message() + ".";
    return {};
}

// The two sets differ only in the second flag, which is raised here and left off for changes to
// the view alone.
constexpr Changes kTableChanges{false, true, false, false, true};
constexpr Changes kViewChanges{false, false, false, false, true};

// Asks in turn for consent, the folder, perhaps an existing table, and the name. Giving up at a
// question that can be cancelled returns before the session is changed; answering No to opening
// the existing table goes on to make a new library.
CommandResult CreateNewLibrary(Session& session, const CommandArguments& arguments) {
    UiHost& ui = *session.ui;
    const InterfaceTexts& t = session.texts;
    if (ui.ShowMessage(MessageKind::Confirmation,
                       t.Text(TextId::PictureLibraryExplained) + "\n" + t.Text(TextId::DoYouWantToContinue),
                       MessageButtons::YesNo) != Answer::Yes)
        return CommandResult::Cancelled();

    // A path in the arguments skips the folder dialog. Trailing slashes are dropped from either
    // source: "/pics//" becomes "/pics", while "/" alone stays.
    std::string folder = arguments.path;
    if (folder.empty() && !ui.ChooseFolder("Select folder", session.folders.pictures, folder))
        return CommandResult::Cancelled();
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();

    // A folder with a table already: that table may be opened instead.
    if (FolderHoldsTable(folder) &&
        ui.ShowMessage(MessageKind::Confirmation,
                       t.Text(TextId::FolderHoldsTable) + "\n" + t.Text(TextId::OpenThatTableInstead),
                       MessageButtons::YesNo) == Answer::Yes) {
        std::string path;
        if (!ui.ChooseOpenFile({"Open", "Color table (*.xml)|*.xml", folder, ""}, path))
            return CommandResult::Cancelled();
        if (!OpenTable(session, path)) return CommandResult::Failed("", kTableChanges);
        return {CommandStatus::Done, {}, Changes::All()};
    }

    std::string name;
    if (!ui.AskText(t.Text(TextId::NewLibraryCaption), t.Text(TextId::NewLibraryName), name) || name.empty())
        return CommandResult::Cancelled();
    // Only the last part of the typed name counts, and its extension is replaced: "cats/dogs.v2"
    // gives "dogs.xml". The table therefore lands directly in the colour table folder whatever
    // path was typed.
    fs::path file = fs::path(name).filename();
    file.replace_extension(".xml");
    const std::string tablePath = session.folders.colourTables + "/" + file.string();

    if (!CreateLibraryTable(session, folder, tablePath)) return CommandResult::Failed("", kViewChanges);
    return {CommandStatus::Done, {}, Changes::All()};
}

// An option check from the arguments: index 1 checks it, 0 unchecks it, anything else keeps it.
void SetCheck(bool& check, const CommandArguments& arguments) {
    if (arguments.index == 0 || arguments.index == 1) check = arguments.index == 1;
}

}  // namespace

// Each check that fails shows its message and returns before the session's table, controls or file
// names are touched. The folder is checked first so that a missing or unreadable one gets its own
// message instead of the one about a folder without library pictures.
bool CreateLibraryTable(Session& session, const std::string& folder, const std::string& tablePath) {
    UiHost& ui = *session.ui;
    if (const std::string problem = FolderProblem(folder); !problem.empty()) {
        ui.ShowMessage(MessageKind::Warning, problem, MessageButtons::Ok);
        return false;
    }
    SessionProgress progress(session);
    ui.ShowProgress(true);
    const PictureLibrary& library = session.pictureLibrary.Get(folder, session.panels.librarySeparator, progress);
    ui.ShowProgress(false);
    if (library.Empty()) {
        ui.ShowMessage(MessageKind::Warning,
                       "The folder \"" + folder + "\" holds no library pictures: pictures of at least " +
                           std::to_string(kLibraryUnitPixels) + " x " + std::to_string(kLibraryUnitPixels) +
                           " pixels whose names contain \"" + session.panels.librarySeparator + "\".",
                       MessageButtons::Ok);
        return false;
    }
    // The new table is derived in a copy and written; only a table that was written becomes the current one.
    ColourTable table = session.table;
    // Both flags are cleared before the derivation, so the new table does not inherit them from
    // the table it was copied from.
    table.bricklink = false;
    table.combo = false;
    DeriveTableFromLibrary(table, library, DerivationFor(session, true));
    // The file is written with Lego controls, while the session keeps its own library choice in
    // case the write fails.
    MainControls controls = session.controls;
    controls.library = Library::Lego;
    const DatasetWriteContext context{table, controls, session.sourceFile, session.bricks, 0, 0, false};
    try {
        WriteDatasetLego(tablePath, false, context);
    } catch (const PlatformError& error) {
        ui.ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        return false;
    }
    session.controls.library = Library::Lego;
    // Must come before the next assignment, which overwrites the name of the table used so far.
    session.previousTableFile = session.tableFile;
    session.tableFile = tablePath;
    // The current table comes from the file just written, not from the copy derived above.
    return ReadTableFile(session, tablePath);
}

// Both callbacks hold a pointer into the session's BrickLink data, so the returned object must not
// be used after the session is gone.
LibraryDerivation DerivationFor(const Session& session, bool newLibrary) {
    LibraryDerivation how;
    how.newLibrary = newLibrary;
    const BrickLinkData* data = &session.bricklink.data;
    // Matches either way round: a request for 4 x 2 finds an entry of width 2 and length 4. The
    // first match in catalogue order wins, and no match gives an empty part number.
    how.partForSize = [data](int width, int height) -> std::string {
        for (const CatalogueEntry& entry : data->catalogue)
            if ((entry.width == width && entry.length == height) || (entry.width == height && entry.length == width))
                return entry.partId;
        return {};
    };
    // Otherwise comboPrice stays unset and comboPartsKnown keeps its default.
    if (session.startupComplete && !data->colours.empty()) {
        how.comboPartsKnown = data->FindPart("3024") >= 0 && data->FindPart("4073") >= 0;
        // Priced as the builder window's price grid shows them: under its chosen price kind.
        const PriceKind kind = session.bricklink.priceKind;
        // Three outcomes: no value for a colour the data lacks, the fallback price for a known
        // colour without a price entry for the part, else the price of that entry. The price kind
        // is captured by value, so a later change in the session does not affect this derivation.
        how.comboPrice = [data, kind](const std::string& part, int colour) -> std::optional<double> {
            if (data->FindColour(colour) < 0) return std::nullopt;
            const int at = data->FindPrice(part, colour);
            return at < 0 ? kComboFallbackPrice
                          : ComboPlatePrice(PriceText(data->prices[static_cast<size_t>(at)], kind));
        };
    }
    return how;
}

// Tables that do not claim all their pictures, or are not Lego tables, are left alone. A missing
// picture is dealt with before the folder is read and withdraws the claim, so a later call returns
// at once.
void RederivePictureTable(Session& session, bool picturesMissing) {
    ColourTable& table = session.table;
    if (!table.picturesComplete || !IsLegoLibrary(table.library)) return;
    if (picturesMissing) {
        table.picturesComplete = false;
        session.controls.photoMosaic = false;
        session.controls.picturesForLayout = false;
        return;
    }
    SessionProgress progress(session);
    const PictureLibrary& library =
        session.pictureLibrary.Get(table.pictureFolder, session.panels.librarySeparator, progress);
    if (library.Empty()) return;
    DeriveTableFromLibrary(table, library, DerivationFor(session, false));
}

void UsePicturesMosaic(Session& session) {
    UpdateStudOptions(session);
}

// Each command pairs a test for being available with its action; all three are refused while the
// engine is busy.
std::vector<std::shared_ptr<const Command>> PictureLibraryCommands() {
    // Captures nothing and is copied into the tests below, which outlive this function.
    auto idle = [](const Session& s) { return !s.engine.Busy; };
    return {
        // A picture library makes a Lego table.
        MakeCommand(CommandId::CreatePictureLibrary,
                    [idle](const Session& s) { return idle(s) && s.controls.library == Library::Lego; },
                    CreateNewLibrary),
        MakeCommand(CommandId::ApplyPhotoMosaic,
                    [idle](const Session& s) { return idle(s) && s.view.photoMosaicEnabled; },
                    [](Session& s, const CommandArguments& arguments) {
                        // The check is set first because ResetColors reads it to enable "Use
                        // pictures for layout". Passing true also selects accuracy M, whether the
                        // option was checked or unchecked.
                        SetCheck(s.controls.photoMosaic, arguments);
                        ResetColors(s, true);
                        UsePicturesMosaic(s);
                        return CommandResult{CommandStatus::Done, {}, Changes{false, true, false, false, true}};
                    }),
        MakeCommand(CommandId::UsePicturesMosaic,
                    [idle](const Session& s) {
                        // Needs the photo mosaic checked as well as the option enabled in the
                        // view.
                        return idle(s) && s.view.picturesForLayoutEnabled && s.controls.photoMosaic;
                    },
                    [](Session& s, const CommandArguments& arguments) {
                        SetCheck(s.controls.picturesForLayout, arguments);
                        UsePicturesMosaic(s);
                        return CommandResult{CommandStatus::Done, {}, kViewChanges};
                    }),
    };
}

}  // namespace tessarium
