#pragma once
#include <atomic>

#include "layout/MinisteckFitting.h"

namespace tessarium {

// The cost optimiser of the Ministeck covering ("Optimise cost"); the method is described at the top of
// MinisteckOptimiser.cpp. The random lay stays the default; this runs after it only when the option is on.

// How the pieces of a colour are paid for: by the table's piece prices when it has any (price units), else by
// the sets and strips they need (currency units), as the mosaic's cost figure counts them.
struct MinisteckPricing {
    bool piecePrices = false;
    double setPrice = 0, stripPrice = 0;
};

struct MinisteckOptimiseReport {
    double greedyCost = 0;      // currency units, the random lay's layout under the pricing
    double optimisedCost = 0;   // currency units, the layout handed back (never above greedyCost)
    int greedySingles = 0, optimisedSingles = 0;   // 1 x 1 pieces of the two layouts
    int improvedColours = 0;    // colours whose pieces were replaced
    double Saving() const { return greedyCost - optimisedCost; }
};

// What the pieces of colour c cost under the pricing, given the count of every kind (currency units).
double MinisteckColourCost(const ColourTable& table, int c, const std::function<int(int)>& count,
                           const MinisteckPricing& pricing);

// Looks for a cheaper covering of every colour of a finished Ministeck layout (grid and usage as FitMinisteck
// left them) and puts it in place of the colour's pieces where it costs less, or as much with fewer single
// pieces. Every stud stays covered once by pieces of its own colour, only kinds the table offers in that colour
// are laid (the single piece as the random lay lays it), and no colour gets dearer. The estimate becomes the sum
// of the table costs of the pieces laid. `stop` ends the search early; colours not finished keep their pieces.
// Colours are searched on all cores; the layout does not depend on their number.
MinisteckOptimiseReport OptimiseMinisteck(const MosaicGrid& source, const ColourTable& table,
                                          const MinisteckPricing& pricing, BrickGrid& grid, UsageMatrix& usage,
                                          float& estimatedCost, const std::atomic<bool>* stop = nullptr);

}  // namespace tessarium
