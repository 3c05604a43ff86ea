// Tables that declare far more colours and stone kinds than they hold: memory follows the entries present,
// and counts beyond what a run can hold are refused with a reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "model/TableFile.h"
#include "platform/PlatformError.h"
#include "platform/Xml.h"

namespace tessarium {
namespace {

// A Lego table with `colours` colours and `stones` stone kinds, of which stone k holds the single entry of
// colour k + 1 (while there are colours).
std::string DeclaredTable(int colours, int stones) {
    std::string text = "<dataset><unity>100</unity><library>Ministeck</library><folder></folder><set>";
    text.reserve(static_cast<size_t>(colours + stones) * 100);
    for (int c = 1; c <= colours; ++c) {
        text += "<color number=\"" + std::to_string(c) +
                "\"><name>c</name><red>1</red><green>2</green>"
                "<blue>3</blue></color>";
    }
    text += "</set><bricks>";
    for (int s = 0; s < stones; ++s) {
        text += "<stone ID=\"" + std::to_string(s) + "\">";
        if (s < colours) {
            text += "<color number=\"" + std::to_string(s + 1) +
                    "\"><name>c</name><width>1</width><height>2</height><cost>7</cost><amount>3</amount>"
                    "<file>No file</file></color>";
        }
        text += "</stone>";
    }
    return text + "</bricks></dataset>";
}

// Reads like the dataset reader: the size check first, then the elements into a fresh table.
std::string ReadDeclared(const std::string& text, ColourTable& table) {
    try {
        XmlDocument document = XmlDocument::ParseString(text, "declared.xml");
        DatasetElements elements(document);
        RejectUnholdableTableValues(elements, document.Root());
        ResetTable(table);
        int picturesRead = 0;
        std::vector<std::string> missing;
        ReadTableElements(elements, document.Root(), false, table, picturesRead, missing);
        FinishTableRead(table, picturesRead);
        return "ok";
    } catch (const PlatformError& error) {
        return error.what();
    }
}

TEST(TableSize, DeclaredCountsBeyondTheBoundsAreRefused) {
    struct Case {
        int colours, stones;
        const char* problem;
    };
    const Case cases[] = {
        {8000, 8000, "the table has 8000 colours; at most 4096 are supported"},
        {4097, 1, "the table has 4097 colours; at most 4096 are supported"},
        {1, 4097, "the table has 4097 stone kinds; at most 4096 are supported"},
        {3000, 3000, "the table has 3000 colours and 3000 stone kinds; at most 4194304 combinations"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        ColourTable table;
        const std::string outcome = ReadDeclared(DeclaredTable(c.colours, c.stones), table);
        EXPECT_NE(outcome.find("Error in \"declared.xml\": "), std::string::npos) << outcome;
        EXPECT_NE(outcome.find(c.problem), std::string::npos) << outcome;
        EXPECT_EQ(table.ColourCount(), 0);  // refused before anything was read
    }
}

TEST(TableSize, OnlyTheEntriesTheFileHoldsAreStored) {
    ColourTable table;
    ASSERT_EQ(ReadDeclared(DeclaredTable(2048, 2048), table), "ok");
    ASSERT_EQ(table.ColourCount(), 2048);
    ASSERT_EQ(table.StoneCount(), 2048);
    size_t stored = 0;
    for (const EntryRow& row : table.entries) {
        EXPECT_EQ(row.size(), 2048u);
        stored += row.Stored().size();
    }
    EXPECT_EQ(stored, 2048u);  // one per stone, not 2048 x 2048
    const ColourTable& read = table;
    EXPECT_TRUE(read.Entry(5, 5).available);
    EXPECT_EQ(read.Entry(5, 5).cost, 7);
    EXPECT_EQ(read.Entry(5, 5).costText, "7");
    EXPECT_EQ(read.Entry(5, 5).amountText, "3");
    EXPECT_FALSE(read.Entry(5, 6).available);
    EXPECT_EQ(read.Entry(5, 6).costText, "");
    EXPECT_EQ(stored, 2048u);  // reading an empty entry stores nothing

    // Written back, the table holds the same entries and no others.
    XmlWriter xml;
    xml.Open("dataset");
    WriteMinisteckTableElements(xml, table);
    xml.Close();
    ColourTable again;
    ASSERT_EQ(ReadDeclared(xml.Document(), again), "ok");
    stored = 0;
    for (const EntryRow& row : again.entries) stored += row.Stored().size();
    EXPECT_EQ(stored, 2048u);
    EXPECT_TRUE(again.entries == table.entries);
}

TEST(TableSize, RowsBehaveLikeFullRows) {
    StoneColour set;
    set.available = true;
    set.cost = 4;
    EntryRow row(std::vector<StoneColour>{StoneColour{}, set, StoneColour{}});
    EXPECT_EQ(row.size(), 3u);
    EXPECT_EQ(row.Stored().size(), 1u);
    const EntryRow& view = row;
    std::vector<int> costs;
    for (const StoneColour& entry : view) costs.push_back(entry.cost);
    EXPECT_EQ(costs, (std::vector<int>{0, 4, 0}));
    StoneColour& first = row[0];
    StoneColour& last = row[2];  // storing another entry keeps earlier references valid
    first.cost = 1;
    last.cost = 9;
    EXPECT_EQ(row[0].cost, 1);
    for (StoneColour& entry : row) entry.amount = 2;
    EXPECT_EQ(row.Stored().size(), 3u);
    EXPECT_EQ(EntryRow(5, StoneColour{}).Stored().size(), 0u);
    EXPECT_EQ(EntryRow(5, set).Stored().size(), 5u);
    EXPECT_TRUE(EntryRow(std::vector<StoneColour>(3)) == EntryRow(3));
    EXPECT_FALSE(EntryRow(std::vector<StoneColour>(3)) == EntryRow(4));
}

}  // namespace
}  // namespace tessarium
