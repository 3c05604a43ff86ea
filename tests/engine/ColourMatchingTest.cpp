#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/ColourMatching.h"
#include "engine/MatchingReference.h"
#include "engine/RankSort.h"
#include "engine/StudCensus.h"
#include "engine/MatchingFixtures.h"
#include "support/RecordingProgress.h"

namespace tessarium {
namespace {

using testing::BrickLinkTable;
using testing::Colour;
using testing::MixedPicture;
using testing::TableOf;

TEST(Score, WorkedExamples) {
    struct Case {
        int dR, dG, dB, h, score;
    } cases[] = {
        {10, 0, 5, 0, 40},     // sorted (0, 0, 5, 10), keys (2, 4, 3, 1)
        {0, 0, 10, 0, 20},     // pixel (200, 100, 50) against dark orange (200, 100, 40)
        {55, 100, 50, 0, 615}, // the same pixel against pure red
        {0, 0, 0, 0, 0},
        {7, 7, 7, 7, 70},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreColour(c.dR, c.dG, c.dB, c.h), c.score) << c.dR << " " << c.dG << " " << c.dB << " " << c.h;
        EXPECT_EQ(ScoreColourLiteral(c.dR, c.dG, c.dB, c.h), c.score);
    }
}

TEST(Score, FastScoresEqualTheRankSortedCrossing) {
    // Every combination of small values (all the tie patterns) plus random large ones.
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            for (int c = 0; c < 6; ++c) {
                ASSERT_EQ(ScoreBlock(a, b, c), ScoreBlockLiteral(a, b, c)) << a << b << c;
                for (int d = 0; d < 6; ++d) ASSERT_EQ(ScoreColour(a, b, c, d), ScoreColourLiteral(a, b, c, d)) << a << b << c << d;
            }
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i) {
        const int a = random() % 256, b = random() % 256, c = random() % 256, d = random() % 128;
        ASSERT_EQ(ScoreColour(a, b, c, d), ScoreColourLiteral(a, b, c, d));
        const int x = random() % 6376, y = random() % 6376, z = random() % 6376;
        ASSERT_EQ(ScoreBlock(x, y, z), ScoreBlockLiteral(x, y, z));
    }
}

TEST(Hue, BytesAndDistance) {
    EXPECT_EQ(HueByte(255, 0, 0), 0);
    EXPECT_EQ(HueByte(0, 255, 0), 85);
    EXPECT_EQ(HueByte(0, 0, 255), 170);
    EXPECT_EQ(HueByte(128, 128, 128), 0);
    // Red maximum with more blue than green wraps round: (200, 0, 60) has hue 0.95, 255 * 0.95 = 242.25.
    EXPECT_EQ(HueByte(200, 0, 60), 242);
    EXPECT_EQ(HueDistance(MakeArgb(255, 0, 0), MakeArgb(200, 0, 60)), 13);
    EXPECT_EQ(HueDistance(MakeArgb(200, 0, 60), MakeArgb(255, 0, 0)), 13);
    // Exact halves round to even: 255 * 1/510 = 0.5 -> 0 and 255 * 3/510 = 1.5 -> 2.
    EXPECT_EQ(HueByte(86, 2, 1), 0);
    EXPECT_EQ(HueByte(86, 4, 1), 2);
    // Opposite hues are as far apart as it gets.
    EXPECT_EQ(HueDistance(MakeArgb(255, 0, 0), MakeArgb(0, 255, 255)), 127);
}

TEST(RankSortWinner, AgreesWithTheRankSort) {
    auto viaSort = [](const std::vector<int>& scores) {
        const int n = static_cast<int>(scores.size());
        std::vector<int> v(n + 1), k(n + 1);
        for (int i = 0; i < n; ++i) {
            v[i + 1] = scores[i];
            k[i + 1] = i + 1;
        }
        RankSort(v, k, n);
        return k[1] - 1;
    };
    // Every 0/1 pattern up to 12 entries: every way the minima can lie.
    for (int n = 1; n <= 12; ++n) {
        for (int mask = 0; mask < (1 << n); ++mask) {
            std::vector<int> scores(n);
            for (int i = 0; i < n; ++i) scores[i] = (mask >> i) & 1;
            ASSERT_EQ(RankSortWinner(scores), viaSort(scores)) << "n " << n << " mask " << mask;
        }
    }
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + static_cast<int>(random() % 300);
        const int spread = 1 + static_cast<int>(random() % 6);
        std::vector<int> scores(n);
        for (int& s : scores) s = static_cast<int>(random() % spread);
        ASSERT_EQ(RankSortWinner(scores), viaSort(scores)) << "n " << n;
    }
    // Five entries (2, 1, 3, 1, 1): the gap-4 pass brings the last 1 to the front, not the earliest 1.
    EXPECT_EQ(RankSortWinner(std::vector<int>{2, 1, 3, 1, 1}), 4);
}

