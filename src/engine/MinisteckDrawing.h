#pragma once
#include "colourtable/ColourTable.h"
#include "engine/ResultRenderer.h"
#include "layout/BrickGrid.h"
#include "platform/Image.h"

namespace tessarium {

// Ministeck L-shapes in the brick grid: all three studs carry studhor -2; the corner stud holds the
// orientation (1..4) in studver, each arm stud the arm's direction seen from the corner.
inline constexpr int kLShapeSpan = -2;
inline constexpr int kLArmAbove = 5;
inline constexpr int kLArmBelow = 6;
inline constexpr int kLArmLeft = 7;
inline constexpr int kLArmRight = 8;

// The two arms of orientation 1..4 as offsets from the corner, with the code each arm stud carries:
//   1: right, above   2: right, below   3: below, left   4: above, left
struct LArm {
    int dx, dy, code;
};
struct LArms {
    LArm first, second;
};
// The arms of `orientation`; orientation must be 1..4.
LArms LShapeArms(int orientation);

// True for the corner stud of an L-shape.
inline bool IsLShapeCorner(const BrickCell& cell) {
    return cell.studhor < 0 && cell.studver >= 1 && cell.studver <= 4;
}

// One L-shaped piece: three s x s squares filled with the colour, the corner square with its top-left corner at
// (x - 1, y - 1) and the two arm squares beside it in the directions of the orientation, then the outline of the
// L with a 2-pixel pen: edges that face up or left in the colour's light edge colour, edges that face down or
// right in its dark edge colour. Lines end one pixel short of their end point (the canvas rule), and the pen's
// extra pixel falls right of and below its path, so the dark edges are drawn two pixels inside the square.
// An orientation outside 1..4 draws nothing.
void DrawLShape(Image& picture, int x, int y, int s, int orientation, const BrickColour& colour);

// Draws the Ministeck pieces of `grid` at `studPixels` pixels per stud, without clearing the picture first:
// every rectangular piece (both spans above 0) with the brick drawing of the context (2-pixel pens when
// context.Ministeck is set) and every L corner with DrawLShape at its stud; arm studs are not drawn on their own.
// colour >= 0 draws only the pieces of that colour (the builder's one layer per colour); -1 draws all.
// Colours the table does not hold are skipped. The context's Multiplier is replaced by studPixels and its
// vertical stretch is not applied (Ministeck pieces are always seen from the top).
void DrawMinisteckPieces(Image& picture, const BrickGrid& grid, int studPixels, const RenderContext& context,
                         int colour = -1);

}  // namespace tessarium
