/*
 * Turns ticked BrickLink colours into a folder of pictures, a list of costs and then a colour
 * table. CreateRoundCombos asks for folder and name; MakeComboTable checks the input, lets
 * RenderPairs write the pictures and collect the costs, and hands both to LoadAndReadNewCombo,
 * which derives, prices, writes and reads back the table. The picture file name links the steps: a
 * pair's cost is found again under the name its picture was written with. Colour rows passed
 * between the functions are indexes into data.colours.
 */
#include "shell/ComboBuilder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "engine/PictureLibrary.h"
#include "model/ComboName.h"
#include "model/PictureLibraryData.h"
#include "outputs/Dataset.h"
#include "platform/Folders.h"
#include "platform/ImageIO.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "shell/MosaicRun.h"
#include "shell/PictureLibraryCommands.h"
#include "shell/Session.h"
#include "shell/TableCommands.h"

namespace tessarium {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgressCaption = "Progress of table creation";
constexpr const char* kContinueQuestion = "Do you want to continue with automated library creation?";
constexpr const char* kCreatedMessage = "New table successfully created";

// Only whether the text parses matters; the number itself is dropped. MakeComboTable uses this on
// quantity texts to tell colours in which a part is listed from those in which it is not.
bool WholeNumberText(const std::string& text) {
    int value = 0;
    return ParseInt(text, value);
}

// A table name becomes one file name in the colour tables folder and one folder below D.
bool UsableTableName(const std::string& name) {
    // "." and ".." would name the chosen folder itself or its parent, "/" would lead into another
    // folder, and a zero character would end the path early in calls that take C strings.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Lets a caller report and leave in one statement. Without a user interface, or with an empty
// text, nothing is shown but the outcome is still filled. The status is the caller's choice: a
// cancelled rendering also comes through here, as Information.
ComboOutcome Fail(Session& session, ComboStatus status, MessageKind kind, const std::string& text) {
    if (session.ui && !text.empty()) session.ui->ShowMessage(kind, text, MessageButtons::Ok);
    ComboOutcome outcome;
    outcome.status = status;
    outcome.message = text;
    return outcome;
}

// Divides cost units by the units per currency unit: cost 25 with unity 100 gives "0.25". A unity
// of zero or less counts as 100, which also keeps the division defined.
std::string Money(int cost, int unity) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(cost) / (unity > 0 ? unity : 100));
    return text;
}

struct Masters {
    Image square, solid, clear;
};

// The braces fill the members in declaration order, so the three reads must stay in the order
// square, solid, clear. Nothing is caught here; MakeComboTable handles a PlatformError.
Masters ReadMasters(const std::string& images) {
    return {ReadPngWithAlpha(JoinPath(images, kMasterSquareFile)),
            ReadPngWithAlpha(JoinPath(images, kMasterRoundSolidFile)),
            ReadPngWithAlpha(JoinPath(images, kMasterRoundTransparentFile))};
}

struct PairSource {
    const BrickLinkData& data;
    const BrickLinkOverview& overview;
    PriceKind kind;
    int unity;
    const std::vector<int>& squares;
    const std::vector<int>& rounds;
};

