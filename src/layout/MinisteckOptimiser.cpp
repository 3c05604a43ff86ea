// The cost optimiser of the Ministeck covering.
//
// The random lay leaves many single pieces, and single pieces are the dearest way to cover a stud: they come in
// strips of 20, while a set brings 127 studs' worth of larger pieces. How much a colour costs depends on the
// whole mix of its pieces: the sets it needs are set by the kind it uses most relative to what a set holds
// (16 pieces 1 x 2, 12 pieces 1 x 3, 8 pieces 2 x 2, 8 L-shapes), and every single piece beyond the three a set
// brings needs strips. So a good covering has few singles and a mix of kinds in the proportions of a set.
//
// Per colour:
// 1. The pieces: every kind the table offers in the colour, lying along the rows and turned (a 1 x 3 may lie
//    across or down), the L-shape in its four orientations, and the single piece (laid whether offered or not,
//    as the random lay does, so that every stud can be covered).
// 2. A covering for given piece weights: the colour's studs are cut into blocks of 8 x 8 studs and each block
//    is covered exactly at the least total weight (ExactCover); a block whose covering needs more states than
//    allowed is cut into four and so on. Then windows of the same size, half a block apart, are swept once:
//    the pieces lying wholly inside a window are lifted and its studs covered exactly again, kept when lighter.
// 3. The weights: with piece prices they are the prices. With sets and strips a single piece weighs a
//    twentieth of a strip, and the set price is shared out between the other kinds: a piece weighs its kind's
//    share of the set price over the pieces of that kind a set holds (16, 12 or 8). The number of sets is set
//    by the kind used most relative to a set, so after each covering that kind's share grows and the shares of
//    the kinds that come with those sets anyway shrink, until the mix follows a set's. Eight rounds (four for
//    colours of more than 128 x 128 studs); the cheapest covering under the real count of sets and strips is kept.
// 4. Never worse: the colour keeps its random-lay pieces unless the new covering costs less, or as much with
//    fewer single pieces.

#include "layout/MinisteckOptimiser.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

#include "layout/ExactCover.h"

