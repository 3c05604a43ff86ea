#include <gtest/gtest.h>

#include "layout/BrickFitting.h"
#include "layout/BrickLayout.h"
#include "layout/LayoutFixtures.h"

namespace tessarium {
namespace {

using testing::MakeTable;

void Put(BrickGrid& grid, int x, int y, int colour, int studhor, int studver) {
    grid.At(x, y) = BrickCell{colour, studhor, studver};
}

TEST(RestoreBrickLayout, KeepsTheStoredGridAndRecountsBySize) {
    ColourTable table = MakeTable({{"White", 255, 255, 255}, {"Red", 200, 0, 0}, {"Blue", 0, 0, 255},
                                   {"Black", 0, 0, 0}},
                                  {{1, 1}, {2, 4}, {1, 2}, {2, 2, "L-shape"}});
    for (int c = 0; c < 4; ++c) {
        table.Entry(0, c).cost = 3;
        table.Entry(1, c).cost = 40 + c;
        table.Entry(2, c).cost = 9;
        table.Entry(3, c).cost = 25;
    }
    BrickGrid stored;
    stored.Reset(6, 5);
    Put(stored, 0, 0, 1, 4, 2);    // 4 across, 2 down: the 2 x 4 kind
    Put(stored, 4, 0, 1, 2, 4);    // the same kind upright
    Put(stored, 0, 2, 0, 1, 1);
    Put(stored, 1, 2, 0, 1, 2);    // 1 x 2 upright
    Put(stored, 2, 2, 2, 1, 3);    // the table has no 1 x 3: kept, checked, not counted
    Put(stored, 3, 2, 99, 1, 1);   // a colour the table lacks: kept, neither checked nor counted
    Put(stored, 1, 4, 0, 70, 1);   // a size beyond every stone: not counted
    stored.At(5, 4).color = 3;     // a covered non-origin cell keeps its colour but has no spans

    BrickGrid grid;
    UsageMatrix usage;
    float cost = -1;
    for (BrickColour& c : table.colours) c.inUse = true;
    RestoreBrickLayout(stored, table, grid, usage, cost);

    EXPECT_EQ(grid.W, 6);
    EXPECT_EQ(grid.H, 5);
    for (size_t k = 0; k < grid.cells.size(); ++k) {
        EXPECT_EQ(grid.cells[k].color, stored.cells[k].color);
        EXPECT_EQ(grid.cells[k].studhor, stored.cells[k].studhor);
        EXPECT_EQ(grid.cells[k].studver, stored.cells[k].studver);
    }
    EXPECT_TRUE(table.colours[0].inUse);
    EXPECT_TRUE(table.colours[1].inUse);
    EXPECT_TRUE(table.colours[2].inUse);
    EXPECT_FALSE(table.colours[3].inUse);

    ASSERT_EQ(usage.Stones(), 4);
    ASSERT_EQ(usage.Colours(), 4);
    EXPECT_EQ(usage.At(1, 1), 2);
    EXPECT_EQ(usage.At(0, 0), 1);
    EXPECT_EQ(usage.At(2, 0), 1);
    int total = 0;
    for (int v : usage.grid.cells) total += v;
    EXPECT_EQ(total, 4);   // no piece was counted as stone kind 0 for want of its size
    EXPECT_FLOAT_EQ(cost, 2 * 41 + 3 + 9);
}

TEST(RestoreBrickLayout, CountsAnLShapeOnceAtItsCorner) {
    ColourTable table = MakeTable({{"White", 255, 255, 255}, {"Red", 200, 0, 0}},
                                  {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 2, "L-shape"}});
    table.Entry(4, 1).cost = 30;
    table.Entry(3, 1).cost = 1000;
    BrickGrid stored;
    stored.Reset(3, 3);
    Put(stored, 1, 1, 1, -2, 1);   // corner, orientation 1: arms right and above
    Put(stored, 2, 1, 1, -2, 8);
    Put(stored, 1, 0, 1, -2, 5);
    BrickGrid grid;
    UsageMatrix usage;
    float cost = 0;
    table.colours[1].inUse = false;
    RestoreBrickLayout(stored, table, grid, usage, cost);
    EXPECT_TRUE(table.colours[1].inUse);
    EXPECT_FALSE(table.colours[0].inUse);
    EXPECT_EQ(usage.At(4, 1), 1);
    EXPECT_EQ(usage.At(3, 1), 0);
    int total = 0;
    for (int v : usage.grid.cells) total += v;
    EXPECT_EQ(total, 1);
    EXPECT_FLOAT_EQ(cost, 30);
}

TEST(RestoreBrickLayout, GivesTheSameCountsAsTheFittingThatMadeTheGrid) {
    ColourTable table = MakeTable({{"White", 255, 255, 255}, {"Red", 200, 0, 0}}, {{1, 1}, {2, 2}, {1, 3}});
    for (int c = 0; c < 2; ++c) {
        table.Entry(0, c).cost = 10;
        table.Entry(1, c).cost = 12;
        table.Entry(2, c).cost = 9;
    }
    MosaicGrid mosaic = testing::MakeMosaic(table, {"0001111", "0011111", "0111100", "1111000", "0000000"});
    BrickGrid fitted;
    UsageMatrix fittedUsage;
    float fittedCost = 0;
    FitBricks(mosaic, testing::Census(mosaic, 2), table, testing::NoExclusions(table), false, fitted, fittedUsage,
              fittedCost);
    BrickGrid restored;
    UsageMatrix usage;
    float cost = 0;
    RestoreBrickLayout(fitted, table, restored, usage, cost);
    EXPECT_EQ(usage.grid.cells, fittedUsage.grid.cells);
    EXPECT_FLOAT_EQ(cost, fittedCost);
}

TEST(RestoreBrickLayout, CountsEqualSizeKindsAsFittingLaidThem) {
    // Two 1 x 2 kinds: the cheaper one is laid first, the dearer one (the later kind, which the size lookup
    // holds) only where the cheaper one is not available or used up.
    ColourTable table = MakeTable({{"White", 255, 255, 255}, {"Red", 200, 0, 0}}, {{1, 1}, {1, 2}, {1, 2}});
    for (int c = 0; c < 2; ++c) {
        table.Entry(0, c).cost = 10;
        table.Entry(1, c).cost = 4;
        table.Entry(2, c).cost = 9;
    }
    table.Entry(1, 1).available = false;  // red has only the dear 1 x 2
    table.Entry(1, 0).amount = 2;         // white has two cheap ones
    MosaicGrid mosaic = testing::MakeMosaic(table, {"000000", "111111"});
    BrickGrid fitted;
    UsageMatrix fittedUsage;
    float fittedCost = 0;
    FitBricks(mosaic, testing::Census(mosaic, 2), table, testing::NoExclusions(table), false, fitted, fittedUsage,
              fittedCost);
    ASSERT_EQ(fittedUsage.At(1, 0), 2);
    ASSERT_GT(fittedUsage.At(2, 0), 0);
    BrickGrid restored;
    UsageMatrix usage;
    float cost = 0;
    RestoreBrickLayout(fitted, table, restored, usage, cost);
    EXPECT_EQ(usage.grid.cells, fittedUsage.grid.cells);
    EXPECT_FLOAT_EQ(cost, fittedCost);
}

TEST(CheckCoverage, ComparesCoveredStudsWithTheMosaicSize) {
    BrickGrid grid;
    grid.Reset(4, 2);
    Put(grid, 0, 0, 0, 2, 2);
    Put(grid, 2, 0, 0, 1, 2);
    EXPECT_FALSE(CheckCoverage(grid, 4, 2));
    Put(grid, 3, 0, 0, 1, 2);
    EXPECT_TRUE(CheckCoverage(grid, 4, 2));
    // L-shape codes are negative and never add to the sum.
    Put(grid, 3, 0, 0, -2, 8);
    EXPECT_FALSE(CheckCoverage(grid, 4, 2));
}

TEST(BuildBricks, SpreadsEachPieceOverItsStuds) {
    BrickGrid grid;
    grid.Reset(4, 4);
    // L A, colour 2: corner (0, 0), orientation 2, arms right (code 8) and below (code 6).
    Put(grid, 0, 0, 2, -2, 2);
    Put(grid, 1, 0, 2, -2, 8);
    Put(grid, 0, 1, 2, -2, 6);
    // L B, colour 3: corner (1, 1), orientation 2. A's arms touch it from above and from the left, but their
    // codes say they belong to A, so B must not take them.
    Put(grid, 1, 1, 3, -2, 2);
    Put(grid, 2, 1, 3, -2, 8);
    Put(grid, 1, 2, 3, -2, 6);
    // A 2 x 1 brick and a brick reaching past the right edge (clipped).
    Put(grid, 2, 3, 1, 2, 1);
    Put(grid, 3, 0, 4, 2, 1);

    BuilderGrid builder;
    BuildBricks(grid, builder);
    ASSERT_EQ(builder.W, 4);
    ASSERT_EQ(builder.H, 4);
    auto expect = [&](int x, int y, int colour, int studhor, int studver, int ox, int oy) {
        const BuilderCell& b = builder.At(x, y);
        EXPECT_EQ(b.color, colour) << x << "," << y;
        EXPECT_EQ(b.studhor, studhor) << x << "," << y;
        EXPECT_EQ(b.studver, studver) << x << "," << y;
        EXPECT_EQ(b.originColumn, ox) << x << "," << y;
        EXPECT_EQ(b.originRow, oy) << x << "," << y;
    };
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}}) expect(x, y, 2, -2, 2, 0, 0);
    for (auto [x, y] : {std::pair{1, 1}, {2, 1}, {1, 2}}) expect(x, y, 3, -2, 2, 1, 1);
    expect(2, 3, 1, 2, 1, 2, 3);
    expect(3, 3, 1, 2, 1, 2, 3);
    expect(3, 0, 4, 2, 1, 3, 0);
    // Studs no piece covers keep the empty record.
    expect(0, 3, 0, 0, 0, 0, 0);
    expect(2, 2, 0, 0, 0, 0, 0);
}

