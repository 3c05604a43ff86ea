#pragma once
#include <string>

#include "model/BrickGrid.h"
#include "model/ColourTable.h"
#include "model/PictureLibraryData.h"
#include "platform/Image.h"
#include "platform/Progress.h"

// The picture layout: the result drawn from brick pictures, one picture per placed brick, for the photo mosaic
// (the library's pictures) and for Lego tables whose entries name picture files.

namespace tessarium {

// The picture file a brick of a x b studs with its origin at stud (x, y) shows, as a name in `folder`, or empty
// when it has none:
//   - the picture the tile matching chose for the origin stud, when `studs` holds this mosaic's choices, that
//     picture stands for the brick's colour and its size in units is the brick's size either way round (a 1 x 1
//     brick shows its own stud's picture);
//   - otherwise the table's picture of the brick's colour and size, or of the turned size when the first file
//     does not exist in the folder.
std::string BrickPictureName(const ColourTable& table, const StudPictures* studs, const std::string& folder, int x,
                             int y, int colour, int a, int b);

// Whether a brick picture is turned a quarter clockwise before it is resized to a brick `across` studs wide and
// `down` studs high: exactly when the picture's long side would otherwise lie across the brick's short side (a
// picture wider than tall on a brick taller than wide, or taller than wide on a brick wider than tall). Square
// pictures and square bricks are never turned. The result picture and the builder both ask this, so one brick
// looks the same in both.
bool TurnPictureForBrick(int pictureWidth, int pictureHeight, int across, int down);

// Only the first rule above: the name of the chosen picture, or empty. Touches no file.
std::string ChosenPictureName(const StudPictures* studs, int x, int y, int colour, int a, int b);

// Draws the picture of every placed brick over `result` (W x multiplier by H x rowPixels pixels): cells are
// visited column by column; each picture file is read once for all its bricks; a picture is turned a quarter
// clockwise when TurnPictureForBrick says so; it is resized to the brick (nearest pixel) and drawn at
// the brick's origin. A brick without a picture file, or whose file cannot be read, keeps what `result` held
// there (the caller draws the plain bricks first, so no brick is left blank). Once `progress` reports Cancelled
// no further picture is drawn. Progress shows the bricks drawn and pumps every third one.
void DrawPictureLayout(Image& result, const BrickGrid& bricks, const ColourTable& table, const StudPictures* studs,
                       int multiplier, int rowPixels, Progress& progress = Progress::None());

}  // namespace tessarium