// Writes the picture of every square x round pair into `pictures` and appends its cost to `costs`, with the
// progress window (one step per square colour, on the scale of all colour rows). True when Cancel stopped it.
// Throws PlatformError when a picture cannot be written.
bool RenderPairs(UiHost& ui, const PairSource& source, const Masters& masters, const std::string& pictures,
                 std::vector<ComboCost>& costs) {
    const BrickLinkData& data = source.data;
    const ComboColumns columns = FindComboColumns(data);
    ui.OpenProgressWindow(kProgressCaption,
                          std::to_string(source.squares.size() * source.rounds.size()) + " pictures", "Cancel",
                          static_cast<int>(data.colours.size()));
    for (int p : source.squares) {
        const BrickLinkColour& square = data.colours[static_cast<size_t>(p)];
        const std::string squarePrice = source.overview.CostText(data, p, columns.square, source.kind);
        // Each plate's price becomes a whole cost by itself before the two are added.
        // ResolveCombos does the same, so rounding happens per plate in both places; rounding the
        // sum instead could make the two differ. The square's cost does not depend on the round
        // colour and is worked out once per outer step.
        const int squareCost = ComboPlateCost(ComboPlatePrice(squarePrice), source.unity);
        for (int j : source.rounds) {
            const BrickLinkColour& round = data.colours[static_cast<size_t>(j)];
            const Image picture =
                ComboPicture(masters.square, IsSeeThroughName(round.name) ? masters.clear : masters.solid,
                             square.red, square.green, square.blue, round.red, round.green, round.blue);
            // Both colour IDs go into the name, so ResolveCombos can later get the two plates back
            // from it, and colours whose names become equal in ComboNamePart still differ by ID.
            const std::string file =
                ComboFileName(ComboNamePart(square.name), ComboNamePart(round.name), square.colorId, round.colorId);
            WriteBmpFile(picture, JoinPath(pictures, file));
            const std::string roundPrice = source.overview.CostText(data, j, columns.round, source.kind);
            const int roundCost = ComboPlateCost(ComboPlatePrice(roundPrice), source.unity);
            // Added only after the picture has been written, so costs.size() is the number of
            // finished pictures; the message after Cancel relies on that.
            costs.push_back({squareCost + roundCost, file});
        }
        // Progress follows the row's position, not the number of squares done: with 100 colours
        // and rows 4 and 49 ticked, the window goes to 5 and then to 50.
        ui.SetProgressWindow(p + 1);
        ui.Pump();
        // Cancel is looked at once per square colour, after all its round colours: with 6 round
        // colours a cancelled run leaves a multiple of 6 pictures.
        if (ui.ProgressWindowCancelled()) return true;
    }
    return false;
}

// What the derivation leaves for the combo builder to settle:
//  - the 1 x 1 stone kind is the square plate ("3024"): the derivation names a stone kind after the first
//    catalogue part of its size, which may be any 1 x 1 part;
//  - the pairs' costs from the price kind chosen (CreateComboCostVector).
void FinishComboTable(ColourTable& table, const std::vector<ComboCost>& costs) {
    for (Stone& stone : table.stones)
        if (stone.width == 1 && stone.height == 1) stone.ID = kSquarePlatePart;
    // Finds colours by picture name, so the table must already be derived. It also rebuilds the
    // entry texts, so it runs after the stone IDs are set.
    CreateComboCostVector(table, costs);
}

}  // namespace

ComboColumns FindComboColumns(const BrickLinkData& data) {
    ComboColumns columns;
    for (size_t c = 0; c < data.catalogue.size(); ++c) {
        if (data.catalogue[c].partId == kSquarePlatePart) columns.square = static_cast<int>(c);
        if (data.catalogue[c].partId == kRoundPlatePart) columns.round = static_cast<int>(c);
    }
    return columns;
}

bool IsSeeThroughName(const std::string& colourName) {
    std::string lower = colourName;
    // std::tolower is defined only for unsigned char values and EOF, and a plain char of a
    // non-ASCII name may be negative, hence the unsigned parameter. "Trans-Clear" becomes
    // "trans-clear" and matches.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    return lower.find("trans") != std::string::npos;
}

// "Red/Blue_2" becomes "Red-Blue-2". MakeComboTable also compares the result with the original to
// find the names it reports as renamed, so a name needing no change must come back exactly as it
// was.
std::string ComboNamePart(const std::string& colourName) {
    std::string part = colourName;
    for (char& ch : part)
        if (ch == '_' || ch == '+' || ch == '/') ch = '-';
    return part;
}

Image ComboPicture(const Image& squareMaster, const Image& roundMaster, int squareRed, int squareGreen,
                   int squareBlue, int roundRed, int roundGreen, int roundBlue) {
    // Both masters are copied because Colorize changes its image in place and the same masters
    // serve the next pair.
    Image picture = squareMaster;
    Colorize(picture, ColorizeArgumentsFor(squareRed, squareGreen, squareBlue));
    Image round = roundMaster;
    Colorize(round, ColorizeArgumentsFor(roundRed, roundGreen, roundBlue));
    MergeOver(picture, round);
    // Done last, on the merged picture: the round plate's alpha must still be there when MergeOver
    // lays it over the square.
    for (Argb& pixel : picture.pixels) pixel = Opaque(pixel);
    return picture;
}

