#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Thresholds.h"
#include "engine/MatchingFixtures.h"
#include "support/RecordingProgress.h"

namespace tessarium {
namespace {

using testing::Colour;
using testing::TableOf;

// A pipeline stand-in: fitting places, for every checked colour, the stones of a fixed plan; it records the
// calls the threshold step makes.
struct FakePipeline {
    ColourTable table;
    EngineState state;
    MainControls controls;
    UsageMatrix usage;
    ExclusionMatrix exclusion;
    UsageTable usageTable;
    std::vector<std::vector<int>> plan;        // [stone][colour] stones placed while the colour is checked
    std::vector<int> shown;                    // used counts shown
    std::vector<int> dropped;                  // colours unchecked, in order, seen at each re-match
    std::vector<bool> iteratingDuringFit;
    int fits = 0, rematches = 0;
    std::vector<bool> limitsEnabled;
    testing::RecordingProgress progress;
    int cancelAtFit = 0;                       // Cancel is clicked during this fitting (1-based; 0: never)

    explicit FakePipeline(const std::vector<std::vector<int>>& stonesPlan) : plan(stonesPlan) {
        std::vector<BrickColour> colours;
        for (size_t c = 0; c < plan[0].size(); ++c) colours.push_back(Colour("C" + std::to_string(c), 10 * c, 0, 0));
        table = TableOf(colours, static_cast<int>(plan.size()));
    }

    ThresholdCallbacks Callbacks() {
        ThresholdCallbacks callbacks;
        callbacks.censusAndFitting = [this]() {
            ++fits;
            if (fits == cancelAtFit) progress.cancelled = true;
            iteratingDuringFit.push_back(state.Iterating);
            usage.Reset(table.StoneCount(), table.ColourCount());
            for (int s = 0; s < table.StoneCount(); ++s)
                for (int c = 0; c < table.ColourCount(); ++c)
                    if (table.colours[c].inUse) usage.At(s, c) = plan[s][c];
        };
        callbacks.rematch = [this]() {
            ++rematches;
            for (int c = 0; c < table.ColourCount(); ++c) {
                if (!table.colours[c].inUse && std::find(dropped.begin(), dropped.end(), c) == dropped.end())
                    dropped.push_back(c);
            }
        };
        callbacks.showUsedCount = [this](int j) { shown.push_back(j); };
        callbacks.enableLimits = [this](bool on) { limitsEnabled.push_back(on); };
        return callbacks;
    }

