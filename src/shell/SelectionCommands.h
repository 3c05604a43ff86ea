#pragma once
#include "model/Controls.h"
#include "shell/Session.h"

namespace tessarium {

// The user's crop selection on the left view, in pixels of the working picture (512 wide).

// The selection a drag from (startX, startY) to (endX, endY) leaves, held to the mosaic's aspect W : H as the
// view constrains it. Coordinates are pixel edges (0..pictureWidth, 0..pictureHeight); points outside the
// picture are taken at its edge. The rectangle starts at the drag's start point and grows in the drag's
// direction; its size is set by the longer of the two movements measured in the aspect (a flat drag still
// gives a rectangle of the full aspect) and shrunk, keeping the aspect, where it would leave the picture. The
// result holds x1 < x2 and y1 < y2 (x2 and y2 exclusive, as the crop reads them) and the W and H it was made
// for. A click without movement, or a drag that leaves no whole pixel, gives no selection (x2 = 0).
CropSelection SelectionFromDrag(int startX, int startY, int endX, int endY, int pictureWidth, int pictureHeight,
                                int W, int H);

// SaveSelection: the selection of a drag on the left view becomes the crop selection, stored with the current
// mosaic size W = round(studsAcross), H = round(studsDown). The matching passes crop to it until the mosaic's aspect
// changes (then the automatic crop replaces it).
void SaveSelection(Session& session, int startX, int startY, int endX, int endY);

}  // namespace tessarium
