#pragma once
#include "model/ColourTable.h"
#include "model/MosaicGrid.h"
#include "model/PictureLibraryData.h"
#include "platform/Image.h"
#include "platform/Progress.h"

// Tile matching of the photo mosaic: every stud of the prepared W x H picture gets the library picture whose
// 3 x 3 colour layout is closest to the stud's 16 x 16 tile.
//
// The tile picture is the prepared picture enlarged 16 times with the draft resampler, which enlarges by taking
// the nearest pixel: each 16 x 16 tile is the stud's pixel repeated, so all nine block means of a tile are that
// pixel's channels. The score of a picture against a stud is the sum over the nine blocks of the absolute
// differences of red, green and blue. The scores of all P pictures, in library order, are ranked with the shared
// rank sort; the walk takes the first ranked candidate whose table colour is checked, however far down the
// ranking it lies (a group may hold many pictures, and every one of them may rank above the first checked
// colour), so only checked colours appear. Only when no picture stands for a checked colour does the N-th ranked
// candidate win (N = the table's colour count), or the last one of a library of fewer than N pictures.
//
// Every stud's pixel becomes the chosen picture's group colour (its colour index the table colour of that
// picture, LibraryColourIndices), and the chosen picture index is recorded in `studs`.

namespace tessarium {

// The fast search. Pictures are visited in order of the distance of their 27-mean sum from nine times the
// stud's channel sum, which bounds their score from below, and the visit stops when no farther picture can beat
// or tie the best score; each candidate's per-channel bound is checked before its exact score, and the previous
// stud's choice is scored first, so the search starts from a low best score. Tied best scores
// are decided by following their positions through the rank sort's gap passes, so the first ranked candidate is
// exactly the sort's. When that candidate's colour is not checked, the stud is ranked in full. Columns are split
// over the cores; progress and the message loop run on the calling thread after every band of columns. Tile
// matching is not cancelled: it runs to its end. An empty library leaves the grid and `studs` untouched.
void MatchTiles(const Image& prepared, const PictureLibrary& library, const ColourTable& table, MosaicGrid& grid,
                StudPictures& studs, Progress& progress = Progress::None());

// The literal procedure for every stud: all P scores, the rank sort, the walk. For tests and the benchmark.
void MatchTilesBruteForce(const Image& prepared, const PictureLibrary& library, const ColourTable& table,
                          MosaicGrid& grid, StudPictures& studs, Progress& progress = Progress::None());

// The block means of stud (x, y)'s tile measured on the 16-times draft enlargement of `prepared`, as the
// literal procedure takes them (for tests: they equal the stud's pixel in every block).
BlockMeans LiteralTileMeans(const Image& prepared, int x, int y);

}  // namespace tessarium
