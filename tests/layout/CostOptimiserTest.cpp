#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "layout/CostOptimiser.h"
#include "layout/ExactCover.h"
#include "layout/LayoutFixtures.h"

namespace tessarium {
namespace {

using testing::Census;
using testing::MakeMosaic;
using testing::MakeTable;
using testing::NoExclusions;

// ---------------------------------------------------------------------------------------------------------------
// ExactCover on its own

TEST(ExactCover, FindsTheCheapestCoveringOfAnLShapedRegion) {
    // Row 0: ####, row 1: ##.. : a 1 x 4 (cost 5) plus a 1 x 2 (cost 3) beats 2 x 2 + 2 x 1x1 (6 + 2 x 4).
    const std::vector<uint8_t> cells = {1, 1, 1, 1, 1, 1, 0, 0};
    std::vector<CoverShape> shapes = {RectangleShape(1, 1, 4), RectangleShape(2, 1, 3), RectangleShape(4, 1, 5),
                                      RectangleShape(2, 2, 6)};
    ExactCover cover(1000);
    std::vector<CoverPiece> pieces;
    long long total = 0;
    int uncovered = 0;
    ASSERT_TRUE(cover.Solve(4, 2, cells, shapes, false, 0, pieces, total, uncovered));
    EXPECT_EQ(total, 8);
    EXPECT_EQ(uncovered, 0);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].shape, 2);
    EXPECT_EQ(pieces[1].shape, 1);
    EXPECT_EQ(pieces[1].y, 1);
}

TEST(ExactCover, UncoverableCellsFailOrCountAtThePenalty) {
    // Three cells in a row and only 1 x 2 pieces: one cell must stay uncovered.
    const std::vector<uint8_t> cells = {1, 1, 1};
    std::vector<CoverShape> shapes = {RectangleShape(2, 1, 3)};
    ExactCover cover(1000);
    std::vector<CoverPiece> pieces;
    long long total = 0;
    int uncovered = 0;
    EXPECT_FALSE(cover.Solve(3, 1, cells, shapes, false, 0, pieces, total, uncovered));
    ASSERT_TRUE(cover.Solve(3, 1, cells, shapes, true, 1000, pieces, total, uncovered));
    EXPECT_EQ(uncovered, 1);
    EXPECT_EQ(total, 1003);
    EXPECT_EQ(pieces.size(), 1u);
}

TEST(ExactCover, GivesUpAtTheStateBoundAndOnShapesReachingTooFar) {
    std::vector<uint8_t> cells(12 * 12, 1);
    std::vector<CoverShape> shapes = {RectangleShape(1, 1, 4), RectangleShape(2, 1, 6), RectangleShape(1, 2, 6),
                                      RectangleShape(2, 2, 10)};
    ExactCover small(16);
    std::vector<CoverPiece> pieces;
    long long total = 0;
    int uncovered = 0;
    EXPECT_FALSE(small.Solve(12, 12, cells, shapes, false, 0, pieces, total, uncovered));
    // A piece 1 wide and 4 down on rows of 28 cells reaches 84 cells ahead: more than the frontier holds.
    std::vector<uint8_t> wide(28 * 4, 1);
    ExactCover cover(100000);
    EXPECT_FALSE(cover.Solve(28, 4, wide, {RectangleShape(1, 4, 1), RectangleShape(1, 1, 1)}, false, 0, pieces,
                             total, uncovered));
    // The same cells 4 wide and 28 down: seven upright pieces per column.
    EXPECT_TRUE(cover.Solve(4, 28, wide, {RectangleShape(1, 4, 1), RectangleShape(1, 1, 1)}, false, 0, pieces,
                            total, uncovered));
    EXPECT_EQ(total, 28);
}

// ---------------------------------------------------------------------------------------------------------------
// An exact solver of the whole mosaic, written plainly and independently of ExactCover, for small cases: the
// cheapest covering of every stud by stones of the stud's colour (both orientations, amounts unlimited).

