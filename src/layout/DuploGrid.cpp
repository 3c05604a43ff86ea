#include "layout/DuploGrid.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <vector>

#include "engine/MosaicSize.h"
#include "engine/RankSort.h"
#include "layout/BrickFitting.h"
#include "platform/Numeric.h"

namespace tessarium {

namespace {

// A stone kind lying one way round: `across` studs along a row, `down` rows.
struct Shape {
    int stone, across, down;
    int Area() const { return across * down; }
};

// The shapes of the stone kinds that fit the grid at all, smallest area first (table order, then unturned
// before turned, among equal areas). On a wall every stone lies along its row, one row high, as fitting lays it.
std::vector<Shape> LeftoverShapes(const ColourTable& table, int W, int H, bool wall) {
    std::vector<Shape> shapes;
    for (int s = 0; s < table.StoneCount(); ++s) {
        const Stone& stone = table.stones[static_cast<size_t>(s)];
        if (stone.width < 1 || stone.height < 1) continue;
        const int down = wall ? 1 : stone.width;
        if (stone.height <= W && down <= H) shapes.push_back({s, stone.height, down});
        if (!wall && stone.width != stone.height && stone.width <= W && stone.height <= H)
            shapes.push_back({s, stone.width, stone.height});
    }
    std::stable_sort(shapes.begin(), shapes.end(), [](const Shape& a, const Shape& b) { return a.Area() < b.Area(); });
    return shapes;
}

// Chooses colours for leftover pieces: the colour nearest to the mean of the source around a piece among the
// colours offering its stone kind with one left. Keys and ties as in the Lego leftover step.
class ColourChooser {
public:
    ColourChooser(const MosaicGrid& source, const ColourTable& table, const UsageMatrix& usage)
        : source_(source), table_(table), usage_(usage), v_(table.ColourCount() + 1), k_(table.ColourCount() + 1) {}

    // The colour for stone kind s on the studs (x .. x + across - 1, y .. y + down - 1), its key in `key`;
    // -1 when no colour offers s with one left.
    int Nearest(int s, int x, int y, int across, int down, int& key) {
        double r = 0, g = 0, b = 0;
        MeanAround(x, y, across, down, r, g, b);
        const int N = table_.ColourCount();
        if (N == 0) return -1;
        for (int c = 0; c < N; ++c) {
            const StoneColour& entry = table_.Entry(s, c);
            const bool offered = entry.available && (entry.amount <= 0 || usage_.At(s, c) < entry.amount);
            const BrickColour& colour = table_.colours[static_cast<size_t>(c)];
            v_[c + 1] = offered ? RoundHalfEven(std::fabs(r - colour.red) + std::fabs(g - colour.green) +
                                                std::fabs(b - colour.blue))
                                : kNotOffered;
            k_[c + 1] = c;
        }
        RankSort(v_, k_, N);
        key = v_[1];
        return key < kNotOffered ? k_[1] : -1;
    }

private:
    static constexpr int kNotOffered = 1000;

    // The mean of the source over the piece grown by one stud on every side, clipped at the picture's edges.
    void MeanAround(int x, int y, int across, int down, double& r, double& g, double& b) const {
        int64_t sumR = 0, sumG = 0, sumB = 0, count = 0;
        for (int yy = std::max(0, y - 1); yy <= std::min(source_.height - 1, y + down); ++yy)
            for (int xx = std::max(0, x - 1); xx <= std::min(source_.width - 1, x + across); ++xx) {
                const Argb p = source_.Rgb(xx, yy);
                sumR += RedOf(p);
                sumG += GreenOf(p);
                sumB += BlueOf(p);
                ++count;
            }
        r = static_cast<double>(sumR) / count;
        g = static_cast<double>(sumG) / count;
        b = static_cast<double>(sumB) / count;
    }

    const MosaicGrid& source_;
    const ColourTable& table_;
    const UsageMatrix& usage_;
    std::vector<int> v_, k_;
};

// The leftover step's working state: the grid with, per stud, the origin of the piece on it.
class LeftoverLayer {
public:
    LeftoverLayer(const ColourTable& table, BrickGrid& grid, UsageMatrix& usage, float& estimatedCost)
        : table_(table), grid_(grid), usage_(usage), estimatedCost_(estimatedCost) {
        owner_.Reset(grid.W, grid.H, -1);
        for (int j = 0; j < grid.H; ++j)
            for (int i = 0; i < grid.W; ++i) {
                const BrickCell& cell = grid.At(i, j);
                if (cell.studhor <= 0 || cell.studver <= 0) continue;
                for (int y = j; y < std::min(grid.H, j + cell.studver); ++y)
                    for (int x = i; x < std::min(grid.W, i + cell.studhor); ++x) owner_.At(x, y) = j * grid.W + i;
            }
    }

