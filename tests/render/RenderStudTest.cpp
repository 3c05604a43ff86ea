#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/RenderFixtures.h"
#include "render/ResultRenderer.h"
#include "render/StudTextures.h"
#include "platform/Blend.h"
#include "platform/Canvas.h"
#include "platform/Resample.h"

namespace tessarium {
namespace {

using testing::TempFolder;

constexpr Argb kCheckerLight = MakeArgb(250, 250, 250);
constexpr Argb kCheckerDark = MakeArgb(230, 230, 230);

// A 3 x 2 mosaic: a red 2 x 2 brick on the left, a blue 1 x 1 at the top right, the bottom right stud left
// uncovered (as after a cancelled fitting).
BrickGrid SmallGrid() {
    BrickGrid grid;
    grid.Reset(3, 2);
    grid.At(0, 0) = {0, 2, 2};
    grid.At(2, 0) = {1, 1, 1};
    return grid;
}

RenderContext TopView(const ColourTable& table, int multiplier = 20) {
    RenderContext context;
    context.table = &table;
    context.Multiplier = multiplier;
    return context;
}

TEST(RenderStuds, CheckerBoardMarksSquaresWhereExactlyOneIndexIsOdd) {
    // M = 20: side round(11) = 11; M = 21: side round(11.5) = 12 (half to even); M = 19: round(10.5) = 10.
    struct Case {
        int multiplier, side;
    };
    for (const Case& c : {Case{20, 11}, Case{21, 12}, Case{19, 10}}) {
        const Image board = CheckerBoard(3 * c.multiplier, 2 * c.multiplier, c.multiplier, 3, 2);
        for (int y = 0; y < board.height; ++y) {
            for (int x = 0; x < board.width; ++x) {
                const bool oddA = (x / c.side) % 2 == 1, oddB = (y / c.side) % 2 == 1;
                ASSERT_EQ(board.At(x, y), oddA != oddB ? kCheckerDark : kCheckerLight)
                    << "M " << c.multiplier << " at (" << x << ", " << y << ")";
            }
        }
    }
}

// The result drawn the straightforward way, one step after the other over whole pictures: every brick in grid
// order, then a full-size stud picture (the checkerboard with the stud texture copied over every covered stud)
// multiplied in. The banded drawing must give exactly these pixels.
Image StraightforwardResult(const BrickGrid& grid, const RenderContext& context) {
    const int m = context.Multiplier;
    const int height = grid.H * (m + ExtraRowHeight(m, context.CellRatio));
    Image result(grid.W * m, height, MakeArgb(255, 255, 255));
    for (int j = 0; j < grid.H; ++j)
        for (int i = 0; i < grid.W; ++i) {
            const BrickCell& cell = grid.At(i, j);
            if (cell.studhor > 0 && cell.studver > 0)
                DrawBrick(result, i * m, j * m, cell.studhor * m, cell.studver * m, cell.color, context);
        }
    if (context.wall || !context.studs3D) return result;
    Image studs = CheckerBoard(result.width, result.height, m, grid.W, grid.H);
    const Image texture = Resample(context.AllDuploParts ? DupTexture() : NopTexture(), m, m, ResampleFilter::Nearest);
    for (int j = 0; j < grid.H; ++j)
        for (int i = 0; i < grid.W; ++i) {
            const BrickCell& cell = grid.At(i, j);
            if (cell.studhor <= 0 || cell.studver <= 0) continue;
            for (int v = j; v < j + cell.studver; ++v)
                for (int u = i; u < i + cell.studhor; ++u) DrawImage(studs, texture, u * m, v * m);
        }
    BlendLayer(result, studs, BlendMode::Multiply, 255);
    return result;
}

// A mosaic of random bricks (1 x 1 up to 4 x 2 either way, in random colours, some out of the table) with a
// few studs left uncovered, large enough to span many drawing bands.
BrickGrid RandomGrid(int w, int h, unsigned seed) {
    std::srand(seed);
    BrickGrid grid;
    grid.Reset(w, h);
    std::vector<bool> taken(static_cast<size_t>(w) * h, false);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (taken[static_cast<size_t>(j) * w + i] || std::rand() % 17 == 0) continue;
            int bw = 1 + std::rand() % 4, bh = 1 + std::rand() % 2;
            if (std::rand() % 2) std::swap(bw, bh);
            bw = std::min(bw, w - i);
            bh = std::min(bh, h - j);
            for (int v = j; v < j + bh; ++v)
                for (int u = i; u < i + bw; ++u)
                    if (taken[static_cast<size_t>(v) * w + u]) bw = std::min(bw, u - i);
            for (int v = j; v < j + bh; ++v)
                for (int u = i; u < i + bw; ++u) taken[static_cast<size_t>(v) * w + u] = true;
            grid.At(i, j) = {std::rand() % 3, bw, bh};   // colour 2 lies outside the two-colour table
        }
    return grid;
}

TEST(RenderStuds, BandedDrawingEqualsTheStraightforwardDrawing) {
    const ColourTable table = testing::TwoColourTable();
    struct Case {
        const char* name;
        int multiplier;
        float cellRatio;
        bool wall, duplo, ministeck, studs3D, picturesForLayout;
    };
    const Case cases[] = {
        {"top view", 20, 1.0f, false, false, false, true, false},
        {"small multiplier", 3, 1.0f, false, false, false, true, false},
        {"odd multiplier", 7, 1.0f, false, false, false, true, false},
        {"wall", 14, kWallCellRatio, true, false, false, true, false},
        {"taller cells with studs", 11, 1.3f, false, false, false, true, false},
        {"duplo", 25, 1.2f, false, true, false, true, false},
        {"ministeck pens", 12, 1.0f, false, false, true, true, false},
        {"flat", 9, 1.0f, false, false, false, false, false},
        {"pictures draw the layout", 8, 1.0f, false, false, false, true, true},
    };
    const BrickGrid grids[] = {SmallGrid(), RandomGrid(37, 29, 7), RandomGrid(5, 61, 11)};
    for (const Case& c : cases) {
        for (const BrickGrid& grid : grids) {
            SCOPED_TRACE(std::string(c.name) + ", grid " + std::to_string(grid.W) + " x " + std::to_string(grid.H));
            RenderContext context = TopView(table, c.multiplier);
            context.CellRatio = c.cellRatio;
            context.wall = c.wall;
            context.AllDuploParts = c.duplo;
            context.Ministeck = c.ministeck;
            context.studs3D = c.studs3D;
            context.picturesForLayout = c.picturesForLayout;
            Image banded;
            DrawResult(banded, grid, context);
            const Image expected = StraightforwardResult(grid, context);
            ASSERT_EQ(banded.width, expected.width);
            ASSERT_EQ(banded.height, expected.height);
            for (size_t p = 0; p < expected.pixels.size(); ++p)
                ASSERT_EQ(banded.pixels[p], expected.pixels[p])
                    << "pixel (" << p % expected.width << ", " << p / expected.width << ")";

            // The brick layout alone, and the overlay laid over it afterwards, give the same picture.
            Image layered;
            DrawBrickLayout(layered, grid, context);
            DrawStudOverlay(layered, grid, context);
            ASSERT_EQ(layered.pixels, expected.pixels);
        }
    }
}

TEST(RenderStuds, ThreeDMultipliesTheStudPictureIntoTheBricks) {
    const ColourTable table = testing::TwoColourTable();
    const BrickGrid grid = SmallGrid();
    RenderContext flat = TopView(table);
    flat.studs3D = false;
    Image plain;
    DrawResult(plain, grid, flat);
    Image layout;
    DrawBrickLayout(layout, grid, flat);
    EXPECT_EQ(plain.pixels, layout.pixels);   // without 3D the studs stay out of the result

    Image shaded;
    DrawResult(shaded, grid, TopView(table));
    int darkened = 0;
    for (size_t i = 0; i < shaded.pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int base = static_cast<int>((plain.pixels[i] >> shift) & 255);
            const int got = static_cast<int>((shaded.pixels[i] >> shift) & 255);
            ASSERT_LE(got, base);
            if (got < base) ++darkened;
        }
    }
    EXPECT_GT(darkened, 1000);
    // Under the red brick the stud's shadow side is darker than its lit top.
    const Image stud = Resample(NopTexture(), 20, 20, ResampleFilter::Nearest);
    int darkest = 0, lightest = 0;
    for (int i = 0; i < 400; ++i) {
        if (GreenOf(stud.pixels[i]) < GreenOf(stud.pixels[darkest])) darkest = i;
        if (GreenOf(stud.pixels[i]) > GreenOf(stud.pixels[lightest])) lightest = i;
    }
    EXPECT_LT(RedOf(shaded.At(20 + darkest % 20, 20 + darkest / 20)),
              RedOf(shaded.At(20 + lightest % 20, 20 + lightest / 20)));
    // The uncovered stud at the bottom right shows the checkerboard multiplied into white.
    EXPECT_EQ(shaded.At(40, 20), kCheckerLight);
    EXPECT_EQ(shaded.At(40 + 11, 20), kCheckerDark);
}