ColourTable RedOrange() {
    return TableOf({Colour("Red", 255, 0, 0), Colour("Dark Orange", 200, 100, 40)});
}

TEST(PassM, PicksTheLowestScore) {
    Image picture(1, 1, MakeArgb(200, 100, 50));
    MosaicGrid grid;
    MatchPassM(picture, RedOrange(), false, grid);
    EXPECT_EQ(grid.Colour(0, 0), 1);
    EXPECT_EQ(grid.Rgb(0, 0), MakeArgb(200, 100, 40));
}

TEST(PassM, TiesAmongFourOrFewerGoToTheEarlierColourAndLaterByTheGapChains) {
    const Image picture(1, 1, MakeArgb(50, 60, 70));
    MosaicGrid grid;
    // Four colours, two of them the pixel's own colour: the earlier twin wins.
    ColourTable four = TableOf({Colour("Far", 255, 255, 255), Colour("A", 50, 60, 70), Colour("Mid", 100, 0, 0),
                                Colour("B", 50, 60, 70)});
    MatchPassM(picture, four, false, grid);
    EXPECT_EQ(grid.Colour(0, 0), 1);
    // Five colours with twins in places 2, 4 and 5 and a worse colour in place 1: the sort's gap-4 pass moves
    // place 5 to the front, so the last twin wins.
    ColourTable five = TableOf({Colour("Far", 255, 255, 255), Colour("A", 50, 60, 70), Colour("Mid", 100, 0, 0),
                                Colour("B", 50, 60, 70), Colour("C", 50, 60, 70)});
    MatchPassM(picture, five, false, grid);
    EXPECT_EQ(grid.Colour(0, 0), 4);
    MosaicGrid reference;
    MatchPassMLiteral(picture, five, false, reference);
    EXPECT_EQ(reference.Colour(0, 0), 4);
}

TEST(PassM, UncheckedColoursTakeNoPartAndAllUncheckedGivesColourZero) {
    ColourTable table = RedOrange();
    table.colours[1].inUse = false;
    const Image picture(2, 1, MakeArgb(200, 100, 50));
    MosaicGrid grid;
    MatchPassM(picture, table, false, grid);
    EXPECT_EQ(grid.Colour(0, 0), 0);
    table.colours[0].inUse = false;
    table.colours[1].inUse = false;
    table.colours.insert(table.colours.begin(), Colour("Blue", 0, 0, 255, false));
    MatchPassM(picture, table, true, grid);
    EXPECT_EQ(grid.colour, (std::vector<int>{0, 0}));
    EXPECT_EQ(grid.Rgb(1, 0), MakeArgb(0, 0, 255));
    MatchPassBlocks(Image(3, 3, MakeArgb(1, 2, 3)), 3, 1, ResampleFilter::Nearest, table, grid);
    EXPECT_EQ(grid.colour, (std::vector<int>{0}));
}

TEST(PassM, EqualsTheLiteralPassWithTwinColours) {
    ColourTable table = BrickLinkTable();
    ASSERT_EQ(table.ColourCount(), 212);
    // Leave a few colours unchecked, among them one of the White twins.
    table.colours[0].inUse = false;
    table.colours[40].inUse = false;
    table.colours[150].inUse = false;
    const Image picture = MixedPicture(61, 47, table, 5);
    for (bool hue : {false, true}) {
        MosaicGrid fast, literal;
        MatchPassM(picture, table, hue, fast);
        MatchPassMLiteral(picture, table, hue, literal);
        EXPECT_EQ(fast.width, 61);
        EXPECT_EQ(fast.height, 47);
        EXPECT_EQ(fast.colour, literal.colour) << "hue " << hue;
        EXPECT_EQ(fast.rgb, literal.rgb) << "hue " << hue;
    }
}