    bool Free(int x, int y) const { return owner_.Contains(x, y) && owner_.At(x, y) < 0; }
    bool Fits(int x, int y, int across, int down) const {
        for (int yy = y; yy < y + down; ++yy)
            for (int xx = x; xx < x + across; ++xx)
                if (!Free(xx, yy)) return false;
        return true;
    }
    // The origin (x, y) of the piece on stud (x, y); false when the stud is free or outside.
    bool Owner(int x, int y, int& ox, int& oy) const {
        if (!owner_.Contains(x, y) || owner_.At(x, y) < 0) return false;
        ox = owner_.At(x, y) % grid_.W;
        oy = owner_.At(x, y) / grid_.W;
        return true;
    }
    const BrickCell& Cell(int x, int y) const { return grid_.At(x, y); }

    void Lay(int x, int y, int across, int down, int stone, int colour) {
        BrickCell& cell = grid_.At(x, y);
        cell = BrickCell{colour, across, down};
        for (int yy = y; yy < y + down; ++yy)
            for (int xx = x; xx < x + across; ++xx) owner_.At(xx, yy) = y * grid_.W + x;
        AddCost(estimatedCost_, table_.Entry(stone, colour).cost);
        usage_.At(stone, colour) += 1;
    }
    void Lift(int x, int y, int stone) {
        BrickCell& cell = grid_.At(x, y);
        for (int yy = y; yy < y + cell.studver; ++yy)
            for (int xx = x; xx < x + cell.studhor; ++xx) owner_.At(xx, yy) = -1;
        AddCost(estimatedCost_, -table_.Entry(stone, cell.color).cost);
        usage_.At(stone, cell.color) -= 1;
        cell = BrickCell{};
    }

private:
    const ColourTable& table_;
    BrickGrid& grid_;
    UsageMatrix& usage_;
    float& estimatedCost_;
    Grid2D<int> owner_;
};

// Lays the smallest piece that fits with (x, y) as its top-left stud, in the nearest colour offering it; false
// when none fits in any colour.
bool LaySmallestPiece(LeftoverLayer& layer, ColourChooser& chooser, const std::vector<Shape>& shapes, int x, int y) {
    size_t at = 0;
    while (at < shapes.size()) {
        const int area = shapes[at].Area();
        int bestKey = 0, bestColour = -1;
        const Shape* best = nullptr;
        for (; at < shapes.size() && shapes[at].Area() == area; ++at) {
            const Shape& shape = shapes[at];
            if (!layer.Fits(x, y, shape.across, shape.down)) continue;
            int key = 0;
            const int colour = chooser.Nearest(shape.stone, x, y, shape.across, shape.down, key);
            if (colour >= 0 && (!best || key < bestKey)) {
                best = &shape;
                bestKey = key;
                bestColour = colour;
            }
        }
        if (best) {
            layer.Lay(x, y, best->across, best->down, best->stone, bestColour);
            return true;
        }
    }
    return false;
}

// The 1 x 2 stone kind (either way round) whose pieces a chain may shift; -1 when the table has none.
int ShiftableStone(const std::vector<Shape>& shapes) {
    for (const Shape& shape : shapes)
        if (shape.Area() == 2) return shape.stone;
    return -1;
}

constexpr int kLongestChain = 12;   // pieces shifted at most to reach one stud
constexpr int kSteps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

// The other stud of the 1 x 2 piece with origin (ox, oy) that lies on (x, y).
void OtherStud(const BrickCell& piece, int ox, int oy, int x, int y, int& otherX, int& otherY) {
    otherX = 2 * ox + piece.studhor - 1 - x;
    otherY = 2 * oy + piece.studver - 1 - y;
}

// Reaches the free stud (x, y) through a chain of 1 x 2 pieces: stud u (first (x, y)) takes the neighbour a of
// a piece (a, b), which leaves b to take a stud of the next piece, until a b has a free neighbour. Breadth
// first, so the shortest chain wins; each piece is laid again in the colour nearest to its new place. False,
// with the grid as it was, when no chain of at most kLongestChain pieces ends at a free stud or a piece of the
// chain finds no colour.
bool ShiftChain(LeftoverLayer& layer, ColourChooser& chooser, int stone, int x, int y) {
    struct Step {
        int x, y;     // the stud that needs a partner
        int parent;   // the step before; -1 for the start
        int depth;    // pieces in the chain up to here
    };
    std::vector<Step> steps{{x, y, -1, 0}};
    std::map<std::pair<int, int>, bool> used;   // pieces (by origin) already in a chain
    int end = -1, endX = 0, endY = 0;
    for (size_t at = 0; at < steps.size() && end < 0; ++at) {
        const Step step = steps[at];
        if (step.depth >= kLongestChain) continue;
        for (const auto& d : kSteps) {
            int ox = 0, oy = 0;
            if (!layer.Owner(step.x + d[0], step.y + d[1], ox, oy)) continue;
            const BrickCell& piece = layer.Cell(ox, oy);
            if (piece.studhor * piece.studver != 2 || used[{ox, oy}]) continue;
            used[{ox, oy}] = true;
            int bx = 0, by = 0;
            OtherStud(piece, ox, oy, step.x + d[0], step.y + d[1], bx, by);
            steps.push_back({bx, by, static_cast<int>(at), step.depth + 1});
            for (const auto& e : kSteps) {
                const int cx = bx + e[0], cy = by + e[1];
                if (!layer.Free(cx, cy) || (cx == x && cy == y)) continue;
                end = static_cast<int>(steps.size()) - 1;
                endX = cx;
                endY = cy;
                break;
            }
            if (end >= 0) break;
        }
    }
    if (end < 0) return false;

    // The new pieces: (b_n, end), ..., (b_1, a_2), (start, a_1); the old pieces are lifted first.
    struct Pair {
        int x0, y0, x1, y1;
    };
    std::vector<Pair> pairs{{steps[end].x, steps[end].y, endX, endY}};
    std::vector<std::pair<int, int>> lifted;
    std::vector<BrickCell> before;
    for (int at = end; steps[at].parent >= 0; at = steps[at].parent) {
        const Step& child = steps[at];
        const Step& parent = steps[child.parent];
        int ox = 0, oy = 0;
        layer.Owner(child.x, child.y, ox, oy);
        const BrickCell piece = layer.Cell(ox, oy);
        int ax = 0, ay = 0;
        OtherStud(piece, ox, oy, child.x, child.y, ax, ay);
        lifted.emplace_back(ox, oy);
        before.push_back(piece);
        pairs.push_back({parent.x, parent.y, ax, ay});
    }
    for (const auto& [ox, oy] : lifted) layer.Lift(ox, oy, stone);
    std::vector<std::pair<int, int>> laid;
    for (const Pair& pair : pairs) {
        const int px = std::min(pair.x0, pair.x1), py = std::min(pair.y0, pair.y1);
        const int across = pair.x0 == pair.x1 ? 1 : 2, down = pair.y0 == pair.y1 ? 1 : 2;
        int key = 0;
        const int colour = chooser.Nearest(stone, px, py, across, down, key);
        if (colour < 0) {
            for (const auto& [lx, ly] : laid) layer.Lift(lx, ly, stone);
            for (size_t i = 0; i < lifted.size(); ++i)
                layer.Lay(lifted[i].first, lifted[i].second, before[i].studhor, before[i].studver, stone,
                          before[i].color);
            return false;
        }
        layer.Lay(px, py, across, down, stone, colour);
        laid.emplace_back(px, py);
    }
    return true;
}

}  // namespace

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

DuploLeftovers RematchDuploLeftovers(const MosaicGrid& source, const ColourTable& table, bool wall, BrickGrid& grid,
                                     UsageMatrix& usage, float& estimatedCost) {
    DuploLeftovers result;
    if (grid.W != source.width || grid.H != source.height) return result;
    const std::vector<Shape> shapes = LeftoverShapes(table, grid.W, grid.H, wall);
    LeftoverLayer layer(table, grid, usage, estimatedCost);
    ColourChooser chooser(source, table, usage);
    std::vector<std::pair<int, int>> enclosed;
    for (int y = 0; y < grid.H; ++y)
        for (int x = 0; x < grid.W; ++x) {
            if (!layer.Free(x, y)) continue;
            if (LaySmallestPiece(layer, chooser, shapes, x, y))
                ++result.pieces;
            else
                enclosed.emplace_back(x, y);
        }
    // On a wall a piece two studs along may be of several kinds (each lies one row high), so no chain is shifted.
    const int shiftable = wall ? -1 : ShiftableStone(shapes);
    for (const auto& [x, y] : enclosed) {
        if (!layer.Free(x, y)) continue;   // a chain for an earlier stud ended here
        if (shiftable >= 0 && ShiftChain(layer, chooser, shiftable, x, y))
            ++result.pieces;
        else
            ++result.emptyStuds;
    }
    return result;
}

}  // namespace tessarium
