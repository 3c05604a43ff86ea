#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "render/MinisteckDrawing.h"
#include "layout/MinisteckTable.h"
#include "platform/Numeric.h"
#include "shell/MinisteckCommand.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/SessionFixture.h"
#include "shell/SizeCommands.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

// Faults of a Ministeck layout against the matched picture: a stud under no piece or under two, a piece of
// another colour index than its studs, an L arm without its code. 0 = sound.
int MinisteckFaults(const BrickGrid& grid, const MosaicGrid& mosaic) {
    if (grid.W != mosaic.width || grid.H != mosaic.height) return 1;
    std::vector<int> hits(static_cast<size_t>(grid.W) * grid.H, 0);
    int faults = 0;
    auto cover = [&](int x, int y, int colour) {
        if (!grid.Contains(x, y)) {
            ++faults;
            return;
        }
        ++hits[static_cast<size_t>(y) * grid.W + x];
        if (mosaic.Colour(x, y) != colour) ++faults;
    };
    for (int x = 0; x < grid.W; ++x) {
        for (int y = 0; y < grid.H; ++y) {
            const BrickCell& cell = grid.At(x, y);
            if (cell.studhor > 0 && cell.studver > 0) {
                for (int i = x; i < x + cell.studhor; ++i)
                    for (int j = y; j < y + cell.studver; ++j) cover(i, j, cell.color);
            } else if (IsLShapeCorner(cell)) {
                cover(x, y, cell.color);
                const LArms arms = LShapeArms(cell.studver);
                for (const LArm& arm : {arms.first, arms.second}) {
                    const int ax = x + arm.dx, ay = y + arm.dy;
                    if (grid.Contains(ax, ay) && grid.At(ax, ay).studhor == kLShapeSpan &&
                        grid.At(ax, ay).studver == arm.code) {
                        cover(ax, ay, cell.color);
                    } else {
                        ++faults;
                    }
                }
            }
        }
    }
    for (int h : hits) faults += h != 1;
    return faults;
}

// Pieces of the grid per (kind, colour) of the Ministeck table: 1 x 1, 1 x 2, 1 x 3 (either way), 2 x 2, L.
std::map<std::pair<int, int>, int> PiecesOfGrid(const BrickGrid& grid) {
    std::map<std::pair<int, int>, int> pieces;
    for (const BrickCell& cell : grid.cells) {
        int kind = -1;
        if (cell.studhor > 0 && cell.studver > 0) {
            const int longer = std::max(cell.studhor, cell.studver), shorter = std::min(cell.studhor, cell.studver);
            kind = shorter == 2 ? 3 : longer - 1;
        } else if (IsLShapeCorner(cell)) {
            kind = 4;
        }
        if (kind >= 0) ++pieces[{kind, cell.color}];
    }
    return pieces;
}

class MinisteckRun : public SessionTest {
protected:
    void UseMinisteckTable() {
        ASSERT_TRUE(ReadTableFile(session, std::string(TESSARIUM_SOURCE_DIR) + "/data/ColourTables/Ministeck.xml"));
        ASSERT_TRUE(session.controls.library == Library::Ministeck);
        ApplyLibraryType(session);
    }
    void LoadPhoto(const std::string& name, int width) {
        session.sourceFile = Photo(name);
        session.controls.studsAcross = width;
        LoadPicture(session);
        session.controls.autoSave = false;
        session.resultBase = (root / "results" / "out_result").string();
    }
    void ExpectSoundRun(const std::string& what) {
        const EngineState& e = session.engine;
        ASSERT_TRUE(e.MosaicExists) << what;
        EXPECT_EQ(MinisteckFaults(session.bricks, session.mosaic), 0) << what;
        // The counts are those of the pieces in the grid, and the kinds no run lays stay at 0.
        std::map<std::pair<int, int>, int> pieces = PiecesOfGrid(session.bricks);
        for (int k = 0; k < session.usage.Stones(); ++k)
            for (int c = 0; c < session.usage.Colours(); ++c)
                EXPECT_EQ(session.usage.At(k, c), pieces[std::make_pair(k, c)]) << what << " kind " << k << " colour " << c;
        EXPECT_EQ(session.resultImage.width, e.W * e.Multiplier) << what;
        EXPECT_EQ(session.resultImage.height, e.H * e.Multiplier) << what;
        EXPECT_EQ(session.ministeckSets.size(), session.table.colours.size()) << what;
        EXPECT_EQ(session.view.zoomBarMaximum, 100) << what;
        EXPECT_EQ(session.view.estimatedCostText, Format("Estimated cost: %3.2f EUR", static_cast<double>(session.ministeckCost)))
            << what;
    }
};

