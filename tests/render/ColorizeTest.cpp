#include <gtest/gtest.h>

#include <string>

#include "platform/ImageIO.h"
#include "render/Colorize.h"

namespace tessarium {
namespace {

TEST(ColorizeArguments, FollowTheIntegerScalesAndTheOrderOfTheTests) {
    struct Case {
        const char* what;
        int r, g, b;
        int hue, saturation;
        double luminosity;
    };
    const Case cases[] = {
        {"grey: no saturation, so no hue", 128, 128, 128, 0, 0, 0.50},
        {"black: V = 0 gives saturation 0", 0, 0, 0, 0, 0, 0.0},
        {"white", 255, 255, 255, 0, 0, 0.99},
        {"pure red", 255, 0, 0, 0, 99, 0.99},
        {"pure green", 0, 255, 0, 120, 99, 0.99},
        {"pure blue", 0, 0, 255, 240, 99, 0.99},
        // Red largest with blue above green: (0 - 4) x 60 / 99 = -2 (toward zero), + 360.
        {"negative hue wraps", 255, 0, 10, 358, 99, 0.99},
        // BrickLink Red 179,0,6 scales to 69,0,2: (0 - 2) x 60 / 69 = -1, + 360.
        {"dark red wraps by one degree", 179, 0, 6, 359, 99, 0.69},
        // 78,39,19: saturation 59 x 99 / 78 = 74.9 -> 74, hue 20 x 60 / 59 = 20.3 -> 20.
        {"integer divisions truncate", 200, 100, 50, 20, 74, 0.78},
        // Red and green tie for the largest (both formulas agree at a tie).
        {"yellow", 255, 255, 0, 60, 99, 0.99},
        // Green largest: (B - R) x 60 / (V - m) + 120 with 0,99,40 -> 40 x 60 / 99 + 120 = 144.
        {"green largest", 0, 255, 103, 144, 99, 0.99},
        // Blue largest: (R - G) x 60 / (V - m) + 240 with 20,0,99 -> 20 x 60 / 99 + 240 = 252.
        {"blue largest", 52, 0, 255, 252, 99, 0.99},
    };
    for (const Case& c : cases) {
        const ColorizeArguments tint = ColorizeArgumentsFor(c.r, c.g, c.b);
        EXPECT_EQ(tint.hue, c.hue) << c.what;
        EXPECT_EQ(tint.saturation, c.saturation) << c.what;
        EXPECT_DOUBLE_EQ(tint.luminosity, c.luminosity) << c.what;
    }
}

TEST(Colorize, KeepsShadingAndAlphaAndGivesTheColourOnAFullyLitPixel) {
    Image picture(4, 1);
    picture.At(0, 0) = MakeArgb(255, 255, 255, 255);   // fully lit
    picture.At(1, 0) = MakeArgb(128, 128, 128, 255);   // half lit
    picture.At(2, 0) = MakeArgb(255, 255, 255, 90);    // fully lit, partly see-through
    picture.At(3, 0) = MakeArgb(0, 0, 0, 0);           // nothing
    Image red = picture;
    Colorize(red, ColorizeArgumentsFor(255, 0, 0));
    EXPECT_EQ(red.At(0, 0), MakeArgb(252, 0, 0, 255));    // 0.99 x 255
    EXPECT_EQ(red.At(1, 0), MakeArgb(127, 0, 0, 255));    // 128 / 255 x 0.99 x 255 = 126.7
    EXPECT_EQ(red.At(2, 0), MakeArgb(252, 0, 0, 90));
    EXPECT_EQ(AlphaOf(red.At(3, 0)), 0);

    // A colour comes back within the 0..99 scales' precision from a white pixel.
    struct Sample {
        int r, g, b;
    };
    for (const Sample s : {Sample{179, 0, 6}, Sample{0, 87, 166}, Sample{247, 209, 23}, Sample{33, 33, 33},
                           Sample{165, 73, 156}, Sample{255, 126, 20}}) {
        Image white(1, 1, MakeArgb(255, 255, 255));
        Colorize(white, ColorizeArgumentsFor(s.r, s.g, s.b));
        EXPECT_NEAR(RedOf(white.At(0, 0)), s.r, 8) << s.r << "," << s.g << "," << s.b;
        EXPECT_NEAR(GreenOf(white.At(0, 0)), s.g, 8) << s.r << "," << s.g << "," << s.b;
        EXPECT_NEAR(BlueOf(white.At(0, 0)), s.b, 8) << s.r << "," << s.g << "," << s.b;
    }

    // Grey keeps grey: no hue leaks in.
    Image grey(1, 1, MakeArgb(200, 200, 200));
    Colorize(grey, ColorizeArgumentsFor(128, 128, 128));
    EXPECT_EQ(grey.At(0, 0), MakeArgb(100, 100, 100));
}

TEST(MergeOver, MixesByTheLayersAlpha) {
    Image base(3, 1, MakeArgb(0, 0, 200));
    Image layer(3, 1);
    layer.At(0, 0) = MakeArgb(255, 0, 0, 0);      // transparent: the base shows
    layer.At(1, 0) = MakeArgb(255, 0, 0, 255);    // opaque: the layer covers
    layer.At(2, 0) = MakeArgb(255, 0, 0, 128);    // half: (255 x 128 + 127) / 255 = 128, (200 x 127 + 127) / 255
    MergeOver(base, layer);
    EXPECT_EQ(base.At(0, 0), MakeArgb(0, 0, 200));
    EXPECT_EQ(base.At(1, 0), MakeArgb(255, 0, 0));
    EXPECT_EQ(base.At(2, 0), MakeArgb(128, 0, 100));
}

TEST(MasterPictures, ShipOneLibraryUnitWithTheirTransparency) {
    const std::string folder = std::string(TESSARIUM_BIN_DIR) + "/Images/";
    const Image square = ReadPngWithAlpha(folder + "Master_Square.png");
    const Image solid = ReadPngWithAlpha(folder + "Master_Round_Solid.png");
    const Image clear = ReadPngWithAlpha(folder + "Master_Round_Transparent.png");
    for (const Image* master : {&square, &solid, &clear}) {
        EXPECT_GE(master->width, 60);
        EXPECT_LT(master->width, 120);
        EXPECT_EQ(master->width, master->height);
    }
    // The square covers its whole cell; the round plates leave the corners open and are solid or see-through
    // in the middle of the plate.
    for (Argb p : square.pixels) EXPECT_EQ(AlphaOf(p), 255);
    EXPECT_EQ(AlphaOf(solid.At(0, 0)), 0);
    EXPECT_EQ(AlphaOf(clear.At(0, 0)), 0);
    const int c = solid.width / 2;
    EXPECT_EQ(AlphaOf(solid.At(c, c)), 255);
    EXPECT_GT(AlphaOf(clear.At(c + 2, c + 2)), 0);
    EXPECT_LT(AlphaOf(clear.At(c + 2, c + 2)), 255);
    // Lit from the top left: the top-left edge of the square is brighter than its bottom-right edge.
    EXPECT_GT(RedOf(square.At(2, square.height / 2)), RedOf(square.At(square.width - 3, square.height / 2)));
}

TEST(ReadPngWithAlpha, RefusesAPictureThatIsNotPng) {
    EXPECT_ANY_THROW(ReadPngWithAlpha(std::string(TESSARIUM_SOURCE_DIR) + "/data/Images/SOURCES.md"));
}

}  // namespace
}  // namespace tessarium