class PlainOptimum {
public:
    PlainOptimum(const MosaicGrid& mosaic, const ColourTable& table) : mosaic_(mosaic), table_(table) {
        int side = 1;
        for (const Stone& stone : table.stones) side = std::max({side, stone.width, stone.height});
        reach_ = (side - 1) * mosaic.width + side;
        EXPECT_LE(reach_, 64);
    }

    // The sum over the regions (4-connected studs of one colour): a stone lies inside one region.
    long long Solve() {
        const int n = mosaic_.width * mosaic_.height;
        std::vector<int> region(static_cast<size_t>(n), -1);
        long long total = 0;
        for (int start = 0; start < n; ++start) {
            if (region[static_cast<size_t>(start)] >= 0) continue;
            std::vector<int> stack = {start};
            region[static_cast<size_t>(start)] = start;
            std::string covered(static_cast<size_t>(n), '1');
            while (!stack.empty()) {
                const int cell = stack.back();
                stack.pop_back();
                covered[static_cast<size_t>(cell)] = '0';
                const int x = cell % mosaic_.width, y = cell / mosaic_.width;
                for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                    if (!mosaic_.Contains(nx, ny)) continue;
                    const int next = ny * mosaic_.width + nx;
                    if (region[static_cast<size_t>(next)] >= 0 || mosaic_.Colour(nx, ny) != mosaic_.Colour(x, y)) continue;
                    region[static_cast<size_t>(next)] = start;
                    stack.push_back(next);
                }
            }
            memo_.clear();
            const long long best = Best(start, covered);
            if (best < 0) return -1;
            total += best;
        }
        return total;
    }

private:
    long long Best(int pos, std::string& covered) {
        const int n = mosaic_.width * mosaic_.height;
        while (pos < n && covered[static_cast<size_t>(pos)] == '1') ++pos;
        if (pos >= n) return 0;
        // Nothing covered lies further ahead than the longest stone side reaches (at most 64 cells here).
        uint64_t ahead = 0;
        for (int k = 0; k < reach_ && pos + k < n; ++k)
            if (covered[static_cast<size_t>(pos + k)] == '1') ahead |= uint64_t{1} << k;
        const std::pair<int, uint64_t> key{pos, ahead};
        auto it = memo_.find(key);
        if (it != memo_.end()) return it->second;
        const int x = pos % mosaic_.width, y = pos / mosaic_.width;
        const int c = mosaic_.Colour(x, y);
        long long best = -1;
        for (int s = 0; s < table_.StoneCount(); ++s) {
            const Stone& stone = table_.stones[s];
            if (!table_.Entry(s, c).available) continue;
            for (int turn = 0; turn < 2; ++turn) {
                const int across = turn ? stone.width : stone.height, down = turn ? stone.height : stone.width;
                if (turn == 1 && across == down) continue;
                bool fits = x + across <= mosaic_.width && y + down <= mosaic_.height;
                for (int yy = y; fits && yy < y + down; ++yy)
                    for (int xx = x; fits && xx < x + across; ++xx)
                        fits = mosaic_.Colour(xx, yy) == c && covered[static_cast<size_t>(yy * mosaic_.width + xx)] == '0';
                if (!fits) continue;
                for (int yy = y; yy < y + down; ++yy)
                    for (int xx = x; xx < x + across; ++xx) covered[static_cast<size_t>(yy * mosaic_.width + xx)] = '1';
                const long long rest = Best(pos + 1, covered);
                for (int yy = y; yy < y + down; ++yy)
                    for (int xx = x; xx < x + across; ++xx) covered[static_cast<size_t>(yy * mosaic_.width + xx)] = '0';
                if (rest < 0) continue;
                const long long total = rest + table_.Entry(s, c).cost;
                if (best < 0 || total < best) best = total;
            }
        }
        memo_[key] = best;
        return best;
    }

    const MosaicGrid& mosaic_;
    const ColourTable& table_;
    int reach_ = 0;
    std::map<std::pair<int, uint64_t>, long long> memo_;
};

// ---------------------------------------------------------------------------------------------------------------
// Mosaics and price profiles