// The property of every Ministeck run: every stud is covered exactly once, by a piece of its own colour.
TEST_F(MinisteckRun, EveryStudCoveredOnceByItsOwnColourForAllOptionsAndSeeds) {
    UseMinisteckTable();
    for (const char* photo : {"rocket.jpg", "coffee.png"}) {
        LoadPhoto(photo, 48);
        for (int options = 0; options < 8; ++options) {
            session.controls.ministeckFewer1x1 = (options & 1) != 0;
            session.controls.ministeckLShapes = (options & 2) != 0;
            session.controls.ministeckOptimiseCost = (options & 4) != 0;
            for (int64_t seed : {1, 2, 3}) {
                session.ministeckSeed = seed;
                MosaicApproach(session);
                const std::string what = std::string(photo) + " options " + std::to_string(options) + " seed " +
                                         std::to_string(seed);
                ExpectSoundRun(what);
                int ls = 0, pairs = 0;
                for (int c = 0; c < session.usage.Colours(); ++c) {
                    ls += session.usage.At(4, c);
                    pairs += session.usage.At(1, c);
                }
                if (!session.controls.ministeckLShapes) { EXPECT_EQ(ls, 0) << what; }
                if (session.controls.ministeckLShapes) { EXPECT_GT(ls, 0) << what; }
                EXPECT_GT(pairs, 0) << what;
            }
        }
    }
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
}

// "Optimise cost" on a Ministeck run: a sound layout of fewer sets and strips than the same seed's random lay,
// the saving said in the label, and the result picture drawn from the final pieces.
TEST_F(MinisteckRun, OptimiseCostReplacesPiecesWithACheaperSoundLayout) {
    UseMinisteckTable();
    LoadPhoto("rocket.jpg", 48);
    session.controls.ministeckLShapes = session.controls.ministeckOptimiseCost = false;
    session.ministeckSeed = 4;
    MosaicApproach(session);
    ExpectSoundRun("random lay");
    const float randomLay = session.ministeckCost;
    EXPECT_TRUE(session.view.optimiseSavingText.empty());

    session.controls.optimiseCost = true;
    MosaicApproach(session);
    ExpectSoundRun("optimised");
    EXPECT_LT(session.ministeckCost, randomLay);
    EXPECT_NE(session.view.optimiseSavingText.find(Format("%3.2f", static_cast<double>(randomLay - session.ministeckCost))),
              std::string::npos)
        << session.view.optimiseSavingText;
    RenderContext drawing = RenderContextFor(session);
    drawing.Ministeck = true;
    drawing.CellRatio = 1.0f;
    Image fresh;
    fresh.Resize(session.resultImage.width, session.resultImage.height, MakeArgb(255, 255, 255));
    DrawMinisteckPieces(fresh, session.bricks, drawing.Multiplier, drawing);
    EXPECT_TRUE(fresh.pixels == session.resultImage.pixels);
}

// Tables may hold several colours of one RGB (BrickLink's White, Pearl White, Mx White, ...): pieces follow the
// colour index that won each stud, never the RGB.
TEST_F(MinisteckRun, ColoursWithEqualRgbKeepTheirOwnPieces) {
    ColourTable lego = MakeTable(BrickLinkColours());
    for (BrickColour& colour : lego.colours) colour.enabled = true;
    UseTable(session, MakeMinisteckTable(lego));
    session.controls.library = Library::Ministeck;
    ApplyLibraryType(session);
    LoadPhoto("astronaut.png", 64);
    session.ministeckSeed = 9;
    MosaicApproach(session);
    ExpectSoundRun("BrickLink colours");
    EXPECT_GT(session.engine.UsedColourCount, 10);
}

TEST_F(MinisteckRun, ClockSeededRunsDifferAndBothCoverEveryStud) {
    UseMinisteckTable();
    LoadPhoto("rocket.jpg", 48);
    MosaicApproach(session);
    ExpectSoundRun("first run");
    const BrickGrid first = session.bricks;
    MosaicApproach(session);
    ExpectSoundRun("second run");
    bool differ = false;
    for (size_t i = 0; i < first.cells.size(); ++i)
        differ = differ || first.cells[i].studhor != session.bricks.cells[i].studhor ||
                 first.cells[i].studver != session.bricks.cells[i].studver;
    EXPECT_TRUE(differ);

    // A fixed seed gives the same layout again.
    session.ministeckSeed = 77;
    MosaicApproach(session);
    const BrickGrid seeded = session.bricks;
    MosaicApproach(session);
    for (size_t i = 0; i < seeded.cells.size(); ++i) {
        ASSERT_EQ(seeded.cells[i].studhor, session.bricks.cells[i].studhor);
        ASSERT_EQ(seeded.cells[i].studver, session.bricks.cells[i].studver);
    }
}

