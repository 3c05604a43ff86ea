#pragma once
#include "model/ColourTable.h"
#include "model/MosaicGrid.h"
#include "platform/Image.h"
#include "platform/Resample.h"

namespace tessarium {

// The matching passes written the plain way, step for step: every colour of the table is scored with the
// shared rank sort over its differences, and all N scores are rank-sorted for every stud. Slow; kept as
// the yardstick that the fast passes in ColourMatching.h are tested and benchmarked against. No progress,
// pumping or cancelling.

int ScoreColourLiteral(int dR, int dG, int dB, int h);
int ScoreBlockLiteral(int sR, int sG, int sB);

void MatchPassMLiteral(const Image& prepared, const ColourTable& table, bool includeHue, MosaicGrid& grid);
void MatchPassBlocksLiteral(const Image& prepared, int a, ResampleFilter filter, const ColourTable& table,
                            MosaicGrid& grid);

}  // namespace tessarium
