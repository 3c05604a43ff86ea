#pragma once
#include "model/EngineState.h"
#include "model/MosaicGrid.h"

namespace tessarium {

// Studs per colour of the matched picture (N entries). A stud belongs to the colour whose index the
// matching pass stored for it, so colours with the same RGB are counted apart. Cells with index -1 (left
// unmatched by a cancelled pass) and indices outside 0..N-1 count for no colour.
StudCensus TakeStudCensus(const MosaicGrid& grid, int colourCount);

}  // namespace tessarium
