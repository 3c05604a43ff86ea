// The engines on a real photograph with the eight colours of the built-in table. Set TESSARIUM_DUMP_DIR to a
// folder to get the results as PNG files for a look.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/DitherEngines.h"
#include "engine/GrayEngines.h"
#include "platform/ImageIO.h"

namespace tessarium {
namespace {

// TESSARIUM_TEST_DIR has to be a string literal, because the compiler joins it to the path that
// follows.
const char* kPhoto = TESSARIUM_TEST_DIR "/data/photos/rocket_portrait.jpg";

ColourTable BuiltInEight() {
    ColourTable table;
    const Argb colours[] = {MakeArgb(255, 255, 255), MakeArgb(33, 33, 33),   MakeArgb(179, 0, 6),
                            MakeArgb(255, 126, 20),  MakeArgb(247, 209, 23), MakeArgb(0, 100, 46),
                            MakeArgb(0, 87, 166),    MakeArgb(165, 73, 156)};
    for (Argb c : colours) {
        BrickColour b;
        b.red = RedOf(c);
        b.green = GreenOf(c);
        b.blue = BlueOf(c);
        b.argb = c;
        // Both flags are set on all eight colours, so none is switched off for the palette or the
        // dithers.
        b.enabled = b.inUse = true;
        table.colours.push_back(b);
    }
    return table;
}

// Without the environment variable nothing is written, so an ordinary run leaves no files behind.
void Dump(const Image& image, const std::string& name) {
    if (const char* dir = std::getenv("TESSARIUM_DUMP_DIR")) WritePngFile(image, std::string(dir) + "/" + name);
}

// Mean absolute per-channel difference of the 8 x 8 block averages of two pictures: how far apart they look
// from a distance, which is what error diffusion tries to keep small.
double BlockError(const Image& a, const Image& b) {
    double total = 0;
    int blocks = 0;
    // Only whole blocks count. At a width of 241 there are 30 blocks per row and column 240 is
    // ignored. Picture b must be at least as large as a, and a must hold at least one block, or
    // the final division is 0 / 0.
    for (int by = 0; by + 8 <= a.height; by += 8) {
        for (int bx = 0; bx + 8 <= a.width; bx += 8) {
            double d[3] = {0, 0, 0};
            for (int y = by; y < by + 8; ++y) {
                for (int x = bx; x < bx + 8; ++x) {
                    // The differences keep their sign, so errors of +40 and -40 inside one block
                    // cancel out. Taking absolute values here would penalise the very pixel noise
                    // that dithering relies on.
                    d[0] += RedOf(a.At(x, y)) - RedOf(b.At(x, y));
                    d[1] += GreenOf(a.At(x, y)) - GreenOf(b.At(x, y));
                    d[2] += BlueOf(a.At(x, y)) - BlueOf(b.At(x, y));
                }
            }
            // The divisor is 64 pixels times 3 channels: a block that is off by 10 in red alone
            // adds 640 / 192 = 3.33.
            total += (std::abs(d[0]) + std::abs(d[1]) + std::abs(d[2])) / (64.0 * 3);
            ++blocks;
        }
    }
    return total / blocks;
}

TEST(DitherPhoto, ErrorDiffusionKeepsThePhotoCloserThanPlainMatching) {
    const Image photo = ReadImageFile(kPhoto);
    ASSERT_EQ(photo.width, 241);
    const ColourTable table = BuiltInEight();
    const std::vector<Argb> palette = ActivePalette(table);
    const std::set<Argb> allowed(palette.begin(), palette.end());

    Image plain = photo;
    // Each pixel is matched by itself and its error is dropped, which gives the baseline that the
    // dithers have to beat.
    for (Argb& p : plain.pixels) p = NearestPaletteColour(palette, RedOf(p), GreenOf(p), BlueOf(p));
    const double plainError = BlockError(plain, photo);
    Dump(plain, "dither_plain.png");

    // firstColumn and margin describe the frame that the palette check below leaves out for each
    // engine.
    struct Case { DitherEngine engine; const char* name; int firstColumn, margin; };
    for (Case c : {Case{DitherEngine::FloydSteinberg, "floyd", 1, 1}, {DitherEngine::Atkinson, "atkinson", 1, 2},
                   {DitherEngine::Stucki, "stucki", 2, 2}}) {
        Image dithered = photo;
        ColourDither(dithered, table, c.engine, 100);
        Dump(dithered, std::string("dither_") + c.name + ".png");
        // Row 0 and the last margin rows are skipped. For Stucki the columns checked at width 241
        // are 2 to 238. The frame still counts in BlockError.
        for (int y = 1; y < photo.height - c.margin; ++y) {
            for (int x = c.firstColumn; x < photo.width - c.margin; ++x) {
                ASSERT_TRUE(allowed.count(dithered.At(x, y))) << c.name << " " << x << "," << y;
            }
        }
        const double error = BlockError(dithered, photo);
        // The dithered error must be more than a quarter below the plain one, not just smaller.
        EXPECT_LT(error, 0.75 * plainError) << c.name << ": " << error << " vs plain " << plainError;

        // The run at strength 50 has no expectation on its pixels; it only supplies a picture for
        // the dump.
        Image half = photo;
        ColourDither(half, table, c.engine, 50);
        Dump(half, std::string("dither_") + c.name + "_mix50.png");
    }
}

TEST(DitherPhoto, GrayEnginesGiveGrayOrBlackAndWhite) {
    const Image photo = ReadImageFile(kPhoto);
    Image gray = photo;
    ConvertToGray(gray);
    long long graySum = 0;
    // Red alone is enough, since a gray pixel has three equal channels.
    for (Argb p : gray.pixels) graySum += RedOf(p);
    const double grayMean = static_cast<double>(graySum) / gray.pixels.size();
    Dump(gray, "gray_0.png");
    // Index 0 is plain gray, already handled above, so the black and white checks start at 1.
    for (int engine = 1; engine < kGrayEngineCount; ++engine) {
        Image bw = photo;
        ApplyGrayEngine(bw, static_cast<GrayEngine>(engine));
        Dump(bw, "gray_" + std::to_string(engine) + ".png");
        long long white = 0;
        for (Argb p : bw.pixels) {
            ASSERT_TRUE(p == MakeArgb(0, 0, 0) || p == MakeArgb(255, 255, 255)) << engine;
            if (p == MakeArgb(255, 255, 255)) ++white;
        }
        const double whiteShare = static_cast<double>(white) / bw.pixels.size();
        // These wide bounds catch an engine that turns the photo almost entirely black or white.
        EXPECT_GT(whiteShare, 0.02) << engine;
        EXPECT_LT(whiteShare, 0.98) << engine;
        // The dithers keep the average brightness.
        if (engine >= 3) { EXPECT_NEAR(whiteShare * 255, grayMean, 6.0) << engine; }
    }
}

}  // namespace
}  // namespace tessarium
