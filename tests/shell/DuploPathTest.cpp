/*
 * Tests the mosaic path for tables whose stones have even sizes. Stone sizes and grid are halved,
 * the picture is matched and fitted on the coarse grid, and the result is doubled back to Lego
 * studs. The first tests take the halving, the catalogue of Duplo parts and the shipped table one
 * by one. The DuploRun tests prepare a session with a table and a photo, run MosaicApproach, and
 * check that bricks lie on even studs, that the stone sizes are restored and that messages match
 * the studs left empty. Cancelling and reopening a project are covered too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "outputs/Dataset.h"
#include "layout/DuploGrid.h"
#include "render/ResultRenderer.h"
#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "platform/PlatformError.h"
#include "shell/DuploCatalogue.h"
#include "shell/DuploPath.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/ProjectCommands.h"
#include "shell/SessionFixture.h"
#include "shell/SizeCommands.h"
#include "shell/TableCommands.h"
#include "support/TempFolder.h"

namespace tessarium::testing {
namespace {

std::string BrickLinkFile(const std::string& name) {
    return std::string(TESSARIUM_SOURCE_DIR) + "/tests/data/bricklink/" + name;
}

// Sizes are in Lego studs, so a stone of 2 x 2 Duplo studs is given as 4 x 4. The cost applies to
// the stone in each colour of the table.
struct StoneKind {
    std::string id;
    int width, height, cost;
};

// A table of some BrickLink colours with the given stones available in every colour.
ColourTable DuploTable(const std::vector<StoneKind>& kinds) {
    std::set<std::string> names{"White", "Black", "Red", "Yellow", "Blue", "Green", "Orange", "Tan",
                                "Light Bluish Gray", "Dark Bluish Gray", "Medium Blue", "Reddish Brown"};
    ColourTable table;
    table.library = "Lego";
    for (const auto& [name, r, g, b] : BrickLinkColours()) {
        if (!names.count(name)) continue;
        BrickColour c;
        // The size is read before the colour is added, so numbers run from 1 in the order in which
        // colours are kept. They are the table's own numbers, independent of the list's.
        c.number = static_cast<int>(table.colours.size()) + 1;
        c.name = name;
        c.red = r;
        c.green = g;
        c.blue = b;
        table.colours.push_back(c);
    }
    for (const StoneKind& kind : kinds) {
        Stone stone;
        stone.ID = kind.id;
        stone.width = kind.width;
        stone.height = kind.height;
        table.stones.push_back(stone);
        // Entries are stored by stone and then by colour, one row for each stone. The row takes
        // its length from the colour list, so the colours must be complete before the stones are
        // added.
        std::vector<StoneColour> entries(table.colours.size());
        for (StoneColour& e : entries) {
            e.available = true;
            e.cost = kind.cost;
        }
        table.entries.push_back(entries);
    }
    return table;
}

// Keeps the order of the table, so two equal lists mean the same sizes at the same stone indexes.
std::vector<std::pair<int, int>> StoneSizes(const ColourTable& table) {
    std::vector<std::pair<int, int>> sizes;
    for (const Stone& stone : table.stones) sizes.emplace_back(stone.width, stone.height);
    return sizes;
}

// No Lego stud lies under two bricks, and no brick reaches past the grid.
bool NoOverlaps(const BrickGrid& grid) {
    // One counter per stud, row by row: stud (x, y) is at y x W + x.
    std::vector<int> hits(static_cast<size_t>(grid.W) * grid.H, 0);
    for (int x = 0; x < grid.W; ++x)
        for (int y = 0; y < grid.H; ++y) {
            const BrickCell& cell = grid.At(x, y);
            // A brick is stored at its upper left stud alone. Studs it covers and studs left empty
            // have no size, so they are not counted as bricks.
            if (cell.studhor <= 0 || cell.studver <= 0) continue;
            for (int i = x; i < x + cell.studhor; ++i)
                for (int j = y; j < y + cell.studver; ++j) {
                    // The limits are tested before the counter is touched, so a brick reaching
                    // past the edge gives false without an access outside the vector. A brick 4
                    // wide at x = 46 on a grid of 48 fails at i = 48.
                    if (i >= grid.W || j >= grid.H || ++hits[static_cast<size_t>(j) * grid.W + i] > 1) return false;
                }
        }
    return true;
}

TEST(DuploStones, HalvingKeepsAMarkerForHeightThreeAndDoublingRestoresTheTable) {
    ColourTable table = DuploTable({{"3437", 4, 4, 20}, {"3011", 4, 8, 30}, {"87084", 4, 6, 28}, {"x", 2, 3, 9},
                                    {"4066", 2, 4, 25}});
    const auto original = StoneSizes(table);
    HalveDuploStones(table);
    // 4 x 6 halves to 2 x 3, but a stone already 3 high has no whole half. Its height becomes
    // 500000, taller than a grid in use here, so it fits nowhere; doubling recognises the number
    // and restores 3.
    EXPECT_EQ(StoneSizes(table), (std::vector<std::pair<int, int>>{{2, 2}, {2, 4}, {2, 3}, {1, 500000}, {1, 2}}));
    DoubleDuploStones(table);
    EXPECT_EQ(StoneSizes(table), original);

    // Halve size: W' = W / 2, H' from the picture's aspect, odd H' made even.
    DuploHalfSize half = HalveDuploSize(48, 512, 360, 1.0f);   // 360 / 512 x 24 = 16.9
    EXPECT_EQ(half.W, 24);
    EXPECT_EQ(half.H, 18);
    EXPECT_TRUE(half.oddFixed);
    // A square picture gives 24 rows, already even, so nothing is adjusted and oddFixed stays
    // false.
    half = HalveDuploSize(48, 512, 512, 1.0f);
    EXPECT_EQ(half.H, 24);
    EXPECT_FALSE(half.oddFixed);

    BrickGrid coarse;
    // Cells hold colour, width and height. Doubling moves the brick at (1, 0) to (2, 0) and makes
    // its 2 x 1 studs 4 x 2; the one at (2, 1) moves to (4, 2).
    coarse.Reset(3, 2);
    coarse.At(1, 0) = {4, 2, 1};
    coarse.At(2, 1) = {7, 1, 1};
    BrickGrid doubled = DoubleBrickGrid(coarse);
    EXPECT_EQ(doubled.W, 6);
    EXPECT_EQ(doubled.H, 4);
    EXPECT_EQ(doubled.At(2, 0).color, 4);
    EXPECT_EQ(doubled.At(2, 0).studhor, 4);
    EXPECT_EQ(doubled.At(2, 0).studver, 2);
    EXPECT_EQ(doubled.At(4, 2).studhor, 2);
    // This stud lies under the brick that starts at (2, 0), so it must not become the start of
    // another.
    EXPECT_EQ(doubled.At(3, 0).studhor, 0);
    // The coarse bricks cover 2 + 1 = 3 studs, the doubled ones 8 + 4 = 12.
    EXPECT_EQ(CoveredStuds(doubled), 4 * CoveredStuds(coarse));
}

TEST(DuploCatalogueFile, CountsDuploCategoriesOfBrickLinkParts) {
    // The part before the first comma decides, without regard to case or surrounding spaces, and
    // it must be the whole word. "Duplos" and "Lego Duplo" therefore fail, and so does "Plate,
    // Duplo", where the word comes second.
    for (const char* yes : {"Duplo", "DUPLO", "DUPLO, Brick", " duplo , Plate", "DUPLO, Figure Wear & Utensil"})
        EXPECT_TRUE(IsDuploCategory(yes)) << yes;
    for (const char* no : {"Brick", "Duplos", "Lego Duplo", "", "Plate, Duplo"}) EXPECT_FALSE(IsDuploCategory(no)) << no;

    DuploCatalogue catalogue = LoadDuploCatalogueCsv(BrickLinkFile("parts.csv"));
    EXPECT_EQ(catalogue.count("3437"), 1u);   // "DUPLO, Brick"
    EXPECT_EQ(catalogue.count("4066"), 1u);
    EXPECT_EQ(catalogue.count("4672"), 1u);   // "DUPLO, Plate"
    EXPECT_EQ(catalogue.count("3003"), 0u);   // Brick
    EXPECT_EQ(catalogue.count("3024"), 0u);   // Plate

    // Several equal entries count several times, as the classification wants.
    EXPECT_EQ(DuploCatalogueFrom({{"3437", "DUPLO, Brick"}, {"3437", "Duplo"}, {"3003", "Brick"}})["3437"], 2);

    ColourTable duplo = DuploTable({{"3437", 4, 4, 20}, {"4198", 4, 8, 30}});
    LibraryClass kind = ClassifyLibrary(duplo, catalogue);
    EXPECT_TRUE(kind.duploLayout && kind.allDuploParts && !kind.mixed);
    // 3003 is 2 x 2, so the sizes still allow the halved layout, but the catalogue does not know
    // it as Duplo. The layout follows from the sizes, the kind of parts from the catalogue.
    ColourTable mixed = DuploTable({{"3437", 4, 4, 20}, {"3003", 2, 2, 10}});
    kind = ClassifyLibrary(mixed, catalogue);
    EXPECT_TRUE(kind.duploLayout && kind.mixed && !kind.allDuploParts);

    const TempFolder temp;
    const std::filesystem::path bad = temp.File("duplo.csv");
    // The quote is opened and not closed, so the last field has no end and the file is refused
    // instead of being read in part.
    WriteFileAtomic(bad.string(), "partId,category\n3437,\"DUPLO, Brick\n");
    EXPECT_THROW(LoadDuploCatalogueCsv(bad.string()), PlatformError);
    std::filesystem::remove(bad);
    EXPECT_THROW(LoadDuploCatalogueCsv(bad.string()), PlatformError);
}

TEST(ShippedDuploTable, EvenStonesInLegoUnitsAvailableWhereBrickLinkListsThem) {
    ColourTable table;
    MainControls controls;
    std::string source;
    BrickGrid projectGrid, grid;
    // The context holds references, so ReadDataset fills the local variables declared above.
    DatasetReadContext context{table, controls, source, projectGrid, &grid};
    DatasetReadResult result = ReadDataset(std::string(TESSARIUM_SOURCE_DIR) + "/data/ColourTables/Duplo.xml", context);
    EXPECT_FALSE(result.mandatoryMissing);
    EXPECT_EQ(StoneSizes(table), (std::vector<std::pair<int, int>>{{4, 4}, {4, 8}, {4, 6}, {2, 4}}));
    // An empty catalogue shows that duploLayout depends on the stone sizes alone.
    EXPECT_TRUE(ClassifyLibrary(table, {}).duploLayout);

    std::set<std::pair<std::string, int>> listed;
    std::ifstream in(BrickLinkFile("partcolours.csv"));
    std::string line;
    // Skips the header line. Each further line is split at its first comma into a part number and
    // a colour number.
    std::getline(in, line);
    while (std::getline(in, line)) listed.emplace(line.substr(0, line.find(',')), std::stoi(line.substr(line.find(',') + 1)));
    for (int s = 0; s < table.StoneCount(); ++s) {
        if (table.stones[s].ID == "87084") continue;   // not in the part-colour list of the test data
        // Compares both ways: a colour listed for the part must be available, and one not listed
        // must not be.
        for (int c = 0; c < table.ColourCount(); ++c)
            EXPECT_EQ(table.Entry(s, c).available, listed.count({table.stones[s].ID, table.colours[c].number}) > 0)
                << table.stones[s].ID << " in " << table.colours[c].name;
    }
}

class DuploRun : public SessionTest {
protected:
    void Prepare(const std::vector<StoneKind>& kinds, const std::string& picture, int width) {
        session.duploCatalogue = LoadDuploCatalogueCsv(BrickLinkFile("parts.csv"));
        ColourTable table = DuploTable(kinds);
        UseTable(session, table);
        // Remembered from the session's table before the run, which halves these sizes for a
        // while. ExpectDoubledLayout compares with it afterwards.
        tableSizes = StoneSizes(session.table);
        session.sourceFile = picture;
        session.controls.studsAcross = width;
        LoadPicture(session);
        // Keeps a finished run from saving its result; the cancel test switches it on again after
        // this call.
        session.controls.autoSave = false;
        session.resultBase = (root / "results" / "duplo_result").string();
    }
    // A real photo cut to w x h pixels, saved in the test folder.
    std::string Cropped(const std::string& photo, int w, int h) {
        Image full = ReadImageFile(PhotoPath(photo));
        // Copies the upper left part. Neither size is checked here, so w and h must not exceed
        // those of the photo.
        Image part(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) part.At(x, y) = full.At(x, y);
        std::string path = (root / "cropped.png").string();
        WritePngFile(part, path);
        return path;
    }
    // Doubling can only give even positions and even sizes, so an odd one means that a step worked
    // in the wrong units. The stone sizes must also be back at their original values by the time
    // the run ends.
    void ExpectDoubledLayout() {
        const BrickGrid& grid = session.bricks;
        EXPECT_EQ(grid.W, session.engine.W);
        EXPECT_EQ(grid.H, session.engine.H);
        EXPECT_TRUE(NoOverlaps(grid));
        int origins = 0;
        for (int x = 0; x < grid.W; ++x)
            for (int y = 0; y < grid.H; ++y) {
                const BrickCell& cell = grid.At(x, y);
                if (cell.studhor == 0 && cell.studver == 0) continue;
                // Counted so that a grid without bricks, which would pass the checks inside the
                // loop, fails at the end.
                ++origins;
                EXPECT_TRUE(x % 2 == 0 && y % 2 == 0) << "origin at " << x << ", " << y;
                EXPECT_TRUE(cell.studhor % 2 == 0 && cell.studver % 2 == 0) << "at " << x << ", " << y;
            }
        EXPECT_GT(origins, 0);
        EXPECT_EQ(StoneSizes(session.table), tableSizes);
    }
    std::vector<std::pair<int, int>> tableSizes;
};

TEST_F(DuploRun, SquarePictureAtWidth48MatchesAt24AndEndsAt48x48) {
    Prepare({{"3437", 4, 4, 20}, {"4198", 4, 8, 30}}, Photo("astronaut.png"), 48);
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    EXPECT_EQ(session.view.tableKindText, "Duplo");
    EXPECT_TRUE(session.engine.AllDuploParts);
    // The matched picture stays at the coarse size, one cell per Duplo stud, while the engine, the
    // controls and the bricks go back to Lego studs.
    EXPECT_EQ(session.mosaic.width, 24);
    EXPECT_EQ(session.mosaic.height, 24);
    EXPECT_EQ(session.engine.W, 48);
    EXPECT_EQ(session.engine.H, 48);
    EXPECT_EQ(session.controls.studsAcross, 48);
    EXPECT_EQ(session.controls.studsDown, 48);
    ExpectDoubledLayout();
    // Fitting used 2 x 2 and 2 x 4 stones on the coarse grid: every brick is 4 x 4 or 4 x 8 in Lego studs.
    for (const BrickCell& cell : session.bricks.cells) {
        if (cell.studhor == 0) continue;
        const int shorter = std::min(cell.studhor, cell.studver), longer = std::max(cell.studhor, cell.studver);
        EXPECT_TRUE(shorter == 4 && (longer == 4 || longer == 8)) << cell.studhor << " x " << cell.studver;
    }
    // The result image uses 20 pixels per Lego stud, so 48 studs make 960 pixels.
    EXPECT_EQ(session.resultImage.width, 48 * 20);
    EXPECT_EQ(session.resultImage.height, 48 * 20);
    EXPECT_EQ(session.builder.W, 48);
    // Without a piece of two Duplo studs, studs that no 2 x 2 reaches stay empty: the Duplo path says how many
    // and why, and the coverage check says that not every stud is covered.
    const std::string warning = session.texts.Text(TextId::NotEveryStudCovered) + "\r" +
                                session.texts.Text(TextId::CheckAmountsAndThresholds);
    // One Duplo stud covers 2 x 2 = 4 Lego studs, so the 2304 studs of the grid are the 576 named
    // in the message.
    const int empty = (48 * 48 - CoveredStuds(session.bricks)) / 4;
    ASSERT_GT(empty, 0);
    ASSERT_EQ(ui.messages.size(), 2u);
    // rfind from position 0 asks whether the text starts with this sentence; the reason that
    // follows it is left open.
    EXPECT_EQ(ui.messages[0].text.rfind(std::to_string(empty) + " of 576 Duplo studs stay empty: ", 0), 0u)
        << ui.messages[0].text;
    EXPECT_EQ(ui.messages[1].text, warning);
}

// The shipped Duplo table on the sample photos, 64 studs wide: the leftover step covers at least 99 % of the
// studs, and a stud that stays empty is counted in the Duplo path's message.
TEST_F(DuploRun, TheShippedTableCoversPhotos) {
    session.duploCatalogue = LoadDuploCatalogueCsv(BrickLinkFile("parts.csv"));
    ASSERT_TRUE(ReadTableFile(session, std::string(TESSARIUM_SOURCE_DIR) + "/data/ColourTables/Duplo.xml"));
    session.controls.autoSave = false;
    session.resultBase = (root / "results" / "duplo_result").string();
    for (const char* photo : {"astronaut.png", "camera.png", "chelsea.bmp", "coffee.png", "rocket.jpg"}) {
        SCOPED_TRACE(photo);
        // Emptied for each photo, so that the first message below belongs to the run just made.
        ui.messages.clear();
        session.sourceFile = Photo(photo);
        // Set again for each photo, because making an odd height even switches the automatic
        // height off, and that would carry over to the next picture.
        session.controls.autoHeight = true;
        session.controls.studsAcross = 64;
        LoadPicture(session);
        MosaicApproach(session);
        ASSERT_TRUE(session.engine.MosaicExists);
        ASSERT_EQ(session.engine.W, 64);
        const int studs = session.engine.W * session.engine.H;
        const int covered = CoveredStuds(session.bricks);
        // Multiplying avoids rounding in a division. For 4096 studs at least 4056 must be covered:
        // 405600 reaches 405504, while 4055 would give 405500.
        EXPECT_GE(covered * 100, studs * 99) << covered << " of " << studs;
        if (covered < studs) {
            const std::string told = std::to_string((studs - covered) / 4) + " of " + std::to_string(studs / 4) +
                                     " Duplo studs stay empty";
            EXPECT_EQ(ui.messages.at(0).text.rfind(told, 0), 0u);
        }
    }
}

TEST_F(DuploRun, OddCoarseHeightIsMadeEvenAndTheAutomaticHeightUnchecked) {
    Prepare({{"3437", 4, 4, 20}, {"4198", 4, 8, 30}}, Cropped("astronaut.png", 512, 360), 48);
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    EXPECT_EQ(session.mosaic.width, 24);
    EXPECT_EQ(session.mosaic.height, 18);   // 360 / 512 x 24 = 16.9 rounds to 17, made even
    EXPECT_FALSE(session.controls.autoHeight);
    EXPECT_EQ(session.engine.W, 48);
    // Twice the coarse 18. Working out the height at full width would give 360 / 512 x 48 = 33.75,
    // so the coarse grid sets the final size.
    EXPECT_EQ(session.engine.H, 36);
    EXPECT_EQ(session.controls.studsDown, 36);
    ExpectDoubledLayout();
}

TEST_F(DuploRun, TwoByThreeStoneKeepsTheLayoutButIsNeverPlaced) {
    // The 2 x 3 stone costs 1, by far the least, so cost cannot be what keeps it out of the
    // mosaic. Its height of 3 cannot be halved, and the replacement height fits nowhere.
    Prepare({{"3437", 4, 4, 20}, {"87084", 4, 6, 24}, {"3002", 2, 3, 1}}, Photo("coffee.png"), 40);
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    EXPECT_TRUE(session.engine.DuploLayout);
    EXPECT_EQ(session.view.tableKindText, "Lego 2+");   // 87084 and 3002 are not in the test catalogue
    // Stone indexes follow the order given to Prepare: 2 is the 2 x 3 stone and 1 is the 4 x 6.
    for (int c = 0; c < session.usage.Colours(); ++c) EXPECT_EQ(session.usage.At(2, c), 0);
    int sixes = 0;
    for (int c = 0; c < session.usage.Colours(); ++c) sixes += session.usage.At(1, c);
    // On the coarse grid the 4 x 6 stone is itself 2 x 3. It must still be used, so only an
    // original height of 3 is ruled out, not a halved one.
    EXPECT_GT(sixes, 0);
    ExpectDoubledLayout();
}

TEST_F(DuploRun, OddWidthIsMadeEvenFirst) {
    // 47 goes up to 48, so that halving gives a whole 24.
    Prepare({{"3437", 4, 4, 20}, {"4198", 4, 8, 30}}, Photo("astronaut.png"), 47);
    MosaicApproach(session);
    EXPECT_EQ(session.engine.W, 48);
    EXPECT_EQ(session.mosaic.width, 24);
    ExpectDoubledLayout();
}

TEST_F(DuploRun, WallUsesTheDuploCellRatio) {
    Prepare({{"3437", 4, 4, 20}, {"4198", 4, 8, 30}}, Photo("astronaut.png"), 48);
    SetSidewaysMosaic(session, true);
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    EXPECT_EQ(session.engine.CellRatio, kDuploWallCellRatio);
    // Cells on the wall are lower than they are wide, so the same picture needs more rows: 40
    // instead of 24, doubled to 80.
    EXPECT_EQ(session.mosaic.height, 40);   // 24 / 0.6056783 = 39.6
    EXPECT_EQ(session.engine.H, 80);
    // 20 x 0.6056783 is about 12, which is 8 less than a square cell. The 80 rows therefore make
    // an image 960 pixels high.
    const int extra = ExtraRowHeight(20, kDuploWallCellRatio);
    EXPECT_EQ(extra, -8);
    EXPECT_EQ(session.resultImage.height, 80 * (20 + extra));
    ExpectDoubledLayout();
    // A brick one Duplo row high fills two Lego rows of 12 pixels: its top edge and the bottom of its fill.
    for (int x = 0; x < 48; ++x) {
        const BrickCell& cell = session.bricks.At(x, 0);
        if (cell.studhor <= 0) continue;
        EXPECT_EQ(cell.studver, 2);
        const BrickColour& colour = session.table.colours[cell.color];
        // Row 22 lies in the second Lego row, pixels 12 to 23, so the fill must run on through
        // both rows. The mask leaves the alpha byte out of the comparison. The first brick in the
        // top row is enough, and the loop ends there.
        EXPECT_EQ(session.resultImage.At(x * 20 + 5, 22) & 0xFFFFFF, MakeArgb(colour.red, colour.green, colour.blue) & 0xFFFFFF);
        break;
    }
}

TEST_F(DuploRun, CancelGivesBackStoneSizesAndTheFullSize) {
    Prepare({{"3437", 4, 4, 20}, {"4198", 4, 8, 30}}, Photo("astronaut.png"), 48);
    // Switched on so that the missing picture at the end is due to the cancelling and not to a
    // setting.
    session.controls.autoSave = true;
    int pumps = 0;
    ui.onPump = [&]() {
        // The counter goes on after 10, so the cancel is asked for once. At that moment the table
        // and the size are still halved, which is why both have to be restored on this way out as
        // well.
        if (++pumps == 10) CancelMosaicCreation(session);   // during the coarse matching pass
    };
    MosaicApproach(session);
    EXPECT_EQ(StoneSizes(session.table), tableSizes);
    EXPECT_EQ(session.engine.W, 48);
    EXPECT_EQ(session.engine.H, 48);
    EXPECT_EQ(session.controls.studsAcross, 48);
    EXPECT_EQ(session.bricks.W, 48);
    EXPECT_TRUE(session.view.amountButtonEnabled);                 // the bookkeeping ran
    EXPECT_FALSE(FileExists(session.resultBase + ".jpg"));     // a cancelled result is not saved
    EXPECT_FALSE(session.engine.Busy);
}

TEST_F(DuploRun, ReopenedProjectKeepsItsBricks) {
    Prepare({{"3437", 4, 4, 20}, {"4198", 4, 8, 30}}, Photo("astronaut.png"), 48);
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    // Split one 4 x 8 brick into two 4 x 4 bricks, a layout fitting would not make: reopening must restore it
    // as stored, neither fitted anew nor doubled a second time.
    bool split = false;
    for (int x = 0; x < 48 && !split; ++x)
        for (int y = 0; y < 48 && !split; ++y) {
            BrickCell& cell = session.bricks.At(x, y);
            // Lies 8 wide and 4 high, so it can be cut along x. The second half starts at x + 4,
            // within the old brick's area, and no overlap arises.
            if (cell.studhor == 8 && cell.studver == 4) {
                cell.studhor = 4;
                session.bricks.At(x + 4, y) = {cell.color, 4, 4};
                split = true;
            }
        }
    ASSERT_TRUE(split);
    // A copy, because opening the project replaces session.bricks.
    const BrickGrid fitted = session.bricks;
    const std::string project = (root / "duplo_project.xml").string();
    SaveProjectFile(session, project);
    ASSERT_TRUE(OpenProjectFile(session, project));
    EXPECT_EQ(session.bricks.W, 48);
    EXPECT_EQ(session.bricks.H, 48);
    // Compares empty and covered studs too, so a brick that was moved or added is noticed as well
    // as a changed one.
    for (size_t i = 0; i < fitted.cells.size(); ++i) {
        ASSERT_EQ(session.bricks.cells[i].studhor, fitted.cells[i].studhor) << i;
        ASSERT_EQ(session.bricks.cells[i].studver, fitted.cells[i].studver) << i;
        ASSERT_EQ(session.bricks.cells[i].color, fitted.cells[i].color) << i;
    }
    // Place 0 counts the 4 x 4 bricks and place 1 the others, matching the stone indexes in usage.
    // That works because the table holds just these two stones, so a brick that is not 4 x 4 is 4
    // x 8, lying or standing.
    std::vector<int> counted(2, 0);
    for (const BrickCell& cell : fitted.cells)
        if (cell.studhor > 0) ++counted[cell.studhor == 4 && cell.studver == 4 ? 0 : 1];
    // usage must have been counted from the restored bricks: with the split, there are two more 4
    // x 4 and one fewer 4 x 8 than the fitting had placed.
    int restored4x4 = 0, restored4x8 = 0;
    for (int c = 0; c < session.usage.Colours(); ++c) {
        restored4x4 += session.usage.At(0, c);
        restored4x8 += session.usage.At(1, c);
    }
    EXPECT_EQ(restored4x4, counted[0]);
    EXPECT_EQ(restored4x8, counted[1]);
    EXPECT_EQ(StoneSizes(session.table), tableSizes);
}

}  // namespace
}  // namespace tessarium::testing
