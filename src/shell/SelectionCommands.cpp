/*
 * Turns a mouse drag into a crop rectangle with the mosaic's aspect. SelectionFromDrag works from
 * its arguments alone, and SaveSelection feeds it the session's picture and mosaic sizes and
 * stores the result, so a drag that gives no selection also clears the earlier crop.
 */
#include "shell/SelectionCommands.h"

#include <algorithm>
#include <cstdlib>

#include "platform/Numeric.h"

namespace tessarium {

CropSelection SelectionFromDrag(int startX, int startY, int endX, int endY, int pictureWidth, int pictureHeight,
                                int W, int H) {
    // Both W and H are used as divisors below, so zero must be turned away first.
    if (W <= 0 || H <= 0 || pictureWidth <= 0 || pictureHeight <= 0) return CropSelection{};
    startX = std::clamp(startX, 0, pictureWidth);
    endX = std::clamp(endX, 0, pictureWidth);
    startY = std::clamp(startY, 0, pictureHeight);
    endY = std::clamp(endY, 0, pictureHeight);
    const bool right = endX >= startX, down = endY >= startY;
    const double dx = std::abs(endX - startX), dy = std::abs(endY - startY);

    // The aspect rectangle of the longer movement, then shrunk into the room left from the start point.
    double width = std::max(dx, dy * W / H);
    double height = width * H / W;
    const double roomX = right ? pictureWidth - startX : startX;
    const double roomY = down ? pictureHeight - startY : startY;
    // With W = H, a drag from (450, 100) to (512, 300) in a picture 512 wide asks for 200 x 200.
    // Only 62 pixels remain to the right, so both sides shrink to 62.
    if (width > roomX) {
        height *= roomX / width;
        width = roomX;
    }
    if (height > roomY) {
        width *= roomY / height;
        height = roomY;
    }
    const int w = RoundHalfEven(width), h = RoundHalfEven(height);
    if (w < 1 || h < 1) return CropSelection{};

    CropSelection selection;
    // Going left or up, the size is subtracted so that the start point stays a corner and x1 stays
    // below x2.
    selection.x1 = right ? startX : startX - w;
    selection.y1 = down ? startY : startY - h;
    selection.x2 = selection.x1 + w;
    selection.y2 = selection.y1 + h;
    selection.W = W;
    selection.H = H;
    return selection;
}

void SaveSelection(Session& session, int startX, int startY, int endX, int endY) {
    const int W = RoundHalfEven(session.controls.studsAcross), H = RoundHalfEven(session.controls.studsDown);
    session.crop = SelectionFromDrag(startX, startY, endX, endY, session.engine.PictureWidth,
                                     session.engine.PictureHeight, W, H);
}

}  // namespace tessarium