// A mosaic of `colours` colours in blobs: random seeds grown over a W x H grid (larger regions than noise).
MosaicGrid BlobMosaic(const ColourTable& table, int W, int H, int colours, int seeds, unsigned seed) {
    std::mt19937 random(seed);
    MosaicGrid grid;
    grid.Reset(W, H);
    std::vector<std::pair<int, int>> centres;
    std::vector<int> centreColour;
    for (int i = 0; i < seeds; ++i) {
        centres.emplace_back(static_cast<int>(random() % W), static_cast<int>(random() % H));
        centreColour.push_back(static_cast<int>(random() % colours));
    }
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            int best = 0, bestDistance = 1 << 30;
            for (int i = 0; i < seeds; ++i) {
                // A little noise on the distance gives ragged borders.
                const int dx = x - centres[i].first, dy = y - centres[i].second;
                const int distance = dx * dx + dy * dy + static_cast<int>(random() % 3);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            const int c = centreColour[static_cast<size_t>(best)];
            grid.Set(x, y, c, table.colours[static_cast<size_t>(c)].argb);
        }
    }
    return grid;
}

struct Profile {
    const char* name;
    std::vector<testing::StoneSpec> stones;
    std::vector<int> costs;
    // Limited amounts: {stone, amount} in every colour; excluded pairs: {stone, colour}.
    std::vector<std::pair<int, int>> amounts;
    std::vector<std::pair<int, int>> exclusions;
    std::vector<std::pair<int, int>> unavailable;   // {stone, colour}
};

const std::vector<Profile>& Profiles() {
    static const std::vector<Profile> profiles = {
        {"larger cheaper per stud", {{1, 1}, {1, 2}, {2, 2}, {2, 4}}, {4, 6, 10, 16}, {}, {}, {}},
        {"equal per stud", {{1, 1}, {1, 2}, {2, 2}, {2, 4}}, {4, 8, 16, 32}, {}, {}, {}},
        {"middle size cheapest", {{1, 1}, {1, 2}, {2, 2}, {2, 4}}, {5, 6, 20, 30}, {}, {}, {}},
        {"long plates", {{1, 1}, {1, 3}, {1, 4}, {2, 3}, {2, 6}}, {5, 9, 10, 17, 24}, {}, {}, {}},
        {"no single stud in black and white", {{1, 1}, {1, 2}, {2, 2}, {2, 4}}, {4, 6, 10, 16}, {}, {},
         {{0, 0}, {0, 1}}},
        {"few large plates", {{1, 1}, {1, 2}, {2, 2}, {2, 4}}, {4, 6, 10, 16}, {{3, 3}, {2, 5}}, {}, {}},
        {"excluded kinds", {{1, 1}, {1, 2}, {2, 2}, {2, 4}}, {4, 6, 10, 16}, {}, {{3, 0}, {2, 1}, {1, 2}}, {}},
    };
    return profiles;
}

ColourTable ProfileTable(const Profile& profile) {
    ColourTable table = MakeTable({{"black", 0, 0, 0}, {"white", 255, 255, 255}, {"red", 200, 0, 0},
                                   {"blue", 0, 0, 200}},
                                  profile.stones);
    for (size_t s = 0; s < profile.costs.size(); ++s) testing::SetCost(table, static_cast<int>(s), profile.costs[s]);
    for (auto [s, amount] : profile.amounts)
        for (StoneColour& e : table.entries[static_cast<size_t>(s)]) e.amount = amount;
    for (auto [s, c] : profile.unavailable) table.Entry(s, c).available = false;
    return table;
}

ExclusionMatrix ProfileExclusions(const Profile& profile, const ColourTable& table) {
    ExclusionMatrix exclusion = NoExclusions(table);
    for (auto [s, c] : profile.exclusions) exclusion.At(s, c) = 1;
    return exclusion;
}

struct Fitted {
    BrickGrid grid;
    UsageMatrix usage;
    float cost = 0;
    FitResult result;
    OptimiseReport report;
};

Fitted Greedy(const MosaicGrid& mosaic, const ColourTable& table, const ExclusionMatrix& exclusion, bool wall) {
    Fitted f;
    f.result = FitBricks(mosaic, Census(mosaic, table.ColourCount()), table, exclusion, wall, f.grid, f.usage, f.cost);
    return f;
}

