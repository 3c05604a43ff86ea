#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/ComboFixture.h"
#include "shell/ComboResolution.h"

namespace tessarium::testing {
namespace {

TEST(ComboResolution, EachNameGivesItsPlateRowsOrWhyNot) {
    struct Case {
        const char* name;
        ComboProblem problem;
        int squareRow, roundRow;
    };
    const Case cases[] = {
        {"White+Black_1+11_Combo.bmp", ComboProblem::None, 0, 3},   // the last row of ID 11 wins
        {"/pictures/my_combos+x/Red+White_5+1_Combo.bmp", ComboProblem::None, 2, 0},   // the folder is ignored
        {"Dark_Red+White_5+1_Combo.bmp", ComboProblem::None, 2, 0},   // "_" in the square name reads right
        {"White+Dark_Red_1+5_Combo.bmp", ComboProblem::NoIds, -1, -1},   // "_" in the round name shifts the IDs
        {"White+Black_1+x_Combo.bmp", ComboProblem::NoIds, -1, -1},
        {"White+Black_-1+11_Combo.bmp", ComboProblem::NoIds, -1, -1},
        {"White.bmp", ComboProblem::NoIds, -1, -1},
        {"", ComboProblem::NoIds, -1, -1},   // no 1 x 1 picture at all
        {"White+Blue_1+7_Combo.bmp", ComboProblem::UnknownRoundId, 0, -1},
        {"Blue+White_7+1_Combo.bmp", ComboProblem::UnknownSquareId, -1, 0},
    };
    std::vector<std::string> names;
    for (const Case& c : cases) names.push_back(c.name);
    const ComboPlates plates = ResolveCombos(ComboTable(names), Usage(std::vector<int>(names.size(), 1)),
                                             PlateData(), PriceKind::UsedAverage);
    ASSERT_EQ(plates.pairs.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(plates.pairs[i].problem, cases[i].problem);
        if (cases[i].problem == ComboProblem::None) {
            EXPECT_EQ(plates.pairs[i].squareRow, cases[i].squareRow);
            EXPECT_EQ(plates.pairs[i].roundRow, cases[i].roundRow);
        }
    }
    EXPECT_FALSE(plates.Complete());
    // Only the resolved colours were counted: White's square plate comes from the first case alone (the
    // unknown round ID of "White+Blue" adds nothing).
    EXPECT_EQ(plates.rows[0].squareAmount, 1);
    EXPECT_EQ(plates.rows[2].squareAmount, 2);
    EXPECT_EQ(plates.rows[0].roundAmount, 2);
    EXPECT_EQ(plates.rows[3].roundAmount, 1);
}

TEST(ComboResolution, WithoutTheRoundPlateInTheCatalogueNoColourResolves) {
    const ComboPlates plates = ResolveCombos(ComboTable({"White+Black_1+11_Combo.bmp", "Red+White_5+1_Combo.bmp"}),
                                             Usage({4, 2}), PlateData(false), PriceKind::UsedAverage);
    for (const ComboPair& pair : plates.pairs) EXPECT_EQ(pair.problem, ComboProblem::MissingParts);
    EXPECT_TRUE(plates.UsedRows().empty());
}

TEST(ComboResolution, PricesOfThePriceKindGiveAmountsAndCostsPerBrickLinkColour) {
    const ColourTable table = ComboTable({"White+Black_1+11_Combo.bmp", "Red+White_5+1_Combo.bmp",
                                          "White+White_1+1_Combo.bmp", "Red+Red_5+5_Combo.bmp"});
    const UsageMatrix usage = Usage({3, 4, 5, 0});
    struct Expected {
        PriceKind kind;
        double whiteSquare, whiteRound, redSquare, redRound, blackRound;
    };
    // Red's 3024 used price is "?" and its 4073 has no price text: both count as 0.1. White's 4073 is written
    // with a decimal comma. Black's 4073 lies in the last Black row, which the price grid leaves empty (its
    // listing sits in the first Black row): 0.1 too.
    for (const Expected& e : {Expected{PriceKind::UsedAverage, 0.05, 0.02, 0.1, 0.1, 0.1},
                              Expected{PriceKind::NewAverage, 0.2, 0.5, 0.3, 0.1, 0.1}}) {
        SCOPED_TRACE(PriceKindName(e.kind));
        const ComboPlates plates = ResolveCombos(table, usage, PlateData(), e.kind);
        ASSERT_TRUE(plates.Complete());
        EXPECT_DOUBLE_EQ(plates.pairs[0].squarePrice, e.whiteSquare);
        EXPECT_DOUBLE_EQ(plates.pairs[0].roundPrice, e.blackRound);
        EXPECT_DOUBLE_EQ(plates.pairs[1].squarePrice, e.redSquare);
        EXPECT_DOUBLE_EQ(plates.pairs[1].roundPrice, e.whiteRound);
        // White: square plates of pairs 0 and 2 (3 + 5), round plates of pairs 1 and 2 (4 + 5).
        EXPECT_EQ(plates.rows[0].squareAmount, 8);
        EXPECT_EQ(plates.rows[0].roundAmount, 9);
        EXPECT_EQ(plates.rows[2].squareAmount, 4);
        EXPECT_EQ(plates.rows[2].roundAmount, 0);   // pair 3 placed no stud
        EXPECT_EQ(plates.rows[3].roundAmount, 3);
        EXPECT_EQ(plates.rows[1].squareAmount + plates.rows[1].roundAmount, 0);
        EXPECT_EQ(plates.rows[0].squareCost, std::llround(8 * e.whiteSquare * 1000));
        EXPECT_EQ(plates.rows[0].roundCost, std::llround(9 * e.whiteRound * 1000));
        EXPECT_EQ(plates.rows[2].squareCost, std::llround(4 * e.redSquare * 1000));
        EXPECT_EQ(plates.rows[3].roundCost, std::llround(3 * e.blackRound * 1000));
        EXPECT_EQ(plates.UsedRows(), (std::vector<int>{0, 2, 3}));
    }
}

}  // namespace
}  // namespace tessarium::testing
