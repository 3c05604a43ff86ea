/*
 * Recolours the pixels of an image in place and leaves their alpha as it is. Each step rounds and
 * clamps its result back into the pixel before the next one reads it, so the order that
 * ApplyColourTweaks keeps affects the outcome.
 */
#include "platform/Adjust.h"

#include <algorithm>

#include "platform/Numeric.h"

namespace tessarium {

namespace {

// With weight 10 a channel of 200 becomes 130 * 200 / 100 = 260 and is clamped to 255; with weight
// -10 it becomes 140.
int Scale(int channel, double weight) {
    return ClampByte(RoundHalfEven((3.0 * weight + 100.0) * channel / 100.0));
}

}  // namespace

void ApplyColourWeights(Image& image, double red, double green, double blue) {
    if (red == 0 && green == 0 && blue == 0) return;
    for (Argb& p : image.pixels) {
        p = MakeArgb(Scale(RedOf(p), red), Scale(GreenOf(p), green), Scale(BlueOf(p), blue), AlphaOf(p));
    }
}

void Contrast(Image& image, int value) {
    value = std::clamp(value, -100, 100);
    if (value == 0) return;
    // A lookup table: the mapping depends on the channel value alone.
    uint8_t table[256];
    for (int c = 0; c < 256; ++c) {
        // With value 50, channel 200 maps to 128 + 72 * 1.5 = 236, while channel 0 maps to -64 and
        // is clamped to 0.
        table[c] = ClampByte(RoundHalfEven(128.0 + (c - 128) * (100.0 + value) / 100.0));
    }
    for (Argb& p : image.pixels) {
        p = MakeArgb(table[RedOf(p)], table[GreenOf(p)], table[BlueOf(p)], AlphaOf(p));
    }
}

void AdjustSaturation(Image& image, int value) {
    value = std::clamp(value, -100, 100);
    if (value == 0) return;
    const double factor = 1.0 + value / 100.0;
    for (Argb& p : image.pixels) {
        const int r = RedOf(p), g = GreenOf(p), b = BlueOf(p);
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        p = MakeArgb(ClampByte(RoundHalfEven(y + (r - y) * factor)), ClampByte(RoundHalfEven(y + (g - y) * factor)),
                     ClampByte(RoundHalfEven(y + (b - y) * factor)), AlphaOf(p));
    }
}

void ApplyColourTweaks(Image& image, double redSpin, double greenSpin, double blueSpin, int contrastBar,
                       int satBar) {
    ApplyColourWeights(image, redSpin, greenSpin, blueSpin);
    if (contrastBar != 0) Contrast(image, contrastBar);
    // AdjustSaturation clamps the doubled value, so a bar of 50 already has the full effect.
    if (satBar != 0) AdjustSaturation(image, 2 * satBar);
}

}  // namespace tessarium