TEST(BuildBricks, FollowsAFittedLayout) {
    ColourTable table = MakeTable({{"White", 255, 255, 255}, {"Red", 200, 0, 0}}, {{1, 1}, {2, 2}, {1, 4}});
    testing::SetCost(table, 0, 10);
    testing::SetCost(table, 1, 4);
    testing::SetCost(table, 2, 8);
    MosaicGrid mosaic = testing::MakeMosaic(table, {"000011", "001111", "011110", "111100", "110000"});
    BrickGrid grid;
    UsageMatrix usage;
    float cost = 0;
    FitBricks(mosaic, testing::Census(mosaic, 2), table, testing::NoExclusions(table), false, grid, usage, cost);
    BuilderGrid builder;
    BuildBricks(grid, builder);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 5; ++y) {
            const BuilderCell& b = builder.At(x, y);
            EXPECT_EQ(b.color, mosaic.Colour(x, y));
            const BrickCell& origin = grid.At(b.originColumn, b.originRow);
            EXPECT_EQ(origin.studhor, b.studhor);
            EXPECT_EQ(origin.studver, b.studver);
            EXPECT_GE(x, b.originColumn);
            EXPECT_LT(x, b.originColumn + b.studhor);
            EXPECT_GE(y, b.originRow);
            EXPECT_LT(y, b.originRow + b.studver);
        }
}

}  // namespace
}  // namespace tessarium
