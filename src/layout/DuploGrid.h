#pragma once
#include "model/ColourTable.h"
#include "model/BrickGrid.h"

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

}  // namespace tessarium
