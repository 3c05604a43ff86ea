/*
 * Turns a colour into a hue, saturation and brightness factor, repaints a picture with that tint,
 * and blends one picture over another by alpha. ColorizeArgumentsFor supplies the values that
 * Colorize applies to each pixel, and MergeOver can then lay the tinted result on another picture.
 * Both picture functions write into the image they are given, so a master picture needed again
 * must be copied first.
 */
#include "render/Colorize.h"

#include <algorithm>
#include <cmath>

#include "platform/Numeric.h"

namespace tessarium {

namespace {

// A channel 0..255 on the 0..99 scale. x x 99 / 255 never falls on a half (255 = 3 x 5 x 17 and 99 = 3 x 3 x 11
// leave x x 33 / 85, whose fraction is never 1/2), so the rounding rule does not matter.
int Scale99(int channel) { return RoundHalfEven(channel / 255.0 * 99.0); }

int ToByte(double unit) { return std::clamp(RoundHalfEven(unit * 255.0), 0, 255); }

}  // namespace

ColorizeArguments ColorizeArgumentsFor(int red, int green, int blue) {
    const int r = Scale99(std::clamp(red, 0, 255));
    const int g = Scale99(std::clamp(green, 0, 255));
    const int b = Scale99(std::clamp(blue, 0, 255));
    const int v = std::max({r, g, b});
    const int m = std::min({r, g, b});
    ColorizeArguments tint;
    // Multiplying before the integer division keeps the precision. For (255, 128, 0) the scaled
    // channels are 99, 50 and 0, giving saturation 99, hue 50 x 60 / 99 = 30 and luminosity 0.99.
    tint.saturation = v == 0 ? 0 : (v - m) * 99 / v;
    // V is at most 99, so even a difference of 1 gives a saturation of at least 1. Only greys skip
    // this block, and V - m cannot be 0 as a divisor inside it.
    if (tint.saturation != 0) {
        if (r == v)
            tint.hue = (g - b) * 60 / (v - m);
        else if (g == v)
            tint.hue = (b - r) * 60 / (v - m) + 120;
        else
            tint.hue = (r - g) * 60 / (v - m) + 240;
        if (tint.hue < 0) tint.hue += 360;
    }
    tint.luminosity = v / 100.0;
    return tint;
}

void Colorize(Image& picture, const ColorizeArguments& tint) {
    const double saturation = std::clamp(tint.saturation, 0, 99) / 99.0;
    double hue = std::fmod(static_cast<double>(tint.hue), 360.0);
    // fmod keeps the sign of its first argument, so a hue of -30 arrives here as -30 and becomes
    // 330.
    if (hue < 0) hue += 360.0;
    const double sector = hue / 60.0;
    const int which = std::min(5, static_cast<int>(sector));
    const double spread = 1.0 - std::fabs(std::fmod(sector, 2.0) - 1.0);
    for (Argb& pixel : picture.pixels) {
        const double brightness = std::max({RedOf(pixel), GreenOf(pixel), BlueOf(pixel)}) / 255.0;
        const double value = std::clamp(brightness * tint.luminosity, 0.0, 1.0);
        const double chroma = value * saturation;
        const double x = chroma * spread;
        double r = 0, g = 0, b = 0;
        switch (which) {
            case 0: r = chroma, g = x; break;
            case 1: r = x, g = chroma; break;
            case 2: g = chroma, b = x; break;
            case 3: g = x, b = chroma; break;
            case 4: r = x, b = chroma; break;
            default: r = chroma, b = x; break;
        }
        // Lifting all channels equally brings the largest to value. With the tint of (255, 128,
        // 0), a grey pixel of 128 has value 0.497 and x 0.248, and becomes (127, 63, 0).
        const double lift = value - chroma;
        pixel = MakeArgb(ToByte(r + lift), ToByte(g + lift), ToByte(b + lift), AlphaOf(pixel));
    }
}

void MergeOver(Image& base, const Image& layer) {
    const int width = std::min(base.width, layer.width), height = std::min(base.height, layer.height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Argb top = layer.At(x, y);
            const int a = AlphaOf(top);
            // A shortcut only: with a = 0 the formula below would return the base channel
            // unchanged.
            if (a == 0) continue;
            Argb& under = base.At(x, y);
            auto mix = [a](int over, int below) { return (over * a + below * (255 - a) + 127) / 255; };
            under = MakeArgb(mix(RedOf(top), RedOf(under)), mix(GreenOf(top), GreenOf(under)),
                             mix(BlueOf(top), BlueOf(under)), AlphaOf(under));
        }
    }
}

}  // namespace tessarium
