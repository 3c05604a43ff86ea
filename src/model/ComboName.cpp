/*
 * Builds the picture file name of a plate pair, reads the two IDs back out of it, and turns a
 * plate's price text into a cost. Reading runs SplitComboName, then WholeInteger on each part;
 * pricing runs ComboPlatePrice, then ComboPlateCost. The functions share no state.
 */
#include "model/ComboName.h"

#include <cstdlib>

#include "platform/Numeric.h"

namespace tessarium {

std::string ComboFileName(const std::string& squareName, const std::string& roundName, int squareId, int roundId) {
    return squareName + "+" + roundName + "_" + std::to_string(squareId) + "+" + std::to_string(roundId) + "_Combo.bmp";
}

ComboIdTexts SplitComboName(const std::string& name) {
    ComboIdTexts parts;
    const size_t plus = name.find('+');
    if (plus == std::string::npos) return parts;
    const size_t underscore = name.find('_', plus + 1);
    if (underscore == std::string::npos) return parts;
    const size_t plus2 = name.find('+', underscore + 1);
    if (plus2 == std::string::npos) return parts;
    const size_t underscore2 = name.find('_', plus2 + 1);
    // "Red+Blue_5+7_Combo.bmp" has its separators at 3, 8, 10 and 12, giving "5" and "7".
    parts.square = name.substr(underscore + 1, plus2 - underscore - 1);
    parts.round = underscore2 == std::string::npos ? name.substr(plus2 + 1)
                                                   : name.substr(plus2 + 1, underscore2 - plus2 - 1);
    return parts;
}

std::optional<int> WholeInteger(const std::string& text) {
    // Nine characters, a minus included, keep the value within a 32-bit int, so atoi cannot
    // overflow.
    if (text.empty() || text.size() > 9) return std::nullopt;
    const size_t start = (text[0] == '-') ? 1 : 0;
    if (start == text.size()) return std::nullopt;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    return std::atoi(text.c_str());
}

double ComboPlatePrice(const std::string& priceText) {
    std::string text = priceText;
    for (char& ch : text)
        if (ch == ',') ch = '.';
    double value = 0;
    return ParseFloat(text, value) ? value : kComboFallbackPrice;
}

// A price of 0.125 at unity 100 gives 12.5, which rounds to 12.
int ComboPlateCost(double price, int unity) { return RoundHalfEven(price * unity); }

std::optional<ComboIds> ReadComboIds(const std::string& name) {
    const ComboIdTexts parts = SplitComboName(name);
    const std::optional<int> square = WholeInteger(parts.square), round = WholeInteger(parts.round);
    // A misshapen name also ends here, since its empty texts are no whole numbers.
    if (!square || !round) return std::nullopt;
    return ComboIds{*square, *round};
}

}  // namespace tessarium