void CreateComboCostVector(ColourTable& table, const std::vector<ComboCost>& costs) {
    // Entry(0, c) below needs a stone kind 0, so a table without stone kinds is left untouched,
    // texts included.
    if (table.StoneCount() == 0) return;
    std::map<std::string, int> costOf;
    for (const ComboCost& entry : costs) costOf[entry.fileName] = entry.cost;   // the last equal name wins
    for (int c = 0; c < table.ColourCount(); ++c) {
        // The match is on the exact file name. Costs of pictures the table does not hold are
        // ignored, and a colour without a match keeps the cost it had.
        auto it = costOf.find(table.PictureFile(c, 1, 1));
        if (it != costOf.end()) table.Entry(0, c).cost = it->second;
    }
    BuildEntryTexts(table);
}

// Counts distinct RGB values, not entries: plain colours red, red and blue give plainColours 2,
// and pairs averaging to red, purple and purple give newShades 1, because red is already a plain
// colour.
ComboSummary SummariseCombos(const ColourTable& table, const std::vector<Argb>& plainColours, int pairs) {
    ComboSummary summary;
    summary.pairs = pairs;
    summary.unity = table.unity > 0 ? table.unity : 100;
    std::set<Argb> plain;
    // The alpha is made equal for all, so only RGB tells two plain colours apart.
    for (Argb colour : plainColours) plain.insert(Opaque(colour));
    summary.plainColours = static_cast<int>(plain.size());
    std::set<Argb> shades;
    bool first = true;
    for (int c = 0; c < table.ColourCount(); ++c) {
        const BrickColour& colour = table.colours[static_cast<size_t>(c)];
        const Argb rgb = MakeArgb(colour.red, colour.green, colour.blue);
        if (!plain.count(rgb)) shades.insert(rgb);
        for (int s = 0; s < table.StoneCount(); ++s) {
            const StoneColour& entry = table.Entry(s, c);
            const Stone& stone = table.stones[static_cast<size_t>(s)];
            const int studs = stone.width * stone.height;
            if (!entry.available || studs <= 0) continue;
            // Whole-number division drops the remainder: a cost of 45 over 2 studs counts as 22.
            // The test above keeps the divisor positive.
            const int perStud = entry.cost / studs;
            // The first usable entry sets both bounds; starting from the default 0, the minimum
            // could not rise above 0. Without a usable entry both stay 0.
            summary.cheapest = first ? perStud : std::min(summary.cheapest, perStud);
            summary.dearest = first ? perStud : std::max(summary.dearest, perStud);
            first = false;
        }
    }
    summary.newShades = static_cast<int>(shades.size());
    return summary;
}

std::string ComboSummaryText(const ComboSummary& summary) {
    std::string text = std::to_string(summary.pairs) + (summary.pairs == 1 ? " pair, " : " pairs, ") +
                       std::to_string(summary.newShades) + " shades beyond the " +
                       std::to_string(summary.plainColours) + " plain square colours, " +
                       Money(summary.cheapest, summary.unity) + " to " + Money(summary.dearest, summary.unity) +
                       " per stud";
    if (!summary.renamed.empty()) {
        text += "\nIn file names \"_\", \"+\" and \"/\" became \"-\" for:";
        for (const std::string& name : summary.renamed) text += " \"" + name + "\"";
    }
    return text;
}

ComboOutcome CreateRoundCombos(Session& session, const ComboChoice& choice) {
    if (!session.ui) return Fail(session, ComboStatus::Failed, MessageKind::Error, "No user interface.");
    UiHost& ui = *session.ui;
    std::string folder;
    // An accepted dialog that gives an empty folder counts as cancelled too. The outcome then has
    // no message.
    if (!ui.ChooseFolder("Select folder", session.folders.pictures, folder) || folder.empty()) {
        ComboOutcome outcome;
        outcome.status = ComboStatus::Cancelled;
        return outcome;
    }
    std::string name;
    // An empty name is not a cancel: it goes on to MakeComboTable, which refuses it with a
    // warning.
    if (!ui.AskText("Tessarium combos", "Name", name)) {
        ComboOutcome outcome;
        outcome.status = ComboStatus::Cancelled;
        return outcome;
    }
    return MakeComboTable(session, choice, folder, name);
}

