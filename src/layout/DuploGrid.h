#pragma once
#include "model/BrickGrid.h"
#include "model/ColourTable.h"
#include "model/EngineState.h"
#include "model/MosaicGrid.h"

namespace tessarium {

// Duplo tables list their stones in Lego stud units (a Duplo 2 x 2 brick is 4 x 4), so the Duplo path matches
// and fits at half size and doubles the brick layout back afterwards.

// A stone 3 high cannot be halved: while the path runs its height holds this marker (halved to 500000, which
// no picture can fit), and doubling gives it back its height 3.
inline constexpr int kDuploHeightMarker = 1000000;

// Every stone kind: a height of 3 becomes the marker; then width and height are halved (integer division).
void HalveDuploStones(ColourTable& table);
// Every stone kind: width and height doubled; a height that becomes the marker is 3 again.
void DoubleDuploStones(ColourTable& table);

// The coarse size of the path: W' = round(W / 2) (halves to even) and H' = round(PH / PW x W' / cellRatio);
// an odd H' is made even by adding 1 (oddFixed then tells the caller to uncheck the automatic vertical size).
struct DuploHalfSize {
    int W = 0, H = 0;
    bool oddFixed = false;
};
DuploHalfSize HalveDuploSize(int W, int pictureWidth, int pictureHeight, float cellRatio);

// Double grid: a 2W' x 2H' grid, all 0, where cell (2x, 2y) takes the colour of coarse cell (x, y) and its spans
// doubled. (Spans of 0 stay 0, so only origins become origins.)
BrickGrid DoubleBrickGrid(const BrickGrid& coarse);

// The Duplo leftover step. Duplo has no 1 x 1 brick, so the studs the fitting leaves free (a stud whose
// neighbours all have other colours, a gap the scan's grid does not fit, a colour without small pieces) cannot
// be re-matched one by one as Lego leftovers are. Instead every free stud (rows from the top, columns from the
// left) gets the smallest piece that fits on free studs with the stud as its top-left corner, lying either way
// round (on a wall: along its row, one row high, as fitting lays stones there), in the colour nearest to the
// mean of the source over the piece and the studs around it, among the colours that offer that piece and have
// one left (RankSort decides ties, as in the Lego leftover step). Off a wall, a stud no piece fits is then
// reached by shifting pieces of two studs: a chain of them between it and another free stud is laid again one
// stud along, each piece in the colour nearest to its new place. What stays free is reported; works on the
// coarse grid with the halved stones.
struct DuploLeftovers {
    int pieces = 0;       // pieces laid or laid again
    int emptyStuds = 0;   // studs that no piece covers afterwards
};
DuploLeftovers RematchDuploLeftovers(const MosaicGrid& source, const ColourTable& table, bool wall, BrickGrid& grid,
                                     UsageMatrix& usage, float& estimatedCost);

}  // namespace tessarium
