#include <gtest/gtest.h>

#include <functional>

#include "render/RenderFixtures.h"
#include "render/ResultRenderer.h"
#include "platform/PlatformError.h"

namespace tessarium {
namespace {

using testing::kDark;
using testing::kFill;
using testing::kLight;
using testing::kWhitePixel;

RenderContext LegoContext(const ColourTable& table, int multiplier = 20, float cellRatio = 1.0f) {
    RenderContext context;
    context.table = &table;
    context.Multiplier = multiplier;
    context.CellRatio = cellRatio;
    return context;
}

// Compares every pixel of `image` with what `expected` says it should be, reporting the first few mismatches.
void ExpectPixels(const Image& image, const std::function<Argb(int, int)>& expected) {
    int mismatches = 0;
    for (int y = 0; y < image.height && mismatches < 5; ++y) {
        for (int x = 0; x < image.width && mismatches < 5; ++x) {
            if (image.At(x, y) != expected(x, y)) {
                ++mismatches;
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << image.At(x, y)
                              << ", expected " << expected(x, y);
            }
        }
    }
}

TEST(RenderBrick, LegoBrickInTopViewHasExactFillAndEdges) {
    // A 4 x 2 brick at stud (3, 5) with 20 pixels per stud.
    const ColourTable table = testing::TwoColourTable();
    Image image(200, 180, kWhitePixel);
    DrawBrick(image, 60, 100, 80, 40, 0, LegoContext(table));

    ExpectPixels(image, [](int x, int y) -> Argb {
        const bool inside = x >= 60 && x <= 139 && y >= 100 && y <= 139;
        if (!inside) return kWhitePixel;                 // the top line stops before x = 140
        if (y == 139 || (x == 139 && y >= 101)) return kDark;   // bottom row and right column
        if (x == 60 || y == 100) return kLight;           // left column and top row, (139, 100) included
        return kFill;                                     // (60, 100)-(139, 139), right and bottom excluded
    });
}

TEST(RenderBrick, MinisteckUsesTwoPixelPensAndStopsFillTwoShort) {
    const ColourTable table = testing::TwoColourTable();
    RenderContext context = LegoContext(table);
    context.Ministeck = true;
    Image image(200, 180, kWhitePixel);
    DrawBrick(image, 60, 100, 80, 40, 0, context);

    // Left edge two pixels wide, reaching one row above the cell.
    for (int y = 100; y <= 137; ++y) {
        EXPECT_EQ(image.At(60, y), kLight) << y;
        EXPECT_EQ(image.At(61, y), kLight) << y;
    }
    EXPECT_EQ(image.At(60, 99), kLight);
    EXPECT_EQ(image.At(59, 100), kWhitePixel);
    // Top edge along row 100 as far as x + w - 2 (the 2-pixel pen's last block); it does not run on.
    for (int x = 60; x <= 138; ++x) EXPECT_EQ(image.At(x, 100), kLight) << x;
    EXPECT_EQ(image.At(139, 100), kWhitePixel);
    EXPECT_EQ(image.At(140, 100), kWhitePixel);
    // Dark edges two pixels wide on the right and at the bottom; the fill ends two pixels short of the cell.
    for (int y = 102; y <= 137; ++y) {
        EXPECT_EQ(image.At(137, y), kFill) << y;
        EXPECT_EQ(image.At(138, y), kDark) << y;
        EXPECT_EQ(image.At(139, y), kDark) << y;
        EXPECT_EQ(image.At(140, y), kWhitePixel) << y;
    }
    for (int x = 62; x <= 137; ++x) {
        EXPECT_EQ(image.At(x, 137), kFill) << x;
        EXPECT_EQ(image.At(x, 138), kDark) << x;
        EXPECT_EQ(image.At(x, 139), kDark) << x;
        EXPECT_EQ(image.At(x, 140), kWhitePixel) << x;
    }
}

TEST(RenderBrick, ExtraRowHeightFollowsTheCellRatio) {
    struct Case {
        int multiplier;
        float cellRatio;
        int extra;
    };
    for (const Case& c : {Case{20, 1.0f, 0}, Case{20, kWallCellRatio, 4}, Case{10, kWallCellRatio, 2},
                          Case{13, kWallCellRatio, 3}, Case{20, kDuploWallCellRatio, -8},
                          Case{6, kDuploWallCellRatio, -2}}) {
        EXPECT_EQ(ExtraRowHeight(c.multiplier, c.cellRatio), c.extra) << c.multiplier << " " << c.cellRatio;
    }
}

TEST(RenderBrick, WallRowsAreStretchedByTheExtraHeight) {
    // M = 20 on a wall: E = 4, rows 24 pixels high; a brick at row 2 starts at round(40 / 20 * 24) = 48.
    const ColourTable table = testing::TwoColourTable();
    Image image(100, 120, kWhitePixel);
    DrawBrick(image, 20, 40, 40, 20, 0, LegoContext(table, 20, kWallCellRatio));
    EXPECT_EQ(image.At(30, 47), kWhitePixel);
    EXPECT_EQ(image.At(30, 48), kLight);
    EXPECT_EQ(image.At(30, 49), kFill);
    EXPECT_EQ(image.At(30, 70), kFill);
    EXPECT_EQ(image.At(30, 71), kDark);
    EXPECT_EQ(image.At(30, 72), kWhitePixel);
    EXPECT_EQ(image.At(20, 70), kLight);   // the left edge runs down to y + h - 2
}

TEST(RenderBrick, AllDuploPartsAddTwiceTheExtraHeight) {
    // Duplo wall: M = 20, E = -8, a Duplo brick spans two Lego rows and ends up 40 - 16 = 24 pixels high.
    const ColourTable table = testing::TwoColourTable();
    RenderContext context = LegoContext(table, 20, kDuploWallCellRatio);
    context.AllDuploParts = true;
    Image image(100, 100, kWhitePixel);
    DrawBrick(image, 0, 40, 40, 40, 0, context);
    EXPECT_EQ(image.At(10, 23), kWhitePixel);
    EXPECT_EQ(image.At(10, 24), kLight);   // round(40 / 20 * 12) = 24
    EXPECT_EQ(image.At(10, 46), kFill);
    EXPECT_EQ(image.At(10, 47), kDark);    // 24 + 24 - 1
    EXPECT_EQ(image.At(10, 48), kWhitePixel);
}

TEST(RenderBrick, NothingIsDrawnWhileIteratingWithPicturesOrForAnUnknownColour) {
    const ColourTable table = testing::TwoColourTable();
    const Image blank(60, 60, kWhitePixel);
    for (int variant = 0; variant < 4; ++variant) {
        RenderContext context = LegoContext(table);
        int colour = 0;
        if (variant == 0) context.Iterating = true;
        if (variant == 1) context.picturesForLayout = true;
        if (variant == 2) colour = 2;
        if (variant == 3) colour = -1;
        Image image = blank;
        DrawBrick(image, 0, 0, 40, 40, colour, context);
        EXPECT_EQ(image.pixels, blank.pixels) << variant;
    }
}

TEST(RenderBrick, LayoutSizesClearsAndDrawsOriginCellsOnly) {
    const ColourTable table = testing::TwoColourTable();
    BrickGrid grid;
    grid.Reset(3, 2);
    grid.At(0, 0) = {1, 2, 1};    // a 2 x 1 blue brick at the top left
    grid.At(2, 1) = {0, 1, 1};    // a red 1 x 1 at the bottom right
    grid.At(1, 1) = {0, -2, 5};   // an L-shape arm: not a brick of this drawing
    Image result(5, 5, MakeArgb(0, 0, 0));
    DrawBrickLayout(result, grid, LegoContext(table, 10, kWallCellRatio));

    EXPECT_EQ(result.width, 30);
    EXPECT_EQ(result.height, 24);   // 2 rows of 10 + 2
    EXPECT_EQ(result.At(5, 5), table.colours[1].argb);
    EXPECT_EQ(result.At(25, 17), kFill);        // row 1 starts at 12
    EXPECT_EQ(result.At(15, 17), kWhitePixel);  // the L-shape cell is left to the L drawing
    EXPECT_EQ(result.At(5, 17), kWhitePixel);
    for (Argb pixel : result.pixels) EXPECT_EQ(AlphaOf(pixel), 255);
}

TEST(RenderBrick, LayoutRejectsAMultiplierBelowOne) {
    const ColourTable table = testing::TwoColourTable();
    BrickGrid grid;
    grid.Reset(2, 2);
    Image result;
    EXPECT_THROW(DrawBrickLayout(result, grid, LegoContext(table, 0)), PlatformError);
}

TEST(RenderBrick, FitZoomTakesTheTighterSide) {
    EXPECT_EQ(FitZoom(800, 600, 960, 960), 62);    // 600 / 960 = 0.625: 62.5 rounds half to even
    EXPECT_EQ(FitZoom(1000, 500, 500, 500), 100);
    EXPECT_EQ(FitZoom(300, 900, 600, 600), 50);
    EXPECT_EQ(FitZoom(800, 600, 0, 0), 100);
}

TEST(RenderBrick, ContextComesFromStateAndControls) {
    const ColourTable table = testing::TwoColourTable();
    EngineState state;
    state.Multiplier = 12;
    state.CellRatio = kWallCellRatio;
    state.Iterating = true;
    state.AllDuploParts = true;
    MainControls controls;
    controls.library = Library::Ministeck;
    controls.picturesForLayout = true;
    controls.wall = true;
    controls.studs3D = false;
    const RenderContext context = MakeRenderContext(table, state, controls);
    EXPECT_EQ(context.table, &table);
    EXPECT_EQ(context.Multiplier, 12);
    EXPECT_EQ(context.CellRatio, kWallCellRatio);
    EXPECT_TRUE(context.Iterating && context.AllDuploParts && context.Ministeck && context.picturesForLayout &&
                context.wall);
    EXPECT_FALSE(context.studs3D);
}

}  // namespace
}  // namespace tessarium
