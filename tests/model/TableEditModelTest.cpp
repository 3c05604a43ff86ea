/*
 * Tests the editable copy of a table's costs, amounts, names and checks. A TableEditModel takes
 * its cells from a ColourTable, edits change only the model, and SaveTo writes them back.
 * SetColourChecked and SetStoneChecked take the table as well, because checking again restores the
 * cells from it and not from earlier edits. Compare and Apply move a model between two states,
 * which is verified by comparing whole models.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/TableEditModel.h"

namespace tessarium {
namespace {

// Two colours, two stone kinds: stone 0 exists in both colours, stone 1 only in colour 0.
ColourTable SmallTable() {
    ColourTable table;
    for (const char* name : {"White", "Black"}) {
        BrickColour colour;
        colour.name = name;
        colour.enabled = colour.inUse = true;
        table.colours.push_back(colour);
    }
    for (const char* id : {"3003", "3004"}) {
        Stone stone;
        stone.ID = id;
        stone.width = stone.height = 2;
        stone.enabled = true;
        table.stones.push_back(stone);
    }
    // Fields are available, cost, amount and the two texts. The texts stay blank here because
    // BuildEntryTexts below derives them from the numbers, leaving them empty for the unavailable
    // last entry of stone 1.
    table.entries.push_back(std::vector<StoneColour>{{true, 5, 0, "", ""}, {true, 6, 4, "", ""}});
    table.entries.push_back(std::vector<StoneColour>{{true, 9, 2, "", ""}, {}});
    BuildEntryTexts(table);
    return table;
}

// Cells are addressed by stone, then colour. An unavailable entry reads as empty in both grids,
// which sets it apart from an available one whose amount is 0.
TEST(TableEditModel, BuiltFromTheEntries) {
    const ColourTable table = SmallTable();
    TableEditModel model(table);
    EXPECT_EQ(model.Cell(EditGrid::Cost, 0, 1), "6");
    EXPECT_EQ(model.Cell(EditGrid::Amount, 0, 1), "4");
    EXPECT_EQ(model.Cell(EditGrid::Cost, 1, 1), "");
    EXPECT_EQ(model.Cell(EditGrid::Amount, 1, 1), "");
    EXPECT_EQ(model.Name(1), "Black");
    EXPECT_TRUE(model.ColourChecked(1) && model.StoneChecked(1));
    EXPECT_FALSE(model.Modified());
}

TEST(TableEditModel, MasterChecksEmptyAndRestoreTheCells) {
    const ColourTable table = SmallTable();
    TableEditModel model(table);
    model.SetColourChecked(table, 0, false);
    for (int stone = 0; stone < 2; ++stone) {
        EXPECT_EQ(model.Cell(EditGrid::Cost, stone, 0), "");
        EXPECT_EQ(model.Cell(EditGrid::Amount, stone, 0), "");
    }
    EXPECT_EQ(model.Cell(EditGrid::Cost, 0, 1), "6");   // the other colour is untouched
    EXPECT_TRUE(model.Modified());
    model.SetColourChecked(table, 0, true);
    // Unchecking and checking again brings back a fresh model's contents, but the modified flag
    // does not drop, so the expected model has it set by hand.
    EXPECT_EQ(model, [&] {
        TableEditModel fresh(table);
        fresh.SetModified(true);
        return fresh;
    }());

    // A stone check acts across both colours of that stone; the amount 2 of stone 1 must survive
    // it.
    model.SetStoneChecked(table, 0, false);
    EXPECT_EQ(model.Cell(EditGrid::Amount, 0, 0), "");
    EXPECT_EQ(model.Cell(EditGrid::Amount, 0, 1), "");
    EXPECT_EQ(model.Cell(EditGrid::Amount, 1, 0), "2");
    model.SetStoneChecked(table, 0, true);
    EXPECT_EQ(model.Cell(EditGrid::Cost, 0, 1), "6");
    EXPECT_EQ(model.Cell(EditGrid::Amount, 0, 1), "4");
}

// Both cells are compared after each edit because one can change the other: an amount of 3 typed
// into an empty entry brings a cost of 10 with it. Values out of range are replaced, a cost of 0
// by 10 and an amount of -1 by 0, while text that is no whole number within int leaves both cells
// alone.
TEST(TableEditModel, CellRules) {
    struct Case {
        const char* what;
        EditGrid grid;
        int stone, colour;
        std::string text;
        CellMessage message;
        std::string cost, amount;   // the entry's two cells afterwards
    };
    const Case cases[] = {
        {"price into an empty entry makes it available", EditGrid::Cost, 1, 1, "5", CellMessage::None, "5", "0"},
        {"price keeps an amount already there", EditGrid::Cost, 0, 1, "8", CellMessage::None, "8", "4"},
        {"price of 0", EditGrid::Cost, 0, 1, "0", CellMessage::CostNotAboveZero, "10", "4"},
        {"negative price", EditGrid::Cost, 1, 1, "-3", CellMessage::CostNotAboveZero, "10", "0"},
        {"amount below 0", EditGrid::Amount, 0, 1, "-1", CellMessage::AmountBelowZero, "6", "0"},
        {"amount into an empty entry gets a price", EditGrid::Amount, 1, 1, "3", CellMessage::None, "10", "3"},
        {"amount with a sign", EditGrid::Amount, 0, 0, "+07", CellMessage::None, "5", "7"},
        {"empty amount makes it unavailable", EditGrid::Amount, 0, 1, "", CellMessage::None, "6", ""},
        {"text", EditGrid::Amount, 0, 1, "abc", CellMessage::NotWholeNumber, "6", "4"},
        {"fraction", EditGrid::Cost, 0, 1, "1.5", CellMessage::NotWholeNumber, "6", "4"},
        {"number and text", EditGrid::Cost, 0, 1, "12a", CellMessage::NotWholeNumber, "6", "4"},
        {"beyond int", EditGrid::Cost, 0, 1, "99999999999", CellMessage::NotWholeNumber, "6", "4"},
        {"lone sign", EditGrid::Amount, 0, 1, "-", CellMessage::NotWholeNumber, "6", "4"},
    };
    const ColourTable table = SmallTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each case, so no edit carries over into the next.
        TableEditModel model(table);
        EXPECT_EQ(model.EditCell(c.grid, c.stone, c.colour, c.text), c.message);
        EXPECT_EQ(model.Cell(EditGrid::Cost, c.stone, c.colour), c.cost);
        EXPECT_EQ(model.Cell(EditGrid::Amount, c.stone, c.colour), c.amount);
        // A replaced value still counts as a change; only refused text leaves the model
        // unmodified.
        EXPECT_EQ(model.Modified(), c.message != CellMessage::NotWholeNumber);
    }
    EXPECT_EQ(CellMessageText(CellMessage::AmountBelowZero), "The value for \"Amount\" must be equal to larger than 0.");
    EXPECT_EQ(CellMessageText(CellMessage::CostNotAboveZero), "The value for \"Cost\" cannot be zero");
}

TEST(TableEditModel, SaveCommitsCellsNamesAndChecks) {
    ColourTable table = SmallTable();
    TableEditModel model(table);
    model.EditCell(EditGrid::Cost, 1, 1, "5");        // a new entry: available, amount 0
    model.EditCell(EditGrid::Amount, 0, 0, "");       // no longer available
    model.SetName(1, "Night");
    model.SetStoneChecked(table, 1, false);
    model.SetStoneChecked(table, 1, true);            // restores the table's texts: the new entry is gone again
    model.EditCell(EditGrid::Cost, 1, 1, "5");
    // Empties the cells of colour 0 for both stones, so on saving Entry(0, 0) goes from cost 5 to
    // unavailable with cost 0.
    model.SetColourChecked(table, 0, false);
    model.SaveTo(table);
    EXPECT_FALSE(model.Modified());
    EXPECT_EQ(table.colours[1].name, "Night");
    EXPECT_FALSE(table.colours[0].enabled);
    EXPECT_TRUE(table.colours[1].enabled);
    EXPECT_TRUE(table.stones[1].enabled);
    EXPECT_TRUE(table.Entry(1, 1).available);
    EXPECT_EQ(table.Entry(1, 1).cost, 5);
    EXPECT_EQ(table.Entry(1, 1).amount, 0);
    EXPECT_FALSE(table.Entry(0, 0).available);   // the unchecked colour's cells were emptied
    EXPECT_EQ(table.Entry(0, 0).cost, 0);
    EXPECT_EQ(table.Entry(0, 1).cost, 6);
    EXPECT_EQ(table.Entry(0, 1).amount, 4);
}

TEST(TableEditModel, DifferenceTakesAnEditBackExactly) {
    const ColourTable table = SmallTable();
    TableEditModel model(table);
    model.SetName(0, "Snow");
    const TableEditModel before = model;
    // A cost of 0 becomes 10 and also fills the empty amount with 0, so this one edit changes two
    // cells. With the colour check and its enabled state below, the difference has to carry
    // several kinds of change.
    model.EditCell(EditGrid::Cost, 1, 1, "0");
    model.SetColourChecked(table, 0, false);
    model.DisableInactive();
    const TableEditModel after = model;
    const TableEditModel::Difference difference = TableEditModel::Compare(before, after);
    // Passing false takes the model from after back to before, and true goes forward again. The
    // name Snow was set ahead of both snapshots, so it must survive the step back.
    model.Apply(difference, false);
    EXPECT_EQ(model, before);
    model.Apply(difference, true);
    EXPECT_EQ(model, after);
    EXPECT_TRUE(TableEditModel::Compare(after, after).Empty());
}

TEST(TableEditModel, DisableInactiveFollowsTheChecks) {
    const ColourTable table = SmallTable();
    TableEditModel model(table);
    model.SetColourChecked(table, 1, false);
    model.SetStoneChecked(table, 0, false);
    // Disables the checks that are off at this moment and leaves the others usable; one colour and
    // one stone fall on each side.
    model.DisableInactive();
    EXPECT_TRUE(model.ColourCheckEnabled(0));
    EXPECT_FALSE(model.ColourCheckEnabled(1));
    EXPECT_FALSE(model.StoneCheckEnabled(0));
    EXPECT_TRUE(model.StoneCheckEnabled(1));
}

}  // namespace
}  // namespace tessarium
