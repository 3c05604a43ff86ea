#pragma once
#include <string>

#include "platform/Image.h"

namespace tessarium {

// The 44 layer blend modes of the photo filter, in the order of the blend-mode list; the index is what the
// list, the configuration and project files store.
enum class BlendMode {
    Normal, Additive, Difference, Divide, Multiply, Or, And, Xor, Lighten, Darken, Average, Screen, Negation,
    Exclusion, Overlay, HardLight, SoftLight, XFader, ColorEdge, ColorBurn, InverseColorDodge, InverseColorBurn,
    SoftDodge, SoftBurn, Reflect, Glow, Freeze, Eat, Subtractive, Interpolation, Stamp, Red, Green, Blue, Hue,
    Saturation, Color, Luminosity, StereoBW, StereoColor, StereoColorDubois, StereoEven, StereoOdd, Luminosity2
};
constexpr int kBlendModeCount = 44;

// The list captions, as the blend-mode list shows them ("Average " keeps its trailing blank).
const char* BlendModeName(int index);

// Merges `layer` over `base` (same size; the layer is clipped to the base) with the mode and a uniform
// opacity of 0..255: result = base + (blend(base, layer) - base) * opacity / 255, per channel, clamped.
void BlendLayer(Image& base, const Image& layer, BlendMode mode, int opacity);

// The 0..255 layer opacity of a 0..100 transparency or mix bar: round(position * 2.55), halves to even, computed
// as position * 255 / 100 so that 50 gives exactly 127.5 -> 128 (the double 2.55 lies just below 2.55).
int OpacityFromBar(int position);

}  // namespace tessarium
