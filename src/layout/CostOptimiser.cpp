// The cost optimiser of the Lego brick covering.
//
// The fixed scan of FitBricks lays each stone kind only on a grid of positions (multiples of the stone's size,
// with a half-stone offset every other row), so a stud that is not on that grid falls to a smaller, dearer
// stone. This optimiser covers the same studs with the same colours for less:
//
// 1. The studs of each colour fall apart into regions (4-connected studs of one colour index); a stone lies
//    inside one region, so the regions are independent problems. Per colour the usable pieces are the stone
//    kinds available in it, not excluded, with both sides at least 1, in both orientations (a 2 x 4 may lie
//    across or down); of several kinds with the same footprint the cheapest is kept.
// 2. A region of up to exactRegionCells studs is covered exactly (ExactCover: dynamic programming over the
//    covering frontier in row-major order, the region turned so that its rows are the shorter side). When the
//    frontier has more states than regionStateLimit the region is treated as a large one (below).
// 3. Larger regions: an every-position scan (the piece types in order of cost per stud, the larger first on
//    equal cost, each laid at every position in row-major order where it fits), then local improvement:
//    windows of windowSize x windowSize studs, half a window apart, are swept improvementRounds times; the
//    stones lying wholly inside a window are lifted and its free studs covered exactly again, and the new
//    covering is kept when it is cheaper. A window whose stones already cost what its studs cost at the best
//    price per stud is skipped.
// 4. Amounts: a colour with a usable kind of limited amount is solved as one problem over all its studs (the
//    amount is shared by its regions) with the every-position scan and window improvement, counting every
//    stone against the amount;
//    an improvement that would exceed an amount is not taken.
// 5. Never worse: per region (per colour when amounts are limited) the fixed scan's stones are kept when the
//    optimiser leaves more studs uncovered or does not cost less. Studs left uncovered are re-matched as in
//    FitBricks, and when the whole layout with leftovers still costs more than the fixed scan's, the fixed
//    scan's layout is handed back.
// 6. Walls: a wall stone lies along its row and covers its length x 1 studs, but the fixed scan orders kinds by
//    cost / (width x height). The optimiser runs the same scan (keeping the half-stone offset between rows that
//    makes the running bond) with the kinds ordered by cost per stud really covered, and keeps per colour the
//    cheaper of the two.
//
// Regions are solved on worker threads, each region on its own with nothing shared, and written back in
// region order, so the layout is the same whatever the number of threads.

#include "layout/CostOptimiser.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/RankSort.h"
#include "layout/ExactCover.h"
#include "platform/Numeric.h"

