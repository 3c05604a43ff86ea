/*
 * Works out what a mosaic costs in two steps: one basis is chosen for the whole mosaic, then each
 * colour is costed under it and the results are summed. Indices outside the table, the usage
 * matrix or the set and strip lists count as 0.
 */
#include "engine/MosaicCost.h"

#include <cstdint>

namespace tessarium {

namespace {

int CountAt(const std::vector<int>& counts, int colour) {
    return colour >= 0 && colour < static_cast<int>(counts.size()) ? counts[static_cast<size_t>(colour)] : 0;
}

bool InMatrix(const ColourTable& table, const UsageMatrix& usage, int stone, int colour) {
    return stone >= 0 && colour >= 0 && stone < usage.Stones() && colour < usage.Colours() &&
           stone < table.StoneCount() && colour < table.ColourCount();
}

}  // namespace

// A single used piece with a price settles the basis for the whole mosaic; used pieces without a
// price then add 0, and sets and strips are ignored.
CostBasis MosaicCostBasis(const ColourTable& table, const UsageMatrix& usage, bool ministeck) {
    for (int s = 0; s < table.StoneCount(); ++s)
        for (int c = 0; c < table.ColourCount(); ++c)
            if (InMatrix(table, usage, s, c) && usage.At(s, c) > 0 && table.Entry(s, c).cost > 0)
                return CostBasis::PiecePrices;
    return ministeck ? CostBasis::SetsAndStrips : CostBasis::Unpriced;
}

double PieceCost(const ColourTable& table, const UsageMatrix& usage, int stone, int colour) {
    if (!InMatrix(table, usage, stone, colour) || table.unity <= 0) return 0;
    // Widened before multiplying, since 300000 price units x 10000 pieces is 3000000000, more than
    // a 32-bit int holds.
    const int64_t units = int64_t(table.Entry(stone, colour).cost) * usage.At(stone, colour);
    return static_cast<double>(units) / table.unity;
}

double SetsAndStripsCost(const MosaicCostInputs& in, int colour) {
    return in.setPrice * CountAt(in.sets, colour) + in.stripPrice * CountAt(in.strips, colour);
}

double ColourCost(const MosaicCostInputs& in, CostBasis basis, int colour) {
    switch (basis) {
    case CostBasis::PiecePrices: {
        double sum = 0;
        for (int s = 0; s < in.table.StoneCount(); ++s) sum += PieceCost(in.table, in.usage, s, colour);
        return sum;
    }
    case CostBasis::SetsAndStrips:
        return SetsAndStripsCost(in, colour);
    case CostBasis::Unpriced:
        break;
    }
    return 0;
}

double MosaicCost(const MosaicCostInputs& in) {
    // Chosen once, so that no two colours are costed on different bases.
    const CostBasis basis = MosaicCostBasis(in.table, in.usage, in.ministeck);
    double sum = 0;
    for (int c = 0; c < in.table.ColourCount(); ++c) sum += ColourCost(in, basis, c);
    return sum;
}

}  // namespace tessarium
