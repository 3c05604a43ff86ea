#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/BrickLinkData.h"

namespace tessarium {

// What a combination table's colours come to once every stud is split back into its square plate ("3024")
// and its round plate ("4073"): per table colour the two BrickLink colours and their prices, per BrickLink
// colour the plates the mosaic needs of each kind and what they cost. shell/ComboResolution fills it from
// the table's picture names, the run's usage counts and the BrickLink data; the combo workbook, blueprint and
// wanted list read it.

// Why a table colour could not be split into its two plates.
enum class ComboProblem {
    None,
    NoIds,              // its 1 x 1 picture name does not carry two non-negative whole colour IDs
    UnknownSquareId,    // the square plate's ID is not in the BrickLink colour list
    UnknownRoundId,     // the round plate's ID is not (checked only when the square one is found)
    MissingParts,       // the catalogue lacks "3024" or "4073"
};
inline const char* ComboProblemText(ComboProblem problem) {
    switch (problem) {
        case ComboProblem::None: return "resolved";
        case ComboProblem::NoIds: return "its picture name does not carry two colour IDs";
        case ComboProblem::UnknownSquareId: return "the square plate's colour ID is not a BrickLink colour";
        case ComboProblem::UnknownRoundId: return "the round plate's colour ID is not a BrickLink colour";
        case ComboProblem::MissingParts: return "the BrickLink catalogue lacks part 3024 or 4073";
    }
    return "";
}

// One table colour: the BrickLink colour rows (positions in the colour list) of its two plates and the cost
// of one plate of each, in price units (model/ComboName.h: each plate rounded once).
struct ComboPair {
    int squareRow = -1, roundRow = -1;
    int squareCost = 0, roundCost = 0;
    ComboProblem problem = ComboProblem::None;
    bool Resolved() const { return problem == ComboProblem::None; }
};

// One BrickLink colour: plates of each kind the mosaic needs, what one plate of each kind costs and what they
// cost together, in price units.
struct ComboRowTotals {
    int64_t squareAmount = 0, roundAmount = 0;
    int squarePlateCost = 0, roundPlateCost = 0;
    int64_t squareCost = 0, roundCost = 0;
    int64_t Amount(bool round) const { return round ? roundAmount : squareAmount; }
    int PlateCost(bool round) const { return round ? roundPlateCost : squarePlateCost; }
    int64_t Cost(bool round) const { return round ? roundCost : squareCost; }
};

enum class PlateKind { Square, Round };
inline const char* PlatePart(PlateKind kind) { return kind == PlateKind::Square ? "3024" : "4073"; }

struct ComboPlates {
    std::vector<BrickLinkColour> colours;   // the BrickLink colour list, one row each
    std::vector<ComboRowTotals> rows;       // per row of `colours`
    std::vector<ComboPair> pairs;           // per table colour
    std::vector<int64_t> studs;             // per table colour: the studs the run placed in it
    int stoneKind = 0;                      // the table's 1 x 1 stone kind, whose usage was counted
    int unity = 100;                        // price units per currency unit (the table's)

    // True when every table colour resolved.
    bool Complete() const {
        for (const ComboPair& pair : pairs)
            if (!pair.Resolved()) return false;
        return true;
    }
    // The rows with a square or a round amount above 0, in colour-list order.
    std::vector<int> UsedRows() const {
        std::vector<int> used;
        for (size_t r = 0; r < rows.size(); ++r)
            if (rows[r].squareAmount > 0 || rows[r].roundAmount > 0) used.push_back(static_cast<int>(r));
        return used;
    }
    // The row of a table colour's plate of `kind`; -1 for a colour that is out of range or did not resolve.
    int RowOf(int colour, PlateKind kind) const {
        if (colour < 0 || colour >= static_cast<int>(pairs.size()) || !pairs[colour].Resolved()) return -1;
        return kind == PlateKind::Square ? pairs[colour].squareRow : pairs[colour].roundRow;
    }
};

}  // namespace tessarium