namespace tessarium {

namespace {

// A stud left uncovered costs this much more than any covering: fewer leftovers always win.
constexpr long long kUncoveredPenalty = 1LL << 40;

struct PieceType {
    int across, down, stone;
    long long cost;
};

// A stone of the optimised layout, in mosaic coordinates.
struct Piece {
    int x, y, across, down, stone;
    long long cost;
};

struct Solution {
    std::vector<Piece> pieces;
    int uncovered = 0;
    long long cost = 0;
    bool Better(const Solution& other) const {
        return uncovered < other.uncovered || (uncovered == other.uncovered && cost < other.cost);
    }
};

bool Excluded(const ExclusionMatrix& exclusion, int s, int c) {
    if (s < 0 || c < 0 || s >= exclusion.Stones() || c >= exclusion.Colours()) return false;
    return exclusion.At(s, c) == 1;
}

bool Usable(const ColourTable& table, const ExclusionMatrix& exclusion, int s, int c) {
    const Stone& stone = table.stones[s];
    return stone.width >= 1 && stone.height >= 1 && table.Entry(s, c).available && !Excluded(exclusion, s, c);
}

// Cheaper per stud first; on equal cost per stud the larger piece first, then the kind and orientation order.
bool CheaperPerStud(const PieceType& a, const PieceType& b) {
    const long long areaA = static_cast<long long>(a.across) * a.down, areaB = static_cast<long long>(b.across) * b.down;
    const long double left = static_cast<long double>(a.cost) * areaB, right = static_cast<long double>(b.cost) * areaA;
    if (left != right) return left < right;
    return areaA > areaB;
}

// The piece types of colour c: every usable kind in both orientations. unique: keep only the cheapest kind of
// each footprint (amounts unlimited); otherwise keep all, cheaper first.
std::vector<PieceType> PieceTypes(const ColourTable& table, const ExclusionMatrix& exclusion, int c, bool unique) {
    std::vector<PieceType> types;
    for (int s = 0; s < table.StoneCount(); ++s) {
        if (!Usable(table, exclusion, s, c)) continue;
        const Stone& stone = table.stones[s];
        const long long cost = table.Entry(s, c).cost;
        // As the scan lays it: the stone's height along the row, its width down; and turned.
        types.push_back({stone.height, stone.width, s, cost});
        if (stone.width != stone.height) types.push_back({stone.width, stone.height, s, cost});
    }
    std::stable_sort(types.begin(), types.end(), CheaperPerStud);
    if (unique) {
        std::vector<PieceType> kept;
        for (const PieceType& t : types) {
            bool seen = false;
            for (PieceType& k : kept) {
                if (k.across != t.across || k.down != t.down) continue;
                seen = true;
                if (t.cost < k.cost) k = t;
            }
            if (!seen) kept.push_back(t);
        }
        std::stable_sort(kept.begin(), kept.end(), CheaperPerStud);
        types = kept;
    }
    return types;
}

// One problem: a region of one colour, or every stud of a colour whose amounts are limited.
struct Task {
    int colour = 0;
    bool limited = false;
    std::vector<int> cells;   // mosaic cell indices, row-major
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;   // bounding box, inclusive
    std::vector<Piece> greedy;            // the fixed scan's stones on these cells
};

// The stones on a local grid (the task's bounding box), with which stone lies on each cell.
class LocalLayout {
public:
    LocalLayout(const Task& task, int width) : w_(task.x1 - task.x0 + 1), h_(task.y1 - task.y0 + 1), x0_(task.x0), y0_(task.y0) {
        in_.assign(static_cast<size_t>(w_) * h_, 0);
        owner_.assign(static_cast<size_t>(w_) * h_, -1);
        for (int cell : task.cells) in_[Local(cell % width - x0_, cell / width - y0_)] = 1;
        cells_ = static_cast<int>(task.cells.size());
    }

    int Width() const { return w_; }
    int Height() const { return h_; }
    size_t Local(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && in_[Local(x, y)]; }
    bool Free(int x, int y) const { return In(x, y) && owner_[Local(x, y)] < 0; }
    int Owner(int x, int y) const { return owner_[Local(x, y)]; }

    bool Fits(int x, int y, int across, int down) const {
        if (x + across > w_ || y + down > h_) return false;
        for (int yy = y; yy < y + down; ++yy)
            for (int xx = x; xx < x + across; ++xx)
                if (!Free(xx, yy)) return false;
        return true;
    }
    void Place(const Piece& local) {
        const int id = static_cast<int>(pieces_.size());
        pieces_.push_back(local);
        alive_.push_back(1);
        for (int yy = local.y; yy < local.y + local.down; ++yy)
            for (int xx = local.x; xx < local.x + local.across; ++xx) owner_[Local(xx, yy)] = id;
        covered_ += local.across * local.down;
        cost_ += local.cost;
    }
    void Lift(int id) {
        const Piece& p = pieces_[static_cast<size_t>(id)];
        for (int yy = p.y; yy < p.y + p.down; ++yy)
            for (int xx = p.x; xx < p.x + p.across; ++xx) owner_[Local(xx, yy)] = -1;
        alive_[static_cast<size_t>(id)] = 0;
        covered_ -= p.across * p.down;
        cost_ -= p.cost;
    }
    const Piece& PieceAt(int id) const { return pieces_[static_cast<size_t>(id)]; }