// A stopped drawing keeps every brick; the studs are missing.
TEST(RenderStuds, StoppedOverlayLeavesTheBricksWithoutStuds) {
    const ColourTable table = testing::TwoColourTable();
    const BrickGrid grid = RandomGrid(20, 20, 3);
    Image layout;
    DrawBrickLayout(layout, grid, TopView(table));
    Image stopped = layout;
    const std::atomic<bool> stop{true};
    DrawStudOverlay(stopped, grid, TopView(table), &stop);
    EXPECT_EQ(stopped.pixels, layout.pixels);
}

TEST(RenderStuds, TexturesAreLightRoundStudsOnNearWhite) {
    struct Case {
        const Image* texture;
        int litRim, shadedRim;   // a point on the outer rim at the top left, and its mirror at the bottom right
    };
    for (const Case& c : {Case{&NopTexture(), 14, 35}, Case{&DupTexture(), 10, 39}}) {
        const Image& texture = *c.texture;
        ASSERT_EQ(texture.width, kStudTextureSize);
        ASSERT_EQ(texture.height, kStudTextureSize);
        int darkest = 255;
        for (Argb p : texture.pixels) {
            EXPECT_EQ(RedOf(p), GreenOf(p));
            EXPECT_EQ(GreenOf(p), BlueOf(p));
            darkest = std::min(darkest, RedOf(p));
        }
        // Light enough to multiply over any colour without hiding it, dark enough to show a stud.
        EXPECT_GT(darkest, 150);
        EXPECT_LT(darkest, 215);
        EXPECT_GE(RedOf(texture.At(0, 0)), 240);    // near-white corners
        EXPECT_GE(RedOf(texture.At(49, 0)), 240);
        // The rim faces the light at the top left and turns away from it at the bottom right.
        EXPECT_GT(RedOf(texture.At(c.litRim, c.litRim)), RedOf(texture.At(c.shadedRim, c.shadedRim)) + 30);
    }
    // The Duplo stud is hollow: its hole is darker than the ring around it, the Lego stud's centre is not.
    EXPECT_LT(RedOf(DupTexture().At(22, 22)), RedOf(DupTexture().At(25, 7)));
    EXPECT_GE(RedOf(NopTexture().At(25, 25)), 225);
    EXPECT_EQ(MakeNopTexture().pixels, NopTexture().pixels);
    EXPECT_EQ(MakeDupTexture().pixels, DupTexture().pixels);
}

}  // namespace
}  // namespace tessarium
