#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "platform/PlatformError.h"
#include "platform/Resample.h"

namespace tessarium {
namespace {

// A picture whose red channel is the column and green channel the row, so every pixel says where it came from.
Image Coordinates(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.At(x, y) = MakeArgb(x, y, 99);
    return image;
}

Image Row(const std::vector<int>& grays) {
    Image image(static_cast<int>(grays.size()), 1);
    for (int x = 0; x < image.width; ++x) image.At(x, 0) = MakeArgb(grays[x], grays[x], grays[x]);
    return image;
}

std::vector<int> SourceColumns(const Image& image) {
    std::vector<int> columns;
    for (int x = 0; x < image.width; ++x) columns.push_back(RedOf(image.At(x, 0)));
    return columns;
}

std::vector<int> Reds(const Image& image) {
    std::vector<int> reds;
    for (Argb c : image.pixels) reds.push_back(RedOf(c));
    return reds;
}

TEST(Resample, PlainStretchAndNearestPickDifferentSourcePixels) {
    struct Case {
        int from, to;
        std::vector<int> none, nearest;
    };
    for (const Case& c : {Case{4, 3, {0, 1, 2}, {0, 2, 3}},
                          Case{2, 5, {0, 0, 0, 1, 1}, {0, 0, 1, 1, 1}},
                          Case{10, 4, {0, 2, 5, 7}, {1, 3, 6, 8}},
                          Case{3, 3, {0, 1, 2}, {0, 1, 2}}}) {
        Image source = Coordinates(c.from, 2);
        EXPECT_EQ(SourceColumns(Resample(source, c.to, 2, ResampleFilter::None)), c.none) << c.from << "->" << c.to;
        EXPECT_EQ(SourceColumns(Resample(source, c.to, 2, ResampleFilter::Nearest)), c.nearest)
            << c.from << "->" << c.to;
    }
    // Rows follow the same rule as columns.
    Image tall = Resample(Coordinates(1, 4), 1, 3, ResampleFilter::Nearest);
    EXPECT_EQ(GreenOf(tall.At(0, 0)), 0);
    EXPECT_EQ(GreenOf(tall.At(0, 1)), 2);
    EXPECT_EQ(GreenOf(tall.At(0, 2)), 3);
}

TEST(Resample, DraftAveragesBoxesWhenShrinkingAndPicksWhenGrowing) {
    // 2 x 2 blocks of a 4 x 4 picture.
    Image source(4, 4);
    const int values[16] = {0, 10, 100, 100, 20, 30, 100, 101, 7, 7, 200, 0, 7, 8, 0, 0};
    for (int i = 0; i < 16; ++i) source.pixels[i] = MakeArgb(values[i], 0, 0);
    Image half = Resample(source, 2, 2, ResampleFilter::Draft);
    EXPECT_EQ(Reds(half), (std::vector<int>{15, 100, 7, 50}));  // 100.25 -> 100, 7.25 -> 7
    // Uneven boxes: 3 -> 2 averages {0} and {1, 2}, halves rounding up.
    EXPECT_EQ(Reds(Resample(Row({40, 10, 11}), 2, 1, ResampleFilter::Draft)), (std::vector<int>{40, 11}));
    // Growing falls back to the pixel under the centre.
    EXPECT_EQ(Reds(Resample(Row({1, 2}), 5, 1, ResampleFilter::Draft)), (std::vector<int>{1, 1, 2, 2, 2}));
    // Mixed: shrink across, grow down.
    Image mixed = Resample(Row({10, 20, 30, 40}), 2, 3, ResampleFilter::Draft);
    EXPECT_EQ(Reds(mixed), (std::vector<int>{15, 35, 15, 35, 15, 35}));
}

TEST(Resample, LinearInterpolatesBetweenPixelCentres) {
    EXPECT_EQ(Reds(Resample(Row({0, 255}), 4, 1, ResampleFilter::Linear)), (std::vector<int>{0, 64, 191, 255}));
    EXPECT_EQ(Reds(Resample(Row({0, 100, 200, 50}), 2, 1, ResampleFilter::Linear)), (std::vector<int>{50, 125}));
    // In two dimensions the centre of a 2 x 2 picture doubled is a quarter of each corner away.
    Image square(2, 2);
    square.pixels = {MakeArgb(0, 0, 0), MakeArgb(160, 0, 0), MakeArgb(0, 80, 0), MakeArgb(160, 80, 0)};
    Image big = Resample(square, 4, 4, ResampleFilter::Linear);
    EXPECT_EQ(big.At(1, 1), MakeArgb(40, 20, 0));
    EXPECT_EQ(big.At(2, 2), MakeArgb(120, 60, 0));
    EXPECT_EQ(big.At(0, 3), MakeArgb(0, 80, 0));
}

TEST(Resample, SameSizeIsACopyForEveryFilter) {
    Image source = Coordinates(7, 5);
    for (ResampleFilter f : {ResampleFilter::None, ResampleFilter::Nearest, ResampleFilter::Draft,
                             ResampleFilter::Linear}) {
        Image copy = Resample(source, 7, 5, f);
        EXPECT_EQ(copy.pixels, source.pixels) << static_cast<int>(f);
    }
}

TEST(Resample, EmptySourceOrTargetIsAnError) {
    EXPECT_THROW(Resample(Image(), 4, 4, ResampleFilter::Nearest), PlatformError);
    EXPECT_THROW(Resample(Coordinates(3, 3), 0, 4, ResampleFilter::Draft), PlatformError);
    EXPECT_THROW(Resample(Coordinates(3, 3), 4, -1, ResampleFilter::Linear), PlatformError);
}

TEST(Rotate, QuarterTurnsMoveEveryPixelAsDocumented) {
    Image source = Coordinates(3, 2);
    Image cw = RotateClockwise(source);
    ASSERT_EQ(cw.width, 2);
    ASSERT_EQ(cw.height, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(cw.At(x, y), source.At(y, 2 - 1 - x));
    // The top-left of the original lands top-right.
    EXPECT_EQ(cw.At(1, 0), source.At(0, 0));
    Image ccw = RotateCounterClockwise(source);
    EXPECT_EQ(ccw.At(0, 0), source.At(2, 0));
    EXPECT_EQ(ccw.At(0, 2), source.At(0, 0));
    EXPECT_EQ(RotateCounterClockwise(cw).pixels, source.pixels);
    Image four = RotateClockwise(RotateClockwise(RotateClockwise(cw)));
    EXPECT_EQ(four.width, 3);
    EXPECT_EQ(four.pixels, source.pixels);
}

TEST(Crop, KeepsTheHalfOpenRectangleClippedToThePicture) {
    Image source = Coordinates(6, 5);
    Image part = Crop(source, 1, 2, 4, 5);
    ASSERT_EQ(part.width, 3);
    ASSERT_EQ(part.height, 3);
    EXPECT_EQ(part.At(0, 0), source.At(1, 2));
    EXPECT_EQ(part.At(2, 2), source.At(3, 4));
    Image clipped = Crop(source, -3, -3, 100, 2);
    EXPECT_EQ(clipped.width, 6);
    EXPECT_EQ(clipped.height, 2);
    EXPECT_EQ(clipped.At(5, 1), source.At(5, 1));
    EXPECT_TRUE(Crop(source, 4, 0, 4, 5).Empty());
    EXPECT_TRUE(Crop(source, 10, 10, 20, 20).Empty());
}

// Halving averages each 2 x 2 block, rounded, channel by channel (alpha too); at an odd edge only the pixels
// there are count, each once.
TEST(Halve, AveragesBlocksAndTheOddEdgesPixelsOnce) {
    Image source(3, 3);
    source.pixels = {MakeArgb(0, 0, 0, 255),   MakeArgb(10, 1, 0, 255),  MakeArgb(100, 0, 0, 255),
                     MakeArgb(20, 2, 3, 255),  MakeArgb(31, 0, 0, 0),    MakeArgb(200, 0, 0, 255),
                     MakeArgb(7, 0, 0, 255),   MakeArgb(9, 0, 255, 255), MakeArgb(50, 60, 70, 80)};
    const Image half = Halve(source);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 2);
    // (0 + 10 + 20 + 31) / 4 = 15.25; (0 + 1 + 2 + 0) / 4 = 0.75; 3 / 4; alpha 765 / 4 = 191.25.
    EXPECT_EQ(half.At(0, 0), MakeArgb(15, 1, 1, 191));
    EXPECT_EQ(half.At(1, 0), MakeArgb(150, 0, 0, 255));   // the right column: 100 and 200
    EXPECT_EQ(half.At(0, 1), MakeArgb(8, 0, 128, 255));   // the bottom row: (7 + 9) / 2, 255 / 2 = 127.5
    EXPECT_EQ(half.At(1, 1), source.At(2, 2));            // the corner alone
    EXPECT_TRUE(Halve(Image()).Empty());
    EXPECT_EQ(Halve(Image(1, 1, MakeArgb(1, 2, 3))).At(0, 0), MakeArgb(1, 2, 3));
}

// Shrinking by area: at one half it is the 2 x 2 average; any part equals that part of the whole, so parts
// painted apart join without seams.
TEST(ShrinkPart, AveragesAreasAndPartsJoinTheWhole) {
    Image source(37, 23);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) source.At(x, y) = MakeArgb((x * 37) % 256, (y * 53) % 256, (x * y) % 256);
    Image even = Crop(source, 0, 0, 36, 22);
    EXPECT_EQ(ShrinkPart(even, 0.5, 0.5, 0, 0, 18, 11).pixels, Halve(even).pixels);

    for (double scale : {0.7, 0.55, 0.93}) {
        const int w = static_cast<int>(std::ceil(source.width * scale)), h = static_cast<int>(std::ceil(source.height * scale));
        const Image whole = ShrinkPart(source, scale, scale, 0, 0, w, h);
        const Image part = ShrinkPart(source, scale, scale, 5, 3, 9, 7);
        for (int y = 0; y < part.height; ++y)
            for (int x = 0; x < part.width; ++x) ASSERT_EQ(part.At(x, y), whole.At(x + 5, y + 3)) << scale;
    }
    // Beyond the picture the part is white.
    EXPECT_EQ(ShrinkPart(source, 0.5, 0.5, 30, 0, 2, 1).At(0, 0), MakeArgb(255, 255, 255));
}

}  // namespace
}  // namespace tessarium
