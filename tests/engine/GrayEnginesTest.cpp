#include <gtest/gtest.h>

#include <vector>

#include "engine/GrayEngines.h"
#include "platform/PlatformError.h"

namespace tessarium {
namespace {

Argb Gray(int v) { return MakeArgb(v, v, v); }

// A one-row picture of the given gray levels.
Image Row(const std::vector<int>& levels) {
    Image image(static_cast<int>(levels.size()), 1);
    for (size_t i = 0; i < levels.size(); ++i) image.pixels[i] = Gray(levels[i]);
    return image;
}

std::vector<int> Levels(const Image& image) {
    std::vector<int> out;
    for (Argb p : image.pixels) {
        EXPECT_EQ(RedOf(p), GreenOf(p));
        EXPECT_EQ(RedOf(p), BlueOf(p));
        out.push_back(RedOf(p));
    }
    return out;
}

TEST(GrayLevel, Rec601RoundedHalfToEven) {
    EXPECT_EQ(GrayLevel(MakeArgb(255, 0, 0)), 76);   // 76.245
    EXPECT_EQ(GrayLevel(MakeArgb(0, 255, 0)), 150);  // 149.685
    EXPECT_EQ(GrayLevel(MakeArgb(0, 0, 255)), 29);   // 29.07
    EXPECT_EQ(GrayLevel(MakeArgb(1, 123, 0)), 72);   // 72.5 -> 72
    EXPECT_EQ(GrayLevel(MakeArgb(9, 107, 0)), 66);   // 65.5 -> 66
    for (int v = 0; v < 256; ++v) EXPECT_EQ(GrayLevel(Gray(v)), v);
}

TEST(ConvertToGray, WritesLumaAndKeepsAlpha) {
    Image image(2, 1);
    image.pixels = {MakeArgb(255, 0, 0, 17), MakeArgb(0, 255, 0)};
    ConvertToGray(image);
    EXPECT_EQ(image.pixels[0], MakeArgb(76, 76, 76, 17));
    EXPECT_EQ(image.pixels[1], Gray(150));
}

TEST(ConvertToBWThreshold, MeanAndMaximumEntropyThresholds) {
    // Levels 10, 100, 110, 250: mean 117.5 -> 118; Kapur: t = 100 splits {10, 100} | {110, 250}, entropy
    // ln 2 + ln 2, more than t = 10 or t = 110 (ln 3 + 0).
    const Image picture = Row({10, 100, 110, 250});
    EXPECT_EQ(MeanGrayThreshold(picture), 118);
    EXPECT_EQ(MaxEntropyThreshold(picture), 100);

    Image mean = picture;
    ConvertToBWThreshold(mean, -1);
    EXPECT_EQ(Levels(mean), (std::vector<int>{0, 0, 0, 255}));
    Image entropy = picture;
    ConvertToBWThreshold(entropy, -2);
    EXPECT_EQ(Levels(entropy), (std::vector<int>{0, 0, 255, 255}));
    Image fixed = picture;
    ConvertToBWThreshold(fixed, 10);
    EXPECT_EQ(Levels(fixed), (std::vector<int>{0, 255, 255, 255}));

    // A level equal to the mean stays black: white means above the threshold.
    Image atMean = Row({0, 100, 200});
    ConvertToBWThreshold(atMean, -1);
    EXPECT_EQ(Levels(atMean), (std::vector<int>{0, 0, 255}));
}

TEST(ConvertToBWThreshold, SingleLevelPicturesFollowMidGrey) {
    for (int threshold : {-1, -2}) {
        for (auto [level, out] : {std::pair{255, 255}, {128, 255}, {127, 0}, {0, 0}}) {
            Image image = Row({level, level, level});
            ConvertToBWThreshold(image, threshold);
            EXPECT_EQ(Levels(image), (std::vector<int>{out, out, out})) << threshold << " " << level;
        }
    }
    EXPECT_EQ(MaxEntropyThreshold(Row({77, 77})), -1);
}

TEST(ConvertToBWOrdered, BayerPatternIsNestedAndHasTheRightCoverage) {
    // Over one 8 x 8 tile, level L turns exactly the cells with 4M + 1 < L white, and every cell that is white
    // at L is white at L + 1 (so the matrix holds each of 0..63 once).
    std::vector<int> previous(64, 0);
    for (int level = 0; level < 256; ++level) {
        Image image(8, 8, Gray(level));
        ConvertToBWOrdered(image);
        const std::vector<int> now = Levels(image);
        int white = 0;
        for (int i = 0; i < 64; ++i) {
            if (now[i] == 255) ++white;
            EXPECT_TRUE(now[i] == 0 || now[i] == 255);
            EXPECT_GE(now[i], previous[i]) << "level " << level << " cell " << i;
        }
        int expected = 0;
        for (int m = 0; m < 64; ++m) expected += (4 * m + 1 < level) ? 1 : 0;
        EXPECT_EQ(white, expected) << level;
        previous = now;
    }
    // The pattern repeats every 8 pixels and starts at the top-left: level 2 lights only M = 0 cells.
    Image big(16, 9, Gray(2));
    ConvertToBWOrdered(big);
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_EQ(RedOf(big.At(x, y)), (x % 8 == 0 && y % 8 == 0) ? 255 : 0) << x << "," << y;
        }
    }
}

TEST(ConvertToBWFloydSteinberg, HandComputedAndAverageKept) {
    // 100 -> black, error 100: right +43.75, down +31.25, down-right +6.25.
    // 243.75 -> white, error -11.25: down-left -2.11, down -3.52.  79.14 -> black, error 79.14: right +34.62.
    // 37.36 -> black.
    Image small(2, 2);
    small.pixels = {Gray(100), Gray(200), Gray(50), Gray(0)};
    ConvertToBW_FloydSteinberg(small);
    EXPECT_EQ(Levels(small), (std::vector<int>{0, 255, 0, 0}));

    for (int level : {32, 64, 128, 200}) {
        Image flat(64, 64, Gray(level));
        ConvertToBW_FloydSteinberg(flat);
        long long sum = 0;
        for (int v : Levels(flat)) sum += v;
        EXPECT_NEAR(static_cast<double>(sum) / (64 * 64), level, 3.0) << level;
    }
}

TEST(ApplyGrayEngine, DispatchesByIndexAndRejectsUnknownIndices) {
    const Image picture = Row({10, 100, 110, 250});
    const std::vector<std::vector<int>> expected = {
        {10, 100, 110, 250}, {0, 0, 0, 255}, {0, 0, 255, 255}};
    for (int engine = 0; engine < 3; ++engine) {
        Image image = picture;
        ApplyGrayEngine(image, static_cast<GrayEngine>(engine));
        EXPECT_EQ(Levels(image), expected[engine]) << engine;
    }
    Image image = picture;
    EXPECT_THROW(ApplyGrayEngine(image, static_cast<GrayEngine>(5)), PlatformError);
    EXPECT_THROW(ApplyGrayEngine(image, static_cast<GrayEngine>(-1)), PlatformError);
}

}  // namespace
}  // namespace tessarium
