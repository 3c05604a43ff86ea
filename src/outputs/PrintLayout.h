#pragma once
#include <string>
#include <vector>

#include "platform/Image.h"

namespace tessarium {

// Printing the result picture, optionally enlarged over n x n sheets that are glued together afterwards. This
// is the geometry of the print options dialog and of the printed sheets, free of any printer: the window
// program shows the dialog and sends the tiles to the printer; tests check the numbers and pictures here.

// ---- The print options dialog ---------------------------------------------------------------------------------

inline constexpr int kPrintPreviewBox = 260;      // long side of the preview area, pixels
inline constexpr int kPrintPreviewShortSide = 184;  // round(260 / sqrt 2): the sheet's short side
inline constexpr int kPageOutlineSize = 274;      // the square behind the preview that shows the sheet
inline constexpr int kMaxSheetsPerSide = 16;

struct PreviewArea {
    int left = 0, top = 0, width = 0, height = 0;
};
// Landscape: 260 wide and 184 high at (12, 50); portrait: 184 wide and 260 high at (50, 12).
PreviewArea PrintPreviewArea(bool landscape);

// Preview scale at which the picture's width fills the preview: 260 / picture width. Throws PlatformError for
// an empty picture.
double PrintBaseScale(int pictureWidth);

// The scale bar: maximum round(base x 100), minimum round(base x 10), starting at its maximum. Both ends are
// kept at 1 or more, so a very wide picture (base scale below 0.005) still gets a usable bar instead of a
// zero scale that would print nothing.
struct ScaleBarRange {
    int minimum = 1, maximum = 1, position = 1;
};
ScaleBarRange PrintScaleBar(double baseScale);

// The percentage label beside the scale bar: min(position / base scale, 100) as "%2.0f" and "%".
std::string PrintScaleText(int position, double baseScale);

// The user's scale s of the printed picture: 1 with "Page fill", else min(position / 100 / base scale, 1).
double PrintUserScale(bool pageFill, int position, double baseScale);

// The sheet outline over the preview: a black frame, portrait from (42, 5) to (width - 42, height - 5),
// landscape from (5, 42) to (width - 5, height - 42), and for n sheets per side short tick marks where the
// sheet boundaries d = 1 .. n - 1 meet the frame. Lines run from (x1, y1) to (x2, y2).
struct OutlineLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
OutlineLine SheetOutlineFrame(bool landscape, int width = kPageOutlineSize, int height = kPageOutlineSize);
std::vector<OutlineLine> SheetOutlineTicks(bool landscape, int sheetsPerSide, int width = kPageOutlineSize,
                                           int height = kPageOutlineSize);

// ---- The printed sheets ---------------------------------------------------------------------------------------

struct PrintRequest {
    int pictureWidth = 0, pictureHeight = 0;   // SW, SH: the result picture in pixels
    int pageWidth = 0, pageHeight = 0;         // PW, PH: the printable page in device pixels, in the orientation
                                               // chosen (landscape or portrait)
    bool centre = false;                       // "Center the picture"
    double userScale = 1;                      // s, from PrintUserScale
    int sheetsPerSide = 1;                     // n, 1..16
};

// One sheet: the rectangle of the page image it shows, from (x1, y1) to (x2, y2) with the right and bottom
// edges excluded, and the size in device pixels the tile is stretched to at the sheet's top-left corner.
struct PrintTile {
    int column = 1, row = 1;                   // a and b, from 1
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int deviceWidth = 0, deviceHeight = 0;
    bool newSheetAfter = true;                 // false only for the last tile
};

struct PrintPlan {
    double f = 1;                              // device pixels per picture pixel when it fills one sheet
    int pageImageWidth = 0, pageImageHeight = 0;  // round(PW / f) x round(PH / f)
    int x0 = 0, y0 = 0;                        // where the picture sits in the page image
    int drawWidth = 0, drawHeight = 0;         // the picture's size there: round(SW x s) x round(SH x s)
    int tileWidth = 0, tileHeight = 0;         // page image size / n, rounded
    double q = 1;                              // device pixels per page-image pixel: n x f
    std::vector<PrintTile> tiles;              // in print order: columns outer, rows inner
};

// Throws PlatformError for an empty picture or page, a scale outside (0, 1] or n outside 1..16.
PrintPlan PlanPrint(const PrintRequest& request);

// The page image: white, with the picture resized (nearest neighbour) to drawWidth x drawHeight at (x0, y0).
Image ComposePageImage(const Image& picture, const PrintPlan& plan);

// The tile bitmap of one sheet: the tile's rectangle of the page image, at tileWidth x tileHeight (a
// rectangle one pixel larger or smaller than the tile is stretched to it, nearest neighbour).
Image CutTile(const Image& pageImage, const PrintPlan& plan, const PrintTile& tile);

}  // namespace tessarium
