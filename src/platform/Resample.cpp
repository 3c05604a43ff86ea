/*
 * Scales, halves, quarter-turns and crops pictures stored row by row in one flat pixel array,
 * leaving the source untouched and returning a new picture. Resample checks the sizes, works out
 * for each axis which source indices feed each target index, and then copies, averages or
 * interpolates from those tables. Halve, ShrinkPart and Crop do not go through that check: input
 * they cannot use gives an empty or white picture instead of an exception. No state is kept
 * between calls.
 */
#include "platform/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Numeric.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// Must run before the index tables are built: they divide by the target size, and the pixel loops
// index the source without further checks.
void CheckSizes(const Image& source, int width, int height) {
    if (source.Empty()) throw PlatformError("Cannot resample an empty picture");
    if (width <= 0 || height <= 0) {
        throw PlatformError("Cannot resample a picture to " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels");
    }
}

// Source index under target index t for a plain stretch: floor(t * s / d).
std::vector<int> StretchMap(int target, int source) {
    std::vector<int> map(static_cast<size_t>(target));
    for (int t = 0; t < target; ++t) {
        // Widened to 64 bits before the multiplication, since 50000 * 50000 already passes the
        // range of a 32-bit int. For 5 source pixels on 2 targets the result is 0, 2.
        map[static_cast<size_t>(t)] = static_cast<int>(static_cast<int64_t>(t) * source / target);
    }
    return map;
}

// Source index under the centre of target index t: floor((t + 0.5) * s / d), in integers.
std::vector<int> CentreMap(int target, int source) {
    std::vector<int> map(static_cast<size_t>(target));
    for (int t = 0; t < target; ++t) {
        // The half is removed by doubling both sides of the fraction, so no floating-point
        // rounding can shift a pixel. For 5 source pixels on 2 targets: 1 * 5 / 4 = 1 and 3 * 5 /
        // 4 = 3, where the plain stretch gives 0 and 2.
        int64_t index = (2 * static_cast<int64_t>(t) + 1) * source / (2 * static_cast<int64_t>(target));
        map[static_cast<size_t>(t)] = static_cast<int>(std::min<int64_t>(index, source - 1));
    }
    return map;
}

// Copies whole pixels through one table per axis, so no new colours arise. The table lengths set
// the result's size, and each entry must be a valid source column or row, because nothing here
// checks it.
Image Pick(const Image& source, const std::vector<int>& xs, const std::vector<int>& ys) {
    Image result(static_cast<int>(xs.size()), static_cast<int>(ys.size()));
    for (int y = 0; y < result.height; ++y) {
        const Argb* row = &source.pixels[static_cast<size_t>(ys[static_cast<size_t>(y)]) * source.width];
        Argb* out = &result.pixels[static_cast<size_t>(y) * result.width];
        for (int x = 0; x < result.width; ++x) out[x] = row[xs[static_cast<size_t>(x)]];
    }
    return result;
}

// One axis of the draft filter: the half-open run of source indices averaged into target index t. When the
// axis shrinks, target t averages source floor(t * s / d) .. floor((t + 1) * s / d) - 1 (every source pixel
// counts exactly once); when it grows, the run is the single pixel under the target centre.
struct Span {
    int first;
    int count;
};

// Decides for one axis alone, so a picture may shrink in width while it grows in height.
std::vector<Span> DraftSpans(int target, int source) {
    std::vector<Span> spans(static_cast<size_t>(target));
    if (target >= source) {
        std::vector<int> centre = CentreMap(target, source);
        for (int t = 0; t < target; ++t) spans[static_cast<size_t>(t)] = {centre[static_cast<size_t>(t)], 1};
        return spans;
    }
    for (int t = 0; t < target; ++t) {
        // The end of one run is the start of the next, which leaves no gap or overlap. For 5
        // source pixels on 2 targets, target 0 gets indices 0 and 1, and target 1 gets 2, 3 and 4.
        int first = static_cast<int>(static_cast<int64_t>(t) * source / target);
        int end = static_cast<int>(static_cast<int64_t>(t + 1) * source / target);
        spans[static_cast<size_t>(t)] = {first, std::max(1, end - first)};
    }
    return spans;
}

// Walks the source row by row and adds each pixel to the sums of its target column, then divides
// once all source rows of the target row are in.
Image Draft(const Image& source, int width, int height) {
    std::vector<Span> xs = DraftSpans(width, source.width);
    std::vector<Span> ys = DraftSpans(height, source.height);
    Image result(width, height);
    // Channel sums of one target row, per target column: a, r, g, b.
    std::vector<uint64_t> sums(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        // The sums are reused for every target row, so without this reset earlier rows would leak
        // into the mean.
        std::fill(sums.begin(), sums.end(), 0);
        const Span& sy = ys[static_cast<size_t>(y)];
        for (int v = sy.first; v < sy.first + sy.count; ++v) {
            const Argb* row = &source.pixels[static_cast<size_t>(v) * source.width];
            for (int x = 0; x < width; ++x) {
                const Span& sx = xs[static_cast<size_t>(x)];
                uint64_t* s = &sums[static_cast<size_t>(x) * 4];
                for (int u = sx.first; u < sx.first + sx.count; ++u) {
                    Argb c = row[u];
                    // 64-bit sums are needed for strong reductions: 255 times a box of some 17
                    // million pixels no longer fits in 32 bits.
                    s[0] += static_cast<uint64_t>(AlphaOf(c));
                    s[1] += static_cast<uint64_t>(RedOf(c));
                    s[2] += static_cast<uint64_t>(GreenOf(c));
                    s[3] += static_cast<uint64_t>(BlueOf(c));
                }
            }
        }
        Argb* out = &result.pixels[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            uint64_t n = static_cast<uint64_t>(xs[static_cast<size_t>(x)].count) * static_cast<uint64_t>(sy.count);
            const uint64_t* s = &sums[static_cast<size_t>(x) * 4];
            // Rounded integer mean: (sum + n / 2) / n.
            auto mean = [n](uint64_t sum) { return static_cast<int>((sum + n / 2) / n); };
            // The sums hold alpha first while MakeArgb takes it last, hence the order 1, 2, 3, 0.
            out[x] = MakeArgb(mean(s[1]), mean(s[2]), mean(s[3]), mean(s[0]));
        }
    }
    return result;
}

// Bilinear interpolation between the four source pixels around the target pixel's centre, with pixel centres
// at half-integer positions: source position = (t + 0.5) * s / d - 0.5, clamped to the picture's edge pixels.
struct LinearTap {
    int lower;
    // Equals `lower` at the last source pixel, where the weight is 0, so no read goes past the
    // edge.
    int upper;
    double weight;  // weight of `upper`
};

// For 4 source pixels on 2 targets the scale is 2: target 0 sits at 0.5 * 2 - 0.5 = 0.5, between
// pixels 0 and 1, and target 1 at 2.5, between 2 and 3, both with weight 0.5.
std::vector<LinearTap> LinearTaps(int target, int source) {
    std::vector<LinearTap> taps(static_cast<size_t>(target));
    double scale = static_cast<double>(source) / target;
    for (int t = 0; t < target; ++t) {
        double position = (t + 0.5) * scale - 0.5;
        position = std::clamp(position, 0.0, static_cast<double>(source - 1));
        int lower = static_cast<int>(std::floor(position));
        int upper = std::min(lower + 1, source - 1);
        taps[static_cast<size_t>(t)] = {lower, upper, position - lower};
    }
    return taps;
}

// Reads four source pixels per target pixel whatever the scale, so shrinking to less than half
// leaves some source pixels unread. Draft averages them all.
Image Linear(const Image& source, int width, int height) {
    std::vector<LinearTap> xs = LinearTaps(width, source.width);
    std::vector<LinearTap> ys = LinearTaps(height, source.height);
    Image result(width, height);
    for (int y = 0; y < height; ++y) {
        const LinearTap& ty = ys[static_cast<size_t>(y)];
        const Argb* top = &source.pixels[static_cast<size_t>(ty.lower) * source.width];
        const Argb* bottom = &source.pixels[static_cast<size_t>(ty.upper) * source.width];
        Argb* out = &result.pixels[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            const LinearTap& tx = xs[static_cast<size_t>(x)];
            // The first digit stands for the column and the second for the row: c10 is the right
            // pixel of the top row.
            Argb c00 = top[tx.lower], c10 = top[tx.upper], c01 = bottom[tx.lower], c11 = bottom[tx.upper];
            // Blends along both rows first, then between them, and rounds only at the end. Values
            // 10 and 20 above, 30 and 50 below, with both weights 0.5, give 15 and 40, then 27.5
            // before rounding.
            auto mix = [&](int (*channel)(Argb)) {
                double upperRow = channel(c00) + (channel(c10) - channel(c00)) * tx.weight;
                double lowerRow = channel(c01) + (channel(c11) - channel(c01)) * tx.weight;
                return static_cast<int>(ClampByte(RoundHalfEven(upperRow + (lowerRow - upperRow) * ty.weight)));
            };
            out[x] = MakeArgb(mix(RedOf), mix(GreenOf), mix(BlueOf), mix(AlphaOf));
        }
    }
    return result;
}

}  // namespace

