/*
 * Draws rectangular and L-shaped pieces, either from a finished grid or one at a time as a fitting
 * reports them. Both routes scale stud positions to pixels, then send rectangles to DrawBrick and
 * L-shapes to DrawLShape. MinisteckResultCanvas holds references to its picture and context, so
 * both must outlive it, and Clear must size the picture before pieces are laid.
 */
#include "render/MinisteckDrawing.h"

#include <algorithm>
#include <array>

#include "platform/Canvas.h"

namespace tessarium {

void DrawLShape(Image& picture, int x, int y, int s, int orientation, const BrickColour& colour) {
    if (orientation < 1 || orientation > 4 || s < 1) return;
    const LArms arms = LShapeArms(orientation);
    // The three squares in stud offsets from the corner.
    const std::array<std::pair<int, int>, 3> squares{
        std::pair{0, 0}, std::pair{arms.first.dx, arms.first.dy}, std::pair{arms.second.dx, arms.second.dy}};
    // Tells whether a stud offset belongs to the piece. The outline loops use it to leave out the
    // sides where two squares of the L touch, so the piece shows no inner seams.
    auto inL = [&](int cx, int cy) {
        for (const auto& [sx, sy] : squares)
            if (sx == cx && sy == cy) return true;
        return false;
    };
    const Argb fill = MakeArgb(colour.red, colour.green, colour.blue);
    for (const auto& [cx, cy] : squares) {
        // The square starts one pixel up and left of the stud. With x = 16 and s = 16 the corner
        // square fills columns 15 to 30.
        const int x0 = x - 1 + cx * s, y0 = y - 1 + cy * s;
        FillRect(picture, x0, y0, x0 + s, y0 + s, fill);
    }

    constexpr int kPen = 2;
    // Outline: a square's side is an edge of the L where its neighbour on that side is not part of the L.
    // Light edges first (top and left), then the dark ones, so the dark edge wins where they meet, as on a
    // brick.
    for (const auto& [cx, cy] : squares) {
        const int x0 = x - 1 + cx * s, y0 = y - 1 + cy * s;
        if (!inL(cx, cy - 1)) DrawLine(picture, x0, y0, x0 + s - 1, y0, colour.shadeLight, kPen);
        if (!inL(cx - 1, cy)) DrawLine(picture, x0, y0, x0, y0 + s - 1, colour.shadeLight, kPen);
    }
    for (const auto& [cx, cy] : squares) {
        const int x0 = x - 1 + cx * s, y0 = y - 1 + cy * s;
        if (!inL(cx, cy + 1)) DrawLine(picture, x0, y0 + s - kPen, x0 + s - 1, y0 + s - kPen, colour.shadeDark, kPen);
        // The pen widens to the right, so starting kPen pixels before the square's end keeps the
        // edge inside it: for columns 15 to 30 it covers 29 and 30.
        if (!inL(cx + 1, cy)) DrawLine(picture, x0 + s - kPen, y0, x0 + s - kPen, y0 + s - 1, colour.shadeDark, kPen);
    }
}

void DrawMinisteckPieces(Image& picture, const BrickGrid& grid, int studPixels, const RenderContext& context,
                         int colour) {
    if (context.Iterating || context.picturesForLayout || context.table == nullptr || studPixels < 1) return;
    // A copy, so the builder's scale reaches DrawBrick while the caller's context keeps its own.
    RenderContext flat = context;
    flat.Multiplier = studPixels;
    flat.CellRatio = 1.0f;
    const ColourTable& table = *context.table;
    for (int j = 0; j < grid.H; ++j) {
        for (int i = 0; i < grid.W; ++i) {
            const BrickCell& cell = grid.At(i, j);
            if (colour >= 0 && cell.color != colour) continue;
            // Guards the table lookup for L-shapes below; with colour = -1 the filter above lets
            // negative cell colours through.
            if (cell.color < 0 || cell.color >= table.ColourCount()) continue;
            // Only cells with both spans positive start a rectangle. With 16 pixels per stud, a 2
            // x 1 piece at column 3 starts at x = 48 and is 32 wide and 16 high.
            if (cell.studhor > 0 && cell.studver > 0) {
                DrawBrick(picture, i * studPixels, j * studPixels, cell.studhor * studPixels,
                          cell.studver * studPixels, cell.color, flat);
            } else if (IsLShapeCorner(cell)) {
                // In an L corner cell studver holds the orientation, not a span.
                DrawLShape(picture, i * studPixels, j * studPixels, studPixels, cell.studver,
                           table.colours[static_cast<size_t>(cell.color)]);
            }
        }
    }
}

void MinisteckResultCanvas::Clear(int W, int H) {
    // A negative Multiplier counts as 0, so the picture's size cannot become negative.
    const int m = std::max(context_.Multiplier, 0);
    result_.Resize(W * m, H * m, MakeArgb(255, 255, 255));
}

void MinisteckResultCanvas::Piece(int x, int y, int across, int down, int colour) {
    const int m = context_.Multiplier;
    DrawBrick(result_, x * m, y * m, across * m, down * m, colour, context_);
}

void MinisteckResultCanvas::LShape(int x, int y, int orientation, int colour) {
    // Tested here because DrawLShape receives no context and could not check it itself.
    if (context_.Iterating || context_.picturesForLayout) return;
    const int m = context_.Multiplier;
    // The context's table must be set and colour must be a valid index into it, since both are
    // used directly.
    DrawLShape(result_, x * m, y * m, m, orientation, context_.table->colours[static_cast<size_t>(colour)]);
}

}  // namespace tessarium