namespace tessarium {

namespace {

constexpr int kBlock = 8;
constexpr size_t kStateLimit = 1 << 10;
// Rounds of moving the shares; a colour of more studs gets fewer (its mix varies less between coverings, and
// large mosaics must stay interactive).
constexpr int kWeightRounds = 8;
constexpr int kLargeColourRounds = 4;
constexpr int kLargeColourStuds = 128 * 128;
constexpr double kWeightScale = 1e6;   // weights are whole numbers for the exact covering
constexpr double kShareStep = 0.15;      // how far one round moves the set price's shares between kinds
constexpr long long kUncoveredPenalty = 1LL << 40;

bool IsOneByOne(const Stone& stone) { return stone.width == 1 && stone.height == 1; }

// Pieces of a set per kind: 16 for 1 x 2, 12 for 1 x 3, 8 for the others; 0 for single pieces.
double PiecesPerSet(const Stone& stone) {
    if (IsOneByOne(stone)) return 0;
    if (stone.width == 1 && stone.height == 2) return 16;
    if (stone.width == 1 && stone.height == 3) return 12;
    return 8;
}

// One way of laying a piece: its kind, its footprint as a cover shape, and how it is written into the grid.
struct Placement {
    int kind = 0;
    int across = 0, down = 0;     // a rectangle (orientation 0)
    int orientation = 0;          // an L-shape: 1..4
    int cornerDx = 0, cornerDy = 0;   // the L corner's offset from the shape's anchor
    std::vector<std::pair<int, int>> cells;   // offsets from the anchor, the anchor first in row-major order
};

std::vector<Placement> PlacementsFor(const ColourTable& table, const MinisteckKinds& kinds, int c) {
    std::vector<Placement> placements;
    auto addRectangle = [&](int k, int across, int down) {
        for (const Placement& p : placements)
            if (p.orientation == 0 && p.across == across && p.down == down) return;   // same footprint: first kept
        Placement p;
        p.kind = k;
        p.across = across;
        p.down = down;
        for (int dy = 0; dy < down; ++dy)
            for (int dx = 0; dx < across; ++dx) p.cells.emplace_back(dx, dy);
        placements.push_back(std::move(p));
    };
    if (kinds.single >= 0) addRectangle(kinds.single, 1, 1);
    for (int k = 0; k < table.StoneCount(); ++k) {
        const Stone& stone = table.stones[k];
        if (k == kinds.lShape || !table.Entry(k, c).available || stone.width < 1 || stone.height < 1) continue;
        if (IsOneByOne(stone) && kinds.single >= 0) continue;
        // A kind is `width` rows by `height` studs along the row; turned it runs down.
        addRectangle(k, stone.height, stone.width);
        addRectangle(k, stone.width, stone.height);
    }
    if (kinds.lShape >= 0 && kinds.lShape < table.StoneCount() && table.Entry(kinds.lShape, c).available) {
        for (int o = 1; o <= 4; ++o) {
            const LArms arms = LShapeArms(o);
            std::vector<std::pair<int, int>> cells{{0, 0}, {arms.first.dx, arms.first.dy},
                                                   {arms.second.dx, arms.second.dy}};
            const auto anchor = *std::min_element(cells.begin(), cells.end(), [](auto a, auto b) {
                return a.second != b.second ? a.second < b.second : a.first < b.first;
            });
            Placement p;
            p.kind = kinds.lShape;
            p.orientation = o;
            p.cornerDx = -anchor.first;
            p.cornerDy = -anchor.second;
            for (auto [dx, dy] : cells) p.cells.emplace_back(dx - anchor.first, dy - anchor.second);
            std::sort(p.cells.begin(), p.cells.end(), [](auto a, auto b) {
                return a.second != b.second ? a.second < b.second : a.first < b.first;
            });
            placements.push_back(std::move(p));
        }
    }
    return placements;
}

struct LaidPiece {
    int x, y;        // the anchor stud
    int placement;
};

// One colour's studs and the coverings searched for them.
class ColourSearch {
public:
    ColourSearch(const MosaicGrid& source, int c, std::vector<Placement> placements)
        : source_(source), c_(c), placements_(std::move(placements)) {
        x0_ = source.width;
        y0_ = source.height;
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x)
                if (source.Colour(x, y) == c) {
                    ++studs_;
                    x0_ = std::min(x0_, x);
                    y0_ = std::min(y0_, y);
                    x1_ = std::max(x1_, x + 1);
                    y1_ = std::max(y1_, y + 1);
                }
        for (const Placement& p : placements_) hasSingle_ = hasSingle_ || (p.orientation == 0 && p.cells.size() == 1);
    }

    // The lightest covering found for these weights (one per placement). Studs no piece can take stay uncovered
    // (only when the table has no single piece); `uncovered` counts them.
    std::vector<LaidPiece> Cover(const std::vector<long long>& weights, ExactCover& cover, int& uncovered,
                                 const std::atomic<bool>* stop) {
        weights_ = &weights;
        shapes_.clear();
        for (size_t i = 0; i < placements_.size(); ++i) shapes_.push_back(CoverShape{placements_[i].cells, weights[i]});
        const int w = x1_ - x0_, h = y1_ - y0_;
        owner_.assign(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), -1);
        pieces_.clear();
        alive_.clear();
        uncovered = 0;
        for (int by = y0_; by < y1_; by += kBlock)
            for (int bx = x0_; bx < x1_; bx += kBlock) {
                if (stop && *stop) return {};
                CoverBlock(bx, by, std::min(kBlock, x1_ - bx), std::min(kBlock, y1_ - by), cover, uncovered);
            }
        for (int by = y0_ - kBlock / 2; by < y1_; by += kBlock)
            for (int bx = x0_ - kBlock / 2; bx < x1_; bx += kBlock) {
                if (stop && *stop) return {};
                Improve(bx, by, cover);
            }
        std::vector<LaidPiece> laid;
        for (size_t i = 0; i < pieces_.size(); ++i)
            if (alive_[i]) laid.push_back(pieces_[i]);
        return laid;
    }

    const std::vector<Placement>& Placements() const { return placements_; }
    int Studs() const { return studs_; }

private:
    bool Mine(int x, int y) const {
        return x >= 0 && y >= 0 && x < source_.width && y < source_.height && source_.Colour(x, y) == c_;
    }
    int& Owner(int x, int y) { return owner_[static_cast<size_t>(y - y0_) * (x1_ - x0_) + (x - x0_)]; }

