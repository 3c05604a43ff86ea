#include <gtest/gtest.h>

#include "render/ColourCharts.h"
#include "engine/MosaicSize.h"
#include "render/RenderFixtures.h"

namespace tessarium {
namespace {

using testing::MakeColour;

constexpr Argb kGround = MakeArgb(240, 240, 240);
constexpr Argb kOutline = MakeArgb(150, 150, 150);
constexpr Argb kGridLine = MakeArgb(200, 200, 200);

TEST(Chart, PositionsFollowTheLumaWeightedChroma) {
    struct Case {
        int r, g, b;
        int x, y;
    };
    // White and black have no chroma and sit in the middle. Pure red: Y 0.299, Cb -0.168736, Cr 0.5 give
    // x = round(37.89) = 38, y = 100 - round(85.88) = 14. Pure blue: Y 0.114, Cb 0.5, Cr -0.081312 give
    // x = round(63.68) = 64, y = 100 - round(47.78) = 52.
    for (const Case& c : {Case{255, 255, 255, 50, 50}, Case{0, 0, 0, 50, 50}, Case{255, 0, 0, 38, 14},
                          Case{0, 0, 255, 64, 52}, Case{128, 128, 128, 50, 50}}) {
        const ChartPoint p = ChartPosition(c.r, c.g, c.b);
        EXPECT_EQ(p.x, c.x) << c.r << " " << c.g << " " << c.b;
        EXPECT_EQ(p.y, c.y) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(Chart, BackgroundHasOutlineGroundAndQuarterLines) {
    const Image chart = ChartBackground();
    ASSERT_EQ(chart.width, 100);
    ASSERT_EQ(chart.height, 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(chart.At(i, 0), kOutline) << i;
        EXPECT_EQ(chart.At(i, 99), kOutline) << i;
        EXPECT_EQ(chart.At(0, i), kOutline) << i;
        EXPECT_EQ(chart.At(99, i), kOutline) << i;
    }
    for (int at : {25, 50, 75}) {
        for (int i = 1; i < 99; ++i) {
            EXPECT_EQ(chart.At(at, i), kGridLine) << at << " " << i;
            EXPECT_EQ(chart.At(i, at), kGridLine) << at << " " << i;
        }
    }
    EXPECT_EQ(chart.At(10, 10), kGround);
    EXPECT_EQ(chart.At(24, 26), kGround);
    EXPECT_EQ(chart.At(98, 98), kGround);
}

TEST(Chart, BrickChartDrawsActiveColoursInTableOrderAndCountsThem) {
    ColourTable table;
    const Argb white = MakeArgb(255, 255, 255), black = MakeArgb(0, 0, 0), red = MakeArgb(255, 0, 0);
    table.colours.push_back(MakeColour("White", white, white, white));
    table.colours.push_back(MakeColour("Black", black, black, black));           // same spot, drawn later
    table.colours.push_back(MakeColour("Red", red, red, red, /*inUse=*/false));  // not checked: not drawn
    Image chart;
    EXPECT_EQ(DrawBrickColourChart(chart, table), 2);

    // Black lands on white at (50, 50) and, coming later, covers it: the circle fills the square 47..52.
    EXPECT_EQ(chart.At(50, 50), black);
    EXPECT_EQ(chart.At(49, 51), black);
    EXPECT_NE(chart.At(50, 53), black);
    EXPECT_NE(chart.At(53, 50), black);
    EXPECT_NE(chart.At(38, 14), red);
    EXPECT_EQ(chart.At(38, 14), kGround);

    table.colours[1].inUse = false;
    table.colours[2].inUse = true;
    EXPECT_EQ(DrawBrickColourChart(chart, table), 2);
    EXPECT_EQ(chart.At(50, 50), white);   // a pure white colour sits in the middle of the chart
    EXPECT_EQ(chart.At(38, 14), red);
    EXPECT_EQ(chart.At(36, 12), red);
    EXPECT_EQ(chart.At(34, 14), kGround);
}

TEST(Chart, LoadLabelRoundsCountTimesEstimateOverTen) {
    // 48 x 48 studs at multiplier 20 need about 2.7 MB.
    EXPECT_EQ(LoadPercent(5, 2.7f), 1);
    EXPECT_EQ(LoadPercent(40, 2.7f), 11);
    EXPECT_EQ(LoadPercent(5, 5.0f), 2);   // 2.5: half to even
    EXPECT_EQ(LoadPercent(3, 5.0f), 2);   // 1.5
    EXPECT_EQ(LoadPercent(0, 5.0f), 0);
    EXPECT_EQ(LoadLabelText("Load", 40, 2.7f), "Load: 11%");
}

TEST(Chart, PictureChartPlotsTheShrunkPicture) {
    Image source(40, 20, MakeArgb(255, 0, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x) source.At(x, y) = MakeArgb(0, 0, 255);
    Image chart;
    DrawPictureColourChart(chart, source, 4, 2);
    ASSERT_EQ(chart.width, 100);
    // Red at (38, 14) and blue at (64, 52), each a 2 x 2 square to the upper left of the point.
    for (auto [x, y] : {std::pair{37, 13}, std::pair{38, 13}, std::pair{37, 14}, std::pair{38, 14}})
        EXPECT_EQ(chart.At(x, y), MakeArgb(255, 0, 0)) << x << " " << y;
    EXPECT_EQ(chart.At(39, 14), kGround);
    EXPECT_EQ(chart.At(38, 15), kGround);
    EXPECT_EQ(chart.At(63, 51), MakeArgb(0, 0, 255));
    EXPECT_EQ(chart.At(64, 52), MakeArgb(0, 0, 255));
    EXPECT_EQ(chart.At(65, 52), kGround);
    EXPECT_EQ(chart.At(64, 50), kGridLine);

    Image empty;
    DrawPictureColourChart(empty, Image(), 4, 2);
    EXPECT_EQ(empty.pixels, ChartBackground().pixels);
    DrawPictureColourChart(empty, source, 0, 2);
    EXPECT_EQ(empty.pixels, ChartBackground().pixels);
}

}  // namespace
}  // namespace tessarium
