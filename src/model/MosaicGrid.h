#pragma once
#include <vector>

#include "model/Grid2D.h"
#include "platform/Image.h"

namespace tessarium {

// The matched picture: one table colour per stud. Each cell keeps the RGB of its colour and the index of the
// colour that won it. Tables may hold several colours with the same RGB (BrickLink has White, Pearl White and
// others all FFFFFF), so the index, not the RGB, says which colour a stud belongs to. The two planes are kept
// apart (not one grid of pairs) because the matching passes fill and compare the RGB plane as a whole; both use
// the grids' row-major cell order.
struct MosaicGrid {
    int width = 0, height = 0;
    std::vector<Argb> rgb;      // opaque 32-bit colour per cell
    std::vector<int> colour;    // winning colour index per cell; -1 where no colour was assigned

    void Reset(int w, int h) {
        width = w;
        height = h;
        rgb.assign(static_cast<size_t>(w) * h, MakeArgb(0, 0, 0));
        colour.assign(static_cast<size_t>(w) * h, -1);
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    size_t Index(int x, int y) const { return RowMajorIndex(x, y, width); }
    Argb Rgb(int x, int y) const { return rgb[Index(x, y)]; }
    int Colour(int x, int y) const { return colour[Index(x, y)]; }
    void Set(int x, int y, int colourIndex, Argb value) {
        rgb[Index(x, y)] = Opaque(value);
        colour[Index(x, y)] = colourIndex;
    }
};

}  // namespace tessarium