Image Resample(const Image& source, int width, int height, ResampleFilter filter) {
    CheckSizes(source, width, height);
    switch (filter) {
        case ResampleFilter::None:
            return Pick(source, StretchMap(width, source.width), StretchMap(height, source.height));
        case ResampleFilter::Nearest:
            return Pick(source, CentreMap(width, source.width), CentreMap(height, source.height));
        case ResampleFilter::Draft:
            return Draft(source, width, height);
        case ResampleFilter::Linear:
            return Linear(source, width, height);
    }
    // Reached only when `filter` holds a value outside the enumeration.
    throw PlatformError("Unknown resampling filter");
}

// The result is h wide and w high, so x runs over the source's height. Its top left pixel comes
// from the source's bottom left.
Image RotateClockwise(const Image& source) {
    const int w = source.width, h = source.height;
    Image result(h, w);
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < h; ++x) result.At(x, y) = source.At(y, h - 1 - x);
    }
    return result;
}

// The inverse of RotateClockwise: the top left pixel comes from the source's top right.
Image RotateCounterClockwise(const Image& source) {
    const int w = source.width, h = source.height;
    Image result(h, w);
    for (int y = 0; y < w; ++y) {
        for (int x = 0; x < h; ++x) result.At(x, y) = source.At(w - 1 - y, x);
    }
    return result;
}

