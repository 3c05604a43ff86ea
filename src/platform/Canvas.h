#pragma once
#include <utility>
#include <vector>

#include "platform/Image.h"

namespace tessarium {

// Drawing with the rules of the classic raster canvas, which the result pictures reproduce pixel for pixel:
// a filled rectangle covers x1 .. x2 - 1 and y1 .. y2 - 1 (right and bottom edge excluded); a line from one
// point to another paints every pixel of the Bresenham line except its end point. Everything is clipped.

void FillRect(Image& image, int x1, int y1, int x2, int y2, Argb colour);

// A pen of width 1 paints single pixels. A pen of width 2 paints, for every pixel p of the 1-pixel line, the
// 2 x 2 block p, p + (1, 0), p + (0, 1), p + (1, 1) (the pen's extra width falls right of and below the path).
void DrawLine(Image& image, int x1, int y1, int x2, int y2, Argb colour, int penWidth = 1);

// MoveTo(points[0]) then LineTo each following point: every segment leaves out its own end point, so only the
// last point of the whole path is unpainted.
void DrawPolyline(Image& image, const std::vector<std::pair<int, int>>& points, Argb colour, int penWidth = 1);

// A filled ellipse inside the bounding box (x1, y1)-(x2, y2), right and bottom edge excluded, with a 1-pixel
// outline in `outline`.
void FillEllipse(Image& image, int x1, int y1, int x2, int y2, Argb fill, Argb outline);

// Copies `source` onto `target` with its top-left corner at (x, y), clipped.
void DrawImage(Image& target, const Image& source, int x, int y);

}  // namespace tessarium