ComboOutcome MakeComboTable(Session& session, const ComboChoice& choice, const std::string& folderIn,
                            const std::string& nameIn) {
    // Tested here as well because this function can be called directly, and LoadAndReadNewCombo
    // uses session.ui without a test.
    if (!session.ui) return Fail(session, ComboStatus::Failed, MessageKind::Error, "No user interface.");
    UiHost& ui = *session.ui;
    const BrickLinkData& data = session.bricklink.data;
    // Trailing slashes go, so "/a/b//" becomes "/a/b"; the size test keeps the root "/" whole.
    std::string folder = folderIn;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // Spaces around a typed name are not part of it.
    const size_t first = nameIn.find_first_not_of(" \t");
    // For " My set " first is 1 and the last character is at 6, giving 6 characters, "My set". A
    // name of blanks only becomes empty and is refused below.
    const std::string name =
        first == std::string::npos ? std::string() : nameIn.substr(first, nameIn.find_last_not_of(" \t") - first + 1);
    if (folder.empty())
        return Fail(session, ComboStatus::Failed, MessageKind::Warning, "No folder was chosen for the pictures.");
    if (!UsableTableName(name))
        return Fail(session, ComboStatus::Failed, MessageKind::Warning,
                    "\"" + name + "\" cannot name a table: a name must not be empty, \".\" or \"..\", or hold \"/\".");
    if (!choice.overview)
        return Fail(session, ComboStatus::Failed, MessageKind::Warning, "The BrickLink data is not loaded.");

    // The square and the round colours: ticked rows whose quantity of the part is a whole number.
    const ComboColumns columns = FindComboColumns(data);
    std::vector<int> squares, rounds;
    for (int row : choice.rows) {
        // Rows outside the colour list are dropped here, since later steps index with them
        // unchecked.
        if (row < 0 || row >= static_cast<int>(data.colours.size())) continue;
        // A row may enter both lists, one or neither. Every square is paired with every round, so
        // 6 squares and 6 rounds make 36 pictures.
        if (WholeNumberText(choice.overview->AmountText(data, row, columns.square, choice.kind)))
            squares.push_back(row);
        if (WholeNumberText(choice.overview->AmountText(data, row, columns.round, choice.kind)))
            rounds.push_back(row);
    }
    if (squares.empty() || rounds.empty())
        return Fail(session, ComboStatus::Failed, MessageKind::Warning,
                    "No pair to make: tick at least one colour in which BrickLink lists the square 1 x 1 plate (" +
                        std::string(kSquarePlatePart) + ") and one in which it lists the round 1 x 1 plate (" +
                        std::string(kRoundPlatePart) + ") with a quantity.");

    // Read before the folder is made, so missing masters do not leave an empty folder behind.
    Masters masters;
    try {
        masters = ReadMasters(JoinPath(session.folders.program, "Images"));
    } catch (const PlatformError& error) {
        return Fail(session, ComboStatus::Failed, MessageKind::Error, error.what());
    }

    const std::string pictures = JoinPath(folder, name);
    std::error_code error;
    // The return value is no test of success, as it is false for a folder that already exists; the
    // error code and is_directory decide instead.
    fs::create_directories(pictures, error);
    if (error || !fs::is_directory(pictures))
        return Fail(session, ComboStatus::Failed, MessageKind::Error,
                    "The folder \"" + pictures + "\" cannot be made" + (error ? ": " + error.message() : "") + ".");

    // Taken from the current table because the new one starts as a copy of it, so the costs are in
    // that table's units.
    const int unity = session.table.unity > 0 ? session.table.unity : 100;
    std::vector<ComboCost> costs;
    // A set, because a colour that is both square and round would otherwise be listed twice.
    std::set<std::string> renamed;
    for (const std::vector<int>* list : {&squares, &rounds})
        for (int row : *list) {
            const std::string& colourName = data.colours[static_cast<size_t>(row)].name;
            if (ComboNamePart(colourName) != colourName) renamed.insert(colourName);
        }

    bool cancelled = false;
    try {
        cancelled = RenderPairs(ui, {data, *choice.overview, choice.kind, unity, squares, rounds}, masters, pictures,
                                costs);
    } catch (const PlatformError& failure) {
        // The progress window is closed on this path too, before the error is shown.
        ui.CloseProgressWindow();
        return Fail(session, ComboStatus::Failed, MessageKind::Error, failure.what());
    }
    ui.CloseProgressWindow();
    if (cancelled) {
        ComboOutcome outcome = Fail(session, ComboStatus::Cancelled, MessageKind::Information,
                                    "Stopped after " + std::to_string(costs.size()) + " pictures; they stay in \"" +
                                        pictures + "\" and no table was made.");
        outcome.picturesFolder = pictures;
        return outcome;
    }

    ComboOutcome outcome = LoadAndReadNewCombo(session, pictures, name, costs);
    outcome.picturesFolder = pictures;
    if (outcome.status == ComboStatus::Failed) return outcome;
    outcome.summary.renamed.assign(renamed.begin(), renamed.end());
    std::string text = kCreatedMessage;
    // Only after Created is session.table the new table. After Declined it is still the earlier
    // one, so a summary would describe the wrong table and just the picture count is given.
    if (outcome.status == ComboStatus::Created) {
        std::vector<Argb> plain;
        for (int row : squares) {
            const BrickLinkColour& colour = data.colours[static_cast<size_t>(row)];
            plain.push_back(MakeArgb(colour.red, colour.green, colour.blue));
        }
        ComboSummary summary = SummariseCombos(session.table, plain, static_cast<int>(costs.size()));
        // SummariseCombos leaves renamed empty, so the list is carried over before the whole
        // summary is replaced.
        summary.renamed = outcome.summary.renamed;
        outcome.summary = summary;
        text += "\n" + ComboSummaryText(summary);
    } else {
        text += "\n" + std::to_string(costs.size()) + " pictures in \"" + pictures + "\"";
    }
    outcome.message = text;
    ui.ShowMessage(MessageKind::Information, text, MessageButtons::Ok);
    return outcome;
}

