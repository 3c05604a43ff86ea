#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/PictureLibrary.h"
#include "model/BrickLinkData.h"
#include "support/BrickLinkListings.h"
#include "model/ComboName.h"
#include "platform/ImageIO.h"
#include "shell/BrickLinkTable.h"
#include "shell/ComboBuilder.h"
#include "shell/ComboResolution.h"
#include "shell/SessionFixture.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

namespace fs = std::filesystem;

// Six colours listed as square and as round 1 x 1 plate, a seventh only as square plate and an eighth only as
// round plate; a 1 x 2 plate stands first in the catalogue so that the plates' columns are not column 0.
struct Listing {
    const char* part;
    int colour;
    const char *qty, *usedAvg, *newAvg;
};

BrickLinkData ComboData(const std::vector<BrickLinkColour>& colours, const std::vector<Listing>& listings) {
    BrickLinkData data;
    data.colours = colours;
    data.catalogue = {{"3023", "Plate", 26, "Plate 1 x 2", 1, 2, 0},
                      {"3024", "Plate", 26, "Plate 1 x 1", 1, 1, 0},
                      {"4073", "Plate, Round", 21, "Plate, Round 1 x 1", 1, 1, 0}};
    for (const Listing& l : listings) AddListing(data, l.part, l.colour, l.qty, l.usedAvg, l.qty, l.newAvg);
    data.Index();
    return data;
}

std::vector<BrickLinkColour> SixColours() {
    return {{1, "White", "FFFFFF", 255, 255, 255},  {11, "Black", "212121", 33, 33, 33},
            {5, "Red", "B30006", 179, 0, 6},        {7, "Blue", "0057A6", 0, 87, 166},
            {3, "Yellow", "F7D117", 247, 209, 23}, {12, "Trans-Clear", "EEEEEE", 238, 238, 238},
            {6, "Green", "00642E", 0, 100, 46},     {24, "Purple", "A5499C", 165, 73, 156}};
}

std::vector<Listing> SixListings() {
    return {{"3024", 1, "10", "0.04", "0.5"},  {"4073", 1, "10", "0.06", "0.25"}, {"3024", 11, "5", "0.03", "x"},
            {"4073", 11, "5", "0.02", "1"},    {"3024", 5, "7", "0.05", "1"},     {"4073", 5, "7", "0.05", "1"},
            {"3024", 7, "3", "0.1", "1"},      {"4073", 7, "3", "0.11", "1"},     {"3024", 3, "9", "n/a", "1"},
            {"4073", 3, "9", "0.07", "1"},     {"3024", 12, "4", "0.2", "1"},     {"4073", 12, "4", "0.3", "1"},
            {"3024", 6, "2", "0.08", "1"},     {"4073", 24, "2", "0.09", "1"},    {"3023", 1, "99", "0.01", "1"}};
}

class ComboBuilderTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        session.folders.colourTables = (root / "tables").string();
        session.folders.pictures = root.string();
        fs::create_directories(session.folders.colourTables);
        session.bricklink.data = ComboData(SixColours(), SixListings());
        overview = BrickLinkOverview(session.bricklink.data);
        UseTable(session, MakeTable({{"Grey", 128, 128, 128}, {"Navy", 0, 0, 90}}));
        session.tableFile = (root / "tables" / "Before.xml").string();
        session.previousTableFile = "Older.xml";
    }

    ComboChoice Choice(std::vector<int> rows, PriceKind kind = PriceKind::UsedAverage) {
        return ComboChoice{&overview, std::move(rows), kind};
    }

    static std::vector<std::string> Files(const fs::path& folder) {
        std::vector<std::string> names;
        if (!fs::exists(folder)) return names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    int ColourNamed(const std::string& name) const {
        for (int c = 0; c < session.table.ColourCount(); ++c)
            if (session.table.colours[static_cast<size_t>(c)].name == name) return c;
        return -1;
    }

    BrickLinkOverview overview;
};

