#pragma once
#include <functional>
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "model/Controls.h"
#include "model/EngineState.h"
#include "model/BrickGrid.h"
#include "model/TextIds.h"

namespace tessarium {

// An interface text of the current language (the caller passes InterfaceTexts::Text).
using InterfaceTextFn = std::function<std::string(TextId)>;

// Everything the parts-list workbook is made from; all owned by the caller.
struct PartsListInputs {
    const ColourTable& table;           // colours (inUse = checked in the colour list), stones, costs, unity
    const BrickGrid& bricks;            // the fitted layout, W x H
    const UsageMatrix& usage;           // stones placed per stone kind and colour
    const EngineState& engine;          // W, H, CellRatio, EstimatedCost, DuploLayout
    const MainControls& controls;       // Ministeck library (Ministeck block), wall (wall mode)
    InterfaceTextFn text;
    // Ministeck totals per colour index (a missing entry counts as 0) and the price fields as typed.
    std::vector<int> MinisteckSets;
    std::vector<int> MinisteckStrips;
    std::string SetPrice = "0.15";
    std::string StripPrice = "0.15";
    // What the cost optimiser saved, written under the total cost; empty when the fixed scan laid the bricks.
    std::string optimiseNote = "";
};

// A1 reference of a 1-based cell: column letters (1 = A, 26 = Z, 27 = AA, 702 = ZZ) then the row number.
std::string CellReference(int row, int column);

// The message shown when more than 56 colours are active (the palette cannot give each its own entry, so the
// less used ones are shown with the nearest palette colour): SpreadsheetColourLimit, " (n) ", a carriage
// return, SpreadsheetNearestColours. Empty when n <= 56.
std::string PartsListColourWarning(int activeColours, const InterfaceTextFn& text);

// Writes the parts-list workbook to `path` (the callers pass the result base path + ".xls"): sheet 1 with
// the stones per colour and their costs, then the stud-map sheets. A colour is numbered by its position in the
// colour table from 1 (column "No."), the number the blueprint and its key use too; its own number is shown
// beside its name when it has one. The total cost is the figure of MosaicCost (engine/MosaicCost.h), written
// as a formula over the sheet's own cost cells. Returns the colour warning above (empty
// when there is none) for the caller to show; the workbook is written in either case. Throws PlatformError
// when the file cannot be written; an existing file is then left as it was.
std::string WritePartsList(const PartsListInputs& in, const std::string& path);

// The same workbook as the bytes of its file, with the colour warning, for a caller that puts the file in
// place itself (together with other files of one save). Throws PlatformError like WritePartsList.
struct PartsListFile {
    std::string bytes;
    std::string warning;
};
PartsListFile MakePartsList(const PartsListInputs& in);

// Studs are split over several stud-map sheets of 224 columns when the mosaic is wider than this, so that
// every stud column (mosaic column x lies in sheet column x + 2) stays within the 256 columns of a sheet.
constexpr int kStudMapSingleSheetMaxWidth = 255;
constexpr int kStudMapPartWidth = 224;

}  // namespace tessarium
