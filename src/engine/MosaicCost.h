#pragma once
#include <vector>

#include "model/ColourTable.h"
#include "model/EngineState.h"

namespace tessarium {

// What a mosaic costs, worked out one way for the main window's estimate, the cost overview and the parts-list
// workbook, so that all three show the same figure whatever the library type and the table.
//
// - Piece prices: the table gives a price to at least one piece kind the mosaic uses in a colour it uses. The
//   cost is the sum over kinds and colours of pieces laid x price / unity (the product taken in whole price
//   units). This holds for Lego and for Ministeck alike: a Ministeck table with prices per piece, or a Lego table
//   used for a Ministeck layout, is costed by its piece prices.
// - Sets and strips: Ministeck with a table that prices none of the pieces used (the shipped Ministeck tables
//   are priced by the set and strip price fields instead). The cost is set price x sets + strip price x strips,
//   summed over the colours.
// - Unpriced: Lego with a table that prices none of the pieces used: 0.
enum class CostBasis { PiecePrices, SetsAndStrips, Unpriced };

struct MosaicCostInputs {
    const ColourTable& table;
    const UsageMatrix& usage;
    bool ministeck = false;
    const std::vector<int>& sets;     // Ministeck sets per colour index (missing entries count 0)
    const std::vector<int>& strips;   // Ministeck strips per colour index
    double setPrice = 0;              // currency units, as MinisteckPrice reads the price fields
    double stripPrice = 0;
};

CostBasis MosaicCostBasis(const ColourTable& table, const UsageMatrix& usage, bool ministeck);

// Pieces of kind `stone` laid in colour `colour` x its price / unity (0 outside the matrix).
double PieceCost(const ColourTable& table, const UsageMatrix& usage, int stone, int colour);

// The sets and strips of one colour at the two prices.
double SetsAndStripsCost(const MosaicCostInputs& in, int colour);

// The cost of one colour under the mosaic's basis, and of the whole mosaic (the sum over the colours).
double ColourCost(const MosaicCostInputs& in, CostBasis basis, int colour);
double MosaicCost(const MosaicCostInputs& in);

}  // namespace tessarium