Fitted Optimised(const MosaicGrid& mosaic, const ColourTable& table, const ExclusionMatrix& exclusion, bool wall,
                 OptimiseOptions options = {}) {
    Fitted f;
    if (options.threads == 0) options.threads = 2;
    f.result = FitBricksOptimised(mosaic, Census(mosaic, table.ColourCount()), table, exclusion, wall, f.grid, f.usage,
                                  f.cost, f.report, Progress::None(), options);
    return f;
}

// Checks the layout against the mosaic: every stud covered exactly once, the usage matrix is what the grid
// holds, a stone larger than one stud lies on studs of its colour only, and returns the studs whose colour
// changed (single studs re-matched as leftovers).
int CheckLayout(const MosaicGrid& mosaic, const ColourTable& table, const Fitted& f, bool wall, const std::string& what) {
    std::vector<int> cover(static_cast<size_t>(mosaic.width) * mosaic.height, 0);
    std::map<std::pair<int, int>, int> counted;   // (studs across x down) per colour
    int changed = 0;
    for (int y = 0; y < mosaic.height; ++y) {
        for (int x = 0; x < mosaic.width; ++x) {
            const BrickCell& cell = f.grid.At(x, y);
            if (cell.studhor <= 0 || cell.studver <= 0) {
                EXPECT_EQ(cell.studhor, 0) << what;
                continue;
            }
            for (int yy = y; yy < y + cell.studver; ++yy) {
                for (int xx = x; xx < x + cell.studhor; ++xx) {
                    EXPECT_TRUE(mosaic.Contains(xx, yy)) << what;
                    if (!mosaic.Contains(xx, yy)) continue;
                    ++cover[mosaic.Index(xx, yy)];
                    if (mosaic.Colour(xx, yy) != cell.color) {
                        EXPECT_EQ(cell.studhor * cell.studver, 1) << what << " at " << xx << "," << yy;
                        ++changed;
                    }
                }
            }
            if (wall) { EXPECT_EQ(cell.studver, 1) << what; }
            ++counted[{cell.studhor * cell.studver, cell.color}];
        }
    }
    for (size_t i = 0; i < cover.size(); ++i) EXPECT_EQ(cover[i], 1) << what << " stud " << i;
    // The usage matrix counts exactly the stones in the grid (by studs covered; a wall stone covers its length).
    std::map<std::pair<int, int>, int> used;
    for (int s = 0; s < table.StoneCount(); ++s)
        for (int c = 0; c < table.ColourCount(); ++c)
            if (f.usage.At(s, c) > 0) {
                const int studs = wall ? table.stones[s].height : table.stones[s].width * table.stones[s].height;
                used[{studs, c}] += f.usage.At(s, c);
            }
    EXPECT_EQ(used, counted) << what;
    return changed;
}

// Every profile on random blob mosaics: coverage, colours, amounts, exclusions, never dearer than the fixed scan.
TEST(CostOptimiser, RandomMosaicsKeepEveryRuleAndNeverCostMore) {
    for (const Profile& profile : Profiles()) {
        const ColourTable table = ProfileTable(profile);
        const ExclusionMatrix exclusion = ProfileExclusions(profile, table);
        for (unsigned seed = 1; seed <= 6; ++seed) {
            const int W = 8 + static_cast<int>(seed * 7 % 23), H = 6 + static_cast<int>(seed * 5 % 19);
            const MosaicGrid mosaic = BlobMosaic(table, W, H, 3 + static_cast<int>(seed % 2), 2 + static_cast<int>(seed), seed);
            const std::string what = std::string(profile.name) + " seed " + std::to_string(seed);
            const Fitted greedy = Greedy(mosaic, table, exclusion, false);
            const Fitted best = Optimised(mosaic, table, exclusion, false);
            ASSERT_TRUE(best.result.completed) << what;
            const int changed = CheckLayout(mosaic, table, best, false, what);
            const int greedyChanged = CheckLayout(mosaic, table, greedy, false, what + " (fixed scan)");
            // Studs change colour only as leftovers, and never more of them than the fixed scan leaves.
            EXPECT_LE(changed, greedyChanged) << what;
            if (profile.unavailable.empty()) { EXPECT_EQ(changed, 0) << what; }

            const long long greedyCost = UsageCost(table, greedy.usage);
            const long long bestCost = UsageCost(table, best.usage);
            EXPECT_EQ(best.report.greedyCost, greedyCost) << what;
            EXPECT_EQ(best.report.optimisedCost, bestCost) << what;
            EXPECT_LE(bestCost, greedyCost) << what;
            EXPECT_FLOAT_EQ(best.cost, static_cast<float>(bestCost)) << what;
            for (auto [s, amount] : profile.amounts)
                for (int c = 0; c < table.ColourCount(); ++c) EXPECT_LE(best.usage.At(s, c), amount) << what;
            for (auto [s, c] : profile.exclusions) EXPECT_EQ(best.usage.At(s, c), 0) << what;
        }
    }
}

