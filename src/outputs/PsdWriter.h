#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "render/BuilderLayers.h"

namespace tessarium {

// A PSD file holds at most this many pixels per side.
inline constexpr int kPsdMaxSide = 30000;

// PackBits run-length coding of one row of bytes, as PSD channels use it: a header byte n in 0..127 is
// followed by n + 1 literal bytes, a header byte -1..-127 by one byte repeated 1 - n times.
std::string PackBits(const unsigned char* bytes, size_t count);

// True when a builder picture of this size fits a PSD file.
bool PsdSizeFits(int width, int height);

// The longest section a PSD file can hold: its lengths are 32-bit numbers.
inline constexpr uint64_t kPsdMaxSectionBytes = 0xFFFFFFFFu;

// Writes the builder picture to `path` as a layered PSD (RGB, 8 bits per channel, every channel PackBits
// coded): a layer "Background" with the background, then one layer per colour layer of the builder, named with
// the colour's name, each limited to the rectangle its pieces reach, with its transparency as the alpha
// channel; the merged picture of all layers follows as the file's composite. The layers are drawn strip by strip
// from the tiles and written one at a time, so memory holds one coded layer, never the file or a full-size
// picture. The file goes through a temporary file renamed over the target once complete. Throws PlatformError,
// leaving any file at `path` as it was, when the picture is larger than the format allows (check PsdSizeFits
// first to show a message of your own) or when the coded layers need a section longer than `sectionLimit`
// bytes (at most kPsdMaxSectionBytes; a smaller limit lets tests reach the refusal with small pictures).
void WriteBuilderPsd(const BuilderTiles& tiles, const std::string& path,
                     uint64_t sectionLimit = kPsdMaxSectionBytes);

}  // namespace tessarium
