#pragma once
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "model/EngineState.h"

// The Lego amount and cost forms: per used stone kind (columns) and used colour (rows) the pieces a mosaic
// places, or what they cost, with totals per colour and per stone kind. Positions are client pixels of the
// form; the stone headers lie in a strip of their own above the scrolling area, everything else inside it.

namespace tessarium {

struct CostFormText {
    int left = 0, top = 0;
    std::string text;
};

struct CostFormRow {
    int left = 30, top = 0;               // the name field, 140 x 16
    std::string text;                     // "  " + the colour's name
    Argb colour = MakeArgb(0, 0, 0);
    bool blackText = false;               // black or white by the lightness rule
};

struct CostFormBand {
    int left = 0, top = 0, width = 0, height = 0;
};

struct LegoCostFormModel {
    bool costMode = false;
    std::string title;                    // "Tessarium - " + the amount or cost title
    int clientWidth = 0, clientHeight = 0;
    int headerStrip = 100;                // height of the strip holding the stone headers
    int contentHeight = 0;                // height of the scrolling area's contents
    std::vector<int> stones, colours;     // the used stone kinds and colours, in table order
    std::vector<CostFormText> headers;    // one per used stone kind, then "Totals/color"; 15 x 84 at top 16
    std::vector<CostFormRow> rows;
    std::vector<CostFormText> cells;      // by row, then by column
    std::vector<CostFormText> rowTotals;  // per used colour, after the last stone column
    std::vector<CostFormText> columnTotals;  // per used stone kind, in the totals row
    CostFormText totalsLabel;             // "Totals per brick"
    std::vector<CostFormBand> guides;     // raised bands drawn over the cells when guidelines are on
    const CostFormText& Cell(int row, int column) const {
        return cells[static_cast<size_t>(row) * stones.size() + static_cast<size_t>(column)];
    }
};

// The caption of a stone kind: "<w> x <h> - <ID>", or "2 x 2 L" for the L piece.
std::string StoneCaption(const ColourTable& table, int stone);

// A count as the amount form shows it: "  %d" up to 9, " %d" from 10 to 99, "%d" from 100.
std::string CostFormCountText(long long count);
// A total: rounded to a whole number (halves to even), padded like a count by the unrounded value.
std::string CostFormTotalText(double total);

struct LegoCostFormInputs {
    const ColourTable& table;
    const UsageMatrix& usage;
    const std::vector<int>& colourUsed;   // per colour, non-zero when the mosaic uses it
    const std::vector<int>& stoneUsed;    // per stone kind
    bool costMode = false;
    std::string title;                    // the amount or cost title, without "Tessarium - "
    int mainClientHeight = 0;             // client height of the main window
    bool guidelines = false;              // "Guidelines in overviews"
};

LegoCostFormModel CreateLegoCostForm(const LegoCostFormInputs& inputs);

}  // namespace tessarium
