#pragma once
#include "model/ColourTable.h"
#include "model/EngineState.h"
#include "model/BrickGrid.h"

namespace tessarium {

// Opening a project: the stored grid becomes the brick layout. The colour list checks (BrickColour::inUse) are
// cleared and then set for the colour of every cell whose studhor and studver are both non-zero. usage (S x N)
// and the estimate are recounted from the pieces: a brick (both spans above 0) counts as the stone kind
// stoneBySize[shorter side][longer side]; a Ministeck L-shape counts once, at its corner, as the L-shape kind.
// Cells naming a colour the table does not have, or a size the table has no stone for, are kept in the grid
// but neither checked nor counted. Drawing the restored bricks is left to the caller.
// `wall`: the layout was fitted as a wall (with the run's table, whose 1 x 2 stones are turned to 2 x 1); a
// piece is then one stud high and counts as the stone whose height is its length along the row.
void RestoreBrickLayout(const BrickGrid& stored, ColourTable& table, BrickGrid& grid, UsageMatrix& usage,
                        float& estimatedCost, bool wall = false);

// True when the pieces cover all W x H studs: the sum of studhor x studver over the cells with both spans
// above 0 reaches W x H. When false the caller warns ("Not every stud of the mosaic is covered"); the export menu is
// enabled either way.
bool CheckCoverage(const BrickGrid& grid, int W, int H);

// The builder's per-stud record: every stud of a brick gets the origin cell's colour and spans and the origin's
// position; an L-shape's corner and its two arms get the corner's colour, studhor and studver, and the corner as
// origin. Pieces reaching past the grid are clipped.
void BuildBricks(const BrickGrid& grid, BuilderGrid& builder);

// Wall mode turns every 1 x 2 stone kind into 2 x 1 before fitting, so that it serves as a one-stud piece seen
// from its end. A turn back could not tell a turned kind from a genuine 2 x 1 one, so a run turns its own copy
// of the table and never turns it back.
void PreRotateWallStones(ColourTable& table);

}  // namespace tessarium
