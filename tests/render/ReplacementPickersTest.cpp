#include <gtest/gtest.h>

#include "render/RenderFixtures.h"
#include "render/ReplacementPickers.h"

namespace tessarium::testing {
namespace {

ColourTable Colours(int n) {
    ColourTable table;
    for (int i = 0; i < n; ++i)
        table.colours.push_back(MakeColour("C" + std::to_string(i), MakeArgb(20 * i, 100, 255 - 20 * i), 0, 0));
    return table;
}

// The grid picker: cells, centres and the hit box, for a table that leaves the last row short.
TEST(ReplacementPickers, GridCellsCentresAndHits) {
    const ColourPicker grid = CreateEditXY(Colours(8));   // k = 3, cells of round((246 - 12) / 3) = 78 pixels
    ASSERT_EQ(grid.positions.size(), 8u);
    EXPECT_EQ(grid.hitRadius, 39);
    struct Cell {
        int index, x, y;
    };
    for (Cell c : {Cell{0, 43, 43}, Cell{1, 125, 43}, Cell{2, 207, 43}, Cell{3, 43, 125}, Cell{6, 43, 207},
                   Cell{7, 125, 207}}) {
        EXPECT_EQ(grid.positions[static_cast<size_t>(c.index)], std::make_pair(c.x, c.y)) << c.index;
        EXPECT_EQ(grid.picture.At(c.x, c.y), Colours(8).colours[static_cast<size_t>(c.index)].argb) << c.index;
    }
    EXPECT_EQ(grid.picture.At(0, 0), MakeArgb(150, 150, 150)) << "border";
    EXPECT_EQ(grid.picture.At(2, 2), MakeArgb(240, 240, 240)) << "ground";
    EXPECT_EQ(grid.picture.At(4, 40), MakeArgb(0, 0, 0)) << "cell outline";
    EXPECT_EQ(grid.picture.At(245, 40), MakeArgb(0, 0, 0)) << "the last column reaches pixel 246";
    EXPECT_EQ(grid.picture.At(207, 207), MakeArgb(240, 240, 240)) << "no ninth colour";
    EXPECT_EQ(grid.picture.At(125, 245), MakeArgb(0, 0, 0)) << "the last row reaches pixel 246";
    // The hit box excludes its edge: 38 pixels off the centre hits, 39 does not.
    EXPECT_EQ(PickerColourAt(grid, 43 + 38, 43), 0);
    EXPECT_EQ(PickerColourAt(grid, 43 + 39, 43), -1);
    EXPECT_EQ(PickerColourAt(grid, 125, 207 - 38), 7);
}

// The colour plane puts a colour where its Y, U and V say, as a filled circle.
TEST(ReplacementPickers, PlanePositions) {
    ColourTable table;
    table.colours.push_back(MakeColour("White", MakeArgb(255, 255, 255), 0, 0));
    table.colours.push_back(MakeColour("Red", MakeArgb(255, 0, 0), 0, 0));
    const ColourPicker plane = CreateEditYUV32(table);
    EXPECT_EQ(plane.positions[0], std::make_pair(125, 125));
    EXPECT_EQ(plane.positions[1], std::make_pair(95, 35));
    EXPECT_EQ(plane.picture.At(95, 35), MakeArgb(255, 0, 0));
    EXPECT_EQ(plane.picture.At(95, 20), MakeArgb(240, 240, 240));
    EXPECT_EQ(plane.picture.At(200, 62), MakeArgb(200, 200, 200)) << "quarter line at round(250 / 4), halves to even";
    EXPECT_EQ(PickerColourAt(plane, 100, 35), 1);
    EXPECT_EQ(PickerColourAt(plane, 101, 35), -1);
}

}  // namespace
}  // namespace tessarium::testing