TEST_F(MinisteckRun, CostTextsPricesAndLibraryView) {
    UseMinisteckTable();
    EXPECT_EQ(session.view.baseplateItems.size(), 4u);
    EXPECT_EQ(session.view.baseplateItems[0], "16 x 16 (6.7 x 6.7 cm)");
    EXPECT_TRUE(session.view.ministeckPricesVisible);
    EXPECT_FALSE(session.controls.studs3D);
    EXPECT_FALSE(session.view.studs3DEnabled);

    session.engine.W = session.engine.H = 64;
    MinisteckCostRange(session);
    EXPECT_EQ(session.view.costRangeText, session.texts.Text(TextId::MaxCost) + ": 5 - 31 EUR");
    EXPECT_EQ(session.view.estimatedCostText, "Estimated cost: 0 EUR");

    LoadPhoto("coffee.png", 48);
    session.ministeckSeed = 4;
    session.ministeckSetPrice = "2";
    session.ministeckStripPrice = "not a price";   // counts as 0.15
    MosaicApproach(session);
    ExpectSoundRun("priced");
    int sets = 0, strips = 0;
    for (int n : session.ministeckSets) sets += n;
    for (int n : session.ministeckStrips) strips += n;
    EXPECT_GT(sets, 0);
    EXPECT_NEAR(session.ministeckCost, 2 * sets + 0.15 * strips, 1e-4);
    MinisteckOverviewModel amounts = MinisteckOverview(session, false);
    EXPECT_EQ(amounts.cells.size(), 5u * session.table.colours.size());

    // Back to Lego: the Lego plates and the 3D studs.
    session.controls.library = Library::Lego;
    ApplyLibraryType(session);
    EXPECT_EQ(session.view.baseplateItems, (std::vector<std::string>{"32 x 32 (25 x 25 cm)", "48 x 48 (38 x 38 cm)"}));
    EXPECT_TRUE(session.controls.studs3D);
    EXPECT_FALSE(session.view.costTabVisible);
}

TEST_F(MinisteckRun, CancelKeepsTheCostFiguresOfTheLastRun) {
    UseMinisteckTable();
    LoadPhoto("rocket.jpg", 48);
    session.ministeckSeed = 5;
    const int before = ui.pumps;
    MosaicApproach(session);
    const int pumpsOfARun = ui.pumps - before;
    const std::string label = session.view.estimatedCostText;
    const float cost = session.ministeckCost;
    const std::vector<int> sets = session.ministeckSets;
    // Cancel while the pieces are laid: fitting pumps once per colour and its pumps are the run's last ones.
    int pumps = 0;
    ui.onPump = [&]() {
        if (++pumps == pumpsOfARun - 3) CancelMosaicCreation(session);
    };
    MosaicApproach(session);
    ui.onPump = nullptr;
    EXPECT_GT(MinisteckFaults(session.bricks, session.mosaic), 0) << "fitting stopped before the last colour";
    EXPECT_EQ(session.view.estimatedCostText, label);
    EXPECT_EQ(session.ministeckCost, cost);
    EXPECT_EQ(session.ministeckSets, sets);
    EXPECT_FALSE(session.engine.Busy);
}

// One cost figure per mosaic whatever the table: a table with prices per piece costs a Ministeck layout by
// those prices (an L merged from three singles counts as an L), the shipped Ministeck table (no piece prices)
// by its sets and strips; either way the main window's estimate, the cost overview's grand total and its row
// totals say the same, and no two overview columns share a caption.
TEST_F(MinisteckRun, EstimateAndOverviewShowOneCostWhateverTheTable) {
    for (bool ministeckTable : {false, true}) {
        SCOPED_TRACE(ministeckTable ? "sets and strips" : "piece prices");
        UseMinisteckTable();
        if (!ministeckTable)
            for (int k = 0; k < session.table.StoneCount(); ++k)
                for (int c = 0; c < session.table.ColourCount(); ++c) session.table.Entry(k, c).cost = 7 * (k + 1);
        LoadPhoto("rocket.jpg", 48);
        session.ministeckSeed = 7;
        session.controls.ministeckLShapes = true;
        session.ministeckSetPrice = "1,5";
        session.ministeckStripPrice = "0.25";
        MosaicApproach(session);
        ExpectSoundRun("cost");
        double pieces = 0, bought = 0;
        for (int c = 0; c < session.table.ColourCount(); ++c) {
            for (int k = 0; k < session.table.StoneCount(); ++k)
                pieces += static_cast<double>(session.usage.At(k, c)) * session.table.Entry(k, c).cost / session.table.unity;
            bought += 1.5 * session.ministeckSets[c] + 0.25 * session.ministeckStrips[c];
        }
        const double expected = ministeckTable ? bought : pieces;
        EXPECT_GT(expected, 0);
        EXPECT_NEAR(session.ministeckCost, expected, 1e-3);
        MinisteckOverviewModel overview = MinisteckOverview(session, true);
        EXPECT_EQ(overview.grandTotal.text, Format("%3.2f", static_cast<double>(session.ministeckCost)));
        double rows = 0;
        for (const OverviewCell& total : overview.rowTotals) rows += std::stod(total.text);
        EXPECT_NEAR(rows, expected, 0.005 * session.table.ColourCount());
        std::set<std::string> captions;
        for (const OverviewPiece& piece : overview.pieces) captions.insert(piece.caption);
        EXPECT_EQ(captions.size(), overview.pieces.size());
    }
}

}  // namespace
}  // namespace tessarium::testing
