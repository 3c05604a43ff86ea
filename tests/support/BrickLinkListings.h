#pragma once
#include <string>

#include "model/BrickLinkData.h"

namespace tessarium::testing {

// Lists `part` in `colour` with a price record of the given quantities and average prices (texts, as the price
// file holds them: they may be empty or not numbers).
inline void AddListing(BrickLinkData& data, const std::string& part, int colour, const std::string& usedQty,
                       const std::string& usedAvg, const std::string& newQty, const std::string& newAvg) {
    data.partColours.push_back({part, colour, 0});
    PriceEntry p;
    p.partId = part;
    p.color = std::to_string(colour);
    p.usedqty = usedQty;
    p.usedavg = usedAvg;
    p.newqty = newQty;
    p.newavg = newAvg;
    data.prices.push_back(p);
}

}  // namespace tessarium::testing
