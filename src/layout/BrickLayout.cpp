#include "layout/BrickLayout.h"

#include <algorithm>

#include "layout/BrickFitting.h"

namespace tessarium {

namespace {

// Arm codes of an L-shape, seen from its corner.
constexpr int kArmAbove = 5;
constexpr int kArmBelow = 6;
constexpr int kArmLeft = 7;
constexpr int kArmRight = 8;

bool IsLCorner(const BrickCell& cell) { return cell.studhor < 0 && cell.studver >= 1 && cell.studver <= 4; }

// The stone kind a stored brick is counted as. A project stores only a brick's size, and a table may hold
// several kinds of one size (3004 and 3065 are both 1 x 2), so the kind is the one fitting would have laid:
// the first kind of that size in the colour's stone order that is available in the colour and whose amount
// is not yet used up. Only when none qualifies is the size lookup's kind taken, as before.
int RestoredStoneKind(const ColourTable& table, const BrickCell& cell, const UsageMatrix& usage,
                      std::vector<std::vector<int>>& orders) {
    const int shorter = std::min(cell.studhor, cell.studver);
    const int longer = std::max(cell.studhor, cell.studver);
    if (longer >= kStoneBySizeDim) return -1;
    std::vector<int>& order = orders[static_cast<size_t>(cell.color)];
    if (order.empty()) order = StoneOrder(table, cell.color);
    for (int s : order) {
        const Stone& stone = table.stones[s];
        if (std::min(stone.width, stone.height) != shorter || std::max(stone.width, stone.height) != longer) continue;
        const StoneColour& entry = table.Entry(s, cell.color);
        if (!entry.available) continue;
        if (entry.amount > 0 && usage.At(s, cell.color) >= entry.amount) continue;
        return s;
    }
    return table.stoneBySize[shorter][longer];
}

// The stone kind of a piece of a wall: fitting lays every stone one stud high with its height along the row,
// so a piece `studhor` long is a stone of that height, whatever its width (the width shows only from above).
// The kinds are tried in the order fitting tries them for the colour.
int RestoredWallStoneKind(const ColourTable& table, const BrickCell& cell, const UsageMatrix& usage,
                          std::vector<std::vector<int>>& orders) {
    if (cell.studver != 1) return -1;
    std::vector<int>& order = orders[static_cast<size_t>(cell.color)];
    if (order.empty()) order = StoneOrder(table, cell.color);
    for (int s : order) {
        const Stone& stone = table.stones[s];
        if (stone.height != cell.studhor || stone.width < 1) continue;
        const StoneColour& entry = table.Entry(s, cell.color);
        if (!entry.available) continue;
        if (entry.amount > 0 && usage.At(s, cell.color) >= entry.amount) continue;
        return s;
    }
    return -1;
}

}  // namespace

void RestoreBrickLayout(const BrickGrid& stored, ColourTable& table, BrickGrid& grid, UsageMatrix& usage,
                        float& estimatedCost, bool wall) {
    const int S = table.StoneCount();
    const int N = table.ColourCount();
    grid = stored;
    usage.Reset(S, N);
    estimatedCost = 0.0f;

    for (BrickColour& colour : table.colours) colour.inUse = false;
    std::vector<std::vector<int>> orders(static_cast<size_t>(N));

    for (int i = 0; i < grid.W; ++i) {
        for (int j = 0; j < grid.H; ++j) {
            const BrickCell& cell = grid.At(i, j);
            if (cell.studhor == 0 || cell.studver == 0) continue;
            // A stored colour the table does not hold cannot be shown or priced.
            if (cell.color < 0 || cell.color >= N) continue;
            table.colours[cell.color].inUse = true;

            int stone = -1;
            if (cell.studhor > 0 && cell.studver > 0) {
                stone = wall ? RestoredWallStoneKind(table, cell, usage, orders)
                             : RestoredStoneKind(table, cell, usage, orders);
            } else if (IsLCorner(cell)) {
                stone = table.lShapeIndex;
            }
            // -1: the table has no stone of this size; such a piece is not counted as any other kind.
            if (stone < 0 || stone >= S) continue;
            AddCost(estimatedCost, table.Entry(stone, cell.color).cost);
            usage.At(stone, cell.color) += 1;
        }
    }
}

bool CheckCoverage(const BrickGrid& grid, int W, int H) {
    long long sum = 0;
    for (const BrickCell& cell : grid.cells)
        if (cell.studhor > 0 && cell.studver > 0) sum += static_cast<long long>(cell.studhor) * cell.studver;
    return sum >= static_cast<long long>(W) * H;
}

void BuildBricks(const BrickGrid& grid, BuilderGrid& builder) {
    builder.Reset(grid.W, grid.H);
    auto record = [&](int x, int y, const BrickCell& piece, int i, int j) {
        BuilderCell& b = builder.At(x, y);
        b.color = piece.color;
        b.studhor = piece.studhor;
        b.studver = piece.studver;
        b.originColumn = i;
        b.originRow = j;
    };

    for (int i = 0; i < grid.W; ++i) {
        for (int j = 0; j < grid.H; ++j) {
            const BrickCell& cell = grid.At(i, j);
            if (cell.studhor >= 0) {
                int x1 = std::min(grid.W, i + cell.studhor);
                int y1 = std::min(grid.H, j + cell.studver);
                for (int x = i; x < x1; ++x)
                    for (int y = j; y < y1; ++y) record(x, y, cell, i, j);
            } else if (IsLCorner(cell)) {
                record(i, j, cell, i, j);
                // An arm names its direction from the corner, so a neighbour with studhor -2 and the code of
                // its own side belongs to this corner.
                struct Arm { int dx, dy, code; };
                for (const Arm& arm : {Arm{0, -1, kArmAbove}, Arm{0, 1, kArmBelow}, Arm{-1, 0, kArmLeft},
                                       Arm{1, 0, kArmRight}}) {
                    int x = i + arm.dx, y = j + arm.dy;
                    if (!grid.Contains(x, y)) continue;
                    const BrickCell& n = grid.At(x, y);
                    if (n.studhor < 0 && n.studver == arm.code) record(x, y, cell, i, j);
                }
            }
        }
    }
}

void PreRotateWallStones(ColourTable& table) {
    for (Stone& stone : table.stones) {
        if (stone.width == 1 && stone.height == 2) {
            stone.width = 2;
            stone.height = 1;
        }
    }
}

}  // namespace tessarium
