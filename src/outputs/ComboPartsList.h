#pragma once
#include <string>

#include "model/BrickGrid.h"
#include "model/ColourTable.h"
#include "model/EngineState.h"
#include "outputs/ComboPlates.h"
#include "outputs/PartsList.h"

namespace tessarium {

// Everything the combo workbook is made from; all owned by the caller.
struct ComboPartsListInputs {
    const ComboPlates& plates;          // the table's colours split into BrickLink plate colours (complete)
    const ColourTable& table;           // the combination table: colour names for the pairs sheet
    const BrickGrid& bricks;            // the fitted layout, W x H
    const EngineState& engine;          // W, H
    InterfaceTextFn text;
};

// The file that the workbook of one plate kind goes to: `resultsFolder` + "/" + the source picture's name with
// its extension replaced by "_Combo_Square.xls" or "_Combo_Round.xls".
std::string ComboPartsListPath(const std::string& resultsFolder, const std::string& sourceFile, PlateKind kind);

// Writes the workbook of one plate kind of a combination mosaic to `path`:
//  - sheet 1, the parts list: one line per BrickLink colour the mosaic needs (colour-list order), numbered by
//    its position in the colour list from 1, with a swatch of its colour and its name and ID; column D the
//    square plates ("3024"), column E the round plates ("4073"), their totals (SUM formulas), 1 stud per
//    plate; below, the same lines with the costs (price units / unity) and the total cost as a formula over
//    them. Both kinds' workbooks hold the same sheet 1.
//  - the stud maps: one cell per stud in the BrickLink colour of the plate of `kind`, showing that colour's
//    number, one black outline per brick; split into sheets of 224 columns when the mosaic is wider than 255.
//  - a sheet of the pairs used: per table colour with studs, its square and round colour, studs, the price of
//    each plate, the cost per stud (square + round) and the cost of its studs.
// Returns the warning about colours sharing palette entries (empty when there is none). Throws PlatformError
// when the file cannot be written; an existing file is then left as it was.
std::string WriteComboPartsList(const ComboPartsListInputs& in, PlateKind kind, const std::string& path);

}  // namespace tessarium
