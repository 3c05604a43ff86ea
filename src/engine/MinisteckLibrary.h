#pragma once
#include <string>
#include <vector>

#include "engine/MosaicCost.h"
#include "model/ColourTable.h"
#include "model/EngineState.h"

namespace tessarium {

// The price used for a set or strip price edit: its text as a decimal number ("0.15"; a decimal comma is
// accepted as well), or 0.15 when the text is not a number.
inline constexpr double kDefaultMinisteckPrice = 0.15;
double MinisteckPrice(const std::string& text);

// Pieces and studs per set and per strip, as the cost range reckons them.
inline constexpr int kStudsPerSet = 127;
inline constexpr int kPiecesPerStrip = 20;

// MinisteckCostRange: the two figures round(W x H / 127 x set price) and round(W x H / 20 x strip price).
struct MinisteckRange {
    int low = 0, high = 0;
};
MinisteckRange MinisteckCostRange(int W, int H, double setPrice, double stripPrice);
// "%s: %d - %d %s" (cost label) and "%s: 0 %s" (estimate label); costLabel is the "Max cost" text and
// estimateLabel the "Estimated cost" text of the current language.
std::string MinisteckCostRangeText(const std::string& costLabel, const MinisteckRange& range,
                                   const std::string& currency);
std::string MinisteckZeroEstimateText(const std::string& estimateLabel, const std::string& currency);
// The estimate after fitting: "%s: %3.2f %s".
std::string MinisteckEstimateText(const std::string& estimateLabel, float cost, const std::string& currency);

// The items of the baseplate list for a library and unit: Lego "%d x %d (%2.0f x %2.0f cm)" with studs x 25.4 / 32
// (or "inch" with studs x 10 / 32); Ministeck "%d x %d (%3.1f x %3.1f cm)" with studs x 6.667 / 16 (or "inch" with
// studs x 2.624803 / 16).
std::vector<std::string> BaseplateItems(bool ministeck, bool metric);

// What ApplyLibraryType sets besides the baseplate list (which then selects item 0).
struct LibraryTypeLayout {
    std::vector<std::string> baseplates;
    bool ministeckPricesVisible = false;  // the set and strip price panel
    bool CB3DChecked = true;              // "Show brick in 3D": checked and enabled for Lego, off for Ministeck
    bool studs3DEnabled = true;
    bool pictureLibraryEnabled = true;    // "Picture library"
    bool costTabVisible = false;          // the " Cost " tab
    bool builderEditVisible = true;       // the builder's "Edit" button
};
LibraryTypeLayout LibraryTypeFor(bool ministeck, bool metric);

// The run-time window listing the Ministeck pieces per colour (amount mode) or what they cost (cost mode).
struct OverviewPiece {
    int left = 0;                         // column left, i x 42 + 200
    std::string picture;                  // the editor's image: "Mini%dx%d" of width and height, "MiniImg" for the L
    int pictureLeft = 0;                  // i x 42 - width x 5 + 210; i x 42 + 200 for the L
    int pictureBottom = 76;
    std::string caption;                  // "%d x %d", or the "L-shape" text for the L
    int captionTop = 0;                   // 58 - height x 12
};
struct OverviewColour {
    std::string text;                     // "  %s" with the colour's name
    Argb colour = 0;                      // background of the name edit
    bool blackText = true;                // the lightness rule of the colour list
    int left = 30, top = 0;               // top k x 20 + 85; the edit is 140 x 16
};
struct OverviewCell {
    int left = 0, top = 0;                // i x 42 + 200, k x 20 + 87
    std::string text;
};
struct MinisteckOverviewModel {
    bool costMode = false;
    std::string title;                    // "Tessarium - " + the cost or amount title text
    int clientWidth = 0, clientHeight = 0;  // S x 42 + 256 by N x 20 + 130
    std::vector<OverviewPiece> pieces;    // S columns
    std::vector<OverviewColour> colours;  // N rows
    std::vector<OverviewCell> cells;      // S x N, by colour, then by kind
    std::vector<OverviewCell> rowTotals;  // N, at left S x 42 + 200
    std::vector<OverviewCell> columnTotals;  // S, at top N x 20 + 97 (cost mode: odd kinds a line lower)
    OverviewCell grandTotal;              // the sum of the row totals, below them
    const OverviewCell& Cell(int kind, int colour) const {
        return cells[static_cast<size_t>(colour) * pieces.size() + kind];
    }
};

// The texts a cell shows: amount mode "  %d" (up to 9), " %d" (10 to 99), "%d" (100 and above); cost mode
// "%3.2f"; "   -" where the kind is not available in the colour or none is used.
std::string OverviewAmountText(long long count);

// Builds the overview from the table and the pieces laid. The totals sum the values shown (counts, or
// count x cost / unity), amount totals padded like the cells, cost totals "%3.2f"; the grand total sums the row
// totals. A caption that two kinds share ("1 x 2" of a brick and of a plate) becomes each kind's ID. With
// `costs`, the cost mode follows the mosaic's cost basis (engine/MosaicCost.h), so the grand total is the figure
// the main window and the workbook show: when the pieces are bought in sets and strips, the cells show "   -"
// (a piece kind has no price of its own) and each colour's row total is the cost of its sets and strips.
MinisteckOverviewModel BuildMinisteckOverview(const ColourTable& table, const UsageMatrix& usage, bool costMode,
                                              const std::string& title233, const std::string& title234,
                                              const std::string& lShapeCaption124,
                                              const MosaicCostInputs* costs = nullptr);

}  // namespace tessarium
