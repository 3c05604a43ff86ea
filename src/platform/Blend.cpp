#include "platform/Blend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/Numeric.h"

// Layer blending. `a` is always the base (lower) channel value, `b` the layer (upper) channel value, both 0..255.
// Every mode first computes a full-strength blend colour; the uniform opacity then mixes it with the base:
//   result = base + (blend - base) * opacity / 255, rounded half to even and clamped.
// Intermediate values are computed in double precision and converted once with RoundHalfEven, then clamped,
// so a mode never depends on the order of integer truncations.

namespace tessarium {

namespace {

constexpr const char* kBlendModeNames[kBlendModeCount] = {
    "Normal",     "Additive",     "Difference",          "Divide",         "Multiply",
    "OR",         "AND",          "XOR",                 "Lighten",        "Darken",
    "Average ",   "Screen",       "Negation",            "Exclusion",      "Overlay",
    "Hard Light", "Soft Light",   "XFader",              "Color Edge",     "Color Burn",
    "Inverse Color Dodge",        "Inverse Color Burn",  "Soft Dodge",     "Soft Burn",
    "Reflect",    "Glow",         "Freeze",              "Eat",            "Subtractive",
    "Interpolation", "Stamp",     "Red",                 "Green",          "Blue",
    "Hue",        "Saturation",   "Color",               "Luminosity",     "Stereo BW",
    "Stereo Color", "Stereo Color Dubois", "Stereo Even", "Stereo Odd",    "Luminosity 2"};

int ToByte(double value) { return ClampByte(RoundHalfEven(value)); }

// --- Separable modes: one function of (base, layer) per channel -------------------------------------------------

int BlendChannel(BlendMode mode, int a, int b) {
    const double A = a;
    const double B = b;
    switch (mode) {
        case BlendMode::Normal:  // the layer replaces the base
        case BlendMode::XFader:  // cross fade: the layer itself; the opacity does the fading
            return b;
        case BlendMode::Additive:  // linear dodge: clamp(a + b)
            return ClampByte(a + b);
        case BlendMode::Difference:  // |a - b|
            return std::abs(a - b);
        case BlendMode::Divide:  // a / b scaled to 0..255; dividing by zero gives white (black stays black)
            if (b == 0) return a == 0 ? 0 : 255;
            return ToByte(A * 255.0 / B);
        case BlendMode::Multiply:  // a * b / 255
            return ToByte(A * B / 255.0);
        case BlendMode::Or:  // bitwise a | b
            return a | b;
        case BlendMode::And:  // bitwise a & b
            return a & b;
        case BlendMode::Xor:  // bitwise a ^ b
            return a ^ b;
        case BlendMode::Lighten:  // max(a, b)
            return std::max(a, b);
        case BlendMode::Darken:  // min(a, b)
            return std::min(a, b);
        case BlendMode::Average:  // (a + b) / 2
            return ToByte((A + B) / 2.0);
        case BlendMode::Screen:  // 255 - (255 - a)(255 - b) / 255
            return ToByte(255.0 - (255.0 - A) * (255.0 - B) / 255.0);
        case BlendMode::Negation:  // 255 - |255 - a - b|
            return 255 - std::abs(255 - a - b);
        case BlendMode::Exclusion:  // a + b - 2ab / 255
            return ToByte(A + B - 2.0 * A * B / 255.0);
        case BlendMode::Overlay:  // multiply or screen, chosen by the base: a < 128 ? 2ab/255 : 255 - 2(255-a)(255-b)/255
            if (a < 128) return ToByte(2.0 * A * B / 255.0);
            return ToByte(255.0 - 2.0 * (255.0 - A) * (255.0 - B) / 255.0);
        case BlendMode::HardLight:  // overlay with the roles swapped: chosen by the layer
            if (b < 128) return ToByte(2.0 * A * B / 255.0);
            return ToByte(255.0 - 2.0 * (255.0 - A) * (255.0 - B) / 255.0);
        case BlendMode::SoftLight: {  // Pegtop soft light on 0..1: (1 - 2b)a^2 + 2ba, continuous and smooth
            const double x = A / 255.0;
            const double y = B / 255.0;
            return ToByte(((1.0 - 2.0 * y) * x * x + 2.0 * y * x) * 255.0);
        }
        // The dodge and burn family follows the W3C compositing rules for the end points: a black base stays
        // black under a dodge and a white base stays white under a burn, whatever the layer.
        case BlendMode::ColorEdge:  // colour dodge: a * 255 / (255 - b)
            if (a == 0) return 0;
            if (b == 255) return 255;
            return ToByte(A * 255.0 / (255.0 - B));
        case BlendMode::ColorBurn:  // colour burn: 255 - (255 - a) * 255 / b
            if (a == 255) return 255;
            if (b == 0) return 0;
            return ToByte(255.0 - (255.0 - A) * 255.0 / B);
        case BlendMode::InverseColorDodge:  // colour dodge with the roles swapped: b * 255 / (255 - a)
            if (b == 0) return 0;
            if (a == 255) return 255;
            return ToByte(B * 255.0 / (255.0 - A));
        case BlendMode::InverseColorBurn:  // colour burn with the roles swapped: 255 - (255 - b) * 255 / a
            if (b == 255) return 255;
            if (a == 0) return 0;
            return ToByte(255.0 - (255.0 - B) * 255.0 / A);
        case BlendMode::SoftDodge:  // soft dodge: half-strength dodge below a + b = 255, half-strength inverse burn above
            if (a + b < 256) {
                if (b == 255) return 255;
                return ToByte(A * 128.0 / (255.0 - B));
            }
            return ToByte(255.0 - (255.0 - B) * 128.0 / A);
        case BlendMode::SoftBurn:  // soft burn: soft dodge with the roles swapped
            if (a + b < 256) {
                if (a == 255) return 255;
                return ToByte(B * 128.0 / (255.0 - A));
            }
            return ToByte(255.0 - (255.0 - A) * 128.0 / B);
        case BlendMode::Reflect:  // reflect: a^2 / (255 - b); a white layer gives white
            if (b == 255) return 255;
            return ToByte(A * A / (255.0 - B));
        case BlendMode::Glow:  // glow: reflect with the roles swapped, b^2 / (255 - a)
            if (a == 255) return 255;
            return ToByte(B * B / (255.0 - A));
        case BlendMode::Freeze:  // freeze: 255 - (255 - a)^2 / b; a black layer gives black
            if (b == 0) return 0;
            return ToByte(255.0 - (255.0 - A) * (255.0 - A) / B);
        case BlendMode::Eat:  // heat: freeze with the roles swapped, 255 - (255 - b)^2 / a
            if (a == 0) return 0;
            return ToByte(255.0 - (255.0 - B) * (255.0 - B) / A);
        case BlendMode::Subtractive:  // linear burn: clamp(a + b - 255)
            return ClampByte(a + b - 255);
        case BlendMode::Interpolation: {  // cosine interpolation: 128 - 64 cos(pi a / 255) - 64 cos(pi b / 255)
            const double pi = 3.14159265358979323846;
            return ToByte(128.0 - 64.0 * std::cos(pi * A / 255.0) - 64.0 * std::cos(pi * B / 255.0));
        }
        case BlendMode::Stamp:  // stamp: clamp(a + 2b - 256)
            return ClampByte(a + 2 * b - 256);
        default:
            return b;
    }
}

// --- Non-separable HSL modes (the W3C compositing definitions with Lum = 0.3 R + 0.59 G + 0.11 B) -------------

struct Rgb {
    double r, g, b;
};

double Lum(const Rgb& c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

Rgb ClipColor(Rgb c) {
    const double l = Lum(c);
    const double n = std::min({c.r, c.g, c.b});
    const double x = std::max({c.r, c.g, c.b});
    if (n < 0.0) {
        c.r = l + (c.r - l) * l / (l - n);
        c.g = l + (c.g - l) * l / (l - n);
        c.b = l + (c.b - l) * l / (l - n);
    }
    if (x > 255.0) {
        c.r = l + (c.r - l) * (255.0 - l) / (x - l);
        c.g = l + (c.g - l) * (255.0 - l) / (x - l);
        c.b = l + (c.b - l) * (255.0 - l) / (x - l);
    }
    return c;
}

Rgb SetLum(Rgb c, double l) {
    const double d = l - Lum(c);
    return ClipColor({c.r + d, c.g + d, c.b + d});
}

double Sat(const Rgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// Keeps the hue of c and gives it saturation s: the largest channel becomes s, the smallest 0, the middle one
// is scaled in proportion. Ties are resolved in the channel order red, green, blue.
Rgb SetSat(Rgb c, double s) {
    double* ch[3] = {&c.r, &c.g, &c.b};
    std::stable_sort(ch, ch + 3, [](const double* p, const double* q) { return *p < *q; });
    double* mn = ch[0];
    double* mid = ch[1];
    double* mx = ch[2];
    if (*mx > *mn) {
        *mid = (*mid - *mn) * s / (*mx - *mn);
        *mx = s;
    } else {
        *mid = 0.0;
        *mx = 0.0;
    }
    *mn = 0.0;
    return c;
}

Rgb ToRgb(Argb c) { return {static_cast<double>(RedOf(c)), static_cast<double>(GreenOf(c)), static_cast<double>(BlueOf(c))}; }

// Rec.601 luma of a colour.
double Luma601(double r, double g, double b) { return 0.299 * r + 0.587 * g + 0.114 * b; }

// The full-strength blend colour of one pixel; y is the row, which the interleaving stereo modes need.
Argb BlendPixel(BlendMode mode, Argb base, Argb layer, int y) {
    const int ar = RedOf(base), ag = GreenOf(base), ab = BlueOf(base);
    const int br = RedOf(layer), bg = GreenOf(layer), bb = BlueOf(layer);
    switch (mode) {
        case BlendMode::Red:  // red channel from the layer, green and blue from the base
            return MakeArgb(br, ag, ab);
        case BlendMode::Green:  // green channel from the layer
            return MakeArgb(ar, bg, ab);
        case BlendMode::Blue:  // blue channel from the layer
            return MakeArgb(ar, ag, bb);
        case BlendMode::Hue: {  // hue of the layer, saturation and luminosity of the base
            const Rgb a = ToRgb(base);
            const Rgb r = SetLum(SetSat(ToRgb(layer), Sat(a)), Lum(a));
            return MakeArgb(ToByte(r.r), ToByte(r.g), ToByte(r.b));
        }
        case BlendMode::Saturation: {  // saturation of the layer, hue and luminosity of the base
            const Rgb a = ToRgb(base);
            const Rgb r = SetLum(SetSat(a, Sat(ToRgb(layer))), Lum(a));
            return MakeArgb(ToByte(r.r), ToByte(r.g), ToByte(r.b));
        }
        case BlendMode::Color: {  // hue and saturation of the layer, luminosity of the base
            const Rgb r = SetLum(ToRgb(layer), Lum(ToRgb(base)));
            return MakeArgb(ToByte(r.r), ToByte(r.g), ToByte(r.b));
        }
        case BlendMode::Luminosity: {  // luminosity of the layer, hue and saturation of the base
            const Rgb r = SetLum(ToRgb(base), Lum(ToRgb(layer)));
            return MakeArgb(ToByte(r.r), ToByte(r.g), ToByte(r.b));
        }
        case BlendMode::Luminosity2: {
            // Luma replacement in YCbCr: the base keeps its chroma (Cb, Cr) and takes the Rec.601 luma of the
            // layer; every channel moves by the luma difference and is clamped on its own (no hue-preserving clip).
            const double d = Luma601(br, bg, bb) - Luma601(ar, ag, ab);
            return MakeArgb(ToByte(ar + d), ToByte(ag + d), ToByte(ab + d));
        }
        case BlendMode::StereoBW: {  // gray anaglyph: red = luma of the base (left eye), green and blue = luma of the layer
            const int left = ToByte(Luma601(ar, ag, ab));
            const int right = ToByte(Luma601(br, bg, bb));
            return MakeArgb(left, right, right);
        }
        case BlendMode::StereoColor:  // colour anaglyph: red from the base (left eye), green and blue from the layer
            return MakeArgb(ar, bg, bb);
        case BlendMode::StereoColorDubois: {
            // Dubois least-squares red-cyan anaglyph: result = L * left + R * right with the base as the left
            // view and the layer as the right view (the published red-cyan matrices).
            const double r = 0.456 * ar + 0.500 * ag + 0.176 * ab - 0.043 * br - 0.088 * bg - 0.002 * bb;
            const double g = -0.040 * ar - 0.038 * ag - 0.016 * ab + 0.378 * br + 0.734 * bg - 0.018 * bb;
            const double b = -0.015 * ar - 0.021 * ag - 0.005 * ab - 0.072 * br - 0.113 * bg + 1.226 * bb;
            return MakeArgb(ToByte(r), ToByte(g), ToByte(b));
        }
        case BlendMode::StereoEven:  // row interleave: even rows (0, 2, ...) show the layer, odd rows the base
            return (y % 2 == 0) ? layer : base;
        case BlendMode::StereoOdd:  // row interleave: odd rows show the layer, even rows the base
            return (y % 2 == 1) ? layer : base;
        default:
            return MakeArgb(BlendChannel(mode, ar, br), BlendChannel(mode, ag, bg), BlendChannel(mode, ab, bb));
    }
}

int MixChannel(int base, int blend, int opacity) {
    return ToByte(base + static_cast<double>(blend - base) * opacity / 255.0);
}

}  // namespace

const char* BlendModeName(int index) {
    if (index < 0 || index >= kBlendModeCount) return "";
    return kBlendModeNames[index];
}

int OpacityFromBar(int position) { return RoundHalfEven(static_cast<double>(position) * 255.0 / 100.0); }

void BlendLayer(Image& base, const Image& layer, BlendMode mode, int opacity) {
    opacity = std::clamp(opacity, 0, 255);
    const int w = std::min(base.width, layer.width);
    const int h = std::min(base.height, layer.height);
    if (w <= 0 || h <= 0 || opacity == 0) return;
    const int modeIndex = static_cast<int>(mode);
    if (modeIndex < 0 || modeIndex >= kBlendModeCount) mode = BlendMode::Normal;
    if (mode == BlendMode::Multiply && opacity == 255) {
        // The 3D studs of every result: the same values as the general path (a * b / 255 never lies on a half,
        // and full opacity gives the blend itself), in integers.
        auto multiply = [](int a, int b) { return (a * b + 127) / 255; };
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Argb a = base.At(x, y), b = layer.At(x, y);
                base.At(x, y) = MakeArgb(multiply(RedOf(a), RedOf(b)), multiply(GreenOf(a), GreenOf(b)),
                                         multiply(BlueOf(a), BlueOf(b)), AlphaOf(a));
            }
        }
        return;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Argb a = base.At(x, y);
            const Argb blended = BlendPixel(mode, a, layer.At(x, y), y);
            base.At(x, y) = MakeArgb(MixChannel(RedOf(a), RedOf(blended), opacity),
                                     MixChannel(GreenOf(a), GreenOf(blended), opacity),
                                     MixChannel(BlueOf(a), BlueOf(blended), opacity), AlphaOf(a));
        }
    }
}

}  // namespace tessarium