    void Lay(int x, int y, int placement) {
        const int id = static_cast<int>(pieces_.size());
        pieces_.push_back({x, y, placement});
        alive_.push_back(1);
        for (auto [dx, dy] : placements_[static_cast<size_t>(placement)].cells) Owner(x + dx, y + dy) = id;
    }

    // Covers the colour's studs of one block; a block too hard to cover exactly is cut into four.
    void CoverBlock(int bx, int by, int bw, int bh, ExactCover& cover, int& uncovered) {
        std::vector<uint8_t> cells(static_cast<size_t>(bw) * bh, 0);
        bool any = false;
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                if (Mine(bx + x, by + y)) {
                    cells[static_cast<size_t>(y) * bw + x] = 1;
                    any = true;
                }
        if (!any) return;
        std::vector<CoverPiece> found;
        long long total = 0;
        int left = 0;
        if (cover.Solve(bw, bh, cells, shapes_, !hasSingle_, kUncoveredPenalty, found, total, left)) {
            for (const CoverPiece& p : found) Lay(bx + p.x, by + p.y, p.shape);
            uncovered += left;
            return;
        }
        if (bw <= 1 && bh <= 1) {
            ++uncovered;   // only when no piece at all fits one stud
            return;
        }
        const int hw = std::max(1, bw / 2), hh = std::max(1, bh / 2);
        CoverBlock(bx, by, hw, hh, cover, uncovered);
        if (bw > hw) CoverBlock(bx + hw, by, bw - hw, hh, cover, uncovered);
        if (bh > hh) CoverBlock(bx, by + hh, hw, bh - hh, cover, uncovered);
        if (bw > hw && bh > hh) CoverBlock(bx + hw, by + hh, bw - hw, bh - hh, cover, uncovered);
    }

    // Lifts the pieces lying wholly inside the window and covers their studs again; keeps the lighter covering.
    void Improve(int wx, int wy, ExactCover& cover) {
        const int ax = std::max(wx, x0_), ay = std::max(wy, y0_);
        const int bx = std::min(wx + kBlock, x1_), by = std::min(wy + kBlock, y1_);
        if (ax >= bx || ay >= by) return;
        const int w = bx - ax, h = by - ay;
        std::vector<int> inside;
        for (int y = ay; y < by; ++y)
            for (int x = ax; x < bx; ++x) {
                if (!Mine(x, y)) continue;
                const int id = Owner(x, y);
                if (id < 0 || std::find(inside.begin(), inside.end(), id) != inside.end()) continue;
                bool whole = true;
                const LaidPiece& piece = pieces_[static_cast<size_t>(id)];
                for (auto [dx, dy] : placements_[static_cast<size_t>(piece.placement)].cells) {
                    const int px = piece.x + dx, py = piece.y + dy;
                    if (px < ax || py < ay || px >= bx || py >= by) whole = false;
                }
                if (whole) inside.push_back(id);
            }
        if (inside.size() < 2) return;
        long long before = 0;
        std::vector<uint8_t> cells(static_cast<size_t>(w) * h, 0);
        for (int id : inside) {
            const LaidPiece& piece = pieces_[static_cast<size_t>(id)];
            before += (*weights_)[static_cast<size_t>(piece.placement)];
            for (auto [dx, dy] : placements_[static_cast<size_t>(piece.placement)].cells)
                cells[static_cast<size_t>(piece.y + dy - ay) * w + (piece.x + dx - ax)] = 1;
        }
        std::vector<CoverPiece> found;
        long long total = 0;
        int left = 0;
        if (!cover.Solve(w, h, cells, shapes_, false, kUncoveredPenalty, found, total, left) || total >= before) return;
        for (int id : inside) alive_[static_cast<size_t>(id)] = 0;
        for (const CoverPiece& p : found) Lay(ax + p.x, ay + p.y, p.shape);
    }

    const MosaicGrid& source_;
    int c_;
    std::vector<Placement> placements_;
    bool hasSingle_ = false;
    int studs_ = 0;
    int x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;   // the bounding box of the colour's studs
    const std::vector<long long>* weights_ = nullptr;
    std::vector<CoverShape> shapes_;
    std::vector<int> owner_;   // piece covering each stud of the box, -1 for none
    std::vector<LaidPiece> pieces_;
    std::vector<uint8_t> alive_;
};

