#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarium {

// Exact cheapest covering of a small set of cells with pieces of given shapes.
//
// The cells lie on a local grid of width x height; a piece is a set of cells given as offsets from its anchor,
// the piece's first cell in row-major order (so every other cell lies later in that order). Every cell that
// must be covered is covered by exactly one piece; pieces never lie on other cells.
//
// Method: walk the cells in row-major order. The first cell not yet covered can only be covered by a piece
// anchored on it (every earlier cell is already covered), so each step tries the shapes anchored there. What
// the rest of the covering can do depends only on that cell and on which of the next 64 cells are already
// covered (a piece reaches at most 63 cells ahead of its anchor), so the cheapest completion of every such
// state is remembered (dynamic programming over the covering frontier). The number of states is bounded;
// a region whose frontier has more states than the bound is left to the caller's heuristic.
struct CoverShape {
    // Offsets (dx, dy) from the anchor; the anchor (0, 0) is the first cell in row-major order.
    std::vector<std::pair<int, int>> cells;
    long long cost = 0;
};

// A rectangle of `across` columns and `down` rows.
CoverShape RectangleShape(int across, int down, long long cost);

struct CoverPiece {
    int x, y;    // the anchor's cell
    int shape;   // index into the shapes
};

class ExactCover {
public:
    // stateLimit: the most frontier states one Solve may remember before it gives up.
    explicit ExactCover(size_t stateLimit);

    // Covers the cells marked 1 in `cells` (width x height, row-major). When allowUncovered is set a cell may
    // stay uncovered at `uncoveredPenalty` (for colours some of whose studs no piece can take); otherwise a
    // covering must exist. Returns false when the state bound was reached, the shapes reach further than 63
    // cells ahead on this width, or no covering exists; otherwise fills `pieces` (in anchor order), `total`
    // (the cost, penalties included) and `uncovered`.
    bool Solve(int width, int height, const std::vector<uint8_t>& cells, const std::vector<CoverShape>& shapes,
               bool allowUncovered, long long uncoveredPenalty, std::vector<CoverPiece>& pieces, long long& total,
               int& uncovered);

    // Frontier states remembered by the last Solve.
    size_t StatesUsed() const { return used_; }

private:
    struct Slot {
        uint64_t mask = 0;
        int32_t pos = 0;
        uint32_t stamp = 0;
        long long value = 0;
    };
    struct Prepared {
        uint64_t mask;
        int minDx, maxDx, maxDy;
        long long cost;
    };

    long long Best(int pos, uint64_t mask);
    // The state after laying `shape` on the first free cell `pos`; false when it does not fit there.
    bool Lay(const Prepared& shape, int pos, uint64_t mask, int& next, uint64_t& nextMask) const;
    void Advance(int& pos, uint64_t& mask) const;
    uint64_t Outside(int pos) const;
    Slot* Find(int pos, uint64_t mask, bool& found);

    size_t limit_;
    size_t used_ = 0;
    uint32_t stamp_ = 0;
    bool aborted_ = false;
    std::vector<Slot> slots_;
    // The current problem.
    int width_ = 0, height_ = 0, count_ = 0;
    std::vector<uint64_t> outside_;   // one bit per cell: 1 = not to be covered; padded with 1s
    std::vector<Prepared> shapes_;
    bool allowUncovered_ = false;
    long long penalty_ = 0;
};

}  // namespace tessarium
