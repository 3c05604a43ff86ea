#pragma once
#include <string>

#include "model/ColourTable.h"
#include "platform/Image.h"

namespace tessarium {

// The two 100 x 100 colour charts of the main window: "Brick colors" (`LibCols`, one dot per active colour of
// the table) and "Picture colors" (`PictCols`, one small square per pixel of the picture shrunk to the mosaic
// size). Both place a colour by its luma-weighted chroma: px = round((2 Cb Y 1.2 + 0.5) 100),
// py = 100 - round((2 Y Cr 1.2 + 0.5) 100), with Y, Cb, Cr of the BT.601 conversion scaled to 0..1.
inline constexpr int kChartSize = 100;

struct ChartPoint {
    int x = 0;
    int y = 0;
};
ChartPoint ChartPosition(int red, int green, int blue);

// An empty chart: RGB(240, 240, 240) inside a rectangle outline RGB(150, 150, 150), with grid lines
// RGB(200, 200, 200) at round(100 i / 4), i = 1..4, across and down inside the outline.
Image ChartBackground();

// Draws the brick-colour chart into `chart` (re-sized to 100 x 100): a filled circle in the bounding square
// (px - 3, py - 3)-(px + 3, py + 3) for every active colour (BrickColour::inUse) in table order. Returns the
// number of active colours.
int DrawBrickColourChart(Image& chart, const ColourTable& table);

// The load label that the returned count feeds is LoadLabelText of engine/MosaicSize.h.

// Draws the picture-colour chart into `chart` (re-sized to 100 x 100): the source shrunk to studsAcross x
// studsDown with the fast box downscale, then per pixel, rows from the top, a 2 x 2 square
// (x' - 1, y' - 1)-(x' + 1, y' + 1) in the pixel's colour at the pixel's chart position. An empty source or a
// size below 1 gives the empty chart.
void DrawPictureColourChart(Image& chart, const Image& source, int studsAcross, int studsDown);

}  // namespace tessarium
