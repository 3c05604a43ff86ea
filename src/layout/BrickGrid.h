#pragma once
#include <vector>

namespace tessarium {

// One cell of the brick layout. Only a piece's origin cell (its top-left stud) carries the piece; every other
// cell of the piece keeps colour 0 and spans 0. Ministeck L-shapes use negative codes: all three studs have
// studhor -2; the corner stud has studver 1..4 (orientation), an arm stud 5 (above the corner), 6 (below),
// 7 (left of it) or 8 (right of it).
struct BrickCell {
    int color = 0;
    int studhor = 0;
    int studver = 0;
};

// Cells addressed [column][row] in the layout's meaning; stored column-major.
struct BrickGrid {
    int W = 0, H = 0;
    std::vector<BrickCell> cells;

    void Reset(int w, int h) {
        W = w;
        H = h;
        cells.assign(static_cast<size_t>(w) * h, BrickCell{});
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
    BrickCell& At(int x, int y) { return cells[static_cast<size_t>(x) * H + y]; }
    const BrickCell& At(int x, int y) const { return cells[static_cast<size_t>(x) * H + y]; }
};

// The builder's per-stud record of the piece covering it.
struct BuilderCell {
    int color = 0;
    int studhor = 0;
    int studver = 0;
    int originColumn = 0;
    int originRow = 0;
};

struct BuilderGrid {
    int W = 0, H = 0;
    std::vector<BuilderCell> cells;

    void Reset(int w, int h) {
        W = w;
        H = h;
        cells.assign(static_cast<size_t>(w) * h, BuilderCell{});
    }
    BuilderCell& At(int x, int y) { return cells[static_cast<size_t>(x) * H + y]; }
    const BuilderCell& At(int x, int y) const { return cells[static_cast<size_t>(x) * H + y]; }
};

}  // namespace tessarium
