#pragma once
#include <cstddef>
#include <vector>

namespace tessarium {

// The one cell order of every grid in the program: cell (x, y), x the column (0..W-1) and y the row (0..H-1),
// sits at y * W + x. Rows are contiguous, so loops with rows outside and columns inside walk memory in order.
constexpr size_t RowMajorIndex(int x, int y, int W) { return static_cast<size_t>(y) * W + x; }

// A W x H grid of cells addressed At(x, y) in the order above.
template <class T>
struct Grid2D {
    int W = 0, H = 0;
    std::vector<T> cells;

    // Resizes to w x h with every cell set to `fill`.
    void Reset(int w, int h, const T& fill = T{}) {
        W = w;
        H = h;
        cells.assign(static_cast<size_t>(w) * h, fill);
    }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }
    size_t Index(int x, int y) const { return RowMajorIndex(x, y, W); }
    T& At(int x, int y) { return cells[Index(x, y)]; }
    const T& At(int x, int y) const { return cells[Index(x, y)]; }
};

}  // namespace tessarium