TEST_F(ComboBuilderTest, SixBySixColoursGiveThirtySixPicturesAndATableOfPairs) {
    const std::vector<int> sixRows = {0, 1, 2, 3, 4, 5};
    ui.folders.push_back((root / "combos").string());
    ui.texts.push_back("Six");
    const ComboOutcome outcome = CreateRoundCombos(session, Choice(sixRows));
    ASSERT_EQ(outcome.status, ComboStatus::Created) << outcome.message;

    // 36 pictures named square+round_squareID+roundID_Combo.bmp in D/T.
    const std::vector<std::string> files = Files(root / "combos" / "Six");
    ASSERT_EQ(files.size(), 36u);
    std::set<std::string> expected;
    for (int p : sixRows)
        for (int j : sixRows) {
            const BrickLinkColour& s = session.bricklink.data.colours[static_cast<size_t>(p)];
            const BrickLinkColour& r = session.bricklink.data.colours[static_cast<size_t>(j)];
            expected.insert(ComboFileName(s.name, r.name, s.colorId, r.colorId));
        }
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), expected);

    // The table: written as T.xml in the colour tables folder, current, one 1 x 1 stone and 36 pair colours.
    EXPECT_EQ(outcome.tablePath, (root / "tables" / "Six.xml").string());
    EXPECT_TRUE(fs::exists(outcome.tablePath));
    EXPECT_EQ(session.tableFile, outcome.tablePath);
    EXPECT_EQ(session.previousTableFile, (root / "tables" / "Before.xml").string());
    EXPECT_EQ(session.controls.library, Library::Lego);
    ASSERT_EQ(session.table.ColourCount(), 36);
    ASSERT_EQ(session.table.StoneCount(), 1);
    EXPECT_EQ(session.table.stones[0].width, 1);
    EXPECT_EQ(session.table.stones[0].height, 1);
    EXPECT_EQ(session.table.stones[0].ID, "3024");
    EXPECT_TRUE(session.table.bricklink);
    EXPECT_TRUE(session.table.combo);
    EXPECT_EQ(session.table.pictureFolder, (root / "combos" / "Six").string());

    for (int c = 0; c < session.table.ColourCount(); ++c) {
        const BrickColour& colour = session.table.colours[static_cast<size_t>(c)];
        const std::string file = session.table.PictureFile(c, 1, 1);
        // The IDs read back from the picture's name, and the name before "_" is the colour's.
        const std::optional<ComboIds> ids = ReadComboIds(file);
        ASSERT_TRUE(ids.has_value()) << file;
        const BrickLinkData& data = session.bricklink.data;
        const BrickLinkColour& square = data.colours[static_cast<size_t>(data.FindColour(ids->square))];
        const BrickLinkColour& round = data.colours[static_cast<size_t>(data.FindColour(ids->round))];
        EXPECT_EQ(colour.name, square.name + "+" + round.name);
        // The colour is the picture's average colour.
        const BlockStatistics measured = MeasureBlocks(ReadImageFile((root / "combos" / "Six" / file).string()));
        EXPECT_NEAR(colour.red, measured.red, 1) << file;
        EXPECT_NEAR(colour.green, measured.green, 1) << file;
        EXPECT_NEAR(colour.blue, measured.blue, 1) << file;
    }

    // Costs: square price + round price, times the unity, in the table and in its file.
    const int whiteWhite = ColourNamed("White+White");
    ASSERT_GE(whiteWhite, 0);
    EXPECT_EQ(session.table.Entry(0, whiteWhite).cost, 10);   // 0.04 + 0.06 with unity 100
    EXPECT_EQ(session.table.Entry(0, ColourNamed("Black+Red")).cost, 8);
    // A price that does not convert counts as the fallback price 0.05: Yellow's square price is "n/a".
    EXPECT_EQ(session.table.Entry(0, ColourNamed("Yellow+Blue")).cost, 16);
    DatasetCopy copy;
    ASSERT_TRUE(ReadDatasetCopy(session, outcome.tablePath, copy));
    EXPECT_EQ(copy.table.ColourCount(), 36);

    // The message names the outcome and the summary.
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find("New table successfully created"), std::string::npos);
    EXPECT_NE(ui.messages.back().text.find("36 pairs"), std::string::npos);
    EXPECT_EQ(outcome.summary.pairs, 36);
    EXPECT_EQ(outcome.summary.plainColours, 6);
    EXPECT_EQ(outcome.summary.cheapest, 5);    // Black + Black: 0.03 + 0.02
    EXPECT_EQ(outcome.summary.dearest, 50);    // Trans-Clear + Trans-Clear: 0.2 + 0.3
}

