#pragma once
#include "model/Controls.h"
#include "platform/Image.h"

namespace tessarium {

// The grayscale engines of the "Grayscale" option (GrayEngine, in list order):
//   0 gray, 1 black and white at the mean gray, 2 black and white at the maximum-entropy threshold (default),
//   3 ordered dither to black and white, 4 black-and-white Floyd-Steinberg.
// Every engine works on the whole picture, writes R = G = B and keeps each pixel's alpha.

// The gray level of a colour: Rec.601 luma 0.299 R + 0.587 G + 0.114 B, rounded half to even (computed in
// integers, so a gray input gives back exactly its own level).
int GrayLevel(Argb colour);

// Histogram of the gray levels of all pixels.
void GrayHistogram(const Image& image, long long histogram[256]);

// Mean gray level rounded half to even (0 for an empty picture).
int MeanGrayThreshold(const Image& image);

// Kapur's maximum-entropy threshold of the gray histogram: the t that maximises the sum of the entropies of the
// normalised distributions of levels 0..t and t+1..255. Thresholds with an empty class are skipped; equal sums
// keep the smallest t. A picture with a single gray level (or none) has no such t: -1 is returned.
int MaxEntropyThreshold(const Image& image);

// Gray (Rec.601 luma).
void ConvertToGray(Image& image);

// Black and white by threshold: white where the gray level is above the threshold, black elsewhere.
// threshold -1 uses the mean gray level, -2 the maximum-entropy threshold, 0..255 is taken as given.
// A picture with a single gray level has no meaningful automatic threshold; it becomes white when that level
// is 128 or more and black otherwise.
void ConvertToBWThreshold(Image& image, int threshold);

// Ordered dither to black and white with the 8 x 8 Bayer matrix M (values 0..63), anchored at the top-left
// pixel: white where gray > 4 * M[y mod 8][x mod 8] + 1 (cell thresholds 1, 5, ..., 253), so level 0 stays
// black, 255 stays white and 128 gives exactly half the pixels white.
void ConvertToBWOrdered(Image& image);

// Black-and-white Floyd-Steinberg on the gray levels: rows top to bottom, each left to right, over every pixel;
// a level of 128 or more becomes white (255), below becomes black (0); the error goes 7/16 right, 3/16 down-left,
// 5/16 down and 1/16 down-right into an unclamped floating-point buffer; shares falling outside the picture are
// dropped.
void ConvertToBW_FloydSteinberg(Image& image);

// Runs one engine; a value outside the list (read from a damaged file) throws PlatformError.
void ApplyGrayEngine(Image& image, GrayEngine engine);

}  // namespace tessarium
