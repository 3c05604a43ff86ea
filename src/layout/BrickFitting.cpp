#include "layout/BrickFitting.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/RankSort.h"
#include "platform/Numeric.h"

namespace tessarium {

namespace {

// One pass of the scan. Pass R works on the picture as it is. Pass T works on the picture turned a quarter turn
// clockwise, T(x, y) = source(column y, row H - 1 - x), of size H x W; instead of turning the picture and the
// coverage map (and turning them back afterwards) the pass maps its coordinates onto the source.
struct Pass {
    bool turned = false;
    int sourceHeight = 0;
    int Wp = 0, Hp = 0;

    int SourceColumn(int x, int y) const { return turned ? y : x; }
    int SourceRow(int x, int y) const { return turned ? sourceHeight - 1 - x : y; }
};

// Rectangle (in source coordinates) holding every stud of one colour; a candidate outside it cannot match.
struct Bounds {
    int minX = INT_MAX, minY = INT_MAX, maxX = -1, maxY = -1;
    bool Empty() const { return maxX < 0; }
};

Bounds ColourBounds(const MosaicGrid& source, int c) {
    Bounds b;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            if (source.Colour(x, y) != c) continue;
            b.minX = std::min(b.minX, x);
            b.maxX = std::max(b.maxX, x);
            b.minY = std::min(b.minY, y);
            b.maxY = std::max(b.maxY, y);
        }
    }
    return b;
}

bool Excluded(const ExclusionMatrix& exclusion, int s, int c) {
    if (s < 0 || c < 0 || s >= exclusion.stones || c >= exclusion.colours) return false;
    return exclusion.At(s, c) == 1;
}

bool AmountAllows(const StoneColour& entry, const UsageMatrix& usage, int s, int c) {
    return entry.amount > usage.At(s, c) || entry.amount <= 0;
}

// Runs the two sweeps of one pass. Returns false once the amount of the kind is used up (nothing more can be
// placed, so the caller may stop early; the result is the same as testing every remaining candidate).
bool RunPass(const Pass& pass, const Bounds& bounds, const MosaicGrid& source, const StoneColour& entry, int s,
             int c, int A, int C, CoverageMap& coverage, BrickGrid& grid, UsageMatrix& usage,
             float& estimatedCost) {
    // The colour's bounds in the pass's own coordinates.
    int bx0, bx1, by0, by1;
    if (pass.turned) {
        bx0 = pass.sourceHeight - 1 - bounds.maxY;
        bx1 = pass.sourceHeight - 1 - bounds.minY;
        by0 = bounds.minX;
        by1 = bounds.maxX;
    } else {
        bx0 = bounds.minX;
        bx1 = bounds.maxX;
        by0 = bounds.minY;
        by1 = bounds.maxY;
    }

    auto fits = [&](int x, int y) {
        for (int yy = y; yy < y + C; ++yy) {
            for (int xx = x; xx < x + A; ++xx) {
                int sx = pass.SourceColumn(xx, yy);
                int sy = pass.SourceRow(xx, yy);
                if (source.Colour(sx, sy) != c || coverage.Taken(sx, sy)) return false;
            }
        }
        return true;
    };

    for (int start : {0, 2}) {
        // The row offset toggles after every visited row: 0, A / 2, 0, A / 2, ... (always 0 when A / 2 is 0).
        int visited = 0;
        for (int y = start; y < pass.Hp; y += C, ++visited) {
            int d = (visited % 2 == 0) ? 0 : A / 2;
            // Rows partly outside the picture or outside the colour's rows never match.
            if (y < by0 || y + C - 1 > by1 || y + C > pass.Hp) continue;
            // Candidates lie at x = d, d + A, ...; start at the first one that can reach the colour.
            int x = d;
            if (bx0 > d) x = d + ((bx0 - d + A - 1) / A) * A;
            for (; x + A <= pass.Wp && x + A - 1 <= bx1; x += A) {
                if (!AmountAllows(entry, usage, s, c)) return false;
                if (!fits(x, y)) continue;
                for (int yy = y; yy < y + C; ++yy)
                    for (int xx = x; xx < x + A; ++xx) coverage.Take(pass.SourceColumn(xx, yy), pass.SourceRow(xx, yy));
                BrickCell* cell;
                if (pass.turned) {
                    cell = &grid.At(y, pass.sourceHeight - x - A);
                    cell->studhor = C;
                    cell->studver = A;
                } else {
                    cell = &grid.At(x, y);
                    cell->studhor = A;
                    cell->studver = C;
                }
                cell->color = c;
                AddCost(estimatedCost, entry.cost);
                usage.At(s, c) += 1;
            }
        }
    }
    return true;
}

}  // namespace

std::vector<int> StoneOrder(const ColourTable& table, int c, std::vector<int>* keys) {
    const int S = table.StoneCount();
    std::vector<int> v(static_cast<size_t>(S) + 1, 0);
    std::vector<int> k(static_cast<size_t>(S) + 1, 0);
    for (int s = 0; s < S; ++s) {
        const Stone& stone = table.stones[s];
        long long studs = static_cast<long long>(stone.width) * stone.height;
        int key;
        if (stone.width < 1 || stone.height < 1) {
            // A stone without studs cannot be laid; dividing by its size would fail, so it sorts last.
            key = INT_MAX;
        } else {
            double value = static_cast<double>(table.Entry(s, c).cost) * 100.0 / static_cast<double>(studs);
            value = std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
            key = RoundHalfEven(value);
        }
        v[s + 1] = key;
        k[s + 1] = s;
    }
    if (S > 0) RankSort(v, k, S);
    if (keys) keys->assign(v.begin() + 1, v.end());
    return std::vector<int>(k.begin() + 1, k.end());
}

