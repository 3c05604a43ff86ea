#pragma once
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "model/BrickGrid.h"

namespace tessarium {

// The blueprint: a PDF that shows the brick layout as numbered rectangles cut into pages of a chosen number of
// studs, page column by page column, followed by a key of the table's colours. All positions are PDF points
// (1/72 inch) measured from the top-left corner of the page.

// Paper in PDF points: A4 for metric units, US Letter for inches.
struct PaperSize {
    double width = 0;
    double height = 0;
};
inline constexpr PaperSize kPaperA4{595, 842};
inline constexpr PaperSize kPaperLetter{612, 792};
PaperSize BlueprintPaper(bool metric);

inline constexpr int kBlueprintMargin = 50;            // left and top margin of the grid
inline constexpr int kBlueprintMinMargin = 30;         // right and bottom: at least 10 mm (28.35 points) of paper
inline constexpr int kBlueprintMinPageStuds = 16;      // range of the studs-per-page controls
inline constexpr int kBlueprintMaxPageStuds = 256;
inline constexpr int kBlueprintDefaultPageStuds = 32;
inline constexpr int kBlueprintFontSize = 8;           // base text size in points (DejaVu Sans)

// Pages across (PA) and down (PD): the smallest n >= 1 with W / PH <= n, and likewise for H / PV.
struct BlueprintPageCount {
    int across = 1;
    int down = 1;
    int Total() const { return across * down; }
};
// Throws PlatformError when a page would hold no stud column or row (studsAcross or studsDown below 1).
BlueprintPageCount CountBlueprintPages(int W, int H, int studsAcross, int studsDown);

// Side of one stud in points: the largest whole number of points with which PH studs fit between the left
// margin and a right margin of at least 10 mm, and PV studs between the top margin and a bottom margin of at
// least 10 mm (printers cannot print to the paper's edge); at least 1.
int BlueprintStudSize(PaperSize paper, int studsAcross, int studsDown);

// The number that names a colour on the pieces, in the key and in the parts list: its place in the colour
// table, counted from 1.
inline int BlueprintColourNumber(int colourIndex) { return colourIndex + 1; }

// Font size of the pieces' labels: the base size, or smaller so that the largest colour number fits in one
// stud (in half points, at least 2).
double BlueprintLabelFontSize(int studSize, int colourCount);
// Font size of the stud numbers beside the grid: the base size, or 0.6 of a stud, at least 5 points.
double BlueprintNumberFontSize(int studSize, int largestNumber);

// A piece this light (both its lightest and darkest channel sum above 400) is outlined in grey instead of
// white, so that a white piece's edges show on white paper.
bool BlueprintOutlineGrey(int red, int green, int blue);

// One grid page: its label numbers (a = page column, b = page row, both from 1) and the first stud column and
// row it shows. BlueprintPageOrder lists the pages as the document holds them: a outer, b inner.
struct BlueprintPage {
    int a = 1, b = 1;
    int firstColumn = 0, firstRow = 0;
};
std::vector<BlueprintPage> BlueprintPageOrder(const BlueprintPageCount& count, int studsAcross, int studsDown);

// The blueprint file: results folder + "/" + the source picture's file name with its extension replaced by
// ".pdf".
std::string BlueprintFileName(const std::string& resultsFolder, const std::string& sourcePicture);

// True when `path` exists but cannot take a new blueprint: it cannot be opened for reading and writing (a
// folder, a file without write permission, a pipe), or another program holds an exclusive lock on it.
bool BlueprintFileHeld(const std::string& path);

// Lightness rule of the labels: black text on a colour whose HSL lightness is above 0.5, white otherwise.
bool BlueprintLabelBlack(int red, int green, int blue);

// The brush of a piece: each channel capped at 250, so a white piece still shows on white paper.
inline int BlueprintCap(int channel) { return channel > 250 ? 250 : channel; }

struct BlueprintInputs {
    const ColourTable& table;    // colour RGB, name and number, in table order
    const BrickGrid& bricks;     // the layout, W x H
    int studsAcross = kBlueprintDefaultPageStuds;   // PH
    int studsDown = kBlueprintDefaultPageStuds;     // PV
    bool metric = true;          // A4 when set, US Letter otherwise
    std::string colourWord;      // the "Color" text of the current language; the key writes it in lower case
};

// The document made by DrawBlueprint. When drawing stops part-way (a cell names a colour the table does not
// hold), `pdf` holds the pages drawn so far as a complete, readable document and `error` says what stopped it.
struct BlueprintDocument {
    std::string pdf;
    int pages = 0;
    std::string error;
};

// Draws the blueprint: PA x PD grid pages in the order of BlueprintPageOrder, then the colour key on a fresh
// page (continued on further pages when the table has more colours than one page holds).
//
// Each grid page shows every piece that covers one of its studs, clipped to the page's grid (a piece that
// crosses a page edge is drawn on every page it reaches and never into the margins), as rectangles filled with
// the capped colour, outlined white (grey for light pieces) and labelled with BlueprintColourNumber at the top
// left of the part on the page. Stud numbers beside the grid count from the mosaic's first column and row. A
// Ministeck L-shape is drawn from its corner cell as one L-shaped outline over its three studs (the corner and
// the two arms its orientation names); its arm cells are not drawn on their own. Cells with other codes are
// not drawn. The key names each colour "No. = name (id number)", the id only when the colour has one.
//
// Throws PlatformError when the page size is below 1 stud or the PDF surface cannot be created.
BlueprintDocument DrawBlueprint(const BlueprintInputs& in);

}  // namespace tessarium