    void Run() { RunThresholdStep(controls, table, state, usage, exclusion, usageTable, Callbacks(), progress); }
    int Checked() const {
        int n = 0;
        for (const BrickColour& c : table.colours) n += c.inUse;
        return n;
    }
};

TEST(Thresholds, NoLimitsDoNothingButClearTheExclusions) {
    FakePipeline pipeline({{4, 0, 2}});
    pipeline.exclusion.Reset(1, 1);
    pipeline.exclusion.At(0, 0) = 1;
    pipeline.state.Iterating = true;
    pipeline.Run();
    EXPECT_EQ(pipeline.exclusion.Stones(), 1);
    EXPECT_EQ(pipeline.exclusion.Colours(), 3);
    EXPECT_EQ(pipeline.exclusion.grid.cells, (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(pipeline.state.Iterating);
    EXPECT_EQ(pipeline.fits, 0);
    EXPECT_EQ(pipeline.rematches, 0);
    EXPECT_EQ(pipeline.Checked(), 3);
}

TEST(Thresholds, UsedLimitExcludesRarelyUsedPairsAndUnchecksUnusedColours) {
    //                  colour 0  1  2  3
    FakePipeline pipeline({{5, 3, 0, 1},     // stone 0
                           {3, 4, 0, 0}});   // stone 1
    pipeline.controls.usedThreshold = 3;
    pipeline.Run();
    const ExclusionMatrix& x = pipeline.exclusion;
    // Used 1..3 times, and never used (0), is excluded; 4 and more stays.
    EXPECT_EQ((std::vector<int>{x.At(0, 0), x.At(0, 1), x.At(0, 2), x.At(0, 3)}), (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ((std::vector<int>{x.At(1, 0), x.At(1, 1), x.At(1, 2), x.At(1, 3)}), (std::vector<int>{1, 0, 1, 1}));
    // Colour 2 has no stones at all and is unchecked; colour 3 (one stone) keeps its check.
    EXPECT_FALSE(pipeline.table.colours[2].inUse);
    EXPECT_TRUE(pipeline.table.colours[3].inUse);
    EXPECT_EQ(pipeline.Checked(), 3);
    // The usage table: counts above the limit, blanks for excluded pairs, the unreduced totals in column S.
    const UsageTable& t = pipeline.usageTable;
    EXPECT_EQ(t.At(0, 0), 5);
    EXPECT_EQ(t.At(0, 1), kUsageBlank);
    EXPECT_EQ(t.At(1, 1), 4);
    EXPECT_EQ(t.At(0, 2), kUsageBlank);
    EXPECT_EQ((std::vector<int>{t.Total(0), t.Total(1), t.Total(2), t.Total(3)}), (std::vector<int>{8, 7, 0, 1}));
    EXPECT_EQ(pipeline.fits, 1);
    EXPECT_EQ(pipeline.rematches, 1);
    EXPECT_EQ(pipeline.shown, (std::vector<int>{3}));
    EXPECT_EQ(pipeline.limitsEnabled, (std::vector<bool>{false, true}));
}

TEST(Thresholds, ColourLimitDropsTheLeastUsedInAscendingOrder) {
    //                 colour  0  1   2  3  4  5   6   7
    const std::vector<std::vector<int>> plan{{50, 3, 20, 7, 9, 1, 30, 12},
                                             {0, 0, 0, 0, 0, 0, 0, 0}};
    for (bool showIterations : {false, true}) {
        FakePipeline pipeline(plan);
        pipeline.controls.colourLimit = 5;
        pipeline.controls.showIterations = showIterations;
        pipeline.Run();
        EXPECT_EQ(pipeline.dropped, (std::vector<int>{5, 1, 3}));
        EXPECT_EQ(pipeline.Checked(), 5);
        EXPECT_EQ(pipeline.fits, 4);
        EXPECT_EQ(pipeline.rematches, 4);
        EXPECT_EQ(pipeline.shown, (std::vector<int>{8, 8, 7, 6}));
        EXPECT_EQ(pipeline.usageTable.Total(5), 0);
        EXPECT_EQ(pipeline.usageTable.Total(1), 0);
        EXPECT_EQ(pipeline.usageTable.Total(0), 50);
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(pipeline.exclusion.At(s, 3), 1);
            EXPECT_EQ(pipeline.usageTable.At(s, 3), kUsageBlank);
        }
        EXPECT_EQ(pipeline.exclusion.At(0, 0), 0);
        // Fitting inside the loop runs with Iterating set unless intermediate results are shown.
        EXPECT_EQ(pipeline.iteratingDuringFit, (std::vector<bool>{false, !showIterations, !showIterations, !showIterations}));
        EXPECT_FALSE(pipeline.state.Iterating);
    }
}

TEST(Thresholds, ColourLimitZeroOrAboveTheUsedCountDropsNothing) {
    const std::vector<std::vector<int>> plan{{50, 3, 20, 7, 9, 1, 30, 12}};
    struct Case {
        double used, limit;
    } cases[] = {{0, 8}, {0, 20}, {2, 0}, {2, 8}};
    for (const Case& c : cases) {
        FakePipeline pipeline(plan);
        pipeline.controls.usedThreshold = c.used;
        pipeline.controls.colourLimit = c.limit;
        pipeline.Run();
        EXPECT_EQ(pipeline.Checked(), 8) << c.used << " " << c.limit;
        EXPECT_EQ(pipeline.fits, 1);
        EXPECT_EQ(pipeline.rematches, 1);
    }
}

// A cancelled fitting leaves a usage that says nothing about which colours are rare: the step unchecks no colour
// on its account and ends at once; a cancel inside the colour limit ends it after the current round.
TEST(Thresholds, CancelEndsTheStepWithoutUncheckingOnCutShortCounts) {
    //                 colour  0  1   2  3  4  5   6   7
    const std::vector<std::vector<int>> plan{{50, 3, 20, 7, 9, 1, 30, 12}};
    struct Case {
        int cancelAtFit;
        std::vector<int> dropped;
        int fits, rematches;
    } cases[] = {{1, {}, 1, 0}, {2, {5}, 2, 2}, {3, {5, 1}, 3, 3}, {0, {5, 1, 3}, 4, 4}};
    for (const Case& c : cases) {
        FakePipeline pipeline(plan);
        pipeline.controls.colourLimit = 5;
        pipeline.cancelAtFit = c.cancelAtFit;
        pipeline.Run();
        EXPECT_EQ(pipeline.dropped, c.dropped) << "cancel at fit " << c.cancelAtFit;
        EXPECT_EQ(pipeline.Checked(), 8 - static_cast<int>(c.dropped.size())) << "cancel at fit " << c.cancelAtFit;
        EXPECT_EQ(pipeline.fits, c.fits) << "cancel at fit " << c.cancelAtFit;
        EXPECT_EQ(pipeline.rematches, c.rematches) << "cancel at fit " << c.cancelAtFit;
        EXPECT_FALSE(pipeline.state.Iterating);
        EXPECT_EQ(pipeline.limitsEnabled, (std::vector<bool>{false, true}));
    }
    // Cancelled during the first fitting: nothing is excluded either.
    FakePipeline first(plan);
    first.controls.usedThreshold = 10;
    first.cancelAtFit = 1;
    first.Run();
    for (int cell : first.exclusion.grid.cells) EXPECT_EQ(cell, 0);
}

TEST(Thresholds, TiedTotalsAreDecidedByTheRankSort) {
    // Five colours whose totals are (2, 1, 3, 1, 1): the sort brings colour 4 first, then 1, then 3.
    FakePipeline pipeline({{2, 1, 3, 1, 1}});
    pipeline.controls.colourLimit = 3;
    pipeline.Run();
    EXPECT_EQ(pipeline.dropped, (std::vector<int>{4, 1}));
}

}  // namespace
}  // namespace tessarium
