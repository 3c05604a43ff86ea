#pragma once
#include "platform/Image.h"

namespace tessarium {

// Colour weights of the red, green and blue weight spins (-10..10): every channel is scaled by
// (3 * weight + 100) / 100, i.e. 0.7..1.3: channel := clamp(round((3 * weight + 100) * channel / 100)), with
// rounding halves to even and clamping to 0..255. Alpha is kept.
void ApplyColourWeights(Image& image, double red, double green, double blue);

// Contrast around mid-grey: every channel c := clamp(round(128 + (c - 128) * (100 + value) / 100)). The value is
// a percentage, clamped to -100..100 (-100 flattens the picture to grey 128, 0 changes nothing, 100 doubles
// the distance from mid-grey). Alpha is kept.
void Contrast(Image& image, int value);

// Saturation: every channel moves away from (positive values) or toward (negative values) the pixel's Rec.601
// gray Y = 0.299 R + 0.587 G + 0.114 B: c := clamp(round(Y + (c - Y) * (1 + value / 100))). The value is clamped
// to -100..100; -100 gives the gray picture. Alpha is kept.
void AdjustSaturation(Image& image, int value);

// The colour adjustments of the main window applied in their order: weights, then contrast when the contrast
// bar is not 0, then saturation with twice the saturation bar when that bar is not 0.
void ApplyColourTweaks(Image& image, double redSpin, double greenSpin, double blueSpin, int contrastBar,
                       int satBar);

}  // namespace tessarium
