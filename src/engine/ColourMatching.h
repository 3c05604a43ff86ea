#pragma once
#include <vector>

#include "model/ColourTable.h"
#include "model/MosaicGrid.h"
#include "platform/Image.h"
#include "platform/Progress.h"
#include "platform/Resample.h"

namespace tessarium {

// Score of a colour that is not checked in the colour list; larger than any real score.
constexpr int kInactiveScore = 100000;

// HSL hue of a colour scaled to 0..255: round(255 * hue) with halves to even, hue in [0, 1) (0 for greys).
// The value is computed from the exact fraction, so halves are recognised exactly.
int HueByte(int red, int green, int blue);

// Hue distance between a picture colour and a palette colour: 0..127, the shorter way round the hue circle.
int HueDistance(Argb picture, Argb palette);

// Score of one palette colour against one pixel in pass M (smaller is better). The four differences are
// ranked with a stable ascending sort (what the shared rank sort does with four entries); the k-th weight of
// (4, 3, 2, 1) multiplies the sorted entry at the position that was the original slot of the k-th smallest
// difference. Example: (10, 0, 5, 0) gives 40.
int ScoreColour(int dR, int dG, int dB, int h);

// The same crossing with three sums and the weights (3, 2, 1), for passes H and X.
int ScoreBlock(int sR, int sG, int sB);

// The index (0-based) of the entry that the shared rank sort puts first when it sorts `scores` (keys
// 1..n): the smallest score; among equal smallest scores the one the gap chains of the sort bring to the
// front, which is not always the earliest when there are more than four entries. Gives the same result as
// running RankSort, without sorting: a unique minimum wins outright, and for tied minima only their
// positions are followed through the passes of the sort. 0 for an empty list.
int RankSortWinner(const int* scores, int n);
inline int RankSortWinner(const std::vector<int>& scores) {
    return RankSortWinner(scores.data(), static_cast<int>(scores.size()));
}
// The same for a list of n entries whose minimum occurs exactly at the given 1-based positions (ascending).
// Returns the winner's 1-based position (its key).
int RankSortWinnerAmongTies(const int* positions, int count, int n);

// Pass M: one pixel of the prepared W x H picture per stud. The grid is first filled with the prepared
// picture (every colour index -1), then row by row every stud gets its winning colour's RGB and index.
// Progress starts with maximum H - 1. Rows run top to bottom; at the start of each row the row is skipped when
// the progress says cancelled; after each row the value y is set and the message loop pumped, also for
// skipped rows.
// A cancelled pass therefore leaves the later rows as they came from the prepared picture, with index -1.
// The result equals the literal procedure (score every colour, rank-sort all N scores for every stud); it
// is computed once per distinct pixel colour, skipping colours that provably cannot win or tie, with the
// distinct colours of a band of rows split over the cores.
void MatchPassM(const Image& prepared, const ColourTable& table, bool includeHue, MosaicGrid& grid,
                Progress& progress = Progress::None());

// Passes H (a = 3, r = 1) and X (a = 5, r = 2): the prepared picture is a*W x a*H; each stud is scored on
// the sums of channel differences over its own a x a block (the window of radius r around the block's
// centre is exactly that block). The grid starts as the prepared picture resampled to W x H with `filter`
// (index -1). Progress starts with maximum H - 1. Columns are the outer loop; after each column the value
// (columns done) is set, the message loop pumped, and the pass stops when the progress says cancelled. No hue
// term.
void MatchPassBlocks(const Image& prepared, int a, int r, ResampleFilter filter, const ColourTable& table,
                     MosaicGrid& grid, Progress& progress = Progress::None());

}  // namespace tessarium
