#pragma once
#include <atomic>
#include <functional>
#include <string>

#include "model/ColourTable.h"
#include "model/Controls.h"
#include "model/EngineState.h"
#include "model/BrickGrid.h"
#include "platform/Image.h"
#include "platform/Progress.h"

namespace tessarium {

// Everything the brick and stud drawing reads, gathered from the engine state, the option controls and the
// colour table so that the drawing routines are plain functions over plain data.
struct RenderContext {
    const ColourTable* table = nullptr;   // colours with their edge colours (shadeDark, shadeLight)
    int Multiplier = 20;                  // result pixels per stud (M)
    float CellRatio = 1.0f;               // stud cell height / width
    bool Iterating = false;               // colour-limit loop without intermediate results: no drawing
    bool picturesForLayout = false;       // "Use pictures for layout": the picture layout draws instead
    bool Ministeck = false;               // Ministeck library: 2-pixel pens
    bool AllDuploParts = false;           // all stones are Duplo parts: hollow studs, doubled extra height
    bool wall = false;                    // bricked like a wall: no stud overlay
    bool studs3D = true;                  // multiply the stud picture into the result
};

RenderContext MakeRenderContext(const ColourTable& table, const EngineState& state, const MainControls& controls);

// Extra result pixels per stud row: E = round(M * (CellRatio - 1)), 0 in top view, round(0.2 M) on a wall.
int ExtraRowHeight(int multiplier, float cellRatio);

// The result picture of a W x H grid: W*M pixels across and H*(M + E) down.
struct PictureSize {
    int width = 0;
    int height = 0;
    bool operator==(const PictureSize&) const = default;
};
PictureSize ResultPictureSize(int W, int H, int multiplier, float cellRatio);

// One bevelled brick: a filled rectangle in the colour's RGB with a light edge on the left and top and a dark
// edge on the right and bottom. x, y, w, h are unscaled pixels (stud position times M); the routine stretches
// rows by the extra row height itself. Does nothing while Iterating or when pictures draw the layout, and for a
// colour index outside the table.
void DrawBrick(Image& image, int x, int y, int w, int h, int colour, const RenderContext& context);

// Sizes `result` to W*M x H*(M + E), clears it to opaque white and draws one brick per origin cell of the grid
// (rows outer, columns inner). This is the plain brick drawing that fitting and the result drawing share.
void DrawBrickLayout(Image& result, const BrickGrid& grid, const RenderContext& context);

// The checkerboard background of the stud picture, the size of `result`: RGB(250, 250, 250) with squares of
// side round(M/2 + 1) in RGB(230, 230, 230) where exactly one of the square's column and row is odd.
Image CheckerBoard(int width, int height, int multiplier, int studsAcross, int studsDown);

// The stud overlay: in top view with "Show brick in 3D" (studs3D) the stud picture (the checkerboard, with the
// stud texture over every stud a brick covers) is multiplied into `result`; a wall shows no studs. Once `stop`
// turns true, bands not yet done are left without studs.
void DrawStudOverlay(Image& result, const BrickGrid& grid, const RenderContext& context,
                     const std::atomic<bool>* stop = nullptr);

// The whole result drawing: the brick layout, then the stud overlay, in row bands on every core with the same
// pixels as the two drawn one after the other.
//
// The drawing runs on a worker thread while this thread lets `progress` pump the message loop, so a window
// stays responsive through the largest results. Once `progress` reports Cancelled the studs stop at the next
// band: the result then holds the whole brick layout, without (all of) its studs.
// `rowsFinal(n)`, when given, is told (from the drawing's threads, one call at a time, n growing) whenever rows
// 0 .. n - 1 are drawn for good, so a writer can encode them while the rest is still drawn.
void DrawResult(Image& result, const BrickGrid& grid, const RenderContext& context,
                Progress& progress = Progress::None(), const std::function<void(int)>& rowsFinal = {});

// Zoom (percent) that fits a picture into a view: round(100 * min(viewH / imageH, viewW / imageW)); 100 for an
// empty picture or view.
int FitZoom(int viewWidth, int viewHeight, int imageWidth, int imageHeight);

// The zoom bar of the result view after a drawing: maximum 200, position the fit zoom.
inline constexpr int kZoomBarMaximum = 200;

}  // namespace tessarium