struct ColourOutcome {
    bool replace = false;
    std::vector<LaidPiece> pieces;
    std::vector<int> counts;   // pieces per kind
    double cost = 0;
    int singles = 0;
};

int SinglesOf(const ColourTable& table, const std::vector<int>& counts) {
    int singles = 0;
    for (int k = 0; k < table.StoneCount(); ++k)
        if (IsOneByOne(table.stones[k])) singles += counts[static_cast<size_t>(k)];
    return singles;
}

// Searches colour c; `greedyCounts` are the random lay's pieces of it.
ColourOutcome SearchColour(const MosaicGrid& source, const ColourTable& table, const MinisteckKinds& kinds, int c,
                           const MinisteckPricing& pricing, const std::vector<int>& greedyCounts,
                           const std::atomic<bool>* stop) {
    const int S = table.StoneCount();
    ColourOutcome best;
    best.counts = greedyCounts;
    best.cost = MinisteckColourCost(table, c, [&](int k) { return greedyCounts[static_cast<size_t>(k)]; }, pricing);
    best.singles = SinglesOf(table, greedyCounts);

    ColourSearch search(source, c, PlacementsFor(table, kinds, c));
    const std::vector<Placement>& placements = search.Placements();
    ExactCover cover(kStateLimit);
    // The share of the set price each kind carries: spread evenly over the kinds offered at first.
    std::vector<double> share(static_cast<size_t>(S), 0);
    int shared = 0;
    for (const Placement& p : placements)
        if (PiecesPerSet(table.stones[static_cast<size_t>(p.kind)]) > 0 && share[static_cast<size_t>(p.kind)] == 0) {
            share[static_cast<size_t>(p.kind)] = 1;
            ++shared;
        }
    for (double& value : share) value /= std::max(1, shared);
    const int rounds = pricing.piecePrices ? 1 : search.Studs() > kLargeColourStuds ? kLargeColourRounds : kWeightRounds;
    for (int round = 0; round < rounds; ++round) {
        std::vector<long long> weights;
        for (const Placement& p : placements) {
            const Stone& stone = table.stones[static_cast<size_t>(p.kind)];
            double weight;
            if (pricing.piecePrices)
                weight = static_cast<double>(table.Entry(p.kind, c).cost);
            else if (IsOneByOne(stone))
                weight = pricing.stripPrice / 20.0;
            else
                weight = pricing.setPrice * share[static_cast<size_t>(p.kind)] / PiecesPerSet(stone);
            // Equal weights would leave the choice to chance: the larger piece wins ties.
            weights.push_back(std::llround(weight * kWeightScale) * 16 + 16 - static_cast<long long>(p.cells.size()));
        }
        int uncovered = 0;
        const std::vector<LaidPiece> laid = search.Cover(weights, cover, uncovered, stop);
        if (stop && *stop) break;
        if (uncovered > 0) break;   // a table without a single piece: the random lay's covering stays
        std::vector<int> counts(static_cast<size_t>(S), 0);
        for (const LaidPiece& piece : laid) ++counts[static_cast<size_t>(placements[static_cast<size_t>(piece.placement)].kind)];
        const double cost = MinisteckColourCost(table, c, [&](int k) { return counts[static_cast<size_t>(k)]; }, pricing);
        const int singles = SinglesOf(table, counts);
        if (cost < best.cost - 1e-9 || (cost <= best.cost + 1e-9 && singles < best.singles)) {
            best.replace = true;
            best.pieces = laid;
            best.counts = counts;
            best.cost = cost;
            best.singles = singles;
        }
        // The kind that sets the number of sets carries more of the set price, the kinds that come with those
        // sets anyway less (multiplicative steps towards the balance, shares summing to one).
        std::vector<double> fill(static_cast<size_t>(S), 0);
        double most = 0;
        for (int k = 0; k < S; ++k) {
            const double perSet = PiecesPerSet(table.stones[k]);
            if (perSet > 0 && share[static_cast<size_t>(k)] > 0) {
                fill[static_cast<size_t>(k)] = counts[static_cast<size_t>(k)] / perSet;
                most = std::max(most, fill[static_cast<size_t>(k)]);
            }
        }
        if (most <= 0) break;
        double sum = 0;
        for (int k = 0; k < S; ++k) {
            double& value = share[static_cast<size_t>(k)];
            if (value <= 0) continue;
            value *= std::exp(kShareStep * (fill[static_cast<size_t>(k)] / most - 1));
            sum += value;
        }
        for (double& value : share) value /= sum;
    }
    return best;
}

}  // namespace