// A side of 1 stays 1, since (1 + 1) / 2 = 1, so a caller that halves repeatedly needs its own
// stopping size.
Image Halve(const Image& source) {
    if (source.Empty()) return Image();
    Image half;
    half.ResizeForOverwrite((source.width + 1) / 2, (source.height + 1) / 2);
    for (int y = 0; y < half.height; ++y) {
        // Rounding the size up keeps y0 inside the picture. With 5 rows, y = 2 gives y0 = 4, and
        // y1 is held at 4 too, so the block has one row.
        const int y0 = 2 * y, y1 = std::min(source.height - 1, 2 * y + 1);
        const Argb* top = &source.pixels[static_cast<size_t>(y0) * source.width];
        const Argb* bottom = &source.pixels[static_cast<size_t>(y1) * source.width];
        const int rows = y1 - y0 + 1;
        for (int x = 0; x < half.width; ++x) {
            const int x0 = 2 * x, x1 = std::min(source.width - 1, 2 * x + 1);
            const int count = rows * (x1 - x0 + 1);
            // The same pixel counted twice at an odd edge would weigh it double: only distinct pixels add up.
            const Argb block[4] = {top[x0], top[x1], bottom[x0], bottom[x1]};
            // Flags follow the order of `block`, and as many are set as `count` says. In the last
            // column of an odd width x1 equals x0, so only entries 0 and 2 are added and divided
            // by 2.
            const int taken[4] = {1, x1 != x0, y1 != y0, x1 != x0 && y1 != y0};
            int sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                if (!taken[k]) continue;
                sum[0] += AlphaOf(block[k]);
                sum[1] += RedOf(block[k]);
                sum[2] += GreenOf(block[k]);
                sum[3] += BlueOf(block[k]);
            }
            auto average = [count](int total) { return (total + count / 2) / count; };
            half.pixels[static_cast<size_t>(y) * half.width + x] =
                MakeArgb(average(sum[1]), average(sum[2]), average(sum[3]), average(sum[0]));
        }
    }
    return half;
}

