/*
 * Checks how a mouse drag becomes a crop rectangle with the aspect of the mosaic.
 * SelectionFromDrag gets the start point, the end point, the picture size and the mosaic size in
 * studs; Rect flattens its result so that one comparison covers corners and size together. The
 * first test walks a table of drags that yield a rectangle, the second holds drags and sizes that
 * yield none, expected as six zeros.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/SelectionCommands.h"

namespace tessarium {
namespace {

// The order must match the expected lists: left, top, right, bottom, then the mosaic size.
std::vector<int> Rect(const CropSelection& s) { return {s.x1, s.y1, s.x2, s.y2, s.W, s.H}; }

TEST(SelectionFromDrag, HoldsTheMosaicAspectInsideThePicture) {
    struct Case {
        const char* what;
        int startX, startY, endX, endY, W, H;
        std::vector<int> selection;
    } cases[] = {
        {"wider than high: the width decides", 100, 50, 300, 100, 48, 48, {100, 50, 300, 250, 48, 48}},
        {"dragged up and left from the same corner", 300, 250, 100, 200, 48, 48, {100, 50, 300, 250, 48, 48}},
        {"higher than wide: the height decides", 0, 0, 10, 100, 64, 32, {0, 0, 200, 100, 64, 32}},
        {"a flat drag still gives the full aspect", 0, 0, 100, 0, 100, 62, {0, 0, 100, 62, 100, 62}},
        {"fractional heights round half to even", 0, 0, 51, 0, 100, 62, {0, 0, 51, 32, 100, 62}},      // 31.62
        {"62.5 rounds to 62", 300, 0, 400, 0, 48, 30, {300, 0, 400, 62, 48, 30}},
        {"shrunk to the room on the right", 450, 300, 511, 383, 48, 48, {450, 300, 512, 362, 48, 48}},
        {"shrunk to the room below", 0, 300, 400, 380, 48, 48, {0, 300, 84, 384, 48, 48}},
        {"shrunk to the room on the left, upwards", 40, 200, 0, 0, 1, 2, {0, 120, 40, 200, 1, 2}},
        {"points outside the picture are taken at its edge", -20, -20, 100, 100, 48, 48, {0, 0, 100, 100, 48, 48}},
        {"the whole picture", 0, 0, 600, 600, 64, 48, {0, 0, 512, 384, 64, 48}},
    };
    // The picture is 512 x 384 in this loop. For 450,300 to 511,383 the room on the right is 512 -
    // 450 = 62, less than the 84 below, so a square of 62 ends at 512,362.
    for (const Case& c : cases)
        EXPECT_EQ(Rect(SelectionFromDrag(c.startX, c.startY, c.endX, c.endY, 512, 384, c.W, c.H)), c.selection)
            << c.what;
}

TEST(SelectionFromDrag, NoSelectionWithoutAWholePixel) {
    const std::vector<int> none{0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Rect(SelectionFromDrag(200, 100, 200, 100, 512, 384, 48, 48)), none);   // a click
    EXPECT_EQ(Rect(SelectionFromDrag(512, 100, 600, 200, 512, 384, 48, 48)), none);   // no room to the right
    EXPECT_EQ(Rect(SelectionFromDrag(100, 384, 150, 500, 512, 384, 48, 48)), none);   // no room below
    // 16 x 1296 studs: 10 pixels across would need 810 down; 4 pixels of room leave 0.05 across.
    EXPECT_EQ(Rect(SelectionFromDrag(0, 380, 10, 384, 512, 384, 16, 1296)), none);
    EXPECT_EQ(Rect(SelectionFromDrag(0, 0, 100, 100, 0, 0, 48, 48)), none);            // no picture
    EXPECT_EQ(Rect(SelectionFromDrag(0, 0, 100, 100, 512, 384, 0, 48)), none);         // no mosaic size
}

}  // namespace
}  // namespace tessarium
