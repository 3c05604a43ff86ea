/*
 * Replaces picture colours by the nearest active ones and spreads the rounding error over
 * neighbouring pixels. ApplyEngine chooses the path from the controls: grayscale goes to the gray
 * engines, dithering to ColourDither, and other modes leave the picture alone. ColourDither
 * diffuses a copy against the active palette and then blends that copy over the untouched working
 * picture. The kernel tables hold both the error shares and the margins that keep diffusion inside
 * the bitmap.
 */
#include "engine/DitherEngines.h"

#include <cstdint>

#include "engine/GrayEngines.h"
#include "platform/Blend.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// One neighbour of an error-diffusion kernel: offset and share numerator (the denominator is per kernel).
struct Share {
    int dx, dy, numerator;
};

// The margins must cover the reach of the shares, because DiffuseErrors does not check neighbour
// positions. Stucki reaches two columns either way and two rows down, so it leaves out two columns
// on each side and two rows at the bottom.
struct Kernel {
    const Share* shares;
    int count;
    int denominator;       // 0: the Atkinson rule, round(e / 8) once for every neighbour
    int firstRow, rowsLeftOut;  // rows firstRow .. H - 1 - rowsLeftOut
    int firstColumn, columnsLeftOut;
};

constexpr Share kFloydSteinberg[] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
// Six neighbours each take an eighth, so about a quarter of the error is dropped on purpose. An
// error of 100 gives 12 to each, 72 in total.
constexpr Share kAtkinson[] = {{1, 0, 1}, {2, 0, 1}, {-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {0, 2, 1}};
constexpr Share kStucki[] = {{1, 0, 8},  {2, 0, 4},  {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4},
                             {2, 1, 2},  {-2, 2, 1}, {-1, 2, 2}, {0, 2, 4},  {1, 2, 2}, {2, 2, 1}};

// The second value of each kernel must equal the length of its share array, since only a pointer
// is kept.
Kernel KernelOf(DitherEngine engine) {
    switch (engine) {
        case DitherEngine::FloydSteinberg: return {kFloydSteinberg, 4, 16, 1, 1, 1, 1};
        case DitherEngine::Atkinson: return {kAtkinson, 6, 0, 1, 2, 1, 2};
        case DitherEngine::Stucki: return {kStucki, 12, 42, 1, 2, 2, 2};
    }
    throw PlatformError("Unknown colour dither engine " + std::to_string(static_cast<int>(engine)));
}

}  // namespace

std::vector<Argb> ActivePalette(const ColourTable& table) {
    std::vector<Argb> palette;
    for (const BrickColour& c : table.colours) {
        if (c.inUse) palette.push_back(MakeArgb(c.red, c.green, c.blue));
    }
    return palette;
}

Argb NearestPaletteColour(const std::vector<Argb>& palette, int red, int green, int blue) {
    // For byte channels the largest distance is 3 * 255^2 = 195075, so the first palette colour
    // always replaces the fallback. Such whole numbers are exact in a float, so ties are true
    // ties.
    float best = 196608.0f;  // 3 * 256^2, more than any possible distance
    Argb chosen = MakeArgb(red, green, blue);
    for (Argb c : palette) {
        const int dr = red - RedOf(c), dg = green - GreenOf(c), db = blue - BlueOf(c);
        const float d = static_cast<float>(dr * dr + dg * dg + db * db);
        if (d < best) {
            best = d;
            chosen = c;
        }
    }
    return chosen;
}

// Rebuilds the palette on every call; for many pixels, build it once and use the other overload.
Argb NearestPaletteColour(const ColourTable& table, int red, int green, int blue) {
    return NearestPaletteColour(ActivePalette(table), red, green, blue);
}

