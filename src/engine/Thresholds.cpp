/*
 * Thins out the colours of a matched mosaic through callbacks that fit and match again. The first
 * fitting fills the usage table, whose totals then steer the whole colour limit; later fittings do
 * not refresh them. Exclusions and unchecked colours must be written before each re-match, which
 * is what makes them take effect.
 */
#include "engine/Thresholds.h"

#include "engine/RankSort.h"
#include "platform/Numeric.h"

namespace tessarium {

namespace {

int UsageOf(const UsageMatrix& usage, int s, int c) {
    if (s >= usage.Stones() || c >= usage.Colours()) return 0;
    return usage.At(s, c);
}

void Call(const std::function<void()>& f) {
    if (f) f();
}

}  // namespace

void RunThresholdStep(const MainControls& controls, ColourTable& table, EngineState& state,
                      const UsageMatrix& usage, ExclusionMatrix& exclusion, UsageTable& usageTable,
                      const ThresholdCallbacks& callbacks, Progress& progress) {
    const int S = table.StoneCount();
    const int N = table.ColourCount();
    exclusion.Reset(S, N);
    state.Iterating = false;

    const int T = RoundHalfEven(controls.usedThreshold);
    const int L = RoundHalfEven(controls.colourLimit);
    if (T == 0 && L == 0) return;

    if (callbacks.enableLimits) callbacks.enableLimits(false);
    usageTable.Reset(S, N);

    Call(callbacks.censusAndFitting);
    if (progress.Cancelled()) {
        if (callbacks.enableLimits) callbacks.enableLimits(true);
        return;
    }

    for (int s = 0; s < S; ++s) {
        for (int c = 0; c < N; ++c) {
            const int used = UsageOf(usage, s, c);
            if (used > 0) usageTable.At(s, c) = used;
            // With T = 2, pairs used 0, 1 or 2 times are excluded and 3 stays.
            if (T > 0 && used <= T) {
                exclusion.At(s, c) = 1;
                usageTable.At(s, c) = kUsageBlank;
            }
        }
    }

    int j = 0;
    for (int c = 0; c < N; ++c) {
        int total = 0;
        // Summed from the raw usage, so stones of pairs just excluded still count.
        for (int s = 0; s < S; ++s) total += UsageOf(usage, s, c);
        if (total == 0) {
            table.colours[c].inUse = false;
            for (int s = 0; s < S; ++s) exclusion.At(s, c) = 1;
        } else {
            ++j;
        }
        usageTable.At(S, c) = total;
    }

    Call(callbacks.rematch);
    if (callbacks.showUsedCount) callbacks.showUsedCount(j);

    std::vector<int> v(static_cast<size_t>(N) + 1), k(static_cast<size_t>(N) + 1);
    // Totals 40, 0, 7, 12 with L = 2 start at j = 3: the sort puts 0 first, the colour with 7
    // goes, and j = 2 ends the loop.
    while (L > 0 && L < j && !progress.Cancelled()) {
        if (!controls.showIterations) state.Iterating = true;
        for (int c = 0; c < N; ++c) {
            v[c + 1] = usageTable.Total(c);
            k[c + 1] = c + 1;
        }
        RankSort(v, k, N);
        int p = 1;
        while (p <= N && v[p] == 0) ++p;
        if (p > N) break;   // cannot happen while j counts the colours with a non-zero total
        const int c = k[p] - 1;

        // The zero total makes later rounds skip this colour.
        usageTable.At(S, c) = 0;
        table.colours[c].inUse = false;
        for (int s = 0; s < S; ++s) {
            usageTable.At(s, c) = kUsageBlank;
            exclusion.At(s, c) = 1;
        }

        Call(callbacks.censusAndFitting);
        Call(callbacks.rematch);
        if (callbacks.showUsedCount) callbacks.showUsedCount(j);
        --j;
    }

    state.Iterating = false;
    if (callbacks.enableLimits) callbacks.enableLimits(true);
}

}  // namespace tessarium