namespace {

// The source pixels under target pixel t at `scale`, each with the length of it that lies under t.
struct Footprint {
    int first = 0;
    int count = 0;
    // Eight entries suffice for the scales ShrinkPart is documented for: at 1/4 a target pixel
    // spans 4 source pixels, and a span of that length touches at most 5.
    double weights[8] = {};
};

// Works for one axis, in source coordinates cut to the picture. For t = 1 at scale 0.4 the span is
// 2.5 to 5, so first is 2, count is 3 and the weights are 0.5, 1 and 1.
Footprint FootprintOf(int t, double scale, int sourceSize) {
    Footprint footprint;
    const double a = std::max(0.0, t / scale), b = std::min(static_cast<double>(sourceSize), (t + 1) / scale);
    // Target pixels wholly before or beyond the source get a count of 0, which ShrinkPart leaves
    // white.
    if (b <= a) return footprint;
    footprint.first = static_cast<int>(std::floor(a));
    const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(b)) - 1);
    // The cap keeps the loop below within the weights array.
    footprint.count = std::min(8, last - footprint.first + 1);
    for (int k = 0; k < footprint.count; ++k) {
        const double left = std::max(a, static_cast<double>(footprint.first + k));
        const double right = std::min(b, static_cast<double>(footprint.first + k + 1));
        footprint.weights[k] = std::max(0.0, right - left);
    }
    return footprint;
}

}  // namespace

// Footprints depend on the absolute target position x0 + i and y0 + j, never on where the part
// begins. That is what makes separately drawn parts agree at their borders.
Image ShrinkPart(const Image& source, double scaleX, double scaleY, int x0, int y0, int width, int height) {
    if (width <= 0 || height <= 0) return Image();
    Image part(width, height, MakeArgb(255, 255, 255));
    if (source.Empty() || scaleX <= 0 || scaleY <= 0) return part;
    std::vector<Footprint> columns(static_cast<size_t>(width));
    for (int i = 0; i < width; ++i) columns[static_cast<size_t>(i)] = FootprintOf(x0 + i, scaleX, source.width);
    for (int j = 0; j < height; ++j) {
        const Footprint rows = FootprintOf(y0 + j, scaleY, source.height);
        for (int i = 0; i < width; ++i) {
            const Footprint& cols = columns[static_cast<size_t>(i)];
            double r = 0, g = 0, b = 0, area = 0;
            for (int v = 0; v < rows.count; ++v) {
                const Argb* row = &source.pixels[static_cast<size_t>(rows.first + v) * source.width];
                for (int u = 0; u < cols.count; ++u) {
                    // The overlap area of the two pixels, as the product of the overlap lengths on
                    // each axis.
                    const double w = rows.weights[v] * cols.weights[u];
                    const Argb c = row[cols.first + u];
                    r += w * RedOf(c);
                    g += w * GreenOf(c);
                    b += w * BlueOf(c);
                    area += w;
                }
            }
            if (area <= 0) continue;
            // Dividing by the area really covered keeps a target pixel that hangs over the
            // source's edge from being darkened. Adding 0.5 before the cut to int rounds to
            // nearest, as the values are not negative.
            part.pixels[static_cast<size_t>(j) * width + i] = MakeArgb(
                static_cast<int>(r / area + 0.5), static_cast<int>(g / area + 0.5), static_cast<int>(b / area + 0.5));
        }
    }
    return part;
}

// Limits are clamped before they are subtracted, so extreme coordinates cannot overflow. For a
// width of 100, columns -10 to 30 become 0 to 30. Reversed limits, or an area wholly outside, give
// an empty picture.
Image Crop(const Image& source, int x1, int y1, int x2, int y2) {
    x1 = std::clamp(x1, 0, std::max(0, source.width));
    x2 = std::clamp(x2, 0, std::max(0, source.width));
    y1 = std::clamp(y1, 0, std::max(0, source.height));
    y2 = std::clamp(y2, 0, std::max(0, source.height));
    if (x2 <= x1 || y2 <= y1) return Image();
    Image result(x2 - x1, y2 - y1);
    for (int y = 0; y < result.height; ++y) {
        const Argb* row = &source.pixels[static_cast<size_t>(y + y1) * source.width + x1];
        std::copy(row, row + result.width, &result.pixels[static_cast<size_t>(y) * result.width]);
    }
    return result;
}

}  // namespace tessarium
