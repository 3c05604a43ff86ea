#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/ComboFixture.h"
#include "shell/ComboResolution.h"
#include "support/BrickLinkListings.h"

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
        int whiteSquare, whiteRound, redSquare, redRound, blackRound;   // one plate, in price units
    };
    // Red's 3024 used price is "?" and its 4073 has no price text: both count as 0.05. White's 4073 is written
    // with a decimal comma. Black's 4073 lies in the last Black row, which the price grid leaves empty (its
    // listing sits in the first Black row): 0.05 too.
    for (const Expected& e :
         {Expected{PriceKind::UsedAverage, 5, 2, 5, 5, 5}, Expected{PriceKind::NewAverage, 20, 50, 30, 5, 5}}) {
        SCOPED_TRACE(PriceKindName(e.kind));
        const ComboPlates plates = ResolveCombos(table, usage, PlateData(), e.kind);
        ASSERT_TRUE(plates.Complete());
        EXPECT_EQ(plates.unity, 100);
        EXPECT_EQ(plates.pairs[0].squareCost, e.whiteSquare);
        EXPECT_EQ(plates.pairs[0].roundCost, e.blackRound);
        EXPECT_EQ(plates.pairs[1].squareCost, e.redSquare);
        EXPECT_EQ(plates.pairs[1].roundCost, e.whiteRound);
        // White: square plates of pairs 0 and 2 (3 + 5), round plates of pairs 1 and 2 (4 + 5).
        EXPECT_EQ(plates.rows[0].squareAmount, 8);
        EXPECT_EQ(plates.rows[0].roundAmount, 9);
        EXPECT_EQ(plates.rows[2].squareAmount, 4);
        EXPECT_EQ(plates.rows[2].roundAmount, 0);   // pair 3 placed no stud
        EXPECT_EQ(plates.rows[3].roundAmount, 3);
        EXPECT_EQ(plates.rows[1].squareAmount + plates.rows[1].roundAmount, 0);
        EXPECT_EQ(plates.rows[0].squareCost, 8 * e.whiteSquare);
        EXPECT_EQ(plates.rows[0].roundCost, 9 * e.whiteRound);
        EXPECT_EQ(plates.rows[2].squareCost, 4 * e.redSquare);
        EXPECT_EQ(plates.rows[3].roundCost, 3 * e.blackRound);
        EXPECT_EQ(plates.rows[0].PlateCost(false), e.whiteSquare);
        EXPECT_EQ(plates.rows[3].PlateCost(true), e.blackRound);
        EXPECT_EQ(plates.UsedRows(), (std::vector<int>{0, 2, 3}));
    }
}

// The table priced under a price kind charges a run what the outputs list, to the price unit: each plate is
// rounded once, also where the two plates' fractions of a unit would round differently added up (0.045 +
// 0.045 is 9 units as a sum, 4 + 4 plate by plate), and under another kind the table follows.
TEST(ComboResolution, ATablePricedUnderAKindChargesWhatItsPlatesCost) {
    BrickLinkData data = PlateData();
    data.colours.push_back({2, "Tan", "EED9A4", 238, 217, 164});
    AddListing(data, "3024", 2, "10", "0.045", "10", "0.3");
    AddListing(data, "4073", 2, "10", "0.045", "10", "0.7");
    data.Index();
    ColourTable table = ComboTable({"White+Black_1+11_Combo.bmp", "Tan+Tan_2+2_Combo.bmp", "no pair.bmp"});
    for (int c = 0; c < 3; ++c) table.Entry(0, c).available = true;
    table.Entry(0, 2).cost = 33;
    const UsageMatrix usage = Usage({3, 7, 2});
    for (PriceKind kind : {PriceKind::UsedAverage, PriceKind::NewAverage}) {
        SCOPED_TRACE(PriceKindName(kind));
        PriceComboTable(table, data, kind);
        const ComboPlates plates = ResolveCombos(table, usage, data, kind);
        int64_t charged = 0, listed = 0;
        for (int c = 0; c < 2; ++c) charged += usage.At(0, c) * int64_t{table.Entry(0, c).cost};
        for (const ComboRowTotals& row : plates.rows) listed += row.squareCost + row.roundCost;
        EXPECT_EQ(listed, charged);
        EXPECT_EQ(table.entries[0][1].costText, std::to_string(table.Entry(0, 1).cost));
    }
    EXPECT_EQ(table.Entry(0, 1).cost, 100);   // new average: 0.3 + 0.7
    PriceComboTable(table, data, PriceKind::UsedAverage);
    EXPECT_EQ(table.Entry(0, 1).cost, 8);     // 0.045 and 0.045, each rounded to 4
    EXPECT_EQ(table.Entry(0, 2).cost, 33);    // a colour that does not resolve keeps its cost
}

}  // namespace
}  // namespace tessarium::testing
