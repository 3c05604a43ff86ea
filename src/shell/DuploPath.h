#pragma once
#include "shell/Session.h"

namespace tessarium {

// The Duplo path of Create mosaic, run instead of the normal matching-to-chart steps when every stone of the
// table has even sides (a Duplo layout). The stones are halved (a stone 3 high keeps a marker height) and the
// mosaic is matched and fitted at half size, one cell per Duplo stud; fitting then ends with DoubleGrid. The
// threshold and colour-limit step fits at the coarse size only to count stones. Afterwards the used-colour
// bookkeeping, the button and gauge updates (also after a cancel), the coverage check (Lego library) and the
// colour chart. Duplo stones are bricks, so they are fitted by brick fitting whichever library is selected.
//
// Whatever happens on the way (cancel or error), the stones get their table sizes back and the size controls,
// W and H the full size again.
void RunDuploPath(Session& session);

// Double grid: the stones get their table sizes back, the coarse brick grid becomes a 2W' x 2H' grid with every
// piece's origin at (2x, 2y) and its spans doubled, W and H double, and the size controls get the new size with
// OpeningProject set for the moment of the write (the size handler does not react; the size panel and memory
// estimate are refreshed afterwards unless a project is being opened). When `draw` is set the result is drawn
// (Duplo stud texture for an all-Duplo table, twice the extra row height per brick on a wall).
void DoubleGrid(Session& session, bool draw);

}  // namespace tessarium
