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

// A whole number written with digits only (an optional leading minus, at most nine digits).
std::optional<int> WholeInteger(const std::string& text);

}  // namespace tessarium