ComboOutcome LoadAndReadNewCombo(Session& session, const std::string& picturesFolder, const std::string& name,
                                 const std::vector<ComboCost>& costs) {
    UiHost& ui = *session.ui;
    ComboOutcome outcome;
    // Any answer other than Yes declines; the pictures stay on disk.
    if (ui.ShowMessage(MessageKind::Confirmation, kContinueQuestion, MessageButtons::YesNo) != Answer::Yes) {
        outcome.status = ComboStatus::Declined;
        return outcome;
    }
    // The library is read afresh: pictures of an earlier run may have the same names and sizes.
    session.pictureLibrary.Clear();
    SessionProgress progress(session);
    ui.ShowProgress(true);
    const PictureLibrary& library =
        session.pictureLibrary.Get(picturesFolder, session.panels.librarySeparator, progress);
    ui.ShowProgress(false);
    if (library.Empty())
        return Fail(session, ComboStatus::Failed, MessageKind::Warning,
                    "The folder \"" + picturesFolder + "\" holds no library pictures whose names contain \"" +
                        session.panels.librarySeparator + "\".");

    // Derived in a copy: only a table that was written becomes the current one.
    ColourTable table = session.table;
    // Derivation comes first: pricing needs the picture names it gives the colours.
    DeriveTableFromLibrary(table, library, DerivationFor(session, true));
    table.bricklink = true;
    table.combo = true;
    FinishComboTable(table, costs);
    const std::string tablePath = JoinPath(session.folders.colourTables, name + ".xml");
    // The Lego setting is made in a copy, so a failed write leaves the session's controls as they
    // were.
    MainControls controls = session.controls;
    controls.library = Library::Lego;
    const DatasetWriteContext context{table, controls, session.sourceFile, session.bricks, 0, 0, false};
    try {
        std::error_code error;
        fs::create_directories(session.folders.colourTables, error);
        WriteDatasetLego(tablePath, false, context);
    } catch (const PlatformError& error) {
        return Fail(session, ComboStatus::Failed, MessageKind::Error, error.what());
    }
    // Must come before tableFile is overwritten, or the earlier path would be lost.
    session.previousTableFile = session.tableFile;
    session.tableFile = tablePath;
    session.controls.library = Library::Lego;
    if (!ReadTableFile(session, tablePath)) {
        outcome.status = ComboStatus::Failed;
        outcome.message = "The table \"" + tablePath + "\" was written but could not be read back.";
        return outcome;
    }
    // Reading a picture table derives it again from its folder and prices combination pictures under the
    // session's price kind; the table just made stays as written in its file.
    FinishComboTable(session.table, costs);
    // The fields are picture, table, result, bricks and view, so this raises table and view. Views
    // compare these counters to decide what to redraw.
    session.versions.Raise(Changes{false, true, false, false, true});
    outcome.status = ComboStatus::Created;
    outcome.tablePath = tablePath;
    return outcome;
}

}  // namespace tessarium