// Where the fixed scan leaves studs off its grid, the optimiser covers them with larger stones.
TEST(CostOptimiser, CoversWhatTheScanGridMisses) {
    ColourTable table = MakeTable({{"black", 0, 0, 0}, {"white", 255, 255, 255}}, {{1, 1}, {1, 2}, {2, 2}, {2, 4}});
    for (int s = 0; s < 4; ++s) testing::SetCost(table, s, std::vector<int>{4, 6, 10, 16}[static_cast<size_t>(s)]);
    // A 4 x 2 block of colour 0 starting at column 1: the scan's candidates start at columns 0 and 4.
    const MosaicGrid mosaic = MakeMosaic(table, {"1000011", "1000011", "1111111"});
    const Fitted greedy = Greedy(mosaic, table, NoExclusions(table), false);
    const Fitted best = Optimised(mosaic, table, NoExclusions(table), false);
    EXPECT_EQ(best.usage.At(3, 0), 1);   // one 2 x 4
    EXPECT_EQ(best.usage.At(0, 0), 0);
    EXPECT_LT(UsageCost(table, best.usage), UsageCost(table, greedy.usage));
    EXPECT_EQ(best.grid.At(1, 0).studhor, 4);
    EXPECT_EQ(best.grid.At(1, 0).studver, 2);
    EXPECT_EQ(best.report.Saving(), UsageCost(table, greedy.usage) - UsageCost(table, best.usage));
    EXPECT_FALSE(best.report.fellBack);
}

// The layout does not depend on the number of threads, also for regions that go to the heuristic.
TEST(CostOptimiser, SameLayoutWithAnyNumberOfThreads) {
    const ColourTable table = ProfileTable(Profiles()[0]);
    const MosaicGrid mosaic = BlobMosaic(table, 120, 90, 2, 5, 77);
    OptimiseOptions options;
    options.exactRegionCells = 64;   // the large blobs go through the heuristic
    options.threads = 1;
    const Fitted one = Optimised(mosaic, table, NoExclusions(table), false, options);
    options.threads = 3;
    const Fitted three = Optimised(mosaic, table, NoExclusions(table), false, options);
    ASSERT_EQ(one.grid.cells.size(), three.grid.cells.size());
    for (size_t i = 0; i < one.grid.cells.size(); ++i) {
        ASSERT_EQ(one.grid.cells[i].studhor, three.grid.cells[i].studhor) << i;
        ASSERT_EQ(one.grid.cells[i].studver, three.grid.cells[i].studver) << i;
        ASSERT_EQ(one.grid.cells[i].color, three.grid.cells[i].color) << i;
    }
    EXPECT_GT(one.report.improvedRegions, 0);
}

// On 16 x 16 mosaics the optimiser comes within 3 % of the exact optimum of an independent solver.
TEST(CostOptimiser, WithinThreePercentOfTheOptimumOnSmallMosaics) {
    for (size_t p : {size_t{0}, size_t{1}, size_t{2}}) {
        const Profile& profile = Profiles()[p];
        const ColourTable table = ProfileTable(profile);
        for (unsigned seed = 11; seed <= 13; ++seed) {
            const MosaicGrid mosaic = BlobMosaic(table, 16, 16, 4, 12, seed);
            const std::string what = std::string(profile.name) + " seed " + std::to_string(seed);
            PlainOptimum plain(mosaic, table);
            const long long optimum = plain.Solve();
            ASSERT_GT(optimum, 0) << what;
            const Fitted best = Optimised(mosaic, table, NoExclusions(table), false);
            const long long cost = UsageCost(table, best.usage);
            EXPECT_GE(cost, optimum) << what;
            EXPECT_LE(static_cast<double>(cost), 1.03 * static_cast<double>(optimum)) << what;
        }
    }
}

