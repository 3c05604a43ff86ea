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

bool Excluded(const ExclusionMatrix& exclusion, int s, int c) {
    if (s < 0 || c < 0 || s >= exclusion.Stones() || c >= exclusion.Colours()) return false;
    return exclusion.At(s, c) == 1;
}

bool AmountAllows(const StoneColour& entry, const UsageMatrix& usage, int s, int c) {
    return entry.amount > usage.At(s, c) || entry.amount <= 0;
}

// Runs the two sweeps of one pass. Returns false once the amount of the kind is used up (nothing more can be
// placed, so the caller may stop early; the result is the same as testing every remaining candidate).
//
// The sweeps visit rows y = start, start + C, ... and in each the candidates x = d, d + A, ... with the offset d
// toggling between 0 and A / 2 from one visited row to the next. A candidate can only be accepted when the A
// studs of its first row have colour c, that is when it lies inside one run of c in row y; so instead of
// testing every position, the sweep walks the runs of c (sorted by row, then column) and tests the grid
// positions inside them. The candidates tested, and their order, are those of the full scan that can match.
bool RunPass(const Pass& pass, const std::vector<StudRun>& runs, const MosaicGrid& source, const StoneColour& entry,
             int s, int c, int A, int C, CoverageMap& coverage, BrickGrid& grid, UsageMatrix& usage,
             float& estimatedCost, std::vector<PlacedStone>* placed) {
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
        for (const StudRun& run : runs) {
            const int y = run.row;
            if (y < start || (y - start) % C != 0 || y + C > pass.Hp) continue;
            // The offset of the visited row: 0, A / 2, 0, A / 2, ... (always 0 when A / 2 is 0).
            const int visited = (y - start) / C;
            const int d = (visited % 2 == 0) ? 0 : A / 2;
            int x = d;
            if (run.first > d) x = d + ((run.first - d + A - 1) / A) * A;
            for (; x + A - 1 <= run.last; x += A) {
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
                if (placed) {
                    const int ox = pass.turned ? y : x;
                    const int oy = pass.turned ? pass.sourceHeight - x - A : y;
                    placed->push_back({ox, oy, cell->studhor, cell->studver, s});
                }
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

StudRuns BuildStudRuns(const MosaicGrid& source, int colours) {
    StudRuns runs;
    runs.rows.assign(static_cast<size_t>(std::max(colours, 0)), {});
    runs.turned.assign(static_cast<size_t>(std::max(colours, 0)), {});
    auto add = [&](std::vector<std::vector<StudRun>>& list, int colour, int row, int first, int last) {
        if (colour >= 0 && colour < colours) list[colour].push_back({row, first, last});
    };
    for (int y = 0; y < source.height; ++y) {
        int first = 0;
        for (int x = 1; x <= source.width; ++x) {
            if (x == source.width || source.Colour(x, y) != source.Colour(first, y)) {
                add(runs.rows, source.Colour(first, y), y, first, x - 1);
                first = x;
            }
        }
    }
    // Turned row y is source column y; turned x runs along it from the bottom of the source upwards.
    const int H = source.height;
    for (int column = 0; column < source.width; ++column) {
        int first = 0;
        for (int x = 1; x <= H; ++x) {
            if (x == H || source.Colour(column, H - 1 - x) != source.Colour(column, H - 1 - first)) {
                add(runs.turned, source.Colour(column, H - 1 - first), column, first, x - 1);
                first = x;
            }
        }
    }
    return runs;
}

void PlaceStoneKind(const MosaicGrid& source, const StudRuns& runs, const ColourTable& table, int s, int c, int A,
                    int C, bool wall, CoverageMap& coverage, BrickGrid& grid, UsageMatrix& usage,
                    float& estimatedCost, std::vector<PlacedStone>* placed) {
    if (A < 1 || C < 1) return;
    if (c < 0 || c >= static_cast<int>(runs.rows.size())) return;
    const StoneColour& entry = table.Entry(s, c);

    Pass rows;
    rows.sourceHeight = source.height;
    rows.Wp = source.width;
    rows.Hp = source.height;
    if (!RunPass(rows, runs.rows[c], source, entry, s, c, A, C, coverage, grid, usage, estimatedCost, placed))
        return;
    if (wall) return;

    Pass turned;
    turned.turned = true;
    turned.sourceHeight = source.height;
    turned.Wp = source.height;
    turned.Hp = source.width;
    RunPass(turned, runs.turned[c], source, entry, s, c, A, C, coverage, grid, usage, estimatedCost, placed);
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
    if (coverage.taken.W != source.width || coverage.taken.H != source.height || grid.W != source.width ||
        grid.H != source.height)
        return;   // the map and the grid must describe this picture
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
            // The colour RankSort puts first. A unique smallest key is first whatever the sort does, so the sort
            // only runs when the smallest key is shared and its tie rule decides.
            int best = 1, ties = 1;
            for (int i = 2; i <= N; ++i) {
                if (v[i] < v[best]) {
                    best = i;
                    ties = 1;
                } else if (v[i] == v[best]) {
                    ++ties;
                }
            }
            int winner = k[best];
            if (ties > 1) {
                RankSort(v, k, N);
                winner = k[1];
            }

            BrickCell& cell = grid.At(x, y);
            cell.color = winner;
            cell.studhor = 1;
            cell.studver = 1;
            AddCost(estimatedCost, table.Entry(single, winner).cost);
            usage.At(single, winner) += 1;
        }
    }
}

// Mosaics from this many studs on let the message loop turn while fitting sets up and finishes (FitBricks).
constexpr long long kLargeMosaicStuds = 250'000;

FitResult FitBricks(const MosaicGrid& source, const StudCensus& census, const ColourTable& table,
                    const ExclusionMatrix& exclusion, bool wall, BrickGrid& grid, UsageMatrix& usage,
                    float& estimatedCost, Progress& progress) {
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
    // Setting up the grids of a large mosaic takes a good part of the time between two turns of the message
    // loop; the window turns after the grids and after the runs of studs, before the first stone is laid, and
    // again before the leftovers are matched. A small mosaic is set up at once and turns only per stone kind.
    const bool large = static_cast<long long>(source.width) * source.height >= kLargeMosaicStuds;
    if (large) progress.Pump();
    const StudRuns runs = BuildStudRuns(source, N);
    if (large) progress.Pump();

    progress.Start(N);
    for (int c = 0; c < N; ++c) {
        if (c >= static_cast<int>(census.size()) || census[c] <= 0) continue;
        for (int s : StoneOrder(table, c)) {
            const Stone& stone = table.stones[s];
            const int A = stone.height;
            const int C = wall ? 1 : stone.width;
            // A stone with a side of 0 or less is never laid, also in wall mode where C would be 1 regardless.
            const bool solid = stone.width >= 1 && stone.height >= 1;
            if (table.Entry(s, c).available && !Excluded(exclusion, s, c) && A >= 1 && C >= 1 && solid)
                PlaceStoneKind(source, runs, table, s, c, A, C, wall, coverage, grid, usage, estimatedCost);
            if (progress.Cancelled()) return result;
            progress.Pump();
        }
        progress.Set(c + 1);
    }

    result.estimateShown = static_cast<double>(estimatedCost) / (table.unity != 0 ? table.unity : 1);
    const CoverageMap covered = BuildCoverageMap(grid);
    if (large) progress.Pump();
    RematchLeftovers(source, table, covered, grid, usage, estimatedCost);
    result.completed = true;
    return result;
}

}  // namespace tessarium
