#pragma once
#include <optional>
#include <string>

#include "model/BrickLinkData.h"

namespace tessarium::cli {

// The value of a --price-kind option: 0..7, a short name (used-min, used-avg, used-qty-avg, used-max, new-min,
// new-avg, new-qty-avg, new-max) or the builder window's name ("Used Average"); nothing when it is none of them.
std::optional<PriceKind> PriceKindFromText(const std::string& text);

// What a refusal of a --price-kind value says, with the value.
std::string PriceKindChoices(const std::string& text);

}  // namespace tessarium::cli
