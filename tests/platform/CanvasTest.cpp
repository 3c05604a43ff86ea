#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>

#include "platform/Canvas.h"

namespace tessarium {
namespace {

using Points = std::set<std::pair<int, int>>;

const Argb kWhite = MakeArgb(255, 255, 255);
const Argb kRed = MakeArgb(255, 0, 0);
const Argb kBlue = MakeArgb(0, 0, 255);

Points PixelsOf(const Image& image, Argb colour) {
    Points points;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (image.At(x, y) == colour) points.insert({x, y});
        }
    }
    return points;
}

// The textbook integer Bresenham loop for any octant, drawn from the start point up to, but not including,
// the end point. The canvas computes its lines in closed form; both must give the same pixels.
Points ReferenceLine(int x1, int y1, int x2, int y2, int width, int height) {
    Points points;
    int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int sx = x2 < x1 ? -1 : 1, sy = y2 < y1 ? -1 : 1;
    bool steep = dy > dx;
    int major = steep ? dy : dx, minor = steep ? dx : dy;
    int error = 2 * minor - major;
    int x = x1, y = y1;
    for (int i = 0; i < major; ++i) {
        if (x >= 0 && y >= 0 && x < width && y < height) points.insert({x, y});
        if (error > 0) {
            if (steep) x += sx; else y += sy;
            error -= 2 * major;
        }
        error += 2 * minor;
        if (steep) y += sy; else x += sx;
    }
    return points;
}

TEST(Canvas, FilledRectangleLeavesOutItsRightAndBottomEdge) {
    // 20 pixels per stud: a brick of 4 x 2 studs at stud (3, 5).
    Image image(200, 200, kWhite);
    FillRect(image, 60, 100, 140, 140, kRed);
    Points red = PixelsOf(image, kRed);
    EXPECT_EQ(red.size(), 80u * 40u);
    EXPECT_EQ(*red.begin(), std::make_pair(60, 100));
    EXPECT_EQ(*red.rbegin(), std::make_pair(139, 139));
    EXPECT_EQ(image.At(140, 120), kWhite);
    EXPECT_EQ(image.At(100, 140), kWhite);
    EXPECT_EQ(image.At(59, 120), kWhite);
    EXPECT_EQ(image.At(100, 99), kWhite);
}

TEST(Canvas, FilledRectangleIsClippedAndEmptyWhenInverted) {
    Image image(10, 10, kWhite);
    FillRect(image, -5, -5, 3, 2, kRed);
    EXPECT_EQ(PixelsOf(image, kRed).size(), 6u);
    FillRect(image, 8, 8, 100, 100, kBlue);
    EXPECT_EQ(PixelsOf(image, kBlue).size(), 4u);
    Image untouched(10, 10, kWhite);
    FillRect(untouched, 5, 5, 5, 8, kRed);
    FillRect(untouched, 7, 5, 4, 8, kRed);
    FillRect(untouched, 20, 20, 30, 30, kRed);
    EXPECT_TRUE(PixelsOf(untouched, kRed).empty());
}

TEST(Canvas, PolylineLeavesOutOnlyTheLastPoint) {
    // The light bevel of the brick above: up the left side, then along the top.
    Image image(200, 200, kWhite);
    DrawPolyline(image, {{60, 138}, {60, 100}, {140, 100}}, kRed);
    Points expected;
    for (int y = 100; y <= 138; ++y) expected.insert({60, y});
    for (int x = 60; x <= 139; ++x) expected.insert({x, 100});
    EXPECT_EQ(PixelsOf(image, kRed), expected);
}

TEST(Canvas, LinesMatchTheClassicBresenhamLoopWithoutTheirEndPoint) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> coordinate(-8, 40);
    for (int n = 0; n < 2000; ++n) {
        int x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random), y2 = coordinate(random);
        Image image(32, 24, kWhite);
        DrawLine(image, x1, y1, x2, y2, kRed);
        ASSERT_EQ(PixelsOf(image, kRed), ReferenceLine(x1, y1, x2, y2, 32, 24))
            << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
    }
    // Ties stay on the start's side: (0,0)-(4,2) steps down after the second pixel.
    Image image(8, 8, kWhite);
    DrawLine(image, 0, 0, 4, 2, kRed);
    EXPECT_EQ(PixelsOf(image, kRed), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    // A line to its own start paints nothing.
    Image dot(8, 8, kWhite);
    DrawLine(dot, 3, 3, 3, 3, kRed);
    DrawLine(dot, 3, 3, 3, 3, kRed, 2);
    EXPECT_TRUE(PixelsOf(dot, kRed).empty());
}

