#pragma once
#include <cstdint>
#include <vector>

#include "model/ColourTable.h"
#include "model/EngineState.h"
#include "model/MosaicGrid.h"
#include "model/BrickGrid.h"
#include "platform/Progress.h"

namespace tessarium {

// Which studs a piece already lies on: W x H flags, free or taken.
struct CoverageMap {
    Grid2D<uint8_t> taken;

    void Reset(int w, int h) { taken.Reset(w, h, 0); }
    bool Taken(int x, int y) const { return taken.At(x, y) != 0; }
    void Take(int x, int y) { taken.At(x, y) = 1; }
};

struct FitResult {
    // False when fitting was cancelled: the grid holds what was placed so far, the leftovers were not
    // re-matched and the estimate label keeps its previous text.
    bool completed = false;
    // The figure the estimate label shows ("%s: %3.0f %s" with the label text and the currency): the cost of
    // the stones laid by the scan, before leftovers, divided by the table's unity.
    double estimateShown = 0;
};

// The stone kinds in the order they are laid for colour c: key = cost x 100 / (width x height) rounded half
// to even, sorted by RankSort. A kind with a side of 0 or less gets the largest key (it is never placed).
// keys (optional) receives the sorted keys beside the kinds.
std::vector<int> StoneOrder(const ColourTable& table, int c, std::vector<int>* keys = nullptr);

// Where the colours lie: runs of one colour index along the rows of the picture, and along the rows of the
// picture turned a quarter turn clockwise (turned row y is source column y, turned x = H - 1 - source row).
// Per colour, sorted by row and then by first column. Studs without a colour (-1) have no runs.
struct StudRun {
    int row, first, last;
};
struct StudRuns {
    std::vector<std::vector<StudRun>> rows;
    std::vector<std::vector<StudRun>> turned;
};
StudRuns BuildStudRuns(const MosaicGrid& source, int colours);

// One stone laid by the scan: its origin cell, spans as written into the brick grid, and its kind.
struct PlacedStone {
    int x, y, studhor, studver, stone;
};

// Lays stone kind s in colour c with A studs along a row and C rows: pass R over the picture as it is and,
// unless wall is set, pass T over the picture turned a quarter turn clockwise; each pass runs the two sweeps
// with the half-stone offset. Accepts a candidate when every stud has colour index c in the source and is
// free, and the amount of s in c is not used up (amount <= 0 is unlimited).
// runs: BuildStudRuns of source. placed (optional) receives every stone laid, in the order laid.
void PlaceStoneKind(const MosaicGrid& source, const StudRuns& runs, const ColourTable& table, int s, int c, int A,
                    int C, bool wall, CoverageMap& coverage, BrickGrid& grid, UsageMatrix& usage,
                    float& estimatedCost, std::vector<PlacedStone>* placed = nullptr);

// Every stud inside the rectangle of an origin cell with both spans above 0 is taken (clipped to the grid).
CoverageMap BuildCoverageMap(const BrickGrid& grid);

// The 1 x 1 kind used for leftovers: the last stone kind whose width and height are both 1; -1 when none.
int LeftoverStoneKind(const ColourTable& table);

// Covers every free stud with a 1 x 1 brick of the colour nearest to the 3 x 3 mean of the source around it
// among the colours whose 1 x 1 is available and not used up (RankSort over all colours decides ties; when
// none can supply one the colour sorted first still wins). Does nothing without a 1 x 1 kind.
void RematchLeftovers(const MosaicGrid& source, const ColourTable& table, const CoverageMap& coverage,
                      BrickGrid& grid, UsageMatrix& usage, float& estimatedCost);

// Covers the matched studs with Lego stones: resets grid (W x H of source), usage (S x N) and the estimate,
// lays every colour with census above 0 by StoneOrder, then re-matches the leftovers. wall: "Bricked like a
// wall" (pass R only, every stone one row high). Drawing the result is left to the caller.
// Progress starts with N (the colours) and is set to c + 1 when colour c has been laid. After every stone kind
// the progress is asked whether the user cancelled (fitting then ends at once) and otherwise the message loop
// is pumped.
FitResult FitBricks(const MosaicGrid& source, const StudCensus& census, const ColourTable& table,
                    const ExclusionMatrix& exclusion, bool wall, BrickGrid& grid, UsageMatrix& usage,
                    float& estimatedCost, Progress& progress = Progress::None());

// Adds a stone's cost to the 32-bit estimate with a single rounding to float.
inline void AddCost(float& estimatedCost, int cost) {
    estimatedCost = static_cast<float>(static_cast<double>(estimatedCost) + static_cast<double>(cost));
}

}  // namespace tessarium
