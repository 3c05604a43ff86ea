/*
 * Checks the model of the amount and cost form: its texts, pixel positions, totals and guide
 * bands. A small fixture holds a colour table, a usage matrix and the flags of used colours and
 * stones, and passes them to CreateLegoCostForm as they stand at the time of the call. Tests can
 * therefore change the fixture first and then build the form. The expected numbers follow by hand
 * from the counts and from the price of 25 per stone at a unity of 100.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/LegoCostForm.h"

namespace tessarium {
namespace {

// Three colours and four stone kinds; the mosaic uses stones 0, 1 and 3 and colours 0 and 2.
struct Fixture {
    ColourTable table;
    UsageMatrix usage;
    // One flag per colour. Grey is unused, so White becomes row 0 and Blue, colour 2, becomes row
    // 1.
    std::vector<int> colourUsed{1, 0, 1};
    // One flag per stone kind. Kind 2 is unused, so kind 3 moves up to form column 2.
    std::vector<int> stoneUsed{1, 1, 0, 1};

    Fixture() {
        table.unity = 100;
        for (auto [name, r, g, b] : {std::tuple{"White", 255, 255, 255}, {"Grey", 128, 128, 128}, {"Blue", 0, 87, 166}}) {
            BrickColour colour;
            colour.name = name;
            colour.argb = MakeArgb(r, g, b);
            table.colours.push_back(colour);
        }
        struct Kind { const char* id; int w, h; };
        for (Kind k : {Kind{"3003", 2, 2}, {"3004", 1, 2}, {"3005", 1, 1}, {"L-shape", 2, 2}}) {
            Stone stone;
            stone.ID = k.id;
            stone.width = k.w;
            stone.height = k.h;
            table.stones.push_back(stone);
            // One entry per colour, each available at 25, which the cost form shows as 0.25 after
            // dividing by unity.
            table.entries.push_back(std::vector<StoneColour>(3, StoneColour{true, 25, 0, "", ""}));
        }
        // Must match the position of "L-shape" in the list above; that kind gets the header "2 x 2
        // L" without its ID.
        table.lShapeIndex = 3;
        table.largestSide = 2;
        table.Entry(1, 2).available = false;
        // The matrix is indexed by stone and then colour, while Cell takes the row (colour) first.
        // At(3, 0) = 12 therefore turns up in Cell(0, 2).
        usage.Reset(4, 3);
        usage.At(0, 0) = 3;
        usage.At(1, 0) = 120;
        usage.At(3, 0) = 12;
        usage.At(0, 2) = 7;
        usage.At(1, 2) = 5;   // counted, but the entry is not available: shown as "   -"
    }

    LegoCostFormModel Form(bool cost, bool guides = false) {
        return CreateLegoCostForm({table, usage, colourUsed, stoneUsed, cost, cost ? "Cost" : "Amount", 900, guides});
    }
};

TEST(LegoCostForm, AmountFormCellsTotalsAndPlaces) {
    Fixture f;
    LegoCostFormModel form = f.Form(false);
    EXPECT_EQ(form.title, "Tessarium - Amount");
    EXPECT_EQ(form.clientWidth, 376);   // 3 used stone kinds x 40 + 256
    // rows x 20 - a + 120 with a = min(0, 144 - 12 x 2) = 0
    EXPECT_EQ(form.clientHeight, 2 * 20 + 120);
    // Three used stone kinds plus the totals column.
    ASSERT_EQ(form.headers.size(), 4u);
    EXPECT_EQ(form.headers[0].text, "2 x 2 - 3003");
    EXPECT_EQ(form.headers[2].text, "2 x 2 L");
    EXPECT_EQ(form.headers[3].text, "Totals/color");
    EXPECT_EQ(form.headers[3].left, 3 * 40 + 200);
    ASSERT_EQ(form.rows.size(), 2u);
    EXPECT_EQ(form.rows[1].text, "  Blue");
    EXPECT_EQ(form.rows[1].top, 36);
    EXPECT_FALSE(form.rows[1].blackText);
    EXPECT_TRUE(form.rows[0].blackText);
    EXPECT_EQ(form.Cell(0, 0).text, "  3");
    EXPECT_EQ(form.Cell(0, 1).text, "120");
    EXPECT_EQ(form.Cell(0, 2).text, " 12");
    // Two different reasons give a dash: this entry is not available although 5 are counted, and
    // the next cell has a count of zero.
    EXPECT_EQ(form.Cell(1, 1).text, "   -");
    EXPECT_EQ(form.Cell(1, 2).text, "   -");
    EXPECT_EQ(form.Cell(1, 0).left, 200);
    EXPECT_EQ(form.Cell(1, 0).top, 38);
    EXPECT_EQ(form.rowTotals[0].text, "135");
    // The 5 stones of the unavailable entry are left out of the row total, so only the 7 remain.
    EXPECT_EQ(form.rowTotals[1].text, "  7");
    // The column adds up both colours: 3 + 7.
    EXPECT_EQ(form.columnTotals[0].text, " 10");
    EXPECT_EQ(form.columnTotals[0].top, 2 * 20 + 28);
    EXPECT_EQ(form.totalsLabel.text, "Totals per brick");
    EXPECT_TRUE(form.guides.empty());
}

TEST(LegoCostForm, CostFormShowsPricesAndRoundedTotals) {
    Fixture f;
    LegoCostFormModel form = f.Form(true);
    EXPECT_EQ(form.Cell(0, 0).text, "0.75");    // 3 x 25 / 100
    EXPECT_EQ(form.Cell(0, 1).text, "30.00");
    EXPECT_EQ(form.Cell(1, 0).text, "1.75");
    // Each amount is divided by unity before adding: 120 x 25 / 100 = 30 and 12 x 25 / 100 = 3.
    EXPECT_EQ(form.rowTotals[0].text, " 34");   // 0.75 + 30 + 3 = 33.75
    EXPECT_EQ(form.rowTotals[1].text, "  2");   // 1.75
    EXPECT_EQ(form.columnTotals[0].text, "  2");   // 2.5 rounds to even
}

TEST(LegoCostForm, TotalTextsPadByTheUnroundedValue) {
    // 9.6 is below 10 and gets the two spaces of a one-digit number, although it prints as 10. The
    // text is thus four characters wide, where 100 takes three.
    EXPECT_EQ(CostFormTotalText(9.6), "  10");
    EXPECT_EQ(CostFormTotalText(99.5), " 100");
    EXPECT_EQ(CostFormTotalText(100), "100");
    EXPECT_EQ(CostFormCountText(9), "  9");
    EXPECT_EQ(CostFormCountText(10), " 10");
}

TEST(LegoCostForm, GuideBandsAreCutAtTheLastRow) {
    Fixture f;
    // Nine used colours and all four stone kinds.
    ColourTable& t = f.table;
    while (t.ColourCount() < 9) t.colours.push_back(t.colours[0]);
    // The rows must grow along with the colours, or the entries would stop at three columns. This
    // also makes the entry withdrawn by the fixture available again.
    for (EntryRow& row : t.entries) row = EntryRow(9, StoneColour{true, 25, 0, "", ""});
    f.usage.Reset(4, 9);
    f.colourUsed.assign(9, 1);
    f.stoneUsed.assign(4, 1);
    LegoCostFormModel form = f.Form(false, true);
    // Vertical: k = 0 only (160 + 272 > 4 x 40 + 200). Horizontal: 160k + 82 < 9 x 20 + 72 for k = 0 and 1;
    // the second starts at 176 and is cut to end at 9 x 20 + 16 = 196.
    ASSERT_EQ(form.guides.size(), 3u);
    // The vertical band comes first in the list, followed by the horizontal ones from top to
    // bottom.
    EXPECT_EQ(form.guides[0].left, 190);
    EXPECT_EQ(form.guides[0].width, 80);
    EXPECT_EQ(form.guides[0].height, 180);
    EXPECT_EQ(form.guides[1].top, 16);
    EXPECT_EQ(form.guides[1].height, 80);
    EXPECT_EQ(form.guides[1].width, 160);
    EXPECT_EQ(form.guides[2].top, 176);
    // A full band of 80 would reach 256; cut at 196 it keeps 20.
    EXPECT_EQ(form.guides[2].height, 20);
    // With one used kind the right limit is 1 x 40 + 200 = 240.
    f.stoneUsed = {1, 0, 0, 0};
    form = f.Form(false, true);
    // One column: no vertical band fits (272 > 240); the horizontal ones are one column wide.
    ASSERT_EQ(form.guides.size(), 2u);
    EXPECT_EQ(form.guides[0].width, 40);
}

}  // namespace
}  // namespace tessarium
