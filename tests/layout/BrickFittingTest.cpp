#include <gtest/gtest.h>

#include <random>
#include <set>
#include <tuple>

#include "layout/BrickFitting.h"
#include "layout/BrickLayout.h"
#include "layout/LayoutFixtures.h"
#include "support/RecordingProgress.h"

namespace tessarium {
namespace {

using testing::Census;
using testing::MakeMosaic;
using testing::MakeTable;
using testing::NoExclusions;
using testing::SetCost;
using testing::UniformMosaic;

using Piece = std::tuple<int, int, int, int, int>;   // column, row, colour, studhor, studver

// Pieces of at least minStuds studs, of one colour when colour >= 0.
std::set<Piece> Pieces(const BrickGrid& grid, int minStuds = 1, int colour = -1) {
    std::set<Piece> pieces;
    for (int i = 0; i < grid.W; ++i)
        for (int j = 0; j < grid.H; ++j) {
            const BrickCell& c = grid.At(i, j);
            if (colour >= 0 && c.color != colour) continue;
            if (c.studhor > 0 && c.studver > 0 && c.studhor * c.studver >= minStuds)
                pieces.insert({i, j, c.color, c.studhor, c.studver});
        }
    return pieces;
}

// How many pieces cover each stud (row-major), and the colour of the last one.
struct Cover {
    std::vector<int> count, colour, studs;
};
Cover Covering(const BrickGrid& grid) {
    Cover cover;
    size_t n = static_cast<size_t>(grid.W) * grid.H;
    cover.count.assign(n, 0);
    cover.colour.assign(n, -1);
    cover.studs.assign(n, 0);
    for (int i = 0; i < grid.W; ++i)
        for (int j = 0; j < grid.H; ++j) {
            const BrickCell& c = grid.At(i, j);
            if (c.studhor <= 0 || c.studver <= 0) continue;
            for (int x = i; x < i + c.studhor; ++x)
                for (int y = j; y < j + c.studver; ++y) {
                    if (x >= grid.W || y >= grid.H) {
                        ADD_FAILURE() << "piece at " << i << "," << j << " reaches outside the grid";
                        continue;
                    }
                    size_t k = static_cast<size_t>(y) * grid.W + x;
                    ++cover.count[k];
                    cover.colour[k] = c.color;
                    cover.studs[k] = c.studhor * c.studver;
                }
        }
    return cover;
}

// Studs laid according to the usage counts; in wall mode every stone lies one row high.
long long StudsByUsage(const ColourTable& table, const UsageMatrix& usage, bool wall = false) {
    long long sum = 0;
    for (int s = 0; s < table.StoneCount(); ++s)
        for (int c = 0; c < table.ColourCount(); ++c)
            sum += static_cast<long long>(usage.At(s, c)) * table.stones[s].height * (wall ? 1 : table.stones[s].width);
    return sum;
}

struct Fit {
    BrickGrid grid;
    UsageMatrix usage;
    float cost = -1;
    FitResult result;
};

Fit RunFit(const MosaicGrid& mosaic, const ColourTable& table, bool wall = false,
           Progress& progress = Progress::None(), const ExclusionMatrix* exclusion = nullptr) {
    Fit fit;
    ExclusionMatrix none = NoExclusions(table);
    fit.result = FitBricks(mosaic, Census(mosaic, table.ColourCount()), table, exclusion ? *exclusion : none, wall,
                           fit.grid, fit.usage, fit.cost, progress);
    return fit;
}

ColourTable OneColour(const std::vector<testing::StoneSpec>& stones) {
    return MakeTable({{"Red", 200, 0, 0}}, stones);
}

TEST(StoneOrder, KeysPerStudRoundHalfToEvenAndTiesFollowRankSort) {
    ColourTable table = OneColour({{1, 1}, {2, 4}, {2, 4}, {1, 2}, {0, 3}, {2, 2}});
    SetCost(table, 0, 1);   // 100
    SetCost(table, 1, 1);   // 12.5 -> 12
    SetCost(table, 2, 3);   // 37.5 -> 38
    SetCost(table, 3, 1);   // 50
    SetCost(table, 4, 0);   // no studs: last
    SetCost(table, 5, 2);   // 50, ties with kind 3
    std::vector<int> keys;
    std::vector<int> order = StoneOrder(table, 0, &keys);
    // Six kinds: gap 4 then 1. The gap-4 chain compares kind 4 (key max) with kind 0 first, then kind 5
    // with kind 1; neither moves, and the final gap-1 insertion keeps kind 3 before kind 5.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 5, 0, 4}));
    EXPECT_EQ(keys, (std::vector<int>{12, 38, 50, 50, 100, INT_MAX}));
}

TEST(FitBricks, CheapestOneByOneTakesEveryStud) {
    ColourTable table = OneColour({{1, 1}, {2, 2}, {1, 4}});
    SetCost(table, 0, 1);   // 100 per stud
    SetCost(table, 1, 8);   // 200
    SetCost(table, 2, 5);   // 125
    MosaicGrid mosaic = UniformMosaic(table, 7, 5, 0);
    Fit fit = RunFit(mosaic, table);
    EXPECT_TRUE(fit.result.completed);
    EXPECT_EQ(fit.usage.At(0, 0), 35);
    EXPECT_EQ(fit.usage.At(1, 0), 0);
    EXPECT_EQ(fit.usage.At(2, 0), 0);
    EXPECT_EQ(Pieces(fit.grid, 2).size(), 0u);
    EXPECT_FLOAT_EQ(fit.cost, 35.0f);
    EXPECT_DOUBLE_EQ(fit.result.estimateShown, 0.35);
    EXPECT_TRUE(CheckCoverage(fit.grid, 7, 5));
}

TEST(FitBricks, TwoByTwoSweepOnFiveByFiveBlock) {
    ColourTable table = OneColour({{2, 2}, {1, 1}});
    SetCost(table, 0, 1);   // 25 per stud
    SetCost(table, 1, 1);   // 100
    MosaicGrid mosaic = UniformMosaic(table, 5, 5, 0);
    Fit fit = RunFit(mosaic, table);
    // Sweep 1: row 0 offset 0 (columns 0-1, 2-3), row 2 offset 1 (columns 1-2, 3-4); row 4 has no room below.
    // Sweep 2 (rows 2 and 4) and the turned pass find nothing free.
    EXPECT_EQ(Pieces(fit.grid, 4),
              (std::set<Piece>{{0, 0, 0, 2, 2}, {2, 0, 0, 2, 2}, {1, 2, 0, 2, 2}, {3, 2, 0, 2, 2}}));
    EXPECT_EQ(fit.usage.At(0, 0), 4);
    EXPECT_EQ(fit.usage.At(1, 0), 9);
    Cover cover = Covering(fit.grid);
    for (int k : cover.count) EXPECT_EQ(k, 1);
}

TEST(FitBricks, CandidatesLieOnTheScanGrid) {
    // 2 x 2 stones (cheap) and 1 x 1 stones in colour 1 on small pictures; the expected 2 x 2 origins.
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        std::set<Piece> expected;
    };
    const Case cases[] = {
        // Candidates stay at x = 0, 2, 4 even when the colour starts at column 1.
        {"unaligned start", {"011110", "011110", "000000"}, {{2, 0, 1, 2, 2}}},
        // Rows 1-2 are reached neither by sweep 1 (rows 0, 2) nor sweep 2 (rows 2, 4) of the unturned pass;
        // the turned pass (4 wide, 6 high) finds them at turned row 2 with offset 1 (sweep 1) and at turned
        // row 4 with offset 1 (sweep 2), origins (column 2, row 1) and (column 4, row 1).
        {"second sweep starts at row 2", {"000000", "111111", "111111", "000000"},
         {{2, 1, 1, 2, 2}, {4, 1, 1, 2, 2}}},
    };
    ColourTable table = MakeTable({{"White", 255, 255, 255}, {"Red", 200, 0, 0}}, {{2, 2}, {1, 1}});
    SetCost(table, 0, 1);
    SetCost(table, 1, 10);
    table.Entry(0, 0).available = false;
    for (const Case& test : cases) {
        Fit fit = RunFit(MakeMosaic(table, test.rows), table);
        EXPECT_EQ(Pieces(fit.grid, 4, 1), test.expected) << test.what;
    }
}

TEST(FitBricks, TurnedPassPlacesUprightStonesAtMappedOrigins) {
    // A 2 x 3 stone (2 rows, 3 along a row) fits the 2-wide, 3-high block only upright. In the turned picture
    // (4 wide, 5 high) sweep 1 visits row 2 with offset 1 and finds it at x = 1, which maps back to column 2,
    // row H - x - A = 0, spanning 2 across and 3 down.
    ColourTable table = MakeTable({{"White", 255, 255, 255}, {"Red", 200, 0, 0}}, {{2, 3}, {1, 1}});
    SetCost(table, 0, 1);
    SetCost(table, 1, 10);
    MosaicGrid mosaic = MakeMosaic(table, {"00110",
                                           "00110",
                                           "00110",
                                           "00000"});
    Fit fit = RunFit(mosaic, table);
    EXPECT_EQ(Pieces(fit.grid, 2, 1), (std::set<Piece>{{2, 0, 1, 2, 3}}));

    // A vertical strip of a 1 x 2 stone: two upright stones, the first found at the bottom.
    ColourTable strip = MakeTable({{"White", 255, 255, 255}, {"Red", 200, 0, 0}}, {{1, 2}, {1, 1}});
    SetCost(strip, 0, 1);
    SetCost(strip, 1, 10);
    MosaicGrid column = MakeMosaic(strip, {"100", "100", "100", "100"});
    Fit upright = RunFit(column, strip);
    EXPECT_EQ(Pieces(upright.grid, 2, 1), (std::set<Piece>{{0, 0, 1, 1, 2}, {0, 2, 1, 1, 2}}));
    EXPECT_EQ(upright.usage.At(0, 1), 2);
}

TEST(FitBricks, WallModeLaysARunningBond) {
    ColourTable table = OneColour({{1, 1}, {1, 4}});
    SetCost(table, 0, 10);   // 1000 per stud
    SetCost(table, 1, 20);   // 500
    MosaicGrid mosaic = UniformMosaic(table, 10, 4, 0);
    Fit fit = RunFit(mosaic, table, /*wall=*/true);
    std::set<Piece> expected;
    for (int y = 0; y < 4; ++y) {
        if (y % 2 == 0) {
            expected.insert({0, y, 0, 4, 1});
            expected.insert({4, y, 0, 4, 1});
            expected.insert({8, y, 0, 1, 1});
            expected.insert({9, y, 0, 1, 1});
        } else {
            expected.insert({0, y, 0, 1, 1});
            expected.insert({1, y, 0, 1, 1});
            expected.insert({2, y, 0, 4, 1});
            expected.insert({6, y, 0, 4, 1});
        }
    }
    EXPECT_EQ(Pieces(fit.grid), expected);
    EXPECT_EQ(fit.usage.At(1, 0), 8);
    EXPECT_EQ(fit.usage.At(0, 0), 8);
}

TEST(FitBricks, WallModeTurnsOneByTwoIntoASingleStudPiece) {
    ColourTable table = OneColour({{1, 2}, {2, 1}, {1, 1}});
    SetCost(table, 0, 1);
    SetCost(table, 1, 1);
    SetCost(table, 2, 100);
    PreRotateWallStones(table);
    EXPECT_EQ(table.stones[0].width, 2);
    EXPECT_EQ(table.stones[0].height, 1);
    MosaicGrid mosaic = UniformMosaic(table, 4, 3, 0);
    Fit fit = RunFit(mosaic, table, /*wall=*/true);
    // Both (now 2 x 1) kinds have key 50; the first one in the order takes every stud as a one-stud piece.
    EXPECT_EQ(fit.usage.At(0, 0) + fit.usage.At(1, 0), 12);
    EXPECT_EQ(fit.usage.At(2, 0), 0);
    for (const Piece& p : Pieces(fit.grid)) {
        EXPECT_EQ(std::get<3>(p), 1);
        EXPECT_EQ(std::get<4>(p), 1);
    }
}

TEST(FitBricks, AmountsAndExclusionsLimitAStoneKind) {
    ColourTable table = OneColour({{2, 2}, {1, 1}});
    SetCost(table, 0, 1);
    SetCost(table, 1, 1);
    MosaicGrid mosaic = UniformMosaic(table, 8, 8, 0);

    table.Entry(0, 0).amount = 3;
    Fit limited = RunFit(mosaic, table);
    EXPECT_EQ(limited.usage.At(0, 0), 3);
    EXPECT_EQ(Pieces(limited.grid, 4).size(), 3u);
    EXPECT_EQ(limited.usage.At(1, 0), 64 - 12);

    table.Entry(0, 0).amount = -1;   // below 0: unlimited
    Fit unlimited = RunFit(mosaic, table);
    // Rows 2-3 and 6-7 are laid with offset 1, which leaves their first and last column to the 1 x 1.
    EXPECT_EQ(unlimited.usage.At(0, 0), 14);
    EXPECT_EQ(unlimited.usage.At(1, 0), 8);

    ExclusionMatrix exclusion = NoExclusions(table);
    exclusion.At(0, 0) = 1;
    Fit excluded = RunFit(mosaic, table, false, Progress::None(), &exclusion);
    EXPECT_EQ(excluded.usage.At(0, 0), 0);
    EXPECT_EQ(excluded.usage.At(1, 0), 64);

    table.Entry(0, 0).available = false;
    Fit unavailable = RunFit(mosaic, table);
    EXPECT_EQ(unavailable.usage.At(0, 0), 0);
}

TEST(FitBricks, LeftoversGoToTheNearestColourThatCanStillSupplyOne) {
    ColourTable table = MakeTable({{"Red", 200, 0, 0}, {"Dark red", 150, 0, 0}, {"Blue", 0, 0, 255}}, {{1, 1}});
    table.Entry(0, 0).cost = 7;
    table.Entry(0, 1).cost = 11;
    table.Entry(0, 2).cost = 13;
    table.Entry(0, 0).amount = 4;
    table.Entry(0, 1).amount = 3;
    table.Entry(0, 2).amount = 1;
    MosaicGrid mosaic = UniformMosaic(table, 3, 3, 0);
    Fit fit = RunFit(mosaic, table);
    // The scan lays the first four red studs in row order; the rest are re-matched in row order: dark red
    // (key 50) until its three are used, then blue (key 455); when no colour can supply one, every key is
    // 1000 and the colour sorted first (red) still wins.
    std::vector<std::vector<int>> expected = {{0, 0, 0}, {0, 1, 1}, {1, 2, 0}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(fit.grid.At(x, y).color, expected[y][x]) << x << "," << y;
            EXPECT_EQ(fit.grid.At(x, y).studhor, 1);
            EXPECT_EQ(fit.grid.At(x, y).studver, 1);
        }
    EXPECT_EQ(fit.usage.At(0, 0), 5);
    EXPECT_EQ(fit.usage.At(0, 1), 3);
    EXPECT_EQ(fit.usage.At(0, 2), 1);
    EXPECT_FLOAT_EQ(fit.cost, 5 * 7 + 3 * 11 + 13);
    // The label shows the cost before the leftover pass.
    EXPECT_DOUBLE_EQ(fit.result.estimateShown, 4 * 7 / 100.0);
}

TEST(FitBricks, LeftoverMeanIsTakenFromTheSourceAroundTheStud) {
    // Grey 1 x 1 is unavailable, so the middle grey stud is re-matched. Its clipped 3 x 3 mean differs from its
    // own colour: 8 black (0) and itself (120) give 13.3 per channel, nearest to black rather than dark grey.
    ColourTable table = MakeTable({{"Black", 0, 0, 0}, {"Grey", 120, 120, 120}, {"Dark grey", 60, 60, 60}},
                                  {{1, 1}});
    table.Entry(0, 1).available = false;
    MosaicGrid mosaic = MakeMosaic(table, {"000", "010", "000"});
    Fit fit = RunFit(mosaic, table);
    EXPECT_EQ(fit.grid.At(1, 1).color, 0);
    // A grey stud in a corner with two grey neighbours: mean (3 x 120) / 4 = 90, nearest to dark grey (key 90)
    // over black (270).
    MosaicGrid corner = MakeMosaic(table, {"110", "100", "000"});
    Fit cornerFit = RunFit(corner, table);
    EXPECT_EQ(cornerFit.grid.At(0, 0).color, 2);
    // The diagonal neighbours count: 4 white (255) at the corners, 4 black and the grey stud give a mean of
    // 126.7, nearest to silver (130); without the corners it would be black.
    ColourTable wide = MakeTable({{"Black", 0, 0, 0}, {"Grey", 120, 120, 120}, {"Dark grey", 60, 60, 60},
                                  {"White", 255, 255, 255}, {"Silver", 130, 130, 130}},
                                 {{1, 1}});
    wide.Entry(0, 1).available = false;
    Fit diagonal = RunFit(MakeMosaic(wide, {"303", "010", "303"}), wide);
    EXPECT_EQ(diagonal.grid.At(1, 1).color, 4);
    // Unmatched studs (-1) are covered too.
    MosaicGrid gaps = MakeMosaic(table, {"0.0", "..."});
    Fit gapFit = RunFit(gaps, table);
    Cover cover = Covering(gapFit.grid);
    for (int k : cover.count) EXPECT_EQ(k, 1);
}

TEST(FitBricks, LeftoversUseTheLastOneByOneKind) {
    // Two 1 x 1 kinds (a brick and a plate); red has only the 2 x 2, so its leftovers go to dark red, laid
    // as the last 1 x 1 kind.
    ColourTable table = MakeTable({{"Red", 200, 0, 0}, {"Dark red", 150, 0, 0}},
                                  {{1, 1, "3005"}, {2, 2}, {1, 1, "3024"}});
    table.Entry(0, 0).available = false;
    table.Entry(2, 0).available = false;
    table.Entry(1, 0).cost = 4;
    table.Entry(0, 1).cost = 100;
    table.Entry(2, 1).cost = 6;
    MosaicGrid mosaic = UniformMosaic(table, 3, 3, 0);
    Fit fit = RunFit(mosaic, table);
    EXPECT_EQ(fit.usage.At(1, 0), 1);
    EXPECT_EQ(fit.usage.At(2, 1), 5);
    EXPECT_EQ(fit.usage.At(0, 1), 0);
    EXPECT_FLOAT_EQ(fit.cost, 4 + 5 * 6);
}

TEST(FitBricks, StoneWithoutStudsIsNeverPlacedAndCoverageWarns) {
    ColourTable table = OneColour({{0, 3}, {2, 0}});
    MosaicGrid mosaic = UniformMosaic(table, 4, 4, 0);
    Fit fit = RunFit(mosaic, table);
    EXPECT_TRUE(fit.result.completed);
    EXPECT_EQ(fit.usage.At(0, 0) + fit.usage.At(1, 0), 0);
    EXPECT_FALSE(CheckCoverage(fit.grid, 4, 4));
    // Wall mode lays every stone one row high, but a stone of width 0 is still no stone.
    Fit wall = RunFit(mosaic, table, /*wall=*/true);
    EXPECT_EQ(wall.usage.At(0, 0) + wall.usage.At(1, 0), 0);
    EXPECT_FALSE(CheckCoverage(wall.grid, 4, 4));

    ColourTable withSingle = OneColour({{0, 3}, {1, 1}});
    Fit covered = RunFit(mosaic, withSingle);
    EXPECT_EQ(covered.usage.At(0, 0), 0);
    EXPECT_EQ(covered.usage.At(1, 0), 16);
    EXPECT_TRUE(CheckCoverage(covered.grid, 4, 4));
}

TEST(FitBricks, TwinColoursShareNoStud) {
    // White and Pearl White have the same RGB; the matcher gave the left studs to one and the right to the
    // other. Each stud must be covered once, by a piece of its own colour index.
    ColourTable table = MakeTable({{"White", 255, 255, 255}, {"Pearl White", 255, 255, 255}, {"Black", 0, 0, 0}},
                                  {{1, 1}, {2, 2}, {1, 4}});
    SetCost(table, 0, 10);
    SetCost(table, 1, 8);
    SetCost(table, 2, 12);
    std::vector<std::string> rows;
    for (int y = 0; y < 9; ++y) rows.push_back(y == 4 ? "0000222111111" : "0000000111111");
    MosaicGrid mosaic = MakeMosaic(table, rows);
    Fit fit = RunFit(mosaic, table);
    Cover cover = Covering(fit.grid);
    for (size_t k = 0; k < cover.count.size(); ++k) {
        EXPECT_EQ(cover.count[k], 1) << k;
        EXPECT_EQ(cover.colour[k], mosaic.colour[k]) << k;
    }
    EXPECT_EQ(StudsByUsage(table, fit.usage), 13 * 9);
    EXPECT_GT(fit.usage.At(1, 0), 0);
    EXPECT_GT(fit.usage.At(1, 1), 0);
}

TEST(FitBricks, TwinsTieInTheLeftoverPassGoesToTheColourSortedFirst) {
    ColourTable table = MakeTable({{"Blue", 0, 0, 255}, {"White", 255, 255, 255}, {"Pearl White", 255, 255, 255}},
                                  {{1, 1}});
    table.Entry(0, 0).available = false;   // blue studs must be re-matched
    MosaicGrid mosaic = MakeMosaic(table, {"2222", "2202", "2222"});
    Fit fit = RunFit(mosaic, table);
    // Keys: blue 1000, white and pearl white equal; with three colours RankSort keeps white first.
    EXPECT_EQ(fit.grid.At(2, 1).color, 1);
    EXPECT_EQ(fit.usage.At(0, 1), 1);
    EXPECT_EQ(fit.usage.At(0, 2), 11);
}

TEST(FitBricks, CancelEndsAfterTheCurrentStoneKind) {
    ColourTable table = MakeTable({{"Red", 200, 0, 0}, {"Blue", 0, 0, 255}}, {{2, 2}, {1, 1}});
    SetCost(table, 0, 1);
    SetCost(table, 1, 1);
    MosaicGrid mosaic = MakeMosaic(table, {"0011", "0011", "0011"});

    testing::RecordingProgress progress;
    progress.cancelWhen = [&] { return progress.polls >= 2; };
    Fit fit = RunFit(mosaic, table, false, progress);
    EXPECT_FALSE(fit.result.completed);
    EXPECT_EQ(progress.polls, 2);
    EXPECT_EQ(progress.pumps, 1);
    // Red got its 2 x 2 and its 1 x 1 stones; blue nothing and nothing was re-matched.
    EXPECT_EQ(fit.usage.At(0, 0), 1);
    EXPECT_EQ(fit.usage.At(1, 0), 2);
    EXPECT_EQ(fit.usage.At(0, 1) + fit.usage.At(1, 1), 0);
    EXPECT_FALSE(CheckCoverage(fit.grid, 4, 3));

    testing::RecordingProgress fullProgress;
    Fit full = RunFit(mosaic, table, false, fullProgress);
    EXPECT_TRUE(full.result.completed);
    EXPECT_EQ(fullProgress.pumps, 4);   // two kinds in each of two colours
    EXPECT_TRUE(CheckCoverage(full.grid, 4, 3));
}

TEST(FitBricks, RandomMosaicsAreCoveredExactlyOnce) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 60; ++round) {
        std::vector<testing::ColourSpec> colours;
        int N = 1 + static_cast<int>(random() % 6);
        for (int c = 0; c < N; ++c) {
            // Every third colour repeats the RGB of the one before it.
            if (c > 0 && c % 3 == 2) colours.push_back({"twin", colours.back().r, colours.back().g, colours.back().b});
            else colours.push_back({"c", int(random() % 256), int(random() % 256), int(random() % 256)});
        }
        std::vector<testing::StoneSpec> stones;
        int S = 1 + static_cast<int>(random() % 6);
        for (int s = 0; s < S; ++s) stones.push_back({1 + int(random() % 4), 1 + int(random() % 4)});
        if (random() % 4 != 0) stones.push_back({1, 1});
        ColourTable table = MakeTable(colours, stones);
        for (int s = 0; s < table.StoneCount(); ++s)
            for (int c = 0; c < N; ++c) {
                StoneColour& e = table.Entry(s, c);
                e.cost = int(random() % 50);
                e.available = random() % 5 != 0;
                e.amount = random() % 3 == 0 ? int(random() % 4) : 0;
            }
        int W = 1 + static_cast<int>(random() % 17), H = 1 + static_cast<int>(random() % 17);
        MosaicGrid mosaic;
        mosaic.Reset(W, H);
        // Blobs rather than noise, so larger stones find room.
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int c = ((x / 3) + (y / 2) * 7 + int(random() % 2)) % N;
                if (random() % 40 == 0) continue;   // an unmatched stud now and then
                mosaic.Set(x, y, c, table.colours[c].argb);
            }
        ExclusionMatrix exclusion = NoExclusions(table);
        for (int& e : exclusion.grid.cells) e = random() % 6 == 0 ? 1 : 0;
        bool wall = random() % 3 == 0;

        Fit fit = RunFit(mosaic, table, wall, Progress::None(), &exclusion);
        ASSERT_TRUE(fit.result.completed);
        bool hasSingle = LeftoverStoneKind(table) >= 0;
        Cover cover = Covering(fit.grid);
        double cost = 0;
        for (int s = 0; s < table.StoneCount(); ++s)
            for (int c = 0; c < N; ++c) {
                cost += double(fit.usage.At(s, c)) * table.Entry(s, c).cost;
                if (table.Entry(s, c).amount > 0 && s != LeftoverStoneKind(table)) {
                    EXPECT_LE(fit.usage.At(s, c), table.Entry(s, c).amount);
                }
                if (exclusion.At(s, c) == 1 && s != LeftoverStoneKind(table)) { EXPECT_EQ(fit.usage.At(s, c), 0); }
            }
        for (size_t k = 0; k < cover.count.size(); ++k) {
            if (hasSingle) EXPECT_EQ(cover.count[k], 1) << "round " << round << " stud " << k;
            else EXPECT_LE(cover.count[k], 1) << "round " << round << " stud " << k;
            // A piece of another colour than the stud's own can only be a re-matched single.
            if (cover.count[k] == 1 && cover.colour[k] != mosaic.colour[k]) { EXPECT_EQ(cover.studs[k], 1); }
        }
        for (const Piece& p : Pieces(fit.grid))
            if (wall) { EXPECT_EQ(std::get<4>(p), 1) << "wall pieces are one row high"; }
        if (hasSingle) {
            EXPECT_EQ(StudsByUsage(table, fit.usage, wall), W * H);
            EXPECT_TRUE(CheckCoverage(fit.grid, W, H));
        }
        EXPECT_FLOAT_EQ(fit.cost, static_cast<float>(cost)) << round;
    }
}

}  // namespace
}  // namespace tessarium
