#include <gtest/gtest.h>

#include "model/EngineState.h"
#include "render/FollowMe.h"
#include "render/RenderFixtures.h"

namespace tessarium {
namespace {

FollowMeInput At(int x, int y, int zoom = 100, float cellRatio = 1.0f) {
    FollowMeInput input;
    input.mouseX = x;
    input.mouseY = y;
    input.zoom = zoom;
    input.multiplier = 20;
    input.cellRatio = cellRatio;
    input.W = 10;
    input.H = 8;
    return input;
}

TEST(FollowMe, PointsOnABoundaryBelongToTheStudBefore) {
    struct Case {
        int x, y, zoom;
        float cellRatio;
        int column, row;
    };
    for (const Case& c : {
             Case{1, 1, 100, 1.0f, 0, 0},
             Case{20, 20, 100, 1.0f, 0, 0},     // exactly on the first boundary
             Case{21, 21, 100, 1.0f, 1, 1},
             Case{40, 41, 100, 1.0f, 1, 2},
             Case{24, 24, 100, kWallCellRatio, 1, 0},   // wall rows are 24 pixels high
             Case{24, 25, 100, kWallCellRatio, 1, 1},
             Case{35, 10, 50, 1.0f, 3, 0},      // 10-pixel steps at half zoom
             // zoom 33: z M = 6.6, steps of 7 pixels; the reached boundary 70 gives round(70 / 6.6) - 1 = 10,
             // not 70 / 7 - 1 = 9.
             Case{70, 7, 33, 1.0f, 10, 0},
         }) {
        const auto stud = FollowMeStudAt(At(c.x, c.y, c.zoom, c.cellRatio));
        ASSERT_TRUE(stud.has_value());
        EXPECT_EQ(stud->column, c.column) << c.x << " " << c.y << " zoom " << c.zoom;
        EXPECT_EQ(stud->row, c.row) << c.x << " " << c.y << " zoom " << c.zoom;
    }
}

TEST(FollowMe, ScrollAndOffsetMoveThePoint) {
    FollowMeInput input = At(10, 10);
    input.scrollX = 100;
    input.offsetX = 50;   // X = 10 + 100 - 50 = 60: the third stud
    input.scrollY = 0;
    input.offsetY = -30;  // Y = 40
    const auto stud = FollowMeStudAt(input);
    ASSERT_TRUE(stud.has_value());
    EXPECT_EQ(stud->column, 2);
    EXPECT_EQ(stud->row, 1);
}

TEST(FollowMe, ZoomTooSmallToTellStudsApartGivesNothing) {
    EXPECT_FALSE(FollowMeStudAt(At(500, 500, 2)).has_value());   // 0.02 * 20 = 0.4 rounds to a 0-pixel step
    EXPECT_TRUE(FollowMeStudAt(At(500, 500, 3)).has_value());
}

class FollowMeTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.colours.push_back(testing::MakeColour("White", MakeArgb(255, 255, 255), 0, 0));
        table.colours.push_back(testing::MakeColour("Bright Red", MakeArgb(200, 0, 0), 0, 0));
        builder.Reset(10, 8);
        // A 2 x 1 brick with its origin at column 1, row 1 covers (1, 1) and (2, 1).
        builder.At(1, 1) = {1, 2, 1, 1, 1};
        builder.At(2, 1) = {1, 2, 1, 1, 1};
        // A Ministeck L-shape: an arm stud at (4, 3) of the corner at (3, 3).
        builder.At(4, 3) = {0, -2, 2, 3, 3};
    }
    ColourTable table;
    BuilderGrid builder;
};

TEST_F(FollowMeTextTest, BrickAndLShapeTexts) {
    EXPECT_EQ(FollowMeText(At(50, 30), builder, table, "bricks", "L-shape"), "Bright Red at 2 x 2 (2 x 1 bricks)");
    EXPECT_EQ(FollowMeText(At(85, 70), builder, table, "bricks", "L-shape"), "White at 4 x 4 (2x2  L-shape)");
}

TEST_F(FollowMeTextTest, NothingOffTheMosaicOrForAnUnreadableRecord) {
    EXPECT_FALSE(FollowMeText(At(201, 30), builder, table, "b", "l").has_value());   // column 10 of 10
    EXPECT_FALSE(FollowMeText(At(30, 161), builder, table, "b", "l").has_value());   // row 8 of 8
    EXPECT_TRUE(FollowMeText(At(200, 160), builder, table, "b", "l").has_value());   // the last stud

    builder.At(0, 0).color = 7;   // a colour the table does not have
    EXPECT_FALSE(FollowMeText(At(5, 5), builder, table, "b", "l").has_value());
    BuilderGrid small;
    small.Reset(2, 2);            // a record grid smaller than the mosaic
    EXPECT_FALSE(FollowMeText(At(50, 50), small, table, "b", "l").has_value());
}

TEST(FollowMe, LabelPlacement) {
    struct Case {
        int x, y, width;
        const char* text;
        int left, top;
    };
    for (const Case& c : {
             Case{10, 60, 400, "abc", 30, 80},        // near the top: below the mouse; left half: to the right
             Case{200, 61, 400, "abcd", 220, 1},      // exactly half the width is not more than half
             Case{201, 300, 400, "abcd", 161, 240},   // right half: pulled left by 10 per character
             Case{300, 100, 401, "Gr\xC3\xBCn", 260, 40},   // characters, not bytes
         }) {
        const LabelPlacement p = PlaceFollowMeLabel(c.x, c.y, c.width, c.text);
        EXPECT_EQ(p.left, c.left) << c.x << " " << c.y;
        EXPECT_EQ(p.top, c.top) << c.x << " " << c.y;
    }
}

}  // namespace
}  // namespace tessarium
