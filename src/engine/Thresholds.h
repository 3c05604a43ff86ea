#pragma once
#include <functional>
#include <vector>

#include "model/ColourTable.h"
#include "model/Controls.h"
#include "model/EngineState.h"
#include "model/Grid2D.h"
#include "platform/Progress.h"

namespace tessarium {

// The working table of the threshold step: S + 1 columns (stone kinds, then the total) by N rows (colours). Cell
// (s, c) for s < S holds the stones of kind s placed in colour c, column S the total of colour c. kUsageBlank
// marks a blank cell (a pair with no stones or an excluded pair).
constexpr int kUsageBlank = -1;

struct UsageTable {
    Grid2D<int> grid;   // x = stone kind (S = the total), y = colour

    void Reset(int stones, int colours) { grid.Reset(stones + 1, colours, kUsageBlank); }
    int& At(int s, int c) { return grid.At(s, c); }
    int At(int s, int c) const { return grid.At(s, c); }
    int Total(int c) const { return grid.At(grid.W - 1, c); }
};

// The steps the threshold step asks of the pipeline. Empty functions are skipped. They report their own
// progress; the threshold step itself only asks the progress whether the user cancelled.
struct ThresholdCallbacks {
    // Stud census and fitting on the current matched picture; refills the UsageMatrix given to the step.
    std::function<void()> censusAndFitting;
    // The matching pass of the selected accuracy, run again with the colours now checked.
    std::function<void()> rematch;
    // Shows a number of used colours in the used-colour label.
    std::function<void(int)> showUsedCount;
    // Enables (true) or disables (false) the two limit spin edits.
    std::function<void(bool)> enableLimits;
};

// "Thresholds": drops rarely used stone/colour pairs (usedThreshold) and reduces the colours to colourLimit.
// Resets `exclusion` to S x N zeros and clears state.Iterating; with both limits 0 nothing more happens.
// Otherwise runs census and fitting once, excludes every pair used usedThreshold times or fewer (when
// usedThreshold > 0), unchecks colours without stones (BrickColour::inUse = false) and re-matches; then, while
// more colours are used than colourLimit > 0 allows, unchecks the colour with the smallest non-zero first
// total (ties by the shared rank sort), fits and re-matches again. Totals are counted by colour index.
// If the UsageMatrix does not have the table's S x N shape after fitting, missing cells count as 0.
// Cancelling (asked after the first fitting and before every round of the colour limit) ends the step there:
// a fitting or pass that was cut short says nothing about which colours are rare, so no colour is unchecked
// on its account. Iterating is cleared and the limits enabled again however the step ends.
void RunThresholdStep(const MainControls& controls, ColourTable& table, EngineState& state,
                      const UsageMatrix& usage, ExclusionMatrix& exclusion, UsageTable& usageTable,
                      const ThresholdCallbacks& callbacks, Progress& progress = Progress::None());

}  // namespace tessarium
