#include "platform/Canvas.h"

#include <algorithm>
#include <cstdint>

namespace tessarium {

namespace {

// Paints the pen's footprint at (x, y): one pixel for width 1, the 2 x 2 block right of and below (x, y) for
// width 2 (wider pens grow the same way), clipped to the picture.
void Stamp(Image& image, int64_t x, int64_t y, Argb colour, int penWidth) {
    for (int dy = 0; dy < penWidth; ++dy) {
        for (int dx = 0; dx < penWidth; ++dx) {
            int64_t px = x + dx, py = y + dy;
            if (px >= 0 && py >= 0 && px < image.width && py < image.height) {
                image.At(static_cast<int>(px), static_cast<int>(py)) = colour;
            }
        }
    }
}

// floor(a / b) for b > 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void FillRect(Image& image, int x1, int y1, int x2, int y2, Argb colour) {
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image.width);
    y2 = std::min(y2, image.height);
    if (x2 <= x1 || y2 <= y1) return;
    for (int y = y1; y < y2; ++y) {
        Argb* row = &image.pixels[static_cast<size_t>(y) * image.width];
        std::fill(row + x1, row + x2, colour);
    }
}

// The line's pixels in closed form: along the major axis step i (0 .. n - 1, the end point n left out) the
// minor axis has moved round(i * minor / major), halves staying on the start's side, which is the choice of
// the classic integer Bresenham loop (it steps the minor axis only when the error is strictly positive).
// The closed form lets us visit only the steps that can touch the picture, so far-away coordinates cost
// nothing.
void DrawLine(Image& image, int x1, int y1, int x2, int y2, Argb colour, int penWidth) {
    if (penWidth < 1) penWidth = 1;
    const int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    if (major == 0) return;  // a line to its own start paints nothing
    const int64_t start = xMajor ? x1 : y1, step = xMajor ? sx : sy;
    const int64_t limit = xMajor ? image.width : image.height;
    // Steps whose major coordinate (with the pen's extra width) lies in 0 .. limit - 1.
    int64_t first = 0, last = major - 1;
    if (step > 0) {
        first = std::max<int64_t>(first, -(penWidth - 1) - start);
        last = std::min<int64_t>(last, limit - 1 - start);
    } else {
        first = std::max<int64_t>(first, start - (limit - 1));
        last = std::min<int64_t>(last, start + (penWidth - 1));
    }
    for (int64_t i = first; i <= last; ++i) {
        int64_t offset = FloorDiv(2 * i * minor + major - 1, 2 * major);
        int64_t px = xMajor ? x1 + sx * i : x1 + sx * offset;
        int64_t py = xMajor ? y1 + sy * offset : y1 + sy * i;
        Stamp(image, px, py, colour, penWidth);
    }
}

void DrawPolyline(Image& image, const std::vector<std::pair<int, int>>& points, Argb colour, int penWidth) {
    for (size_t k = 1; k < points.size(); ++k) {
        DrawLine(image, points[k - 1].first, points[k - 1].second, points[k].first, points[k].second, colour,
                 penWidth);
    }
}

// A pixel belongs to the ellipse when its centre lies inside the ellipse inscribed in the box's pixel area
// [x1, x2) x [y1, y2). The outline is every inside pixel with a 4-neighbour outside, so it is one pixel wide
// and closed.
void FillEllipse(Image& image, int x1, int y1, int x2, int y2, Argb fill, Argb outline) {
    if (x2 <= x1 || y2 <= y1) return;
    // Work in doubled coordinates so centres and radii stay integers: pixel centre 2x + 1, box centre x1 + x2.
    const int64_t cx = static_cast<int64_t>(x1) + x2, cy = static_cast<int64_t>(y1) + y2;
    const int64_t rx = static_cast<int64_t>(x2) - x1, ry = static_cast<int64_t>(y2) - y1;
    const double rx2 = static_cast<double>(rx) * rx, ry2 = static_cast<double>(ry) * ry;
    auto inside = [&](int64_t x, int64_t y) {
        if (x < x1 || x >= x2 || y < y1 || y >= y2) return false;
        double u = static_cast<double>(2 * x + 1 - cx), v = static_cast<double>(2 * y + 1 - cy);
        return u * u * ry2 + v * v * rx2 <= rx2 * ry2;
    };
    const int top = std::max(y1, 0), bottom = std::min(y2, image.height);
    const int left = std::max(x1, 0), right = std::min(x2, image.width);
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (!inside(x, y)) continue;
            bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
            image.At(x, y) = edge ? outline : fill;
        }
    }
}

void DrawImage(Image& target, const Image& source, int x, int y) {
    const int64_t left = std::max<int64_t>(0, x), top = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(target.width, static_cast<int64_t>(x) + source.width);
    const int64_t bottom = std::min<int64_t>(target.height, static_cast<int64_t>(y) + source.height);
    if (right <= left) return;
    for (int64_t ty = top; ty < bottom; ++ty) {
        const Argb* row = &source.pixels[static_cast<size_t>(ty - y) * source.width + static_cast<size_t>(left - x)];
        std::copy(row, row + (right - left), &target.pixels[static_cast<size_t>(ty) * target.width + left]);
    }
}

}  // namespace tessarium
