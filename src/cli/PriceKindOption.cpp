/*
 * Matches the text of a price-kind option against number, short name and window name, and words
 * the refusal for the rest.
 */
#include "cli/PriceKindOption.h"

#include "platform/Numeric.h"

namespace tessarium::cli {

std::optional<PriceKind> PriceKindFromText(const std::string& text) {
    // The position in this list is the PriceKind value, so the order must follow the enum:
    // "used-max" at position 3 means the same as "3".
    static const char* const kNames[kPriceKindCount] = {"used-min", "used-avg", "used-qty-avg", "used-max",
                                                        "new-min",  "new-avg",  "new-qty-avg",  "new-max"};
    int index = -1;
    if (ParseInt(text, index) && index >= 0 && index < kPriceKindCount) return static_cast<PriceKind>(index);
    for (int k = 0; k < kPriceKindCount; ++k)
        if (text == kNames[k] || text == PriceKindName(static_cast<PriceKind>(k))) return static_cast<PriceKind>(k);
    return std::nullopt;
}

std::string PriceKindChoices(const std::string& text) {
    return "--price-kind takes 0..7 or used-min, used-avg, used-qty-avg, used-max, new-min, new-avg, new-qty-avg, "
           "new-max; not \"" + text + "\"";
}

}  // namespace tessarium::cli
