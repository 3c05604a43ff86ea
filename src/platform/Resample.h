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

// Quarter turns. Clockwise: target(x, y) = source(y, H - 1 - x) on an H x W target.
Image RotateClockwise(const Image& source);
Image RotateCounterClockwise(const Image& source);

// Keeps columns x1 .. x2 - 1 and rows y1 .. y2 - 1 (clipped to the picture).
Image Crop(const Image& source, int x1, int y1, int x2, int y2);

}  // namespace tessarium