void PlaceStoneKind(const MosaicGrid& source, const ColourTable& table, int s, int c, int A, int C, bool wall,
                    CoverageMap& coverage, BrickGrid& grid, UsageMatrix& usage, float& estimatedCost) {
    if (A < 1 || C < 1) return;
    Bounds bounds = ColourBounds(source, c);
    if (bounds.Empty()) return;
    const StoneColour& entry = table.Entry(s, c);

    Pass rows;
    rows.sourceHeight = source.height;
    rows.Wp = source.width;
    rows.Hp = source.height;
    if (!RunPass(rows, bounds, source, entry, s, c, A, C, coverage, grid, usage, estimatedCost)) return;
    if (wall) return;

    Pass turned;
    turned.turned = true;
    turned.sourceHeight = source.height;
    turned.Wp = source.height;
    turned.Hp = source.width;
    RunPass(turned, bounds, source, entry, s, c, A, C, coverage, grid, usage, estimatedCost);
}

CoverageMap BuildCoverageMap(const BrickGrid& grid) {
    CoverageMap map;
    map.Reset(grid.W, grid.H);
    for (int i = 0; i < grid.W; ++i) {
        for (int j = 0; j < grid.H; ++j) {
            const BrickCell& cell = grid.At(i, j);
            if (cell.studhor <= 0 || cell.studver <= 0) continue;
            int x1 = std::min(grid.W, i + cell.studhor);
            int y1 = std::min(grid.H, j + cell.studver);
            for (int y = j; y < y1; ++y)
                for (int x = i; x < x1; ++x) map.Take(x, y);
        }
    }
    return map;
}

int LeftoverStoneKind(const ColourTable& table) {
    int found = -1;
    for (int s = 0; s < table.StoneCount(); ++s)
        if (table.stones[s].width == 1 && table.stones[s].height == 1) found = s;
    return found;
}

void RematchLeftovers(const MosaicGrid& source, const ColourTable& table, const CoverageMap& coverage,
                      BrickGrid& grid, UsageMatrix& usage, float& estimatedCost) {
    const int single = LeftoverStoneKind(table);
    if (single < 0) return;
    const int N = table.ColourCount();
    if (N == 0) return;
    std::vector<int> v(static_cast<size_t>(N) + 1), k(static_cast<size_t>(N) + 1);

    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            if (coverage.Taken(x, y)) continue;
            // Mean of the source over the 3 x 3 block around the stud, clipped at the edges.
            int sumR = 0, sumG = 0, sumB = 0, count = 0;
            for (int yy = y - 1; yy <= y + 1; ++yy) {
                for (int xx = x - 1; xx <= x + 1; ++xx) {
                    if (!source.Contains(xx, yy)) continue;
                    Argb p = source.Rgb(xx, yy);
                    sumR += RedOf(p);
                    sumG += GreenOf(p);
                    sumB += BlueOf(p);
                    ++count;
                }
            }
            double meanR = static_cast<double>(sumR) / count;
            double meanG = static_cast<double>(sumG) / count;
            double meanB = static_cast<double>(sumB) / count;

            for (int colour = 0; colour < N; ++colour) {
                const StoneColour& entry = table.Entry(single, colour);
                int key;
                if (!entry.available || (entry.amount > 0 && usage.At(single, colour) >= entry.amount)) {
                    key = 1000;
                } else {
                    const BrickColour& bc = table.colours[colour];
                    key = RoundHalfEven(std::fabs(meanR - bc.red) + std::fabs(meanG - bc.green) +
                                        std::fabs(meanB - bc.blue));
                }
                v[colour + 1] = key;
                k[colour + 1] = colour;
            }
            RankSort(v, k, N);
            const int winner = k[1];

            BrickCell& cell = grid.At(x, y);
            cell.color = winner;
            cell.studhor = 1;
            cell.studver = 1;
            AddCost(estimatedCost, table.Entry(single, winner).cost);
            usage.At(single, winner) += 1;
        }
    }
}

FitResult FitBricks(const MosaicGrid& source, const StudCensus& census, const ColourTable& table,
                    const ExclusionMatrix& exclusion, bool wall, BrickGrid& grid, UsageMatrix& usage,
                    float& estimatedCost, const FitControl& control) {
    FitResult result;
    const int S = table.StoneCount();
    const int N = table.ColourCount();
    grid.Reset(source.width, source.height);
    usage.Reset(S, N);
    estimatedCost = 0.0f;

    // One map serves every colour: a stud is only ever taken by a stone of its own colour index, and a
    // candidate of colour c only looks at studs of index c, so clearing the map per colour changes nothing.
    CoverageMap coverage;
    coverage.Reset(source.width, source.height);

    for (int c = 0; c < N; ++c) {
        if (c >= static_cast<int>(census.size()) || census[c] <= 0) continue;
        for (int s : StoneOrder(table, c)) {
            const Stone& stone = table.stones[s];
            const int A = stone.height;
            const int C = wall ? 1 : stone.width;
            if (table.Entry(s, c).available && !Excluded(exclusion, s, c) && A >= 1 && C >= 1)
                PlaceStoneKind(source, table, s, c, A, C, wall, coverage, grid, usage, estimatedCost);
            if (control.keepRunning && !control.keepRunning()) return result;
            if (control.pump) control.pump();
        }
    }

    result.estimateShown = static_cast<double>(estimatedCost) / (table.unity != 0 ? table.unity : 1);
    RematchLeftovers(source, table, BuildCoverageMap(grid), grid, usage, estimatedCost);
    result.completed = true;
    return result;
}

}  // namespace tessarium
