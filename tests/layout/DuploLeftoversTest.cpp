#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/BrickFitting.h"
#include "layout/DuploGrid.h"
#include "layout/LayoutFixtures.h"

namespace tessarium::testing {
namespace {

// The coarse table of a Duplo path: black, white and grey, a 2 x 2 piece and a 1 x 2 piece (width 1, height 2:
// two studs along a row as fitting lays it) of costs 20 and 10.
ColourTable CoarseTable() {
    ColourTable table = MakeTable({{"Black", 0, 0, 0}, {"White", 255, 255, 255}, {"Grey", 128, 128, 128}},
                                  {{2, 2}, {1, 2}});
    SetCost(table, 0, 20);
    SetCost(table, 1, 10);
    return table;
}

struct Layout {
    BrickGrid grid;
    UsageMatrix usage;
    float cost = 0;
    DuploLeftovers leftovers;
};

// Fitting and then the Duplo leftover step.
Layout FitWithLeftovers(const ColourTable& table, const MosaicGrid& mosaic) {
    Layout layout;
    const FitResult fit = FitBricks(mosaic, Census(mosaic, table.ColourCount()), table, NoExclusions(table), false,
                                    layout.grid, layout.usage, layout.cost);
    EXPECT_TRUE(fit.completed);
    layout.leftovers = RematchDuploLeftovers(mosaic, table, false, layout.grid, layout.usage, layout.cost);
    return layout;
}

// Studs under no piece; -1 when a stud lies under two pieces or a piece reaches past the grid.
int EmptyStuds(const BrickGrid& grid) {
    std::vector<int> hits(static_cast<size_t>(grid.W) * grid.H, 0);
    for (int y = 0; y < grid.H; ++y)
        for (int x = 0; x < grid.W; ++x) {
            const BrickCell& cell = grid.At(x, y);
            if (cell.studhor <= 0 || cell.studver <= 0) continue;
            for (int j = y; j < y + cell.studver; ++j)
                for (int i = x; i < x + cell.studhor; ++i)
                    if (i >= grid.W || j >= grid.H || ++hits[static_cast<size_t>(j) * grid.W + i] > 1) return -1;
        }
    int empty = 0;
    for (int hit : hits) empty += hit == 0;
    return empty;
}

TEST(DuploLeftovers, StudsWithoutANeighbourOfTheirColourGetTheSmallestPieceInTheNearestOfferedColour) {
    ColourTable table = CoarseTable();
    for (StoneColour& entry : table.entries[1]) entry.available = false;
    table.Entry(1, 0).available = table.Entry(1, 1).available = true;   // grey has no 1 x 2
    // A chequerboard: fitting lays nothing, and the mean around every pair is grey, which lacks the piece:
    // black and white are equally near and black, sorted first, wins.
    const MosaicGrid mosaic = MakeMosaic(table, {"0101", "1010"});
    const Layout layout = FitWithLeftovers(table, mosaic);
    EXPECT_EQ(EmptyStuds(layout.grid), 0);
    EXPECT_EQ(layout.leftovers.pieces, 4);
    EXPECT_EQ(layout.leftovers.emptyStuds, 0);
    EXPECT_EQ(layout.usage.At(1, 0), 4);
    EXPECT_EQ(layout.usage.At(1, 2), 0);
    EXPECT_FLOAT_EQ(layout.cost, 40.0f);
    // Each piece lies along its row, with the free stud as its top-left corner.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; x += 2) {
            EXPECT_EQ(layout.grid.At(x, y).studhor, 2) << x << ", " << y;
            EXPECT_EQ(layout.grid.At(x, y).studver, 1) << x << ", " << y;
        }
}

TEST(DuploLeftovers, AnEnclosedStudIsReachedByShiftingPiecesOrCountedAsEmpty) {
    const ColourTable table = CoarseTable();
    // Fitting pairs 0-0 in row 0 and 1-1 in row 1; the two studs left free touch no free stud. Shifting the
    // black piece one stud along joins both.
    Layout layout = FitWithLeftovers(table, MakeMosaic(table, {"001", "211"}));
    EXPECT_EQ(EmptyStuds(layout.grid), 0);
    EXPECT_EQ(layout.leftovers.emptyStuds, 0);
    int pieces = 0;
    for (int s = 0; s < table.StoneCount(); ++s)
        for (int c = 0; c < table.ColourCount(); ++c) pieces += layout.usage.At(s, c);
    EXPECT_EQ(pieces, 3);
    // Three studs cannot be covered by pieces of two: one stays empty and is counted.
    layout = FitWithLeftovers(table, MakeMosaic(table, {"011"}));
    EXPECT_EQ(EmptyStuds(layout.grid), 1);
    EXPECT_EQ(layout.leftovers.emptyStuds, 1);
    // Without a piece of two studs nothing shifts; a row no 2 x 2 fits into stays empty.
    ColourTable large = CoarseTable();
    for (StoneColour& entry : large.entries[1]) entry.available = false;
    layout = FitWithLeftovers(large, MakeMosaic(large, {"0011", "0011", "2222"}));
    EXPECT_EQ(layout.leftovers.emptyStuds, 4);
    EXPECT_EQ(EmptyStuds(layout.grid), 4);
}

}  // namespace
}  // namespace tessarium::testing
