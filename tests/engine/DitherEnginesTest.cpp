/*
 * Checks dithering from the single nearest-colour lookup up to the engine choice made by the
 * controls. DiffuseErrors replaces each pixel it processes with the nearest palette colour and
 * spreads the difference over pixels to the right and below, so later pixels are matched with the
 * errors of earlier ones already added. Most diffusion tests use a picture so small that one pixel
 * is processed, which makes every share visible. ColourDither then blends that result with the
 * original, and ApplyEngine picks the engine; both are compared with DiffuseErrors run directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/DitherEngines.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "support/RecordingProgress.h"

namespace tessarium {
namespace {

Argb Gray(int v) { return MakeArgb(v, v, v); }

// Channels as text, so a failed comparison prints readable numbers. Alpha is left out and
// therefore not compared.
std::string Rgb(Argb c) {
    return std::to_string(RedOf(c)) + "," + std::to_string(GreenOf(c)) + "," + std::to_string(BlueOf(c));
}

// The flag of each pair sets inUse, the one that decides whether a colour belongs to the palette;
// enabled is true throughout, so it cannot be what excludes a colour.
ColourTable TableOf(const std::vector<std::pair<Argb, bool>>& colours) {
    ColourTable table;
    for (auto [c, active] : colours) {
        BrickColour b;
        b.red = RedOf(c);
        b.green = GreenOf(c);
        b.blue = BlueOf(c);
        b.argb = Opaque(c);
        b.enabled = true;
        b.inUse = active;
        table.colours.push_back(b);
    }
    return table;
}

// A picture whose pixels all differ, so a moved or missed share shows.
Image Varied(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) image.At(x, y) = MakeArgb((37 * x + 11 * y) % 256, (53 * y + 7 * x) % 256, (x * y * 13) % 256);
    }
    return image;
}

TEST(NearestPaletteColour, ActiveColoursOnlyEarlierWinsTies) {
    // Red is nearest but inactive; (10,0,0) and (0,10,0) are equally far from (5,5,0): the earlier one wins.
    const ColourTable table = TableOf({{MakeArgb(5, 5, 0), false}, {MakeArgb(10, 0, 0), true},
                                       {MakeArgb(0, 10, 0), true}, {MakeArgb(200, 200, 200), true}});
    EXPECT_EQ(NearestPaletteColour(table, 5, 5, 0), MakeArgb(10, 0, 0));
    // (4, 6, 0) differs by 6 and 6 from the first active colour but by 4 and 4 from the second, so
    // the earlier place helps only in a real tie.
    EXPECT_EQ(NearestPaletteColour(table, 4, 6, 0), MakeArgb(0, 10, 0));
    EXPECT_EQ(NearestPaletteColour(table, 255, 255, 255), MakeArgb(200, 200, 200));
    // The largest possible distance still finds a colour.
    EXPECT_EQ(NearestPaletteColour(std::vector<Argb>{MakeArgb(0, 0, 0)}, 255, 255, 255), MakeArgb(0, 0, 0));
    // No active colour: the colour itself.
    EXPECT_EQ(NearestPaletteColour(TableOf({{MakeArgb(1, 2, 3), false}}), 9, 8, 7), MakeArgb(9, 8, 7));
    // The palette keeps the table order, which the rule for ties depends on, and skips the
    // inactive first colour.
    EXPECT_EQ(ActivePalette(table), (std::vector<Argb>{MakeArgb(10, 0, 0), MakeArgb(0, 10, 0), MakeArgb(200, 200, 200)}));
}

TEST(DiffuseErrors, FloydSteinbergSharesRoundHalfEvenAndClampAtOnce) {
    // 3 x 3: only (1,1) is processed. Its error against the one palette colour (20,20,20) is (8, 80, -8).
    // Shares of 8: 3.5 -> 4, 1.5 -> 2, 2.5 -> 2, 0.5 -> 0; of -8: -4, -2, -2, 0; of 80: 35, 15, 25, 5.
    Image image(3, 3, Gray(100));
    image.At(1, 1) = MakeArgb(28, 100, 12);
    // The right neighbour gets the largest share, 7/16, and starts near both ends of the range:
    // red becomes 250 + 4 = 254, green 285 is cut to 255 and blue -2 to 0.
    image.At(2, 1) = MakeArgb(250, 250, 2);
    DiffuseErrors(image, {MakeArgb(20, 20, 20)}, DitherEngine::FloydSteinberg);
    const char* expected[3][3] = {{"100,100,100", "100,100,100", "100,100,100"},
                                  {"100,100,100", "20,20,20", "254,255,0"},   // 250+35 and 2-4 clamp at once
                                  {"102,115,98", "102,125,98", "100,105,100"}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(Rgb(image.At(x, y)), expected[y][x]) << x << "," << y;
    }
}

// Without the carried error (2,1) would be 100 and turn black like its neighbour. At 144 it is 111
// from white and 144 from black, so white proves that the match uses the updated pixel.
TEST(DiffuseErrors, FloydSteinbergCarriesErrorsToLaterPixels) {
    // 4 x 3 of gray 100 against black and white: (1,1) -> black, error 100 -> (2,1) 144, (0,2) 119, (1,2) 131,
    // (2,2) 106; (2,1) -> white, error -111 -> (3,1) -49, (1,2) -21, (2,2) -35, (3,2) -7.
    Image image(4, 3, Gray(100));
    DiffuseErrors(image, {MakeArgb(0, 0, 0), MakeArgb(255, 255, 255)}, DitherEngine::FloydSteinberg);
    // Column 3 and row 2 receive shares but are not matched themselves, so they hold grays outside
    // the palette. (1,2), for example, is 100 + 31 - 21 = 110.
    const int expected[3][4] = {{100, 100, 100, 100}, {100, 0, 255, 51}, {119, 110, 71, 93}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(image.At(x, y), Gray(expected[y][x])) << x << "," << y;
    }
}

TEST(DiffuseErrors, AtkinsonRoundsOneEighthOnceForSixNeighbours) {
    // 4 x 4: only (1,1). Error (12, 4, -12): round(1.5) = 2, round(0.5) = 0, round(-1.5) = -2.
    Image image(4, 4, Gray(100));
    image.At(1, 1) = MakeArgb(32, 24, 8);
    DiffuseErrors(image, {MakeArgb(20, 20, 20)}, DitherEngine::Atkinson);
    // Each of the six takes the same rounded eighth, so 6/8 of the error is passed on and the rest
    // is dropped. The kernel reaches two columns right and two rows down, which leaves only (1,1)
    // to process in a 4 x 4 picture.
    const std::vector<std::pair<int, int>> neighbours = {{2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {1, 3}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::string want = "100,100,100";
            if (x == 1 && y == 1) want = "20,20,20";
            for (auto [nx, ny] : neighbours) {
                if (nx == x && ny == y) want = "102,100,98";
            }
            EXPECT_EQ(Rgb(image.At(x, y)), want) << x << "," << y;
        }
    }
}

TEST(DiffuseErrors, StuckiSharesInFortySeconds) {
    // 5 x 4: only (2,1). Error (42, 21, 0): shares of 42 are the weights themselves; of 21 half of them, with
    // 0.5 -> 0 for the corner weights 1.
    Image image(5, 4, Gray(100));
    image.At(2, 1) = MakeArgb(62, 41, 20);
    DiffuseErrors(image, {MakeArgb(20, 20, 20)}, DitherEngine::Stucki);
    // Laid out like the picture, with the processed pixel at column 2 of row 1. The weights add up
    // to 42, so an error of 42 gives each neighbour exactly its weight.
    const int weights[4][5] = {{0, 0, 0, 0, 0}, {0, 0, 0, 8, 4}, {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}};
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const int w = weights[y][x];
            // Red has error 42 and gains w, green has error 21 and gains w / 2 rounded half to
            // even, and blue has no error and stays 100. For w = 1 green gains round(0.5) = 0.
            const std::string want = (x == 2 && y == 1) ? "20,20,20"
                                                        : Rgb(MakeArgb(100 + w, 100 + RoundHalfEven(w / 2.0), 100));
            EXPECT_EQ(Rgb(image.At(x, y)), want) << x << "," << y;
        }
    }
}

// The smallest pictures with a pixel to process are 3 x 3 for Floyd-Steinberg, 4 x 4 for Atkinson
// and 5 x 4 for Stucki. Each case falls one short in width, height or both, and the black palette
// would make a processed pixel stand out.
TEST(DiffuseErrors, PicturesTooSmallForTheKernelStayUnchanged) {
    const std::vector<Argb> palette = {MakeArgb(0, 0, 0)};
    struct Case { DitherEngine engine; int w, h; };
    for (Case c : {Case{DitherEngine::FloydSteinberg, 2, 2}, {DitherEngine::FloydSteinberg, 2, 5},
                   {DitherEngine::FloydSteinberg, 5, 2}, {DitherEngine::Atkinson, 3, 6},
                   {DitherEngine::Atkinson, 6, 3}, {DitherEngine::Stucki, 4, 6},
                   {DitherEngine::Stucki, 6, 3}}) {
        const Image before = Varied(c.w, c.h);
        Image image = before;
        DiffuseErrors(image, palette, c.engine);
        EXPECT_EQ(image.pixels, before.pixels) << static_cast<int>(c.engine) << " " << c.w << "x" << c.h;
    }
}

TEST(DiffuseErrors, OneColourPaletteFillsTheProcessedArea) {
    // The border an engine leaves unmatched, given by how far its kernel reaches: Stucki spreads
    // two columns to the left as well, so it starts at column 2, while the other two start at
    // column 1.
    struct Case { DitherEngine engine; int firstColumn, rightMargin, bottomMargin; };
    const Argb only = MakeArgb(90, 140, 60);
    // With a single palette colour the processed pixels must end up as exactly that colour,
    // whatever errors reached them, so the result shows the shape of the processed area.
    for (Case c : {Case{DitherEngine::FloydSteinberg, 1, 1, 1}, {DitherEngine::Atkinson, 1, 2, 2},
                   {DitherEngine::Stucki, 2, 2, 2}}) {
        const Image before = Varied(9, 7);
        Image image = before;
        testing::RecordingProgress progress;
        DiffuseErrors(image, {only}, c.engine, progress);
        // The step starts at 0 of the processed rows, then shows each processed row's y before it and pumps.
        const int rows = 7 - 1 - c.bottomMargin;
        // This has to stop the test on failure, because the loop below indexes shown by these
        // counts.
        ASSERT_EQ(progress.shown.size(), static_cast<size_t>(rows) + 1);
        EXPECT_EQ(progress.shown[0], std::make_pair(rows, 0));
        for (int calls = 0; calls < rows; ++calls) {
            EXPECT_EQ(progress.shown[calls + 1].first, rows);
            EXPECT_EQ(progress.shown[calls + 1].second, calls + 1);
        }
        EXPECT_EQ(progress.pumps, rows);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                // On the 9 x 7 picture this is columns 1 to 7 for Floyd-Steinberg, 1 to 6 for
                // Atkinson and 2 to 6 for Stucki. The other border pixels are not compared, since
                // they may have taken shares; only row 0 lies above all spreading.
                const bool processed = y >= 1 && y <= 6 - c.bottomMargin && x >= c.firstColumn && x <= 8 - c.rightMargin;
                if (processed) { EXPECT_EQ(image.At(x, y), only) << x << "," << y; }
                if (y == 0) { EXPECT_EQ(image.At(x, y), before.At(x, y)) << x; }  // row 0 gets no error
            }
        }
    }
}

TEST(ColourDither, MixBarBlendsDitheredWithUndithered) {
    const ColourTable table = TableOf({{MakeArgb(255, 255, 255), true}, {MakeArgb(33, 33, 33), true},
                                       {MakeArgb(179, 0, 6), true}, {MakeArgb(0, 87, 166), false}});
    const Image original = Varied(12, 10);
    Image dithered = original;
    DiffuseErrors(dithered, ActivePalette(table), DitherEngine::FloydSteinberg);
    // If dithering changed nothing, mixes of 0 and 100 would give the same picture and the checks
    // below would prove nothing.
    ASSERT_NE(dithered.pixels, original.pixels);

    Image full = original;
    ColourDither(full, table, DitherEngine::FloydSteinberg, 100);
    EXPECT_EQ(full.pixels, dithered.pixels);

    Image none = original;
    ColourDither(none, table, DitherEngine::FloydSteinberg, 0);
    EXPECT_EQ(none.pixels, original.pixels);

    // Mix 50: opacity round(127.5) = 128 of 255 on every pixel.
    Image half = original;
    ColourDither(half, table, DitherEngine::FloydSteinberg, 50);
    for (size_t i = 0; i < half.pixels.size(); ++i) {
        // The expected blend, rounded once per channel with halves to even. From 100 towards 0 it
        // gives 100 - 100 x 128 / 255 = 49.8, so 50.
        auto mix = [](int a, int b) { return RoundHalfEven(a + (b - a) * 128 / 255.0); };
        const Argb o = original.pixels[i], d = dithered.pixels[i];
        EXPECT_EQ(half.pixels[i], MakeArgb(mix(RedOf(o), RedOf(d)), mix(GreenOf(o), GreenOf(d)), mix(BlueOf(o), BlueOf(d))))
            << i;
    }
}

TEST(ApplyEngine, FollowsTheRadioButtons) {
    const ColourTable table = TableOf({{MakeArgb(0, 0, 0), true}, {MakeArgb(255, 255, 255), true}});
    const Image original = Varied(6, 6);
    MainControls controls;

    Image image = original;
    // False reports that no engine ran; the picture must then be untouched, and the gray case
    // below relies on that by going on with the same image.
    EXPECT_FALSE(ApplyEngine(image, controls, table));  // full colour
    EXPECT_EQ(image.pixels, original.pixels);

    controls.colourMode = ColourMode::GrayScale;
    controls.grayEngine = static_cast<GrayEngine>(0);
    EXPECT_TRUE(ApplyEngine(image, controls, table));
    for (Argb p : image.pixels) EXPECT_TRUE(RedOf(p) == GreenOf(p) && GreenOf(p) == BlueOf(p));

    controls.colourMode = ColourMode::Dithered;
    controls.ditherEngine = static_cast<DitherEngine>(2);
    // At mix 100 no original shows through, so the result can be compared directly with plain
    // diffusion.
    controls.ditherMix = 100;
    // The gray run has overwritten the image, so the dithered case needs the original again.
    image = original;
    Image expected = original;
    DiffuseErrors(expected, ActivePalette(table), DitherEngine::Stucki);
    EXPECT_TRUE(ApplyEngine(image, controls, table));
    EXPECT_EQ(image.pixels, expected.pixels);

    // The cast gets past the enum's named values; 2 above is Stucki, and 3 must raise an error
    // instead of quietly running some engine.
    controls.ditherEngine = static_cast<DitherEngine>(3);   // a value a damaged project file can hold
    EXPECT_THROW(ApplyEngine(image, controls, table), PlatformError);
}

// The caption comes from the caller, so the same code serves every language; only the colon, the
// number and the percent sign are added.
TEST(MixBarChange, LabelText) {
    EXPECT_EQ(MixBarChange("Dither mix", 100), "Dither mix: 100%");
    EXPECT_EQ(MixBarChange("Mischung", 0), "Mischung: 0%");
}

}  // namespace
}  // namespace tessarium