TEST_F(ComboBuilderTest, OnlyColoursListedAsEachPlateArePairedAndThePriceKindIsKept) {
    // Green is listed only as square plate, Purple only as round plate: 7 square x 7 round colours.
    const std::vector<int> rows = {0, 1, 2, 3, 4, 5, 6, 7};
    const ComboOutcome outcome =
        MakeComboTable(session, Choice(rows, PriceKind::NewAverage), (root / "c").string(), "New");
    ASSERT_EQ(outcome.status, ComboStatus::Created) << outcome.message;
    EXPECT_EQ(Files(root / "c" / "New").size(), 49u);
    EXPECT_TRUE(fs::exists(root / "c" / "New" / ComboFileName("Green", "Purple", 6, 24)));
    EXPECT_FALSE(fs::exists(root / "c" / "New" / ComboFileName("Purple", "Green", 24, 6)));
    // New average prices: White 0.5 + 0.25 = 75; Black's square price "x" counts as the fallback 0.05.
    EXPECT_EQ(session.table.Entry(0, ColourNamed("White+White")).cost, 75);
    EXPECT_EQ(session.table.Entry(0, ColourNamed("Black+White")).cost, 30);
    // The file holds the same costs: a fresh read of it, without the BrickLink prices, finds them.
    Session fresh;
    ScriptedUiHost freshUi;
    InitSession(fresh, freshUi);
    fresh.startupComplete = false;
    ASSERT_TRUE(ReadTableFile(fresh, outcome.tablePath));
    int whiteWhite = -1;
    for (int c = 0; c < fresh.table.ColourCount(); ++c)
        if (fresh.table.colours[static_cast<size_t>(c)].name == "White+White") whiteWhite = c;
    ASSERT_GE(whiteWhite, 0);
    EXPECT_EQ(fresh.table.Entry(0, whiteWhite).cost, 75);
    // Read where the BrickLink prices are loaded, the pairs are priced again under the builder's price kind.
    session.bricklink.priceKind = PriceKind::NewAverage;
    ASSERT_TRUE(session.startupComplete);
    ASSERT_TRUE(ReadTableFile(session, outcome.tablePath));
    EXPECT_EQ(session.table.Entry(0, ColourNamed("White+White")).cost, 75);
    EXPECT_EQ(session.table.Entry(0, ColourNamed("Black+White")).cost, 30);
}

TEST_F(ComboBuilderTest, TransInAnyCaseTakesTheSeeThroughRoundPlate) {
    BrickLinkData& data = session.bricklink.data;
    data.colours[5].name = "tRaNs-Clear";
    data.colours[3].name = "Blue";
    ASSERT_EQ(MakeComboTable(session, Choice({3, 5}), (root / "t").string(), "T").status, ComboStatus::Created);
    const std::string images = std::string(TESSARIUM_BIN_DIR) + "/Images/";
    const Image square = ReadPngWithAlpha(images + kMasterSquareFile);
    const Image solid = ReadPngWithAlpha(images + kMasterRoundSolidFile);
    const Image clear = ReadPngWithAlpha(images + kMasterRoundTransparentFile);
    auto stored = [&](const std::string& s, const std::string& r, int si, int ri) {
        return ReadImageFile((root / "t" / "T" / ComboFileName(s, r, si, ri)).string()).pixels;
    };
    const BrickLinkColour& blue = data.colours[3];
    const BrickLinkColour& trans = data.colours[5];
    // Blue square, see-through round plate.
    const Image seeThrough =
        ComboPicture(square, clear, blue.red, blue.green, blue.blue, trans.red, trans.green, trans.blue);
    const Image opaque =
        ComboPicture(square, solid, blue.red, blue.green, blue.blue, trans.red, trans.green, trans.blue);
    EXPECT_EQ(stored("Blue", "tRaNs-Clear", 7, 12), seeThrough.pixels);
    EXPECT_NE(seeThrough.pixels, opaque.pixels);
    // A square plate named "trans" does not matter: the round Blue plate is solid.
    const Image solidOnClear =
        ComboPicture(square, solid, trans.red, trans.green, trans.blue, blue.red, blue.green, blue.blue);
    EXPECT_EQ(stored("tRaNs-Clear", "Blue", 12, 7), solidOnClear.pixels);

    for (const char* name : {"Trans-Red", "TRANS", "Satin Trans-Purple", "Glitter trans-clear"})
        EXPECT_TRUE(IsSeeThroughName(name)) << name;
    for (const char* name : {"Tan", "Tr-ans", "Red"})
        EXPECT_FALSE(IsSeeThroughName(name)) << name;
}

