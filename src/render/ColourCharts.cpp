/*
 * Plots colours as marks on a small square chart, placed by their chroma weighted with their
 * brightness. Both drawing functions start from a fresh ChartBackground, which replaces whatever
 * the caller's image held, and place their marks with ChartPosition. Marks are painted in order,
 * so a later one covers an earlier one at the same place.
 */
#include "render/ColourCharts.h"

#include "platform/Canvas.h"
#include "platform/Numeric.h"
#include "platform/Resample.h"

namespace tessarium {

namespace {

constexpr Argb kChartGround = MakeArgb(240, 240, 240);
constexpr Argb kChartOutline = MakeArgb(150, 150, 150);
constexpr Argb kChartGrid = MakeArgb(200, 200, 200);

}  // namespace

ChartPoint ChartPosition(int red, int green, int blue) {
    const double r = red, g = green, b = blue;
    const double y = (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
    const double cb = (-0.168736 * r - 0.331264 * g + 0.5 * b) / 255.0;
    const double cr = (0.5 * r - 0.418688 * g - 0.081312 * b) / 255.0;
    ChartPoint point;
    // Multiplying by y pulls dark colours towards the centre. Greys have no chroma and land on
    // (50, 50); pure red has y 0.299, cb -0.169 and cr 0.5, and lands on (38, 14).
    point.x = RoundHalfEven((2.0 * cb * y * 1.2 + 0.5) * 100.0);
    // Image rows count downwards, so the subtraction puts a larger cr higher on the chart.
    point.y = 100 - RoundHalfEven((2.0 * y * cr * 1.2 + 0.5) * 100.0);
    return point;
}

Image ChartBackground() {
    Image chart(kChartSize, kChartSize, kChartGround);
    // The outline: a 1-pixel rectangle around the whole chart.
    DrawPolyline(chart, {{0, 0}, {kChartSize - 1, 0}, {kChartSize - 1, kChartSize - 1}, {0, kChartSize - 1}, {0, 0}},
                 kChartOutline);
    for (int i = 1; i <= 4; ++i) {
        const int at = RoundHalfEven(kChartSize * i / 4.0);
        // Inside the outline only; the line at 100 falls outside the picture.
        DrawLine(chart, at, 1, at, kChartSize - 1, kChartGrid);
        // A line stops one pixel short of its end point, so starting at 1 and ending at kChartSize
        // - 1 leaves the outline at 0 and 99 uncovered.
        DrawLine(chart, 1, at, kChartSize - 1, at, kChartGrid);
    }
    return chart;
}

int DrawBrickColourChart(Image& chart, const ColourTable& table) {
    chart = ChartBackground();
    int count = 0;
    for (const BrickColour& colour : table.colours) {
        if (!colour.inUse) continue;
        const ChartPoint p = ChartPosition(colour.red, colour.green, colour.blue);
        const Argb rgb = MakeArgb(colour.red, colour.green, colour.blue);
        FillEllipse(chart, p.x - 3, p.y - 3, p.x + 3, p.y + 3, rgb, rgb);
        ++count;
    }
    return count;
}

void DrawPictureColourChart(Image& chart, const Image& source, int studsAcross, int studsDown) {
    chart = ChartBackground();
    // Tested after the chart was replaced, so the marks of an earlier picture do not stay behind.
    if (source.Empty() || studsAcross < 1 || studsDown < 1) return;
    const Image small = Resample(source, studsAcross, studsDown, ResampleFilter::Draft);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            // The alpha is set to full so that the mark carries the plain colour, however
            // transparent the source pixel was.
            const Argb pixel = Opaque(small.At(x, y));
            const ChartPoint p = ChartPosition(RedOf(pixel), GreenOf(pixel), BlueOf(pixel));
            FillRect(chart, p.x - 1, p.y - 1, p.x + 1, p.y + 1, pixel);
        }
    }
}

}  // namespace tessarium
