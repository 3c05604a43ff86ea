/*
 * Tallies the grid's cells by colour index in one pass; a colourCount of zero or less gives an
 * empty census.
 */
#include "engine/StudCensus.h"

namespace tessarium {

StudCensus TakeStudCensus(const MosaicGrid& grid, int colourCount) {
    StudCensus census(static_cast<size_t>(colourCount > 0 ? colourCount : 0), 0);
    for (int index : grid.colour) {
        if (index >= 0 && index < colourCount) ++census[static_cast<size_t>(index)];
    }
    return census;
}

}  // namespace tessarium
