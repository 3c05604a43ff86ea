#pragma once
#include "shell/MosaicRun.h"

namespace tessarium {

// The Duplo path of Create mosaic, run instead of the Lego path when every stone of the table has even sides
// (a Duplo layout). The coarse steps work on a table of their own with the run's stones halved (a stone 3 high
// keeps a marker height) and see the size controls at half size: the mosaic is matched and fitted at half
// size, one cell per Duplo stud. The threshold and colour-limit step fits at the coarse size only to count
// stones. When the coarse steps end, however they end, the size controls and W x H show the run's size again;
// then the coarse grid is doubled (every piece's origin at (2x, 2y), its spans doubled), W, H and the size
// controls take the doubled size (written with OpeningProject set for the moment of the write, so the size
// handler does not react; the size panel and memory estimate are refreshed afterwards unless a project is
// being opened) and the result is drawn at the table's stone sizes, unless fitting was cancelled. The run then
// finishes like the Lego path (FinishFitting), with the bookkeeping also after a cancel but the saving only
// after a completed fitting. Duplo stones are bricks, so they are fitted by brick fitting whichever library
// is selected.
void RunDuploPath(MosaicRun& run);

}  // namespace tessarium