// The heuristic for large regions alone (exact covering switched off) also stays within 3 % of the optimum.
TEST(CostOptimiser, HeuristicAloneWithinThreePercentOnSmallMosaics) {
    const ColourTable table = ProfileTable(Profiles()[0]);
    for (unsigned seed = 11; seed <= 13; ++seed) {
        const MosaicGrid mosaic = BlobMosaic(table, 16, 16, 4, 12, seed);
        PlainOptimum plain(mosaic, table);
        const long long optimum = plain.Solve();
        Fitted f;
        OptimiseOptions options;
        options.exactRegionCells = 0;
        FitBricksOptimised(mosaic, Census(mosaic, table.ColourCount()), table, NoExclusions(table), false, f.grid,
                           f.usage, f.cost, f.report, Progress::None(), options);
        const long long cost = UsageCost(table, f.usage);
        EXPECT_EQ(f.report.exactRegions, 0);
        EXPECT_GE(cost, optimum) << seed;
        EXPECT_LE(static_cast<double>(cost), 1.03 * static_cast<double>(optimum)) << seed;
    }
}

// A wall: stones lie along the rows, ordered by cost per stud really covered, with the running bond kept.
TEST(CostOptimiser, WallKeysOnTheStudsAStoneReallyCovers) {
    // After the wall's turn a 1 x 2 is 2 wide and 1 long: one stud. A 1 x 4 covers four studs of a row.
    ColourTable table = MakeTable({{"black", 0, 0, 0}}, {{1, 1}, {2, 1}, {1, 4}});
    testing::SetCost(table, 0, 10);   // key 1000 per stud
    testing::SetCost(table, 1, 12);   // fixed key 600, but covers one stud: 1200 per stud
    testing::SetCost(table, 2, 20);   // fixed key 500, really 500 per stud
    const MosaicGrid mosaic = testing::UniformMosaic(table, 6, 3, 0);
    const Fitted greedy = Greedy(mosaic, table, NoExclusions(table), true);
    const Fitted best = Optimised(mosaic, table, NoExclusions(table), true);
    CheckLayout(mosaic, table, best, true, "wall");
    // The fixed order lays the 2 x 1 (one stud for 12) before the 1 x 1 (one stud for 10).
    EXPECT_GT(greedy.usage.At(1, 0), 0);
    EXPECT_EQ(best.usage.At(1, 0), 0);
    EXPECT_GT(best.usage.At(0, 0), 0);
    EXPECT_LT(UsageCost(table, best.usage), UsageCost(table, greedy.usage));
    // The 1 x 4 stones keep the half-stone offset of the fixed scan: row 1 starts its stones at column 2.
    EXPECT_EQ(best.grid.At(0, 0).studhor, 4);
    EXPECT_EQ(best.grid.At(2, 1).studhor, 4);
}

// Cancelling leaves the fixed scan's stones and reports an unfinished fit.
TEST(CostOptimiser, CancelEndsWithoutAResult) {
    struct CancelAtOnce : Progress {
        void Start(int) override {}
        void Set(int) override {}
        bool Cancelled() override { return true; }
        void Pump() override {}
    } cancel;
    const ColourTable table = ProfileTable(Profiles()[0]);
    const MosaicGrid mosaic = BlobMosaic(table, 20, 20, 3, 4, 5);
    Fitted f;
    f.result = FitBricksOptimised(mosaic, Census(mosaic, table.ColourCount()), table, NoExclusions(table), false,
                                  f.grid, f.usage, f.cost, f.report, cancel);
    EXPECT_FALSE(f.result.completed);
}

}  // namespace
}  // namespace tessarium
