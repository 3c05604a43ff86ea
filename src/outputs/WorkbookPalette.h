#pragma once
#include <cstdint>
#include <utility>
#include <vector>

namespace tessarium {

// The colours of a parts-list workbook's stud maps. Up to 54 listed colours, list position j gets palette
// entry j + 1 and the two entries after them hold the white of the stud-map background and the black of the
// numbers. From 55 colours on, the 56 entries go to the 56 colours that cover the most studs and the fixed
// white and black of every workbook serve as background and text; a colour without an entry of its own is
// shown with the nearest palette colour. Every colour thus has a fill, and its numbers contrast with that fill.
struct WorkbookPalette {
    std::vector<int> entryOf;        // per list position: the palette index it is filled with
    std::vector<uint32_t> rgbOf;     // per list position: the RGB of that fill
    std::vector<std::pair<int, uint32_t>> entries;   // palette entries to set, in order
    int white = 1, black = 2;
    int shared = 0;                  // colours shown with another colour's fill
};

// The palette of the listed colours (RGB as 0xRRGGBB) given the studs each covers (ties: the earlier list
// position gets an entry of its own).
WorkbookPalette MakeWorkbookPalette(const std::vector<uint32_t>& rgbs, const std::vector<long long>& studs);

// The lightness (0..255) of an RGB as the maps pick the number colour: (max + min) / 2.
int Lightness(uint32_t rgb);

}  // namespace tessarium