TEST_F(ComboBuilderTest, DecliningTheQuestionKeepsTheCurrentTableAndThePictures) {
    const ColourTable before = session.table;
    ui.answers.push_back(Answer::No);
    const ComboOutcome outcome = MakeComboTable(session, Choice({0, 1}), (root / "d").string(), "Kept");
    EXPECT_EQ(outcome.status, ComboStatus::Declined);
    EXPECT_EQ(Files(root / "d" / "Kept").size(), 4u);
    EXPECT_FALSE(fs::exists(root / "tables" / "Kept.xml"));
    EXPECT_EQ(session.tableFile, (root / "tables" / "Before.xml").string());
    EXPECT_EQ(session.previousTableFile, "Older.xml");
    ASSERT_EQ(session.table.ColourCount(), before.ColourCount());
    EXPECT_EQ(session.table.colours[0].name, "Grey");
    EXPECT_EQ(session.table.StoneCount(), before.StoneCount());
    // The question came first, and the closing message is still shown.
    ASSERT_GE(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[ui.messages.size() - 2].text, "Do you want to continue with automated library creation?");
    EXPECT_EQ(ui.messages[ui.messages.size() - 2].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ui.messages.back().text.rfind("New table successfully created", 0), 0u);
}

TEST_F(ComboBuilderTest, FailuresAreReportedAndLeaveTheTable) {
    struct Case {
        const char* what;
        std::vector<int> rows;
        std::string folder, name;
        const char* says;
    };
    // A regular file where the folder D would be: D/T cannot be made.
    const fs::path blocker = root / "blocker";
    std::ofstream(blocker) << "x";
    const Case cases[] = {
        {"no ticked colour", {}, (root / "f").string(), "T", "No pair"},
        // Green is listed only as square plate, Purple only as round plate: either alone makes no pair.
        {"square colours only", {6}, (root / "f").string(), "T", "No pair"},
        {"round colours only", {7}, (root / "f").string(), "T", "No pair"},
        {"a name with a slash", {0}, (root / "f").string(), "a/b", "cannot name a table"},
        {"an empty name", {0}, (root / "f").string(), "  ", "cannot name a table"},
        {"dot dot", {0}, (root / "f").string(), "..", "cannot name a table"},
        {"unwritable folder", {0}, blocker.string(), "T", "cannot be made"},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        const ComboOutcome outcome = MakeComboTable(session, Choice(c.rows), c.folder, c.name);
        EXPECT_EQ(outcome.status, ComboStatus::Failed) << c.what;
        ASSERT_EQ(ui.messages.size(), 1u) << c.what;
        EXPECT_NE(ui.messages[0].text.find(c.says), std::string::npos) << c.what << ": " << ui.messages[0].text;
        EXPECT_EQ(session.table.colours[0].name, "Grey") << c.what;
        EXPECT_EQ(session.tableFile, (root / "tables" / "Before.xml").string()) << c.what;
    }
    EXPECT_FALSE(fs::exists(root / "f"));

    // A cancelled folder or name dialog makes nothing.
    ui.messages.clear();
    EXPECT_EQ(CreateRoundCombos(session, Choice({0})).status, ComboStatus::Cancelled);
    ui.folders.push_back((root / "g").string());
    EXPECT_EQ(CreateRoundCombos(session, Choice({0})).status, ComboStatus::Cancelled);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(fs::exists(root / "g"));

    // A colour tables folder that cannot be written: the pictures are made, the table is not, nothing changes.
    session.folders.colourTables = (blocker / "tables").string();
    ui.messages.clear();
    EXPECT_EQ(MakeComboTable(session, Choice({0}), (root / "h").string(), "T").status, ComboStatus::Failed);
    EXPECT_EQ(session.table.colours[0].name, "Grey");
    EXPECT_EQ(session.tableFile, (root / "tables" / "Before.xml").string());
}

