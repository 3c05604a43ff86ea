#pragma once
#include <cstddef>

#include "layout/BrickFitting.h"

namespace tessarium {

// The cost optimiser of the Lego brick covering ("Optimise cost"); the method is described at the top of
// CostOptimiser.cpp. The fixed scan of FitBricks stays the default; this is used only when the option is on.

struct OptimiseOptions {
    int threads = 0;                      // worker threads; 0: the machine's cores (the result never depends on it)
    size_t regionStateLimit = 1 << 17;    // frontier states for covering one region exactly
    int exactRegionCells = 4096;          // larger regions go straight to the heuristic
    size_t windowStateLimit = 1 << 13;    // frontier states for one window of the local improvement
    int windowSize = 8;                   // studs across and down of one improvement window
    int improvementRounds = 2;            // sweeps of the windows over a region
};

struct OptimiseReport {
    long long greedyCost = 0;      // price units: the fixed scan with its leftovers, as FitBricks lays it
    long long optimisedCost = 0;   // price units of the layout handed back (never above greedyCost)
    bool fellBack = false;         // the whole layout is the fixed scan's
    int exactRegions = 0;          // regions covered exactly
    int improvedRegions = 0;       // regions covered by the every-position scan with local improvement
    int greedyRegions = 0;         // regions (or whole colours) where the fixed scan's stones were kept
    // What the optimiser saved against the fixed scan, in price units (0 when it fell back).
    long long Saving() const { return greedyCost - optimisedCost; }
};

// The sum of the table costs of the stones counted in usage, in price units.
long long UsageCost(const ColourTable& table, const UsageMatrix& usage);

// Like FitBricks, with the cheapest covering the optimiser finds: every stud of colour c is covered once by
// stones of colour c where amounts and exclusions allow, and whatever stays uncovered is re-matched as
// FitBricks does. The fixed scan is run too, and the result is never more expensive than it: per region the
// cheaper of the two is kept, and when the whole layout (leftovers included) would still cost more, the fixed
// scan's layout is handed back. wall: stones lie along the rows with the half-stone offset of the fixed scan,
// ordered by cost per stud really covered (a wall stone covers its length x 1 studs).
// Progress: the fixed scan as in FitBricks, then one unit per region; the optimisation runs on worker threads
// while the calling thread pumps the message loop and watches for Cancel.
FitResult FitBricksOptimised(const MosaicGrid& source, const StudCensus& census, const ColourTable& table,
                             const ExclusionMatrix& exclusion, bool wall, BrickGrid& grid, UsageMatrix& usage,
                             float& estimatedCost, OptimiseReport& report, Progress& progress = Progress::None(),
                             const OptimiseOptions& options = {});

}  // namespace tessarium
