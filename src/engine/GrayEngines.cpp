/*
 * Turns a picture into gray or pure black and white in place, with GrayLevel as the shared measure
 * of brightness. ApplyGrayEngine maps each engine to a conversion and passes negative thresholds
 * to request an automatic one. The threshold and ordered conversions judge each pixel on its own
 * level, with the automatic threshold taken from the whole picture beforehand. Floyd-Steinberg
 * instead carries error from pixel to pixel in a separate buffer.
 */
#include "engine/GrayEngines.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/PlatformError.h"

namespace tessarium {

namespace {

Argb GrayPixel(int level, Argb original) { return MakeArgb(level, level, level, AlphaOf(original)); }

// The classic recursive Bayer matrix of order 8.
constexpr int kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

// The only gray level of the picture, or -1 when there are two or more (or no pixels at all).
int SingleLevel(const long long histogram[256]) {
    int level = -1;
    for (int i = 0; i < 256; ++i) {
        if (histogram[i] == 0) continue;
        if (level >= 0) return -1;
        level = i;
    }
    return level;
}

}  // namespace

int GrayLevel(Argb colour) {
    // The weights add up to 1000, so the result stays within 0..255 and can index a histogram
    // directly.
    const int n = 299 * RedOf(colour) + 587 * GreenOf(colour) + 114 * BlueOf(colour);
    int q = n / 1000;
    const int rem = n % 1000;
    // An exact half goes to the even neighbour: 0, 0, 250 gives 28500 and stays at 28, while 1, 1,
    // 251 gives 29500 and becomes 30.
    if (rem > 500 || (rem == 500 && q % 2 != 0)) ++q;
    return q;
}

void GrayHistogram(const Image& image, long long histogram[256]) {
    for (int i = 0; i < 256; ++i) histogram[i] = 0;
    for (Argb p : image.pixels) ++histogram[GrayLevel(p)];
}

int MeanGrayThreshold(const Image& image) {
    if (image.pixels.empty()) return 0;
    long long sum = 0;
    for (Argb p : image.pixels) sum += GrayLevel(p);
    const long long count = static_cast<long long>(image.pixels.size());
    // Round half to even in integers.
    long long q = sum / count;
    // Doubling the remainder compares it with half the count without fractions. Levels 11 and 12
    // sum to 23, so q is 11 with remainder 1; twice equals count, q is odd, and the mean becomes
    // 12.
    const long long twice = 2 * (sum % count);
    if (twice > count || (twice == count && q % 2 != 0)) ++q;
    return static_cast<int>(q);
}

int MaxEntropyThreshold(const Image& image) {
    long long histogram[256];
    GrayHistogram(image, histogram);
    const double total = static_cast<double>(image.pixels.size());
    if (total == 0) return -1;
    double p[256];
    for (int i = 0; i < 256; ++i) p[i] = histogram[i] / total;
    int best = -1;
    double bestEntropy = 0;
    double below = 0;  // P0: probability of the levels 0..t
    // Stops at 254, because at 255 no level would be left for the upper class.
    for (int t = 0; t < 255; ++t) {
        below += p[t];
        // Summed afresh instead of taken as 1 - below, so it is exactly 0 when no pixel lies above
        // t. A rounding residue would slip past the empty-class test.
        double above = 0;
        for (int i = t + 1; i < 256; ++i) above += p[i];
        if (below <= 0 || above <= 0) continue;
        double h0 = 0;
        for (int i = 0; i <= t; ++i) {
            // Empty levels add nothing and must be skipped, as the logarithm of 0 is not finite.
            if (p[i] > 0) h0 -= (p[i] / below) * std::log(p[i] / below);
        }
        double h1 = 0;
        for (int i = t + 1; i < 256; ++i) {
            if (p[i] > 0) h1 -= (p[i] / above) * std::log(p[i] / above);
        }
        // The first usable t is accepted even if its sum is 0. With only levels 10 and 200 both
        // entropies are 0 for each usable t, and the result is 10.
        if (best < 0 || h0 + h1 > bestEntropy) {
            best = t;
            bestEntropy = h0 + h1;
        }
    }
    return best;
}

void ConvertToGray(Image& image) {
    for (Argb& p : image.pixels) p = GrayPixel(GrayLevel(p), p);
}

void ConvertToBWThreshold(Image& image, int threshold) {
    if (threshold < 0) {
        long long histogram[256];
        GrayHistogram(image, histogram);
        const int single = SingleLevel(histogram);
        if (single >= 0) {
            // The final comparison is strict, so a bright single level needs a threshold below
            // itself: 200 uses 199 and turns white, 100 uses 100 and turns black.
            threshold = single >= 128 ? single - 1 : single;
        } else if (threshold == -2) {
            // At least two levels exist here unless the picture is empty, so some t splits them
            // and -1 cannot come back for a picture with pixels.
            threshold = MaxEntropyThreshold(image);
        } else {
            threshold = MeanGrayThreshold(image);
        }
    }
    for (Argb& p : image.pixels) p = GrayPixel(GrayLevel(p) > threshold ? 255 : 0, p);
}

void ConvertToBWOrdered(Image& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            Argb& p = image.At(x, y);
            // For level 128 a cell of 31 gives 125 and turns white, while a cell of 32 gives 129
            // and turns black. Cells 0..31 are thus white, half of the tile.
            p = GrayPixel(GrayLevel(p) > 4 * kBayer8[y % 8][x % 8] + 1 ? 255 : 0, p);
        }
    }
}

void ConvertToBW_FloydSteinberg(Image& image) {
    const int w = image.width;
    const int h = image.height;
    if (w <= 0 || h <= 0) return;
    std::vector<double> level(image.pixels.size());
    // All levels are read before any pixel is written, so the black and white output never feeds
    // back into the input.
    for (size_t i = 0; i < level.size(); ++i) level[i] = GrayLevel(image.pixels[i]);
    // No test for y below 0 is needed, since callers pass only the current row or the next.
    auto spread = [&](int x, int y, double amount) {
        if (x >= 0 && x < w && y < h) level[static_cast<size_t>(y) * w + x] += amount;
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Includes the error already received. Two neighbouring levels of 100 in a one-row
            // picture: the first turns black and passes 43.75 right, the second reads 143.75 and
            // turns white with error -111.25.
            const double old = level[static_cast<size_t>(y) * w + x];
            const int value = old >= 128.0 ? 255 : 0;
            const double e = old - value;
            Argb& p = image.At(x, y);
            p = GrayPixel(value, p);
            spread(x + 1, y, e * 7.0 / 16.0);
            spread(x - 1, y + 1, e * 3.0 / 16.0);
            spread(x, y + 1, e * 5.0 / 16.0);
            spread(x + 1, y + 1, e * 1.0 / 16.0);
        }
    }
}

void ApplyGrayEngine(Image& image, GrayEngine engine) {
    switch (engine) {
        case GrayEngine::Grayscale: ConvertToGray(image); return;
        case GrayEngine::BlackWhiteAuto: ConvertToBWThreshold(image, -1); return;
        case GrayEngine::BlackWhiteMax: ConvertToBWThreshold(image, -2); return;
        case GrayEngine::OrderedDither: ConvertToBWOrdered(image); return;
        case GrayEngine::FloydSteinberg: ConvertToBW_FloydSteinberg(image); return;
    }
    // Reached only for a value outside the enum, as each case returns; the picture is then
    // unchanged.
    throw PlatformError("Unknown grayscale engine " + std::to_string(static_cast<int>(engine)) + " (expected 0..4)");
}

}  // namespace tessarium