double MinisteckColourCost(const ColourTable& table, int c, const std::function<int(int)>& count,
                           const MinisteckPricing& pricing) {
    if (pricing.piecePrices) {
        long long units = 0;
        for (int k = 0; k < table.StoneCount(); ++k) units += static_cast<long long>(table.Entry(k, c).cost) * count(k);
        return static_cast<double>(units) / std::max(1, table.unity);
    }
    const ColourSetsAndStrips sets = SetsAndStripsOfColour(table, count);
    return pricing.setPrice * sets.sets + pricing.stripPrice * sets.strips;
}

MinisteckOptimiseReport OptimiseMinisteck(const MosaicGrid& source, const ColourTable& table,
                                          const MinisteckPricing& pricing, BrickGrid& grid, UsageMatrix& usage,
                                          float& estimatedCost, const std::atomic<bool>* stop) {
    const int S = table.StoneCount(), N = table.ColourCount();
    const MinisteckKinds kinds = FindMinisteckKinds(table);
    std::vector<int> colours;
    std::vector<int> studs(static_cast<size_t>(N), 0);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x) {
            const int c = source.Colour(x, y);
            if (c >= 0 && c < N) ++studs[static_cast<size_t>(c)];
        }
    for (int c = 0; c < N; ++c)
        if (studs[static_cast<size_t>(c)] > 0) colours.push_back(c);
    auto greedyCounts = [&](int c) {
        std::vector<int> counts(static_cast<size_t>(S), 0);
        for (int k = 0; k < S && k < usage.Stones(); ++k) counts[static_cast<size_t>(k)] = c < usage.Colours() ? usage.At(k, c) : 0;
        return counts;
    };

    // Colours are independent; each worker takes the next one and writes only its own outcome.
    std::vector<ColourOutcome> outcomes(colours.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < colours.size(); i = next++)
            outcomes[i] = SearchColour(source, table, kinds, colours[i], pricing, greedyCounts(colours[i]), stop);
    };
    const unsigned threads = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(),
                                                             static_cast<unsigned>(colours.size())));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();

    MinisteckOptimiseReport report;
    for (size_t i = 0; i < colours.size(); ++i) {
        const int c = colours[i];
        const std::vector<int> before = greedyCounts(c);
        report.greedyCost += MinisteckColourCost(table, c, [&](int k) { return before[static_cast<size_t>(k)]; }, pricing);
        report.greedySingles += SinglesOf(table, before);
        const ColourOutcome& outcome = outcomes[i];
        report.optimisedCost += outcome.cost;
        report.optimisedSingles += outcome.singles;
        if (!outcome.replace) continue;
        ++report.improvedColours;
        for (int y = 0; y < source.height; ++y)
            for (int x = 0; x < source.width; ++x)
                if (source.Colour(x, y) == c) grid.At(x, y) = BrickCell{};
        for (int k = 0; k < S; ++k) usage.At(k, c) = outcome.counts[static_cast<size_t>(k)];
        const std::vector<Placement>& placements = PlacementsFor(table, kinds, c);
        for (const LaidPiece& piece : outcome.pieces) {
            const Placement& p = placements[static_cast<size_t>(piece.placement)];
            if (p.orientation == 0) {
                grid.At(piece.x, piece.y) = BrickCell{c, p.across, p.down};
                continue;
            }
            const int cx = piece.x + p.cornerDx, cy = piece.y + p.cornerDy;
            const LArms arms = LShapeArms(p.orientation);
            grid.At(cx, cy) = BrickCell{c, kLShapeSpan, p.orientation};
            grid.At(cx + arms.first.dx, cy + arms.first.dy) = BrickCell{c, kLShapeSpan, arms.first.code};
            grid.At(cx + arms.second.dx, cy + arms.second.dy) = BrickCell{c, kLShapeSpan, arms.second.code};
        }
    }
    if (report.improvedColours > 0) {
        long long units = 0;
        for (int k = 0; k < S; ++k)
            for (int c = 0; c < N; ++c) units += static_cast<long long>(table.Entry(k, c).cost) * usage.At(k, c);
        estimatedCost = static_cast<float>(units);
    }
    return report;
}

}  // namespace tessarium