TEST_F(ComboBuilderTest, CancelStopsAfterTheCurrentSquareColour) {
    class CancellingHost : public ScriptedUiHost {
    public:
        std::string caption;
        int maximum = 0, values = 0;
        void OpenProgressWindow(const std::string& c, const std::string&, const std::string&, int m) override {
            caption = c;
            maximum = m;
        }
        void SetProgressWindow(int) override { ++values; }
        bool ProgressWindowCancelled() override { return values >= 2; }
    } host;
    session.ui = &host;
    const ComboOutcome outcome = MakeComboTable(session, Choice({0, 1, 2}), (root / "k").string(), "K");
    EXPECT_EQ(outcome.status, ComboStatus::Cancelled);
    EXPECT_EQ(host.caption, "Progress of table creation");
    EXPECT_EQ(host.maximum, 8);   // the number of colour rows
    EXPECT_EQ(Files(root / "k" / "K").size(), 6u);   // two square colours x three round colours
    EXPECT_EQ(session.table.colours[0].name, "Grey");
    session.ui = &ui;
}

TEST_F(ComboBuilderTest, NamesHoldingSeparatorsAreMadeSafeAndTheirIdsReadBack) {
    BrickLinkData& data = session.bricklink.data;
    data.colours[0].name = "Pearl/White_Glow";
    data.colours[1].name = "Black+Grey";
    ASSERT_EQ(MakeComboTable(session, Choice({0, 1}), (root / "n").string(), "N").status, ComboStatus::Created);
    const std::vector<std::string> files = Files(root / "n" / "N");
    ASSERT_EQ(files.size(), 4u);
    EXPECT_TRUE(fs::exists(root / "n" / "N" / ComboFileName("Pearl-White-Glow", "Black-Grey", 1, 11)));
    for (const std::string& file : files) EXPECT_TRUE(ReadComboIds(file).has_value()) << file;
    EXPECT_GE(ColourNamed("Pearl-White-Glow+Black-Grey"), 0);
    EXPECT_NE(ui.messages.back().text.find("\"Pearl/White_Glow\""), std::string::npos);
    EXPECT_EQ(ComboNamePart("a_b+c/d"), "a-b-c-d");
}

// BrickLink has colours of equal RGB; their pairs' pictures average to the same colour. Every pair still keeps
// its own picture (and so the plates named in it) and its own price, in the current table and in the file, and
// the stone kind is the square plate even where the catalogue lists another 1 x 1 part first.
TEST_F(ComboBuilderTest, PairsOfEqualColourKeepTheirOwnPicturesAndTheStoneIsTheSquarePlate) {
    BrickLinkData& data = session.bricklink.data;
    data.colours[1] = {11, "Snow", "FFFFFF", 255, 255, 255};   // as White
    data.catalogue.insert(data.catalogue.begin(), {"2453", "Brick", 5, "Brick 1 x 1 x 5", 1, 1, 0});
    data.Index();
    overview = BrickLinkOverview(data);
    const ComboOutcome outcome = MakeComboTable(session, Choice({0, 1}), (root / "e").string(), "Equal");
    ASSERT_EQ(outcome.status, ComboStatus::Created) << outcome.message;
    DatasetCopy copy;
    ASSERT_TRUE(ReadDatasetCopy(session, outcome.tablePath, copy));
    for (const ColourTable* table : {&session.table, &copy.table}) {
        ASSERT_EQ(table->ColourCount(), 4);
        ASSERT_EQ(table->StoneCount(), 1);
        EXPECT_EQ(table->stones[0].ID, "3024");
        std::set<std::string> pictures;
        for (int c = 0; c < 4; ++c) {
            const std::string file = table->PictureFile(c, 1, 1);
            const std::string name = table->colours[static_cast<size_t>(c)].name;
            EXPECT_EQ(file.substr(0, file.find('_')), name);
            pictures.insert(file);
        }
        EXPECT_EQ(pictures.size(), 4u);
    }
    // Snow's round plate costs 0.02, White's 0.06; Snow's square plate 0.03, White's 0.04.
    EXPECT_EQ(session.table.Entry(0, ColourNamed("White+Snow")).cost, 6);
    EXPECT_EQ(session.table.Entry(0, ColourNamed("Snow+White")).cost, 9);
    EXPECT_EQ(session.table.Entry(0, ColourNamed("Snow+Snow")).cost, 5);

    // Read again, the table is derived from its pictures once more: each pair still has its own picture, so
    // every colour splits into its plates.
    ASSERT_TRUE(ReadTableFile(session, outcome.tablePath));
    ASSERT_EQ(session.table.ColourCount(), 4);
    for (int c = 0; c < 4; ++c) {
        const std::string file = session.table.PictureFile(c, 1, 1);
        EXPECT_EQ(file.substr(0, file.find('_')), session.table.colours[static_cast<size_t>(c)].name);
    }
    EXPECT_TRUE(ResolveCombos(session.table, UsageMatrix{}, data, PriceKind::UsedAverage).Complete());
    EXPECT_EQ(session.table.Entry(0, ColourNamed("Snow+White")).cost, 9);
}