    Solution Result() const {
        Solution solution;
        for (size_t i = 0; i < pieces_.size(); ++i) {
            if (!alive_[i]) continue;
            Piece p = pieces_[i];
            p.x += x0_;
            p.y += y0_;
            solution.pieces.push_back(p);
        }
        // Row-major order of the origins, so the layout does not depend on the order of improvements.
        std::sort(solution.pieces.begin(), solution.pieces.end(),
                  [](const Piece& a, const Piece& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        solution.uncovered = cells_ - covered_;
        solution.cost = cost_;
        return solution;
    }

private:
    int w_, h_, x0_, y0_;
    int cells_ = 0, covered_ = 0;
    long long cost_ = 0;
    std::vector<uint8_t> in_;
    std::vector<int> owner_;
    std::vector<Piece> pieces_;
    std::vector<uint8_t> alive_;
};

// Per stone kind of one colour: how many more may be laid (-1: unlimited).
struct Allowance {
    std::vector<long long> left;
    bool Allows(int s, long long count = 1) const { return left[static_cast<size_t>(s)] < 0 || left[static_cast<size_t>(s)] >= count; }
};

struct Worker {
    Worker(const OptimiseOptions& o) : region(o.regionStateLimit), window(o.windowStateLimit) {}
    ExactCover region;
    ExactCover window;
};

class Solver {
public:
    Solver(const MosaicGrid& source, const ColourTable& table, const ExclusionMatrix& exclusion,
           const OptimiseOptions& options, const std::atomic<bool>& stop)
        : source_(source), table_(table), exclusion_(exclusion), options_(options), stop_(stop) {}

    // Solves one task; `exact` tells whether the region was covered exactly.
    Solution Solve(const Task& task, Worker& worker, bool& exact) const {
        exact = false;
        const std::vector<PieceType> types = PieceTypes(table_, exclusion_, task.colour, !task.limited);
        Allowance allowance;
        allowance.left.assign(static_cast<size_t>(table_.StoneCount()), -1);
        bool coverable = false;   // a 1 x 1 piece of unlimited amount can always finish a covering
        for (const PieceType& t : types) {
            const int amount = table_.Entry(t.stone, task.colour).amount;
            if (amount > 0) allowance.left[static_cast<size_t>(t.stone)] = amount;
            if (t.across == 1 && t.down == 1 && amount <= 0) coverable = true;
        }
        const int W = task.x1 - task.x0 + 1, H = task.y1 - task.y0 + 1;
        if (!task.limited && static_cast<int>(task.cells.size()) <= options_.exactRegionCells) {
            Solution solution;
            if (SolveExactly(task, types, !coverable, worker.region, W, H, solution)) {
                exact = true;
                return solution;
            }
        }
        LocalLayout layout(task, source_.width);
        Scan(layout, types, allowance);
        Improve(layout, types, allowance, !coverable, worker.window);
        return layout.Result();
    }

private:
    // Covers the task's cells exactly, its rows along the shorter side of the bounding box.
    bool SolveExactly(const Task& task, const std::vector<PieceType>& types, bool allowUncovered, ExactCover& cover,
                      int W, int H, Solution& solution) const {
        const bool turn = H < W;
        const int w = turn ? H : W, h = turn ? W : H;
        std::vector<uint8_t> cells(static_cast<size_t>(w) * h, 0);
        for (int cell : task.cells) {
            const int x = cell % source_.width - task.x0, y = cell / source_.width - task.y0;
            const int lx = turn ? y : x, ly = turn ? x : y;
            cells[static_cast<size_t>(ly) * w + lx] = 1;
        }
        std::vector<CoverShape> shapes;
        for (const PieceType& t : types)
            shapes.push_back(turn ? RectangleShape(t.down, t.across, t.cost) : RectangleShape(t.across, t.down, t.cost));
        std::vector<CoverPiece> pieces;
        long long total = 0;
        int uncovered = 0;
        if (!cover.Solve(w, h, cells, shapes, allowUncovered, kUncoveredPenalty, pieces, total, uncovered))
            return false;
        solution.pieces.clear();
        solution.cost = 0;
        for (const CoverPiece& p : pieces) {
            const PieceType& t = types[static_cast<size_t>(p.shape)];
            const int x = turn ? p.y : p.x, y = turn ? p.x : p.y;
            solution.pieces.push_back({x + task.x0, y + task.y0, t.across, t.down, t.stone, t.cost});
            solution.cost += t.cost;
        }
        std::sort(solution.pieces.begin(), solution.pieces.end(),
                  [](const Piece& a, const Piece& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        solution.uncovered = uncovered;
        return true;
    }

    // Every piece type, cheapest per stud first, at every position where it fits.
    void Scan(LocalLayout& layout, const std::vector<PieceType>& types, Allowance& allowance) const {
        for (const PieceType& t : types) {
            for (int y = 0; y + t.down <= layout.Height(); ++y) {
                for (int x = 0; x + t.across <= layout.Width(); ++x) {
                    if (!allowance.Allows(t.stone)) break;
                    if (!layout.Fits(x, y, t.across, t.down)) continue;
                    layout.Place({x, y, t.across, t.down, t.stone, t.cost});
                    if (allowance.left[static_cast<size_t>(t.stone)] > 0) --allowance.left[static_cast<size_t>(t.stone)];
                }
            }
        }
    }

    // Lifts the stones inside each window and covers its free studs exactly again when that is cheaper.
    void Improve(LocalLayout& layout, const std::vector<PieceType>& types, Allowance& allowance, bool allowUncovered,
                 ExactCover& cover) const {
        if (types.empty()) return;
        const int K = std::max(2, options_.windowSize);
        const int step = std::max(1, K / 2);
        // The best price per stud, as a fraction bestCost / bestArea: no covering of n studs costs less than
        // n x bestCost / bestArea.
        const long long bestCost = types.front().cost;
        const long long bestArea = static_cast<long long>(types.front().across) * types.front().down;
        std::vector<CoverShape> shapes;
        for (const PieceType& t : types) shapes.push_back(RectangleShape(t.across, t.down, t.cost));
        std::vector<uint8_t> cells(static_cast<size_t>(K) * K);
        std::vector<int> lifted;
        std::vector<CoverPiece> pieces;
        std::vector<long long> change(allowance.left.size());

        for (int round = 0; round < options_.improvementRounds; ++round) {
            bool improved = false;
            for (int wy = -step; wy < layout.Height(); wy += step) {
                if (stop_.load(std::memory_order_relaxed)) return;
                for (int wx = -step; wx < layout.Width(); wx += step) {
                    const int ax = std::max(0, wx), ay = std::max(0, wy);
                    const int bx = std::min(layout.Width(), wx + K), by = std::min(layout.Height(), wy + K);
                    if (bx - ax < 1 || by - ay < 1) continue;
                    // The stones wholly inside the window, and the studs they and the free studs take.
                    lifted.clear();
                    long long current = 0;
                    int studs = 0, free = 0;
                    for (int y = ay; y < by; ++y) {
                        for (int x = ax; x < bx; ++x) {
                            if (!layout.In(x, y)) continue;
                            const int id = layout.Owner(x, y);
                            if (id < 0) {
                                ++free;
                                ++studs;
                                continue;
                            }
                            const Piece& p = layout.PieceAt(id);
                            if (p.x < ax || p.y < ay || p.x + p.across > bx || p.y + p.down > by) continue;
                            ++studs;
                            if (p.x == x && p.y == y) {
                                lifted.push_back(id);
                                current += p.cost;
                            }
                        }
                    }
                    if (studs == 0 || (lifted.empty() && free == 0)) continue;
                    if (free == 0 && current * bestArea <= static_cast<long long>(studs) * bestCost) continue;
                    // Free studs count at the penalty: covering one always beats leaving it.
                    const long long before = current + free * kUncoveredPenalty;

                    const int ww = bx - ax, wh = by - ay;
                    cells.assign(static_cast<size_t>(ww) * wh, 0);
                    for (int y = ay; y < by; ++y) {
                        for (int x = ax; x < bx; ++x) {
                            if (!layout.In(x, y)) continue;
                            const int id = layout.Owner(x, y);
                            bool take = id < 0;
                            if (!take) take = std::find(lifted.begin(), lifted.end(), id) != lifted.end();
                            if (take) cells[static_cast<size_t>(y - ay) * ww + (x - ax)] = 1;
                        }
                    }
                    long long total = 0;
                    int uncovered = 0;
                    if (!cover.Solve(ww, wh, cells, shapes, allowUncovered, kUncoveredPenalty, pieces, total, uncovered))
                        continue;
                    if (total >= before) continue;
                    // Amounts: the new stones minus the lifted ones must stay within what is left.
                    std::fill(change.begin(), change.end(), 0);
                    for (const CoverPiece& p : pieces) ++change[static_cast<size_t>(types[static_cast<size_t>(p.shape)].stone)];
                    for (int id : lifted) --change[static_cast<size_t>(layout.PieceAt(id).stone)];
                    bool fits = true;
                    for (size_t s = 0; s < change.size(); ++s)
                        if (change[s] > 0 && !allowance.Allows(static_cast<int>(s), change[s])) fits = false;
                    if (!fits) continue;
                    for (int id : lifted) layout.Lift(id);
                    for (const CoverPiece& p : pieces) {
                        const PieceType& t = types[static_cast<size_t>(p.shape)];
                        layout.Place({p.x + ax, p.y + ay, t.across, t.down, t.stone, t.cost});
                    }
                    for (size_t s = 0; s < change.size(); ++s)
                        if (allowance.left[s] >= 0) allowance.left[s] -= change[s];
                    improved = true;
                }
            }
            if (!improved) break;
        }
    }

    const MosaicGrid& source_;
    const ColourTable& table_;
    const ExclusionMatrix& exclusion_;
    const OptimiseOptions& options_;
    const std::atomic<bool>& stop_;
};

Solution GreedySolution(const Task& task) {
    Solution solution;
    solution.pieces = task.greedy;
    int covered = 0;
    for (const Piece& p : task.greedy) {
        solution.cost += p.cost;
        covered += p.across * p.down;
    }
    solution.uncovered = static_cast<int>(task.cells.size()) - covered;
    return solution;
}

// The regions of every colour with census above 0; a colour with a limited amount of a usable kind becomes one
// task with all its studs.
std::vector<Task> BuildTasks(const MosaicGrid& source, const StudCensus& census, const ColourTable& table,
                             const ExclusionMatrix& exclusion, const std::vector<std::vector<PlacedStone>>& greedy) {
    const int W = source.width, H = source.height, N = table.ColourCount();
    std::vector<uint8_t> limited(static_cast<size_t>(N), 0);
    for (int c = 0; c < N; ++c)
        for (int s = 0; s < table.StoneCount(); ++s)
            if (Usable(table, exclusion, s, c) && table.Entry(s, c).amount > 0) limited[static_cast<size_t>(c)] = 1;

    auto present = [&](int c) { return c >= 0 && c < N && c < static_cast<int>(census.size()) && census[c] > 0; };
    std::vector<int> label(static_cast<size_t>(W) * H, -1);
    std::vector<Task> tasks;
    std::vector<int> colourTask(static_cast<size_t>(N), -1);
    std::vector<int> queue;
    for (int start = 0; start < W * H; ++start) {
        const int c = source.colour[static_cast<size_t>(start)];
        if (label[static_cast<size_t>(start)] >= 0 || !present(c)) continue;
        int index;
        if (limited[static_cast<size_t>(c)] && colourTask[static_cast<size_t>(c)] >= 0) {
            index = colourTask[static_cast<size_t>(c)];
        } else {
            index = static_cast<int>(tasks.size());
            Task task;
            task.colour = c;
            task.limited = limited[static_cast<size_t>(c)] != 0;
            task.x0 = W;
            task.y0 = H;
            task.x1 = -1;
            task.y1 = -1;
            tasks.push_back(std::move(task));
            if (limited[static_cast<size_t>(c)]) colourTask[static_cast<size_t>(c)] = index;
        }
        Task& task = tasks[static_cast<size_t>(index)];
        queue.assign(1, start);
        label[static_cast<size_t>(start)] = index;
        for (size_t q = 0; q < queue.size(); ++q) {
            const int cell = queue[q];
            const int x = cell % W, y = cell / W;
            task.cells.push_back(cell);
            task.x0 = std::min(task.x0, x);
            task.y0 = std::min(task.y0, y);
            task.x1 = std::max(task.x1, x);
            task.y1 = std::max(task.y1, y);
            const int nx[4] = {x - 1, x + 1, x, x};
            const int ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= W || ny[k] >= H) continue;
                const int next = ny[k] * W + nx[k];
                if (label[static_cast<size_t>(next)] >= 0 || source.colour[static_cast<size_t>(next)] != c) continue;
                label[static_cast<size_t>(next)] = index;
                queue.push_back(next);
            }
        }
    }
    for (Task& task : tasks) std::sort(task.cells.begin(), task.cells.end());
    for (int c = 0; c < N && c < static_cast<int>(greedy.size()); ++c) {
        for (const PlacedStone& p : greedy[static_cast<size_t>(c)]) {
            const int index = label[static_cast<size_t>(p.y) * W + p.x];
            if (index < 0) continue;
            tasks[static_cast<size_t>(index)].greedy.push_back(
                {p.x, p.y, p.studhor, p.studver, p.stone, static_cast<long long>(table.Entry(p.stone, c).cost)});
        }
    }
    return tasks;
}

// The fixed scan of FitBricks (without the leftovers), laying the kinds of each colour in `order` and recording
// every stone. Returns false when cancelled.
template <class Order>
bool ScanColours(const MosaicGrid& source, const StudCensus& census, const ColourTable& table,
                 const ExclusionMatrix& exclusion, bool wall, Order order, BrickGrid& grid, UsageMatrix& usage,
                 float& estimatedCost, std::vector<std::vector<PlacedStone>>& placed, Progress& progress) {
    const int S = table.StoneCount(), N = table.ColourCount();
    grid.Reset(source.width, source.height);
    usage.Reset(S, N);
    estimatedCost = 0.0f;
    placed.assign(static_cast<size_t>(N), {});
    CoverageMap coverage;
    coverage.Reset(source.width, source.height);
    const StudRuns runs = BuildStudRuns(source, N);
    progress.Start(N);
    for (int c = 0; c < N; ++c) {
        if (c >= static_cast<int>(census.size()) || census[c] <= 0) continue;
        for (int s : order(c)) {
            const Stone& stone = table.stones[s];
            const int A = stone.height;
            const int C = wall ? 1 : stone.width;
            const bool solid = stone.width >= 1 && stone.height >= 1;
            if (table.Entry(s, c).available && !Excluded(exclusion, s, c) && A >= 1 && C >= 1 && solid)
                PlaceStoneKind(source, runs, table, s, c, A, C, wall, coverage, grid, usage, estimatedCost,
                               &placed[static_cast<size_t>(c)]);
            if (progress.Cancelled()) return false;
            progress.Pump();
        }
        progress.Set(c + 1);
    }
    return true;
}

// The kinds of colour c ordered by cost per stud a wall stone really covers: cost x 100 / length, rounded
// half to even, sorted by RankSort like the fixed scan's order.
std::vector<int> WallOrder(const ColourTable& table, int c) {
    const int S = table.StoneCount();
    std::vector<int> v(static_cast<size_t>(S) + 1, 0), k(static_cast<size_t>(S) + 1, 0);
    for (int s = 0; s < S; ++s) {
        const Stone& stone = table.stones[s];
        int key = INT_MAX;
        if (stone.width >= 1 && stone.height >= 1) {
            double value = static_cast<double>(table.Entry(s, c).cost) * 100.0 / stone.height;
            key = RoundHalfEven(std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
        }
        v[static_cast<size_t>(s) + 1] = key;
        k[static_cast<size_t>(s) + 1] = s;
    }
    if (S > 0) RankSort(v, k, S);
    return std::vector<int>(k.begin() + 1, k.end());
}

void WritePiece(const Piece& p, int colour, BrickGrid& grid, UsageMatrix& usage, float& estimatedCost) {
    BrickCell& cell = grid.At(p.x, p.y);
    cell.color = colour;
    cell.studhor = p.across;
    cell.studver = p.down;
    usage.At(p.stone, colour) += 1;
    AddCost(estimatedCost, static_cast<int>(p.cost));
}

}  // namespace

long long UsageCost(const ColourTable& table, const UsageMatrix& usage) {
    long long total = 0;
    for (int s = 0; s < usage.Stones() && s < table.StoneCount(); ++s)
        for (int c = 0; c < usage.Colours() && c < table.ColourCount(); ++c)
            total += static_cast<long long>(usage.At(s, c)) * table.Entry(s, c).cost;
    return total;
}

FitResult FitBricksOptimised(const MosaicGrid& source, const StudCensus& census, const ColourTable& table,
                             const ExclusionMatrix& exclusion, bool wall, BrickGrid& grid, UsageMatrix& usage,
                             float& estimatedCost, OptimiseReport& report, Progress& progress,
                             const OptimiseOptions& options) {
    report = OptimiseReport{};
    FitResult result;
    const int N = table.ColourCount();
    const double unity = table.unity != 0 ? table.unity : 1;

    // The fixed scan, as FitBricks lays it, with its leftovers: the layout to beat.
    BrickGrid greedyGrid;
    UsageMatrix greedyUsage;
    float greedyCost = 0.0f;
    std::vector<std::vector<PlacedStone>> greedyPlaced;
    auto fixedOrder = [&table](int c) { return StoneOrder(table, c); };
    if (!ScanColours(source, census, table, exclusion, wall, fixedOrder, greedyGrid, greedyUsage, greedyCost,
                     greedyPlaced, progress)) {
        grid = greedyGrid;
        usage = greedyUsage;
        estimatedCost = greedyCost;
        return result;
    }
    const double greedyShown = static_cast<double>(greedyCost) / unity;
    BrickGrid greedyFinal = greedyGrid;
    UsageMatrix greedyFinalUsage = greedyUsage;
    float greedyFinalCost = greedyCost;
    RematchLeftovers(source, table, BuildCoverageMap(greedyGrid), greedyFinal, greedyFinalUsage, greedyFinalCost);
    report.greedyCost = UsageCost(table, greedyFinalUsage);

    // Per colour (wall) or per region: the chosen stones.
    std::vector<std::pair<int, Solution>> chosen;   // colour, stones
    if (wall) {
        BrickGrid wallGrid;
        UsageMatrix wallUsage;
        float wallCost = 0.0f;
        std::vector<std::vector<PlacedStone>> wallPlaced;
        auto keyed = [&table](int c) { return WallOrder(table, c); };
        if (!ScanColours(source, census, table, exclusion, wall, keyed, wallGrid, wallUsage, wallCost, wallPlaced,
                         progress)) {
            grid = greedyGrid;
            usage = greedyUsage;
            estimatedCost = greedyCost;
            return result;
        }
        for (int c = 0; c < N; ++c) {
            Solution fixed, keyedSolution;
            int studs = c < static_cast<int>(census.size()) ? census[c] : 0;
            for (auto* pair : {&fixed, &keyedSolution}) {
                const auto& list = pair == &fixed ? greedyPlaced[static_cast<size_t>(c)] : wallPlaced[static_cast<size_t>(c)];
                int covered = 0;
                for (const PlacedStone& p : list) {
                    const long long cost = table.Entry(p.stone, c).cost;
                    pair->pieces.push_back({p.x, p.y, p.studhor, p.studver, p.stone, cost});
                    pair->cost += cost;
                    covered += p.studhor * p.studver;
                }
                pair->uncovered = studs - covered;
            }
            if (keyedSolution.Better(fixed)) {
                chosen.emplace_back(c, std::move(keyedSolution));
                ++report.improvedRegions;
            } else {
                chosen.emplace_back(c, std::move(fixed));
                ++report.greedyRegions;
            }
        }
    } else {
        const std::vector<Task> tasks = BuildTasks(source, census, table, exclusion, greedyPlaced);
        std::vector<Solution> solutions(tasks.size());
        std::vector<uint8_t> exact(tasks.size(), 0);
        // Larger problems first, so the threads finish together; the order of solving changes nothing else.
        std::vector<size_t> order(tasks.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&tasks](size_t a, size_t b) { return tasks[a].cells.size() > tasks[b].cells.size(); });

        std::atomic<bool> stop{false};
        std::atomic<size_t> next{0};
        std::atomic<size_t> done{0};
        std::mutex mutex;
        std::condition_variable finished;
        Solver solver(source, table, exclusion, options, stop);
        int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
        threads = std::clamp(threads, 1, 64);
        auto work = [&]() {
            Worker worker(options);
            for (;;) {
                if (stop.load()) break;
                const size_t i = next.fetch_add(1);
                if (i >= order.size()) break;
                const Task& task = tasks[order[i]];
                bool wasExact = false;
                Solution solution = solver.Solve(task, worker, wasExact);
                solutions[order[i]] = std::move(solution);
                exact[order[i]] = wasExact ? 1 : 0;
                if (done.fetch_add(1) + 1 == order.size()) {
                    std::lock_guard<std::mutex> lock(mutex);
                    finished.notify_all();
                }
            }
        };
        progress.Start(static_cast<int>(std::min<size_t>(tasks.size(), INT_MAX)));
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) pool.emplace_back(work);
        // The calling thread keeps the message loop turning and watches for Cancel while the workers solve.
        {
            std::unique_lock<std::mutex> lock(mutex);
            while (done.load() < order.size()) {
                finished.wait_for(lock, std::chrono::milliseconds(40));
                lock.unlock();
                progress.Set(static_cast<int>(std::min<size_t>(done.load(), INT_MAX)));
                progress.Pump();
                const bool cancelled = progress.Cancelled();
                lock.lock();
                if (cancelled) {
                    stop.store(true);
                    break;
                }
            }
        }
        for (std::thread& t : pool) t.join();
        if (stop.load()) {
            grid = greedyGrid;
            usage = greedyUsage;
            estimatedCost = greedyCost;
            return result;
        }
        for (size_t i = 0; i < tasks.size(); ++i) {
            Solution fixed = GreedySolution(tasks[i]);
            if (solutions[i].Better(fixed)) {
                chosen.emplace_back(tasks[i].colour, std::move(solutions[i]));
                if (exact[i]) ++report.exactRegions;
                else ++report.improvedRegions;
            } else {
                chosen.emplace_back(tasks[i].colour, std::move(fixed));
                ++report.greedyRegions;
            }
        }
    }

    // Write the chosen stones, then re-match the leftovers as FitBricks does.
    grid.Reset(source.width, source.height);
    usage.Reset(table.StoneCount(), N);
    estimatedCost = 0.0f;
    for (const auto& [colour, solution] : chosen)
        for (const Piece& p : solution.pieces) WritePiece(p, colour, grid, usage, estimatedCost);
    result.estimateShown = static_cast<double>(estimatedCost) / unity;
    RematchLeftovers(source, table, BuildCoverageMap(grid), grid, usage, estimatedCost);
    report.optimisedCost = UsageCost(table, usage);

    if (report.optimisedCost > report.greedyCost) {
        grid = std::move(greedyFinal);
        usage = std::move(greedyFinalUsage);
        estimatedCost = greedyFinalCost;
        result.estimateShown = greedyShown;
        report.optimisedCost = report.greedyCost;
        report.fellBack = true;
    }
    result.completed = true;
    return result;
}

}  // namespace tessarium