TEST(PassBlocks, EqualsTheLiteralPassAndScoresWholeBlocks) {
    ColourTable table = BrickLinkTable(120);
    table.colours[3].inUse = false;
    for (int a : {3, 5}) {
        const Image picture = MixedPicture(a * 13, a * 9, table, 17 + a);
        MosaicGrid fast, literal;
        MatchPassBlocks(picture, a, (a - 1) / 2, ResampleFilter::Nearest, table, fast);
        MatchPassBlocksLiteral(picture, a, ResampleFilter::Nearest, table, literal);
        EXPECT_EQ(fast.width, 13);
        EXPECT_EQ(fast.height, 9);
        EXPECT_EQ(fast.colour, literal.colour) << "a " << a;
        EXPECT_EQ(fast.rgb, literal.rgb) << "a " << a;
    }
    // A stud whose block is mostly dark orange but has one red sub-pixel stays orange; a block of five red
    // sub-pixels and four black ones is nearer red than orange on the summed differences.
    Image picture(6, 3, MakeArgb(200, 100, 40));
    picture.At(1, 1) = MakeArgb(255, 0, 0);
    for (int i = 0; i < 5; ++i) picture.At(3 + i % 3, i / 3) = MakeArgb(255, 0, 0);
    for (int i = 5; i < 9; ++i) picture.At(3 + i % 3, i / 3) = MakeArgb(0, 0, 0);
    MosaicGrid grid;
    MatchPassBlocks(picture, 3, 1, ResampleFilter::Nearest, RedOrange(), grid);
    EXPECT_EQ(grid.colour, (std::vector<int>{1, 0}));
}

TEST(PassM, CancelLeavesLaterRowsAsPreparedAndUnmatched) {
    const ColourTable table = BrickLinkTable(30);
    const Image picture = MixedPicture(9, 7, table, 23);
    testing::RecordingProgress progress;
    progress.onPump = [&]() {
        if (progress.pumps == 3) progress.cancelled = true;   // Cancel clicked while row 2 is shown
    };
    MosaicGrid grid, literal;
    MatchPassM(picture, table, false, grid, progress);
    MatchPassMLiteral(picture, table, false, literal);
    EXPECT_EQ(progress.pumps, 7);   // the loop runs to its end
    ASSERT_FALSE(progress.shown.empty());
    EXPECT_EQ(progress.shown.back(), std::make_pair(6, 6));
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) {
            if (y <= 2) {
                EXPECT_EQ(grid.Colour(x, y), literal.Colour(x, y));
                EXPECT_EQ(grid.Rgb(x, y), literal.Rgb(x, y));
            } else {
                EXPECT_EQ(grid.Colour(x, y), -1);
                EXPECT_EQ(grid.Rgb(x, y), Opaque(picture.At(x, y)));
            }
        }
    }
}

TEST(PassBlocks, CancelStopsAfterTheCurrentColumn) {
    const ColourTable table = BrickLinkTable(30);
    const Image picture = MixedPicture(3 * 6, 3 * 4, table, 29);
    testing::RecordingProgress progress;
    progress.onPump = [&]() {
        if (progress.pumps == 2) progress.cancelled = true;
    };
    MosaicGrid grid, literal;
    MatchPassBlocks(picture, 3, 1, ResampleFilter::Nearest, table, grid, progress);
    MatchPassBlocksLiteral(picture, 3, ResampleFilter::Nearest, table, literal);
    EXPECT_EQ(progress.pumps, 2);
    std::vector<int> values;
    for (const auto& [maximum, value] : progress.shown) {
        EXPECT_EQ(maximum, 3);
        values.push_back(value);
    }
    EXPECT_EQ(values, (std::vector<int>{0, 1, 2}));
    const Image small = Resample(picture, 6, 4, ResampleFilter::Nearest);
    for (int u = 0; u < 6; ++u) {
        for (int v = 0; v < 4; ++v) {
            if (u <= 1) {
                EXPECT_EQ(grid.Colour(u, v), literal.Colour(u, v));
            } else {
                EXPECT_EQ(grid.Colour(u, v), -1);
                EXPECT_EQ(grid.Rgb(u, v), Opaque(small.At(u, v)));
            }
        }
    }
}

TEST(StudCensus, CountsByWinningIndexNotByRgb) {
    // White and Pearl White share FFFFFF; each stud counts for the colour that won it.
    MosaicGrid grid;
    grid.Reset(3, 2);
    grid.Set(0, 0, 0, MakeArgb(255, 255, 255));
    grid.Set(1, 0, 2, MakeArgb(255, 255, 255));
    grid.Set(2, 0, 2, MakeArgb(255, 255, 255));
    grid.Set(0, 1, 1, MakeArgb(0, 0, 0));
    // (1, 1) and (2, 1) stay unmatched (index -1), as after a cancelled pass.
    EXPECT_EQ(TakeStudCensus(grid, 3), (StudCensus{1, 1, 2}));
    grid.Set(1, 1, 7, MakeArgb(0, 0, 0));   // an index outside the table counts for nothing
    EXPECT_EQ(TakeStudCensus(grid, 3), (StudCensus{1, 1, 2}));
}

}  // namespace
}  // namespace tessarium