void DiffuseErrors(Image& work, const std::vector<Argb>& palette, DitherEngine engine, Progress& progress) {
    const Kernel k = KernelOf(engine);
    const int w = work.width;
    const int h = work.height;
    const int lastRow = h - 1 - k.rowsLeftOut;
    const int lastColumn = w - 1 - k.columnsLeftOut;
    // A picture too low for the kernel gives 0 rows instead of a negative count. Stucki on 10 rows
    // has lastRow 7 and processes 7.
    const int rows = lastRow >= k.firstRow ? lastRow - k.firstRow + 1 : 0;
    if (rows > 0) progress.Start(rows);
    // Nothing can be diffused, but the rows are still reported so that progress runs to its end.
    if (rows == 0 || lastColumn < k.firstColumn || palette.empty()) {
        for (int y = k.firstRow; y <= lastRow; ++y) {
            progress.Set(y);
            progress.Pump();
        }
        return;
    }

    // The work bitmap as three byte planes; errors accumulate in these bytes.
    const size_t n = work.pixels.size();
    // Bytes rather than wider numbers: whatever a clamp cuts off is lost and not carried further.
    std::vector<uint8_t> plane[3];
    for (auto& p : plane) p.resize(n);
    for (size_t i = 0; i < n; ++i) {
        plane[0][i] = static_cast<uint8_t>(RedOf(work.pixels[i]));
        plane[1][i] = static_cast<uint8_t>(GreenOf(work.pixels[i]));
        plane[2][i] = static_cast<uint8_t>(BlueOf(work.pixels[i]));
    }

    for (int y = k.firstRow; y <= lastRow; ++y) {
        progress.Set(y);
        progress.Pump();
        for (int x = k.firstColumn; x <= lastColumn; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            // Reads the planes, not the original pixel, so errors received from earlier pixels
            // influence the choice. This makes the scan order part of the result.
            const Argb nearest = NearestPaletteColour(palette, plane[0][i], plane[1][i], plane[2][i]);
            const int target[3] = {RedOf(nearest), GreenOf(nearest), BlueOf(nearest)};
            for (int c = 0; c < 3; ++c) {
                const int e = plane[c][i] - target[c];
                plane[c][i] = static_cast<uint8_t>(target[c]);
                const int atkinsonShare = k.denominator == 0 ? RoundHalfEven(e / 8.0) : 0;
                for (int s = 0; s < k.count; ++s) {
                    const Share& sh = k.shares[s];
                    // Shares are rounded separately and need not add up to e. With
                    // Floyd-Steinberg, e = 8 gives 4, 2, 2 and 0, while e = 1 rounds to 0 four
                    // times and vanishes. The cast to double prevents an integer division before
                    // the rounding.
                    const int share = k.denominator == 0
                                          ? atkinsonShare
                                          : RoundHalfEven(static_cast<double>(e) * sh.numerator / k.denominator);
                    const size_t j = static_cast<size_t>(y + sh.dy) * w + (x + sh.dx);
                    plane[c][j] = ClampByte(plane[c][j] + share);
                }
            }
        }
    }

    // The planes carry no alpha, so it is taken from the pixels, which have not been written until
    // now.
    for (size_t i = 0; i < n; ++i) {
        work.pixels[i] = MakeArgb(plane[0][i], plane[1][i], plane[2][i], AlphaOf(work.pixels[i]));
    }
}

void MixBack(Image& working, const Image& dithered, int mixBar) {
    BlendLayer(working, dithered, BlendMode::Normal, OpacityFromBar(mixBar));
}

void ColourDither(Image& working, const ColourTable& table, DitherEngine engine, int mixBar, Progress& progress) {
    // The copy is needed because MixBack blends over the undithered picture, which must survive
    // the diffusion.
    Image work = working;
    DiffuseErrors(work, ActivePalette(table), engine, progress);
    MixBack(working, work, mixBar);
}

bool ApplyEngine(Image& working, const MainControls& controls, const ColourTable& table, Progress& progress) {
    if (controls.colourMode == ColourMode::GrayScale) {
        ApplyGrayEngine(working, controls.grayEngine);
        return true;
    }
    if (controls.colourMode == ColourMode::Dithered) {
        const int engine = static_cast<int>(controls.ditherEngine);
        // Checked before the bitmap is copied or progress starts, so a bad index leaves the
        // working picture as it was.
        if (engine < 0 || engine >= kDitherEngineCount) {
            throw PlatformError("Unknown colour dither engine " + std::to_string(engine) + " (expected 0..2)");
        }
        ColourDither(working, table, controls.ditherEngine, controls.ditherMix, progress);
        return true;
    }
    return false;
}

std::string MixBarChange(const std::string& mixText, int position) {
    // The percent sign is appended outside the format string, where it would need escaping. A
    // position of 40 with the text "Dither mix" gives "Dither mix: 40%".
    return Format("%s: %d", mixText.c_str(), position) + "%";
}

}  // namespace tessarium
