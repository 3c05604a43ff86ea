#pragma once
#include "platform/Image.h"

namespace tessarium {

// Resampling filters of the picture platform:
//   None    - plain stretch: target pixel x takes source pixel floor(x * sw / w) (no centring);
//   Nearest - nearest neighbour: target pixel x takes the source pixel under its centre,
//             floor((x + 0.5) * sw / w);
//   Draft   - fast box-average downscale (nearest when enlarging), for previews and the builder sheet;
//   Linear  - bilinear interpolation.
enum class ResampleFilter { None, Nearest, Draft, Linear };

Image Resample(const Image& source, int width, int height, ResampleFilter filter);

// Half the size, rounded up: each pixel the rounded average of a 2 x 2 block (of the pixels there are, at an
// odd edge), channel by channel, alpha included. Halving again and again shrinks a picture without the moire
// a sampling filter gives on a fine pattern such as a stud grid.
Image Halve(const Image& source);

// A part of `source` shrunk by `scaleX` and `scaleY` (each from 1/4 to 1): target pixel (x, y), for x in x0 ..
// x0 + width - 1 and y in y0 .. y0 + height - 1, is the average of the source area [x / scaleX, (x + 1) /
// scaleX) x [y / scaleY, (y + 1) / scaleY), each source pixel weighted by how much of it lies inside (alpha
// kept opaque). A pixel comes out the same whichever part it is drawn in, so parts drawn apart join without
// seams. Target pixels outside the source's area are left white.
Image ShrinkPart(const Image& source, double scaleX, double scaleY, int x0, int y0, int width, int height);

// Quarter turns. Clockwise: target(x, y) = source(y, H - 1 - x) on an H x W target.
Image RotateClockwise(const Image& source);
Image RotateCounterClockwise(const Image& source);

// Keeps columns x1 .. x2 - 1 and rows y1 .. y2 - 1 (clipped to the picture).
Image Crop(const Image& source, int x1, int y1, int x2, int y2);

}  // namespace tessarium