TEST(ComboColumns, TheLastMatchingColumnWinsAndColumnZeroStandsIn) {
    BrickLinkData data;
    data.catalogue = {{"3023", "", 0, "", 1, 2, 0}, {"3024", "", 0, "", 1, 1, 0}, {"4073", "", 0, "", 1, 1, 0},
                      {"3024", "", 0, "", 1, 1, 0}};
    EXPECT_EQ(FindComboColumns(data).square, 3);
    EXPECT_EQ(FindComboColumns(data).round, 2);
    data.catalogue = {{"3023", "", 0, "", 1, 2, 0}, {"3024", "", 0, "", 1, 1, 0}};
    EXPECT_EQ(FindComboColumns(data).square, 1);
    EXPECT_EQ(FindComboColumns(data).round, 0);
}

TEST(ComboSummary, CountsShadesTheSquareColoursDoNotHaveAndCostPerStud) {
    ColourTable table;
    table.unity = 100;
    auto add = [&](const char* name, int r, int g, int b) {
        BrickColour c;
        c.name = name;
        c.red = r, c.green = g, c.blue = b;
        table.colours.push_back(c);
    };
    add("White+White", 255, 255, 255);   // equals a plain colour: not a new shade
    add("White+Red", 200, 100, 100);
    add("Red+White", 200, 100, 100);     // the same shade twice counts once
    add("Red+Red", 179, 0, 6);
    Stone stud;
    stud.width = stud.height = 1;
    table.stones = {stud};
    table.entries.assign(1, EntryRow(4));
    const int costs[] = {10, 7, 12, 25};
    for (int c = 0; c < 4; ++c) {
        table.Entry(0, c).available = true;
        table.Entry(0, c).cost = costs[c];
    }
    table.Entry(0, 3).available = false;   // not for sale: not in the price range
    const ComboSummary summary =
        SummariseCombos(table, {MakeArgb(255, 255, 255), MakeArgb(179, 0, 6), MakeArgb(255, 255, 255)}, 4);
    EXPECT_EQ(summary.plainColours, 2);
    EXPECT_EQ(summary.newShades, 1);
    EXPECT_EQ(summary.cheapest, 7);
    EXPECT_EQ(summary.dearest, 12);
    EXPECT_EQ(ComboSummaryText(summary), "4 pairs, 1 shades beyond the 2 plain square colours, 0.07 to 0.12 per stud");
}

TEST(ComboCostVector, PricesTheColourWhosePictureIsNamedAndTheLastEqualNameWins) {
    ColourTable table;
    table.colours.resize(3);
    Stone stud;
    stud.width = stud.height = 1;
    table.stones = {stud};
    table.entries.assign(1, EntryRow(3));
    for (int c = 0; c < 3; ++c) {
        table.Entry(0, c).available = true;
        table.Entry(0, c).cost = 10;
    }
    table.pictureFiles[{0, 1, 1}] = "A+B_1+2_Combo.bmp";
    table.pictureFiles[{1, 1, 1}] = "C+D_3+4_Combo.bmp";
    CreateComboCostVector(table, {{5, "A+B_1+2_Combo.bmp"}, {7, "C+D_3+4_Combo.bmp"}, {9, "A+B_1+2_Combo.bmp"}});
    EXPECT_EQ(table.Entry(0, 0).cost, 9);
    EXPECT_EQ(table.Entry(0, 1).cost, 7);
    EXPECT_EQ(table.Entry(0, 2).cost, 10);   // no picture named: kept
    EXPECT_EQ(table.Entry(0, 0).costText, "9");
}

}  // namespace
}  // namespace tessarium::testing