TEST(Canvas, PenOfWidthTwoAddsThePixelsRightAndBelow) {
    struct Case {
        int x1, y1, x2, y2;
    };
    for (Case c : {Case{2, 2, 7, 2}, {7, 2, 2, 2}, {3, 1, 3, 6}, {1, 1, 6, 4}, {-1, -1, 4, 8}, {10, 11, 13, 1}}) {
        Image image(12, 12, kWhite);
        DrawLine(image, c.x1, c.y1, c.x2, c.y2, kRed, 2);
        // Every pixel of the 1-pixel path (taken unclipped) grows into its 2 x 2 block.
        Points expected;
        for (auto [x, y] : ReferenceLine(c.x1, c.y1, c.x2, c.y2, 1000, 1000)) {
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    if (x + dx < 12 && y + dy < 12) expected.insert({x + dx, y + dy});
        }
        if (c.x1 < 0) {  // the reference clips negative coordinates away, so add the block of (-1, -1)
            expected.insert({0, 0});
        }
        EXPECT_EQ(PixelsOf(image, kRed), expected) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    }
    // The horizontal case spelled out: x = 2..6 (end point 7 left out) plus one to the right, rows 2 and 3.
    Image image(12, 12, kWhite);
    DrawLine(image, 2, 2, 7, 2, kRed, 2);
    Points expected;
    for (int x = 2; x <= 7; ++x) expected.insert({x, 2}), expected.insert({x, 3});
    EXPECT_EQ(PixelsOf(image, kRed), expected);
}

TEST(Canvas, FarAwayCoordinatesAreClippedWithoutOverflow) {
    Image image(10, 6, kWhite);
    DrawLine(image, INT_MIN, 3, INT_MAX, 3, kRed);
    EXPECT_EQ(PixelsOf(image, kRed).size(), 10u);
    DrawLine(image, 4, INT_MAX, 4, INT_MIN, kBlue, 2);
    EXPECT_EQ(PixelsOf(image, kBlue).size(), 12u);
    FillRect(image, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kWhite);
    EXPECT_EQ(PixelsOf(image, kWhite).size(), 60u);
    FillEllipse(image, INT_MIN, INT_MIN, INT_MAX, INT_MAX, kRed, kBlue);
    EXPECT_EQ(PixelsOf(image, kRed).size(), 60u);
    Image big(3, 3, kBlue);
    DrawImage(image, big, INT_MAX - 1, INT_MIN);
    EXPECT_TRUE(PixelsOf(image, kBlue).empty());
}

TEST(Canvas, FilledEllipseHasAOnePixelOutlineInsideItsBox) {
    // The dots of the colour charts: a 6 x 6 box.
    Image image(10, 10, kWhite);
    FillEllipse(image, 2, 2, 8, 8, kRed, kBlue);
    Points fill = PixelsOf(image, kRed), outline = PixelsOf(image, kBlue);
    // Inside: the 6 x 6 box without its four corner pixels; its inner 4 x 4 block is the fill.
    Points inner;
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x) inner.insert({x, y});
    EXPECT_EQ(fill, inner);
    // Nothing outside the box, right and bottom edge excluded; the box's corners stay empty.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            bool inBox = x >= 2 && x < 8 && y >= 2 && y < 8;
            if (!inBox) { EXPECT_EQ(image.At(x, y), kWhite) << x << "," << y; }
        }
    }
    EXPECT_EQ(image.At(2, 2), kWhite);
    EXPECT_EQ(image.At(7, 7), kWhite);
    // Symmetric in both axes, touches all four sides, and the outline closes the fill off from the outside.
    for (int y = 2; y < 8; ++y) {
        for (int x = 2; x < 8; ++x) {
            EXPECT_EQ(image.At(x, y), image.At(9 - x, y));
            EXPECT_EQ(image.At(x, y), image.At(x, 9 - y));
            if (image.At(x, y) == kRed) {
                for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                    EXPECT_NE(image.At(nx, ny), kWhite) << nx << "," << ny;
                }
            }
        }
    }
    EXPECT_EQ(image.At(4, 2), kBlue);
    EXPECT_EQ(image.At(2, 4), kBlue);
    EXPECT_EQ(image.At(4, 7), kBlue);
    EXPECT_EQ(image.At(7, 4), kBlue);
    EXPECT_EQ(fill.size(), 16u);
    EXPECT_EQ(outline.size(), 16u);
    // Degenerate boxes paint nothing.
    Image empty(10, 10, kWhite);
    FillEllipse(empty, 5, 5, 5, 9, kRed, kBlue);
    FillEllipse(empty, 5, 5, 2, 2, kRed, kBlue);
    EXPECT_EQ(PixelsOf(empty, kWhite).size(), 100u);
}

TEST(Canvas, DrawImageCopiesAClippedBlock) {
    Image source(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) source.At(x, y) = MakeArgb(x, y, 7);
    Image target(4, 4, kWhite);
    DrawImage(target, source, -1, 3);
    EXPECT_EQ(target.At(0, 3), MakeArgb(1, 0, 7));
    EXPECT_EQ(target.At(1, 3), MakeArgb(2, 0, 7));
    EXPECT_EQ(PixelsOf(target, kWhite).size(), 14u);
    DrawImage(target, source, 2, 0);
    EXPECT_EQ(target.At(2, 0), MakeArgb(0, 0, 7));
    EXPECT_EQ(target.At(3, 1), MakeArgb(1, 1, 7));
    EXPECT_EQ(PixelsOf(target, kWhite).size(), 10u);
}

}  // namespace
}  // namespace tessarium
