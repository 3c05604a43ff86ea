/*
 * Checks layer blending mode by mode against pixel values computed by hand, then the rules that
 * hold around the modes: opacity, alpha, clipping and row interleaving. BlendLayer changes the
 * base image in place, so the tests read their result from the base, and any copy needed for
 * comparison is taken before the call. Captions and the conversion from slider position to opacity
 * have their own tests. A last test runs Multiply over every pair of channel values.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Blend.h"
#include "platform/Numeric.h"

namespace tessarium {
namespace {

// Blends a 1 x 1 layer over a 1 x 1 base and returns the merged pixel.
Argb BlendOne(BlendMode mode, Argb base, Argb layer, int opacity = 255) {
    Image b(1, 1, base);
    Image l(1, 1, layer);
    BlendLayer(b, l, mode, opacity);
    return b.At(0, 0);
}

// Equal channels let a case show the arithmetic of a mode with one number.
Argb Gray(int v) { return MakeArgb(v, v, v); }

// Gives the channels as decimal text so that a failed comparison is readable. Alpha is left out,
// so tests using this say nothing about alpha.
std::string Rgb(Argb c) {
    return std::to_string(RedOf(c)) + "," + std::to_string(GreenOf(c)) + "," + std::to_string(BlueOf(c));
}

// Hand-computed pixel pairs: base, layer -> full-strength result (opacity 255).
struct Case {
    // The order matters: many modes are not symmetric, and swapping base and layer gives another
    // result.
    BlendMode mode;
    Argb base, layer, expected;
};

// One pixel often covers several branches, since separable modes treat each channel on its own. In
// the first Divide case, red is 100 * 255 / 200 = 127.5, green divides by 0 and gives 255, and
// blue is 0 over 0 and gives 0.
TEST(BlendLayer, EveryModeAgainstHandComputedPairs) {
    // This pair has different values in all channels, so a mode that picks channels from one side
    // or the other, such as Red or StereoColor, shows where each came from.
    const Argb lo = MakeArgb(10, 20, 30);
    const Argb hi = MakeArgb(200, 100, 50);
    // Overlay picks its branch by the base: 100 under 200 gives 2 * 100 * 200 / 255 = 157, and 200
    // under 100 gives 255 - 2 * 55 * 155 / 255 = 188. HardLight picks by the layer, so the same
    // pair gives 188 and 157. Color and Luminosity2 differ in how they handle overflow: red moved
    // to luminosity 100 is (278.8, 23.8, 23.8). Color pulls all channels towards 100 until red is
    // 255, giving 34 for the others, while Luminosity2 cuts red off at 255 and leaves 24.
    const Case cases[] = {
        {BlendMode::Normal, lo, hi, hi},
        {BlendMode::Normal, hi, lo, lo},
        {BlendMode::Additive, Gray(200), Gray(100), Gray(255)},
        {BlendMode::Additive, Gray(10), Gray(20), Gray(30)},
        {BlendMode::Difference, Gray(50), Gray(200), Gray(150)},
        {BlendMode::Difference, Gray(200), Gray(50), Gray(150)},
        {BlendMode::Divide, MakeArgb(100, 50, 0), MakeArgb(200, 0, 0), MakeArgb(128, 255, 0)},  // 127.5 -> 128
        {BlendMode::Divide, Gray(200), Gray(100), Gray(255)},
        {BlendMode::Multiply, MakeArgb(200, 255, 128), MakeArgb(100, 77, 128), MakeArgb(78, 77, 64)},
        {BlendMode::Multiply, Gray(0), Gray(255), Gray(0)},
        {BlendMode::Or, MakeArgb(12, 200, 0), MakeArgb(10, 100, 0), MakeArgb(14, 236, 0)},
        {BlendMode::And, MakeArgb(12, 200, 255), MakeArgb(10, 100, 7), MakeArgb(8, 64, 7)},
        {BlendMode::Xor, MakeArgb(12, 200, 255), MakeArgb(10, 100, 255), MakeArgb(6, 172, 0)},
        {BlendMode::Lighten, MakeArgb(30, 200, 5), MakeArgb(200, 30, 5), MakeArgb(200, 200, 5)},
        {BlendMode::Darken, MakeArgb(30, 200, 5), MakeArgb(200, 30, 5), MakeArgb(30, 30, 5)},
        {BlendMode::Average, MakeArgb(100, 100, 20), MakeArgb(51, 53, 40), MakeArgb(76, 76, 30)},  // 75.5, 76.5
        {BlendMode::Screen, MakeArgb(100, 0, 255), MakeArgb(100, 77, 0), MakeArgb(161, 77, 255)},
        {BlendMode::Negation, MakeArgb(100, 200, 0), MakeArgb(100, 200, 0), MakeArgb(200, 110, 0)},
        {BlendMode::Exclusion, MakeArgb(100, 255, 0), MakeArgb(100, 77, 0), MakeArgb(122, 178, 0)},
        {BlendMode::Overlay, MakeArgb(100, 200, 0), MakeArgb(200, 100, 255), MakeArgb(157, 188, 0)},
        {BlendMode::HardLight, MakeArgb(100, 200, 0), MakeArgb(200, 100, 255), MakeArgb(188, 157, 255)},
        {BlendMode::SoftLight, MakeArgb(128, 128, 0), MakeArgb(0, 255, 200), MakeArgb(64, 192, 0)},
        {BlendMode::XFader, lo, hi, hi},
        {BlendMode::ColorEdge, MakeArgb(100, 60, 0), MakeArgb(155, 51, 255), MakeArgb(255, 75, 0)},
        {BlendMode::ColorEdge, Gray(10), Gray(255), Gray(255)},
        {BlendMode::ColorBurn, MakeArgb(200, 50, 255), MakeArgb(100, 100, 0), MakeArgb(115, 0, 255)},
        {BlendMode::ColorBurn, Gray(100), Gray(0), Gray(0)},
        {BlendMode::InverseColorDodge, MakeArgb(155, 51, 255), MakeArgb(100, 60, 0), MakeArgb(255, 75, 0)},
        {BlendMode::InverseColorBurn, MakeArgb(100, 100, 0), MakeArgb(200, 50, 255), MakeArgb(115, 0, 255)},
        {BlendMode::SoftDodge, MakeArgb(100, 200, 100), MakeArgb(100, 100, 200), MakeArgb(83, 156, 185)},
        {BlendMode::SoftBurn, MakeArgb(100, 100, 200), MakeArgb(100, 200, 100), MakeArgb(83, 156, 185)},
        {BlendMode::Reflect, MakeArgb(100, 200, 3), MakeArgb(100, 200, 255), MakeArgb(65, 255, 255)},
        {BlendMode::Glow, MakeArgb(100, 200, 255), MakeArgb(50, 200, 3), MakeArgb(16, 255, 255)},
        {BlendMode::Freeze, MakeArgb(200, 100, 100), MakeArgb(100, 50, 0), MakeArgb(225, 0, 0)},
        {BlendMode::Eat, MakeArgb(100, 50, 0), MakeArgb(200, 100, 100), MakeArgb(225, 0, 0)},
        {BlendMode::Subtractive, MakeArgb(200, 100, 255), MakeArgb(100, 100, 255), MakeArgb(45, 0, 255)},
        {BlendMode::Interpolation, MakeArgb(0, 255, 0), MakeArgb(0, 255, 255), MakeArgb(0, 255, 128)},
        {BlendMode::Interpolation, Gray(85), Gray(85), Gray(64)},  // cos(pi/3) = 1/2
        {BlendMode::Stamp, MakeArgb(100, 200, 10), MakeArgb(100, 200, 50), MakeArgb(44, 255, 0)},
        {BlendMode::Red, lo, hi, MakeArgb(200, 20, 30)},
        {BlendMode::Green, lo, hi, MakeArgb(10, 100, 30)},
        {BlendMode::Blue, lo, hi, MakeArgb(10, 20, 50)},
        // Hue of (0,255,0) with saturation 100 and luminosity 130 of the base.
        {BlendMode::Hue, MakeArgb(200, 100, 100), MakeArgb(0, 255, 0), MakeArgb(71, 171, 71)},
        {BlendMode::Saturation, MakeArgb(200, 100, 100), Gray(50), Gray(130)},
        {BlendMode::Saturation, MakeArgb(150, 100, 100), MakeArgb(255, 0, 0), MakeArgb(255, 55, 55)},  // clipped
        {BlendMode::Color, Gray(100), MakeArgb(255, 0, 0), MakeArgb(255, 34, 34)},
        {BlendMode::Luminosity, MakeArgb(255, 0, 0), Gray(100), MakeArgb(255, 34, 34)},
        {BlendMode::Luminosity, MakeArgb(255, 0, 0), Gray(200), MakeArgb(255, 176, 176)},
        {BlendMode::StereoBW, MakeArgb(255, 0, 0), MakeArgb(0, 0, 255), MakeArgb(76, 29, 29)},
        {BlendMode::StereoColor, lo, hi, MakeArgb(10, 100, 50)},
        {BlendMode::StereoColorDubois, Gray(100), Gray(100), Gray(100)},
        {BlendMode::StereoColorDubois, MakeArgb(200, 0, 0), Gray(0), MakeArgb(91, 0, 0)},
        {BlendMode::Luminosity2, MakeArgb(255, 0, 0), Gray(100), MakeArgb(255, 24, 24)},
        {BlendMode::Luminosity2, Gray(30), Gray(200), Gray(200)},
    };
    for (const Case& c : cases) {
        // The numeric value of the mode doubles as its index in the caption list, so a failure
        // names the mode.
        EXPECT_EQ(Rgb(BlendOne(c.mode, c.base, c.layer)), Rgb(c.expected))
            << BlendModeName(static_cast<int>(c.mode)) << " base " << Rgb(c.base) << " layer " << Rgb(c.layer);
    }
}

// The result is base + (blend - base) * opacity / 255, where blend is the full-strength result of
// the mode. Rounding comes after mixing.
TEST(BlendLayer, OpacityMixesTowardsTheBlendWithRounding) {
    const Argb lo = MakeArgb(10, 20, 30);
    const Argb hi = MakeArgb(200, 100, 50);
    // 10 + 190 * 128/255 = 105.37; 20 + 80 * 128/255 = 60.16; 30 + 20 * 128/255 = 40.04
    EXPECT_EQ(Rgb(BlendOne(BlendMode::Normal, lo, hi, 128)), "105,60,40");
    EXPECT_EQ(Rgb(BlendOne(BlendMode::XFader, lo, hi, 128)), "105,60,40");
    // Multiply gives 78; 200 + (78 - 200) * 128/255 = 138.76
    EXPECT_EQ(Rgb(BlendOne(BlendMode::Multiply, Gray(200), Gray(100), 128)), "139,139,139");
    // Difference gives 150; 50 + 100 * 64/255 = 75.1
    EXPECT_EQ(Rgb(BlendOne(BlendMode::Difference, Gray(50), Gray(200), 64)), "75,75,75");
    // Opacity 0 leaves the base unchanged, and the next line shows that values above 255 count as
    // 255.
    EXPECT_EQ(Rgb(BlendOne(BlendMode::Additive, lo, hi, 0)), Rgb(lo));
    EXPECT_EQ(Rgb(BlendOne(BlendMode::Screen, lo, hi, 255)), Rgb(BlendOne(BlendMode::Screen, lo, hi, 400)));
}

// The layer is narrower but taller than the base. Only the 2 x 2 overlap changes: the third column
// keeps its colour, and the three surplus layer rows are ignored. Changed pixels keep the base
// alpha of 200.
TEST(BlendLayer, KeepsBaseAlphaAndClipsTheLayer) {
    Image base(3, 2, MakeArgb(10, 10, 10, 200));
    Image layer(2, 5, MakeArgb(90, 90, 90));
    BlendLayer(base, layer, BlendMode::Normal, 255);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const Argb expected = x < 2 ? MakeArgb(90, 90, 90, 200) : MakeArgb(10, 10, 10, 200);
            EXPECT_EQ(base.At(x, y), expected) << x << "," << y;
        }
    }
}

// Rows count from 0. StereoEven takes rows 0 and 2 from the layer and StereoOdd rows 1 and 3; the
// remaining rows stay as the base had them.
TEST(BlendLayer, StereoEvenAndOddInterleaveRows) {
    Image layer(1, 4, Gray(200));
    Image even(1, 4, Gray(10));
    // Copied before the first blend, which overwrites its base.
    Image odd = even;
    BlendLayer(even, layer, BlendMode::StereoEven, 255);
    BlendLayer(odd, layer, BlendMode::StereoOdd, 255);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(even.At(0, y), Gray(y % 2 == 0 ? 200 : 10)) << y;
        EXPECT_EQ(odd.At(0, y), Gray(y % 2 == 1 ? 200 : 10)) << y;
    }
}

TEST(BlendModeName, ListCaptions) {
    EXPECT_STREQ(BlendModeName(0), "Normal");
    // The trailing space is part of the caption, so code that compares captions has to keep it.
    EXPECT_STREQ(BlendModeName(10), "Average ");
    EXPECT_STREQ(BlendModeName(17), "XFader");
    EXPECT_STREQ(BlendModeName(18), "Color Edge");
    EXPECT_STREQ(BlendModeName(27), "Eat");
    EXPECT_STREQ(BlendModeName(40), "Stereo Color Dubois");
    EXPECT_STREQ(BlendModeName(43), "Luminosity 2");
    // An index outside the list, on either side, gives an empty string rather than a null pointer.
    // The loop below makes sure no valid index does the same.
    EXPECT_STREQ(BlendModeName(44), "");
    EXPECT_STREQ(BlendModeName(-1), "");
    for (int i = 0; i < kBlendModeCount; ++i) EXPECT_NE(std::string(BlendModeName(i)), "") << i;
}

// Position p of 0 to 100 becomes p * 255 / 100. Position 10 gives 25.5 and goes up to 26, while 30
// gives 76.5 and goes down to 76; 1 gives 2.55 and so 3.
TEST(OpacityFromBar, RoundsHalvesToEven) {
    struct BarCase { int position, opacity; };
    for (BarCase c : {BarCase{0, 0}, {100, 255}, {50, 128}, {10, 26}, {30, 76}, {70, 178}, {90, 230}, {1, 3}}) {
        EXPECT_EQ(OpacityFromBar(c.position), c.opacity) << c.position;
    }
}

}  // namespace
}  // namespace tessarium

namespace tessarium {
namespace {

// The pixel at (a, b) holds one pair of channel values, so 256 x 256 pixels cover all 65,536
// pairs. This reaches every rounding case, which the few hand-computed pairs cannot.
TEST(BlendLayer, FullOpacityMultiplyMatchesTheFormulaForEveryPair) {
    Image base(256, 256), layer(256, 256);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            // Red multiplies a by b, green the same pair with the sides swapped, and blue the
            // complements 255 - a and 255 - b. A result that depended on the side or the channel
            // would therefore show up.
            base.At(a, b) = MakeArgb(a, b, 255 - a);
            layer.At(a, b) = MakeArgb(b, a, 255 - b);
        }
    // Starting from a copy gives the expected image the same size and alpha as the base; only the
    // pixel values are then replaced.
    Image expected = base;
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            // Dividing by 255.0 keeps the fraction for rounding; integer division would turn 1 *
            // 200 / 255 = 0.78 into 0 instead of 1. An exact half cannot occur here, because 2 * x
            // * y is even and an odd multiple of 255 is odd.
            auto product = [](int x, int y) { return RoundHalfEven(x * y / 255.0); };
            expected.At(a, b) = MakeArgb(product(a, b), product(b, a), product(255 - a, 255 - b));
        }
    BlendLayer(base, layer, BlendMode::Multiply, 255);
    // Compares whole pixels, so alpha has to match as well.
    EXPECT_EQ(base.pixels, expected.pixels);
}

}  // namespace
}  // namespace tessarium
