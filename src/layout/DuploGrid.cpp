#include "layout/DuploGrid.h"

#include "engine/MosaicSize.h"
#include "platform/Numeric.h"

namespace tessarium {

void HalveDuploStones(ColourTable& table) {
    for (Stone& stone : table.stones) {
        if (stone.height == 3) stone.height = kDuploHeightMarker;
        stone.width = DivTrunc(stone.width, 2);
        stone.height = DivTrunc(stone.height, 2);
    }
}

void DoubleDuploStones(ColourTable& table) {
    for (Stone& stone : table.stones) {
        stone.width = 2 * stone.width;
        stone.height = 2 * stone.height;
        if (stone.height == kDuploHeightMarker) stone.height = 3;
    }
}

DuploHalfSize HalveDuploSize(int W, int pictureWidth, int pictureHeight, float cellRatio) {
    DuploHalfSize size;
    size.W = RoundHalfEven(W / 2.0);
    size.H = AutomaticVerticalSize(pictureWidth, pictureHeight, size.W, cellRatio);
    if (size.H % 2 != 0) {
        size.H += 1;
        size.oddFixed = true;
    }
    return size;
}

BrickGrid DoubleBrickGrid(const BrickGrid& coarse) {
    BrickGrid grid;
    grid.Reset(2 * coarse.W, 2 * coarse.H);
    for (int x = 0; x < coarse.W; ++x) {
        for (int y = 0; y < coarse.H; ++y) {
            const BrickCell& cell = coarse.At(x, y);
            BrickCell& target = grid.At(2 * x, 2 * y);
            target.color = cell.color;
            target.studhor = 2 * cell.studhor;
            target.studver = 2 * cell.studver;
        }
    }
    return grid;
}

}  // namespace tessarium
