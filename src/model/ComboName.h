#pragma once
#include <optional>
#include <string>

namespace tessarium {

// A combination colour is a square 1 x 1 plate with a round 1 x 1 plate on top. Its picture file carries both
// plates in its name: "<square name>+<round name>_<square ID>+<round ID>_Combo.bmp", the IDs being BrickLink
// colour IDs. The outputs split every stud back into its two plates by reading the IDs out of that name.
inline constexpr const char* kSquarePlatePart = "3024";
inline constexpr const char* kRoundPlatePart = "4073";

// The file name (no folder) of the picture of one pair.
std::string ComboFileName(const std::string& squareName, const std::string& roundName, int squareId, int roundId);

// The ID texts of a name "A+B_C+D_...": C runs from the first "_" after the first "+" to the next "+", D from
// there to the next "_" (or the end). Both are empty when the name does not have that shape. A colour name
// holding "_" or "+" shifts the parts, so its IDs do not read back.
struct ComboIdTexts {
    std::string square, round;
};
ComboIdTexts SplitComboName(const std::string& name);

// The two IDs when both ID texts are whole numbers (an optional leading minus, at most nine digits).
struct ComboIds {
    int square = 0, round = 0;
};
std::optional<ComboIds> ReadComboIds(const std::string& name);

// Prices of the plates. Every place that prices a pair (the combo builder, the table derived from the pair
// pictures, the combination workbooks and wanted list) reads a plate's price text the same way and rounds each
// plate to price units once, so a pair costs its two plates' costs added and the run's estimate, which adds the
// table's pair costs, equals the outputs' totals to the unit.
//
// The price a plate counts with when its text is empty or not a number (BrickLink lists no price for it).
inline constexpr double kComboFallbackPrice = 0.05;
// The price in currency units of a price text ("0.05", or with a decimal comma "0,05"); kComboFallbackPrice when
// the text is not a number.
double ComboPlatePrice(const std::string& priceText);
// One plate's cost in price units: round(price x unity), halves to even.
int ComboPlateCost(double price, int unity);

// A whole number written with digits only (an optional leading minus, at most nine digits).
std::optional<int> WholeInteger(const std::string& text);

}  // namespace tessarium
