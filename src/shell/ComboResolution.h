#pragma once
#include <optional>
#include <string>

#include "model/BrickLinkData.h"
#include "model/ColourTable.h"
#include "model/EngineState.h"
#include "outputs/ComboPlates.h"

namespace tessarium {

// Splits every colour of a combination table into its square and round plate:
//  - the colour's 1 x 1 picture name (its file name; a folder in front is ignored) gives the two BrickLink
//    colour IDs (model/ComboName.h); both must be non-negative whole numbers;
//  - each ID is looked up in the BrickLink colour list by its decimal text, the last matching colour wins;
//  - the catalogue must hold "3024" and "4073" (the last matching entry is the part's column);
//  - a plate's cost is ComboPlateCost of the `kind` price text of that part in that colour (the builder's price
//    grid), read with ComboPlatePrice: the same price kind and rounding that priced the pair in the table.
// Every colour is resolved, also after a failure. A resolved colour with u studs placed (the usage of the
// table's 1 x 1 stone kind) adds u to the square amount of its square row and to the round amount of its
// round row, and u times each plate's cost to their costs (price units of the table's unity).
ComboPlates ResolveCombos(const ColourTable& table, const UsageMatrix& usage, const BrickLinkData& data,
                          PriceKind kind);

// Prices every colour of `table` that resolves under `kind`: its 1 x 1 cost becomes its two plates' costs added
// (as ResolveCombos counts them), so a run with the table charges what the combination outputs list. Colours
// that do not resolve keep their cost. Rebuilds the entry texts.
void PriceComboTable(ColourTable& table, const BrickLinkData& data, PriceKind kind);

struct Session;

// Resolves the session's table with the session's BrickLink data, run usage and the builder's price kind.
// The table's combo flag is set at the start and cleared when a colour fails, so afterwards it says whether
// every colour resolved; a failure shows interface text 340 (with the first colour that failed and why) and
// gives nothing.
std::optional<ComboPlates> ResolveSessionCombos(Session& session);

}  // namespace tessarium
