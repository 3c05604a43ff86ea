#pragma once
#include "platform/Image.h"

// Tinting a grey picture with a colour and laying one picture over another: how the combo builder turns its
// master pictures of a square and a round 1 x 1 plate into the picture of one pair of colours.

namespace tessarium {

// The arguments of a tint, on the integer scales the colour table's shades use: hue in degrees 0..359,
// saturation 0..99, and the luminosity factor that scales the picture's brightness.
struct ColorizeArguments {
    int hue = 0;
    int saturation = 0;
    double luminosity = 0.0;
    bool operator==(const ColorizeArguments&) const = default;
};

// The tint that gives a colour (red, green, blue 0..255):
//  - each channel is scaled to 0..99 as round(x / 255 x 99);
//  - V := the largest scaled channel, m := the smallest;
//  - saturation := (V - m) x 99 / V, integer division (0 when V is 0);
//  - hue: 0 when the saturation is 0; otherwise, testing in this order, (G - B) x 60 / (V - m) when red is the
//    largest, (B - R) x 60 / (V - m) + 120 when green is, (R - G) x 60 / (V - m) + 240 when blue is (integer
//    divisions, truncating toward zero), plus 360 when the result is negative;
//  - luminosity factor := V / 100.
ColorizeArguments ColorizeArgumentsFor(int red, int green, int blue);

// Tints `picture` in place. Definition (HSV tint): a pixel's brightness is its HSV value, the largest of its
// channels over 255; it stands for how much light that point of the surface sends back, so it is kept as the
// shading. The new pixel is the HSV colour with the hue of the arguments, the saturation saturation / 99 and the
// value brightness x luminosity factor (clamped to 0..1), converted to RGB the textbook way (chroma
// C = value x saturation, X = C x (1 - |(hue / 60) mod 2 - 1|), the sector of the hue placing C and X, then
// value - C added to all three) with each channel rounded to 0..255. The alpha of every pixel is kept.
// A master pixel of brightness 1 therefore becomes the tint's colour itself, darker pixels a darker shade of it.
void Colorize(Image& picture, const ColorizeArguments& tint);

// Lays `layer` over `base` (same size; pixels outside the smaller of the two are left alone) with the layer's
// alpha: each channel becomes (layer x a + base x (255 - a) + 127) / 255 with a the layer pixel's alpha; the
// base keeps its own alpha.
void MergeOver(Image& base, const Image& layer);

}  // namespace tessarium
