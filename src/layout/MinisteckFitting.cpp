#include "layout/MinisteckFitting.h"

#include <algorithm>
#include <atomic>
#include <chrono>

#include "platform/Numeric.h"

namespace tessarium {

namespace {

uint64_t SplitMix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

bool IsOneByOne(const Stone& stone) { return stone.width == 1 && stone.height == 1; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The random generator

MinisteckRandom::MinisteckRandom() = default;

MinisteckRandom::MinisteckRandom(uint64_t seed) : seeded_(true), seed_(seed) {}

void MinisteckRandom::Reseed() {
    ++lays_;
    uint64_t value;
    if (seeded_) {
        value = SplitMix64(seed_ ^ SplitMix64(lays_));
    } else {
        // Generators of the same process count their lays together, so even two generators made in one clock
        // tick never start alike.
        static std::atomic<uint64_t> processLays{0};
        const uint64_t now =
            static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
        value = SplitMix64(now ^ SplitMix64(processLays.fetch_add(1) + 0x5DEECE66Dull));
    }
    std::seed_seq sequence{static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
    engine_.seed(sequence);
}

int MinisteckRandom::Next(int n) {
    if (n <= 1) return 0;
    const uint64_t range = uint64_t{1} << 32;
    const uint64_t limit = range - range % static_cast<uint64_t>(n);
    for (;;) {
        const uint64_t v = engine_();
        if (v < limit) return static_cast<int>(v % static_cast<uint64_t>(n));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Kinds

MinisteckKinds FindMinisteckKinds(const ColourTable& table) {
    MinisteckKinds kinds;
    kinds.lShape = table.lShapeIndex;
    for (int k = 0; k < table.StoneCount(); ++k) {
        const Stone& stone = table.stones[k];
        if (kinds.single < 0 && k != kinds.lShape && IsOneByOne(stone)) kinds.single = k;
        if (stone.width == 1 && stone.height == 2) kinds.pair = k;
    }
    return kinds;
}

// ---------------------------------------------------------------------------------------------------------------
// The fitter

MinisteckFitter::MinisteckFitter(const MosaicGrid& source, const ColourTable& table, MinisteckWork work)
    : source_(source),
      table_(table),
      work_(work),
      kinds_(FindMinisteckKinds(table)),
      W_(source.width),
      H_(source.height),
      taken_(static_cast<size_t>(source.width) * source.height, 0),
      kind_(static_cast<size_t>(source.width) * source.height, -1) {}

void MinisteckFitter::ClearCoverage() { std::fill(taken_.begin(), taken_.end(), 0); }

// Marks the piece's studs taken, draws it and writes its origin cell, cost and count.
void MinisteckFitter::Place(int k, int c, int x, int y, int across, int down) {
    for (int yy = y; yy < y + down; ++yy)
        for (int xx = x; xx < x + across; ++xx) taken_[Index(xx, yy)] = 1;
    work_.canvas.Piece(x, y, across, down, c);
    BrickCell& cell = work_.grid.At(x, y);
    cell.color = c;
    cell.studhor = across;
    cell.studver = down;
    kind_[Index(x, y)] = k;
    AddCost(work_.estimatedCost, table_.Entry(k, c).cost);
    work_.usage.At(k, c) += 1;
}

// RandomLay. Four passes p = 0..3; even passes scan the picture as it is, odd passes the picture turned a quarter
// turn clockwise, T(x, y) = source(column y, row H - 1 - x) of size H x W (the coverage map turned with it;
// here the turned coordinates are mapped onto the source instead of turning anything). In a pass each row y
// starts at x = p; at every x a kind k is drawn uniformly from 0 .. S-1 and drawn again, at the same x, while it
// is the L-shape, not available in c, or (in the last row) more than one row wide. A piece l long and w wide
// that would run past the row's end only moves x on by l; otherwise it is laid where all its studs have colour
// c and are free. x moves on by l either way, and after the row y moves on by the width of the kind drawn last.
// Amounts and exclusions are not consulted.
//
// Redrawing could go on for ever when no kind can be laid: a colour with no available kind besides the
// L-shape, or a last row when no available kind is one row wide. The usable kinds are therefore worked out
// first: without any the colour gets no random lay at all (FillSingles covers it), and without a one-row kind
// a pass ends before its last row. Kinds with a side below 1 count as unusable too (they would never move x
// on). These guards only skip draws that could never end; every lay that ends is the specified one.
void MinisteckFitter::RandomLay(int c, MinisteckRandom& random) {
    random.Reseed();
    const int S = table_.StoneCount();
    std::vector<char> usable(static_cast<size_t>(S), 0);
    bool anyUsable = false, anyOneRow = false;
    for (int k = 0; k < S; ++k) {
        const Stone& stone = table_.stones[k];
        if (k == kinds_.lShape || !table_.Entry(k, c).available || stone.width < 1 || stone.height < 1) continue;
        usable[k] = 1;
        anyUsable = true;
        if (stone.width == 1) anyOneRow = true;
    }
    if (!anyUsable) return;

    for (int p = 0; p < 4; ++p) {
        const bool turned = p % 2 == 1;
        const int Wp = turned ? H_ : W_;
        const int Hp = turned ? W_ : H_;
        int y = 0;
        while (y < Hp) {
            const bool lastRow = y == Hp - 1;
            if (lastRow && !anyOneRow) break;
            int w = 1;   // width of the kind drawn last in this row (1 when the row drew none)
            int x = p;
            while (x < Wp) {
                int k;
                do {
                    k = random.Next(S);
                } while ((lastRow && table_.stones[k].width != 1) || !usable[k]);
                w = table_.stones[k].width;
                const int l = table_.stones[k].height;
                if (x + l > Wp) {
                    x += l;
                    continue;
                }
                // The piece covers turned columns x .. x+l-1 of rows y .. y+w-1; in the source that is the
                // rectangle below (for a turned pass: columns y .. y+w-1, rows H-x-l .. H-1-x).
                const int ox = turned ? y : x;
                const int oy = turned ? H_ - x - l : y;
                const int across = turned ? w : l;
                const int down = turned ? l : w;
                bool fits = y + w <= Hp;
                for (int yy = oy; fits && yy < oy + down; ++yy) {
                    for (int xx = ox; xx < ox + across; ++xx) {
                        if (source_.Colour(xx, yy) != c || taken_[Index(xx, yy)]) {
                            fits = false;
                            break;
                        }
                    }
                }
                if (fits) Place(k, c, ox, oy, across, down);
                x += l;
            }
            y += w;
        }
    }
}

// FillSingles: every free stud of colour c, rows from the top and columns from the left, becomes a single piece
// of the first 1 x 1 kind (other than the L-shape). That kind is laid whether or not the table lists it in c, so
// that every stud is covered. A table without any 1 x 1 kind leaves the free studs uncovered.
void MinisteckFitter::FillSingles(int c) {
    if (kinds_.single < 0) return;
    for (int y = 0; y < H_; ++y)
        for (int x = 0; x < W_; ++x)
            if (source_.Colour(x, y) == c && !taken_[Index(x, y)]) Place(kinds_.single, c, x, y, 1, 1);
}

bool MinisteckFitter::IsSingle(int x, int y) const {
    const BrickCell& cell = work_.grid.At(x, y);
    return cell.studhor == 1 && cell.studver == 1;
}

// MergeLShapes: corner columns 1 .. W-2 (outer) and rows 1 .. H-2 (inner), orientations 1 to 4 in turn. Three
// single pieces of one colour whose colour has the L-shape available become one L: the corner gets studhor -2
// and the orientation, each arm studhor -2 and its direction code. The estimate is not changed. Joined pieces
// are taken off the count of the kind laid at their stud (the 1 x 1 kind of the table).
void MinisteckFitter::MergeLShapes() {
    const int L = kinds_.lShape;
    if (L < 0 || L >= table_.StoneCount()) return;
    BrickGrid& grid = work_.grid;
    for (int i = 1; i <= W_ - 2; ++i) {
        for (int j = 1; j <= H_ - 2; ++j) {
            if (!IsSingle(i, j)) continue;
            const int colour = grid.At(i, j).color;
            if (colour < 0 || colour >= table_.ColourCount() || !table_.Entry(L, colour).available) continue;
            for (int o = 1; o <= 4; ++o) {
                const LArms arms = LShapeArms(o);
                bool match = true;
                for (const LArm& arm : {arms.first, arms.second}) {
                    const int x = i + arm.dx, y = j + arm.dy;
                    if (!IsSingle(x, y) || grid.At(x, y).color != colour) match = false;
                }
                if (!match) continue;
                work_.canvas.LShape(i, j, o, colour);
                for (const auto& [x, y, code] : {std::tuple{i, j, o}, std::tuple{i + arms.first.dx, j + arms.first.dy,
                                                                                 arms.first.code},
                                                 std::tuple{i + arms.second.dx, j + arms.second.dy, arms.second.code}}) {
                    BrickCell& cell = grid.At(x, y);
                    cell.studhor = kLShapeSpan;
                    cell.studver = code;
                    const int was = kind_[Index(x, y)];
                    if (was >= 0) work_.usage.At(was, colour) -= 1;
                    kind_[Index(x, y)] = -1;
                }
                kind_[Index(i, j)] = L;
                work_.usage.At(L, colour) += 1;
                break;
            }
        }
    }
}

namespace {

struct PairScan {
    int firstColumn, lastColumn, firstRow, lastRow;
    int dx, dy;
};

}  // namespace

// The two pair joins share their scan: origin columns outer, rows inner, the neighbour right of or below the
// origin; column 0 and row 0 are never origins of a joined pair.
static void MergePairs(const PairScan& scan, BrickGrid& grid, const ColourTable& table, int pairKind,
                       std::vector<int>& kinds, int W, UsageMatrix& usage,
                       PieceCanvas& canvas) {
    if (pairKind < 0) return;
    auto single = [&](int x, int y) { return grid.At(x, y).studhor == 1 && grid.At(x, y).studver == 1; };
    auto index = [W](int x, int y) { return static_cast<size_t>(y) * W + x; };
    for (int i = scan.firstColumn; i <= scan.lastColumn; ++i) {
        for (int j = scan.firstRow; j <= scan.lastRow; ++j) {
            if (!single(i, j)) continue;
            const int colour = grid.At(i, j).color;
            if (colour < 0 || colour >= table.ColourCount() || !table.Entry(pairKind, colour).available) continue;
            const int x = i + scan.dx, y = j + scan.dy;
            if (!single(x, y) || grid.At(x, y).color != colour) continue;
            canvas.Piece(i, j, 1 + scan.dx, 1 + scan.dy, colour);
            grid.At(x, y) = BrickCell{};
            BrickCell& origin = grid.At(i, j);
            origin.studhor = 1 + scan.dx;
            origin.studver = 1 + scan.dy;
            for (size_t at : {index(i, j), index(x, y)}) {
                if (kinds[at] >= 0) usage.At(kinds[at], colour) -= 1;
                kinds[at] = -1;
            }
            kinds[index(i, j)] = pairKind;
            usage.At(pairKind, colour) += 1;
        }
    }
}

void MinisteckFitter::MergePairsAcross() {
    MergePairs({1, W_ - 2, 1, H_ - 1, 1, 0}, work_.grid, table_, kinds_.pair, kind_, W_, work_.usage,
               work_.canvas);
}

void MinisteckFitter::MergePairsDown() {
    MergePairs({1, W_ - 1, 1, H_ - 2, 0, 1}, work_.grid, table_, kinds_.pair, kind_, W_, work_.usage,
               work_.canvas);
}

// ---------------------------------------------------------------------------------------------------------------
// FitMinisteck

MinisteckFitResult FitMinisteck(const MosaicGrid& source, const StudCensus& census, const ColourTable& table,
                                const MinisteckOptions& options, MinisteckRandom& random, MinisteckWork work,
                                Progress& progress) {
    MinisteckFitResult result;
    const int W = source.width, H = source.height;
    const int S = table.StoneCount(), N = table.ColourCount();
    work.estimatedCost = 0.0f;
    work.grid.Reset(W, H);
    work.usage.Reset(S, N);
    work.canvas.Clear(W, H);

    MinisteckFitter fitter(source, table, work);
    const bool secondLay = options.ministeckFewer1x1 || options.ministeckOptimiseCost;
    progress.Start(N);
    for (int c = 0; c < N; ++c) {
        if (c >= static_cast<int>(census.size()) || census[static_cast<size_t>(c)] == 0) continue;
        fitter.ClearCoverage();
        fitter.RandomLay(c, random);
        if (secondLay) fitter.RandomLay(c, random);
        fitter.FillSingles(c);
        if (options.ministeckLShapes) fitter.MergeLShapes();
        if (secondLay) fitter.MergePairsAcross();
        if (options.ministeckOptimiseCost) fitter.MergePairsDown();
        progress.Set(c + 1);
        if (progress.Cancelled()) return result;
        progress.Pump();
    }
    result.completed = true;
    return result;
}

// ---------------------------------------------------------------------------------------------------------------
// Sets and strips

ColourSetsAndStrips SetsAndStripsOfColour(const ColourTable& table, const std::function<int(int)>& count) {
    ColourSetsAndStrips result;
    int ones = 0;
    for (int k = 0; k < table.StoneCount(); ++k) {
        const Stone& stone = table.stones[k];
        if (IsOneByOne(stone)) {
            ones += count(k);
            continue;
        }
        const double f = (stone.width == 1 && stone.height == 2)   ? 16.0
                         : (stone.width == 1 && stone.height == 3) ? 12.0
                                                                   : 8.0;
        result.sets = std::max(result.sets, RoundHalfEven(count(k) / f + 0.5));
    }
    result.strips = std::max(0, RoundHalfEven((ones - 3.0 * result.sets) / 20.0 + 0.5));
    return result;
}

MinisteckCount CountSetsAndStrips(const ColourTable& table, const UsageMatrix& usage, double setPrice,
                                  double stripPrice) {
    const int N = table.ColourCount();
    MinisteckCount count;
    count.sets.assign(static_cast<size_t>(N), 0);
    count.strips.assign(static_cast<size_t>(N), 0);
    long long totalSets = 0, totalStrips = 0;
    for (int c = 0; c < N; ++c) {
        const ColourSetsAndStrips colour = SetsAndStripsOfColour(table, [&](int k) {
            return (k < usage.Stones() && c < usage.Colours()) ? usage.At(k, c) : 0;
        });
        count.sets[static_cast<size_t>(c)] = colour.sets;
        count.strips[static_cast<size_t>(c)] = colour.strips;
        totalSets += colour.sets;
        totalStrips += colour.strips;
    }
    count.cost = static_cast<float>(setPrice * static_cast<double>(totalSets) +
                                    stripPrice * static_cast<double>(totalStrips));
    return count;
}

}  // namespace tessarium
