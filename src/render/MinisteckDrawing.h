#pragma once
#include "layout/MinisteckFitting.h"
#include "model/BrickGrid.h"
#include "model/ColourTable.h"
#include "platform/Image.h"
#include "render/ResultRenderer.h"

namespace tessarium {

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

// Draws the pieces of a Ministeck fitting into the result picture as they are laid, at the context's
// Multiplier pixels per stud. L-shapes are left out while intermediate results are shown and in picture layouts,
// which draw their own.
class MinisteckResultCanvas : public PieceCanvas {
public:
    MinisteckResultCanvas(Image& result, const RenderContext& context) : result_(result), context_(context) {}
    void Clear(int W, int H) override;
    void Piece(int x, int y, int across, int down, int colour) override;
    void LShape(int x, int y, int orientation, int colour) override;

private:
    Image& result_;
    const RenderContext& context_;
};

}  // namespace tessarium
