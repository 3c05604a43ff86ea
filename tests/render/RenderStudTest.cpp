#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cstdlib>

#include "render/RenderFixtures.h"
#include "render/ResultRenderer.h"
#include "render/StudTextures.h"
#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "platform/PlatformError.h"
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

TEST(RenderStuds, OverlayWritesTheFourWorkFiles) {
    const ColourTable table = testing::TwoColourTable();
    const BrickGrid grid = SmallGrid();
    TempFolder work;
    Image result;
    DrawResult(result, grid, TopView(table), work.Path());
    ASSERT_EQ(result.width, 60);
    ASSERT_EQ(result.height, 40);

    const Image checker = ReadImageFile(work.File("cstuds~.bmp"));
    EXPECT_EQ(checker.pixels, CheckerBoard(60, 40, 20, 3, 2).pixels);

    // Every covered stud shows the stud picture scaled to 20 x 20; the uncovered one keeps the checkerboard.
    const Image studs = ReadImageFile(work.File("studs~.bmp"));
    ASSERT_EQ(studs.width, 60);
    ASSERT_EQ(studs.height, 40);
    const Image stud = Resample(NopTexture(), 20, 20, ResampleFilter::Nearest);
    for (int v = 0; v < 2; ++v) {
        for (int u = 0; u < 3; ++u) {
            const bool covered = !(u == 2 && v == 1);
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    ASSERT_EQ(studs.At(u * 20 + x, v * 20 + y), covered ? stud.At(x, y) : checker.At(u * 20 + x, v * 20 + y))
                        << "stud (" << u << ", " << v << ") pixel (" << x << ", " << y << ")";
        }
    }

    const Image builder = ReadImageFile(work.File("bstuds~.bmp"));
    EXPECT_EQ(builder.width, 48);
    EXPECT_EQ(builder.height, 32);

    const Image sheet = ReadImageFile(work.File("sstuds~.bmp"));
    EXPECT_EQ(sheet.width, 60);
    EXPECT_EQ(sheet.height, 40);
    EXPECT_TRUE(std::all_of(sheet.pixels.begin(), sheet.pixels.end(),
                            [](Argb p) { return p == MakeArgb(255, 255, 255); }));
}

TEST(RenderStuds, BuilderStudSizeScalesTheBuilderSheet) {
    const ColourTable table = testing::TwoColourTable();
    TempFolder work;
    RenderContext context = TopView(table);
    context.BuilderStudPixels = 10;
    context.BuilderRowPixels = 7;
    Image result;
    DrawResult(result, SmallGrid(), context, work.Path());
    const Image builder = ReadImageFile(work.File("bstuds~.bmp"));
    EXPECT_EQ(builder.width, 30);
    EXPECT_EQ(builder.height, 14);
}

TEST(RenderStuds, NoBuilderSheetForAMosaicTheBuilderCannotShow) {
    const ColourTable table = testing::TwoColourTable();
    TempFolder work;
    RenderContext context = TopView(table);
    context.WriteBuilderSheet = false;
    Image result;
    DrawResult(result, SmallGrid(), context, work.Path());
    EXPECT_FALSE(std::filesystem::exists(work.File("bstuds~.bmp")));
    EXPECT_TRUE(std::filesystem::exists(work.File("studs~.bmp")));
}

TEST(RenderStuds, ThreeDMultipliesTheStudPictureIntoTheBricks) {
    const ColourTable table = testing::TwoColourTable();
    const BrickGrid grid = SmallGrid();
    TempFolder work;
    RenderContext flat = TopView(table);
    flat.studs3D = false;
    Image plain;
    DrawResult(plain, grid, flat, work.Path());
    Image layout;
    DrawBrickLayout(layout, grid, flat);
    EXPECT_EQ(plain.pixels, layout.pixels);   // without 3D the studs stay out of the result

    Image shaded;
    DrawResult(shaded, grid, TopView(table), work.Path());
    const Image studs = ReadImageFile(work.File("studs~.bmp"));
    int darkened = 0;
    for (size_t i = 0; i < shaded.pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int base = static_cast<int>((plain.pixels[i] >> shift) & 255);
            const int texture = static_cast<int>((studs.pixels[i] >> shift) & 255);
            const int got = static_cast<int>((shaded.pixels[i] >> shift) & 255);
            ASSERT_NEAR(got, base * texture / 255.0, 1.0) << "pixel " << i;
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
}

TEST(RenderStuds, AllDuploPartsUseTheHollowStud) {
    const ColourTable table = testing::TwoColourTable();
    TempFolder work;
    RenderContext context = TopView(table, 25);
    context.AllDuploParts = true;
    Image result;
    DrawResult(result, SmallGrid(), context, work.Path());
    const Image studs = ReadImageFile(work.File("studs~.bmp"));
    const Image dup = Resample(DupTexture(), 25, 25, ResampleFilter::Nearest);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) ASSERT_EQ(studs.At(25 + x, y), dup.At(x, y));
}

TEST(RenderStuds, WallModeWritesOnlyTheBackgroundAndTheBlankSheet) {
    const ColourTable table = testing::TwoColourTable();
    TempFolder work;
    RenderContext context = TopView(table);
    context.CellRatio = kWallCellRatio;
    context.wall = true;
    Image result;
    DrawResult(result, SmallGrid(), context, work.Path());
    Image layout;
    DrawBrickLayout(layout, SmallGrid(), context);
    EXPECT_EQ(result.pixels, layout.pixels);   // no studs on a wall, even with CB3D set
    EXPECT_TRUE(FileExists(work.File("cstuds~.bmp")));
    EXPECT_TRUE(FileExists(work.File("sstuds~.bmp")));
    EXPECT_FALSE(FileExists(work.File("studs~.bmp")));
    EXPECT_FALSE(FileExists(work.File("bstuds~.bmp")));
    EXPECT_EQ(ReadImageFile(work.File("sstuds~.bmp")).height, 48);
}

TEST(RenderStuds, UnwritableWorkFolderIsReported) {
    const ColourTable table = testing::TwoColourTable();
    TempFolder work;
    Image result;
    EXPECT_THROW(DrawResult(result, SmallGrid(), TopView(table), work.File("missing/folder")), PlatformError);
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

TEST(RenderStuds, OpaqueCopyForcesAlpha) {
    Image image(2, 1);
    image.At(0, 0) = MakeArgb(1, 2, 3, 0);
    image.At(1, 0) = MakeArgb(4, 5, 6, 128);
    const Image copy = OpaqueCopy(image);
    EXPECT_EQ(copy.At(0, 0), MakeArgb(1, 2, 3));
    EXPECT_EQ(copy.At(1, 0), MakeArgb(4, 5, 6));
}

}  // namespace
}  // namespace tessarium
