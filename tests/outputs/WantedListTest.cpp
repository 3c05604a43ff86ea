/*
 * Follows the wanted list from typed cells to the text for upload. Fixture supplies a tiny mosaic:
 * a colour table, stone counts and price data. FillSingleExportGrid turns these into rows,
 * SetWantedCell edits one cell or refuses with a reason, and WantedListText writes the rows as
 * XML, which the project's own reader then takes apart. A rule running through the tests is that a
 * refused edit or fill leaves the earlier contents as they were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/BrickLinkData.h"
#include "model/ColourTable.h"
#include "outputs/WantedList.h"
#include "platform/PlatformError.h"
#include "platform/Xml.h"

namespace tessarium::testing {
namespace {

TEST(WantedCells, TypedCellsAreCheckedAndNormalised) {
    struct Case {
        WantedColumn column;
        const char* typed;
        bool accepted;
        const char* stored;   // the cell after the entry (the previous value when refused)
    };
    // A price takes a comma or a point as its one decimal separator, needs a digit after it and
    // must be above zero. A quantity is a whole number above zero and loses its leading zeros.
    // Condition and Notify take a single letter in either case and store it as a capital. An empty
    // price or quantity is accepted and clears the cell, unlike a typed 0.
    const Case cases[] = {
        {WantedColumn::MaxPrice, "0,25", true, "0.25"},
        {WantedColumn::MaxPrice, " 1.5 ", true, "1.5"},
        {WantedColumn::MaxPrice, ".5", true, "0.5"},
        {WantedColumn::MaxPrice, "12", true, "12"},
        {WantedColumn::MaxPrice, "", true, ""},
        {WantedColumn::MaxPrice, "1.2a", false, "9.99"},
        {WantedColumn::MaxPrice, "a", false, "9.99"},
        {WantedColumn::MaxPrice, "1.2.3", false, "9.99"},
        {WantedColumn::MaxPrice, "1,2.3", false, "9.99"},
        {WantedColumn::MaxPrice, "-1", false, "9.99"},
        {WantedColumn::MaxPrice, "0", false, "9.99"},
        {WantedColumn::MaxPrice, "0.00", false, "9.99"},
        {WantedColumn::MaxPrice, "0.12345", false, "9.99"},
        {WantedColumn::MaxPrice, "1.", false, "9.99"},
        {WantedColumn::MinQty, "12", true, "12"},
        {WantedColumn::MinQty, "007", true, "7"},
        {WantedColumn::MinQty, "0", false, "3"},
        {WantedColumn::MinQty, "-4", false, "3"},
        {WantedColumn::MinQty, "2.5", false, "3"},
        {WantedColumn::MinQty, "1e3", false, "3"},
        {WantedColumn::MinQty, "99999999", false, "3"},
        {WantedColumn::MinQty, "", true, ""},
        {WantedColumn::Condition, "u", true, "U"},
        {WantedColumn::Condition, "X", true, "X"},
        {WantedColumn::Condition, "New", false, "N"},
        {WantedColumn::Condition, "Q", false, "N"},
        {WantedColumn::Notify, "y", true, "Y"},
        {WantedColumn::Notify, "yes", false, "N"},
        {WantedColumn::Remarks, "for the sky <blue> & \"white\"", true, "for the sky <blue> & \"white\""},
        {WantedColumn::Remarks, "two\nlines", false, "keep"},
    };
    for (const Case& c : cases) {
        // Every case starts from a fresh row, so a refused entry can be recognised by the earlier
        // value still standing. The "N" expected for Condition and Notify is the row's own
        // default.
        WantedRow row;
        row.maxPrice = "9.99";
        row.minQty = "3";
        row.remarks = "keep";
        std::string reason;
        EXPECT_EQ(SetWantedCell(row, c.column, c.typed, reason), c.accepted)
            << WantedColumnTitle(c.column) << " \"" << c.typed << "\"";
        EXPECT_EQ(WantedCell(row, c.column), c.stored) << WantedColumnTitle(c.column) << " \"" << c.typed << "\"";
        // A reason is given exactly when the entry is refused; an accepted one must leave the text
        // empty.
        EXPECT_EQ(reason.empty(), c.accepted) << c.typed;
    }
}

// A table of two stone kinds in three colours and a run that placed some of them.
struct Fixture {
    ColourTable table;
    UsageMatrix usage;
    BrickLinkData data;

    Fixture() {
        table.library = "Lego";
        // The numbers are deliberately not the positions: Red is number 5 but sits at index 2.
        // Code that mixes up the two gives wrong rows.
        for (auto [number, name] : std::vector<std::pair<int, const char*>>{{1, "White"}, {11, "Black"}, {5, "Red"}}) {
            BrickColour c;
            c.number = number;
            c.name = name;
            table.colours.push_back(c);
        }
        table.stones = {{"3024", 1, 1, true}, {"3023", 1, 2, true}};
        // Indexed by stone kind, then by position in the colour table, so At(0, 2) = 4 means four
        // 3024 stones in Red. The two pairs that get no count must not produce rows.
        usage.Reset(2, 3);
        usage.At(0, 0) = 10;
        usage.At(0, 2) = 4;
        usage.At(1, 1) = 7;
        usage.At(1, 2) = 2;
        data.colours = {{1, "White", "FFFFFF", 255, 255, 255}, {11, "Black", "212121", 33, 33, 33},
                        {5, "Red", "B30006", 179, 0, 6}};
        data.catalogue = {{"3024", "Plate", 26, "Plate 1 x 1", 1, 1, 0}, {"3023", "Plate", 26, "Plate 1 x 2", 1, 2, 0}};
        // 3023 in Red (5) is left out although two such stones are used, which tests a row without
        // any price data.
        data.partColours = {{"3024", 1, 0}, {"3024", 5, 0}, {"3023", 11, 0}};
        data.prices.resize(3);
        // Prices run parallel to partColours: entry k describes pair k. Lots start at 10 and
        // quantities at 100, so a mix-up of these two fields shows in the result.
        for (int k = 0; k < 3; ++k) {
            data.prices[k].partId = data.partColours[k].partId;
            data.prices[k].color = std::to_string(data.partColours[k].colorId);
            data.prices[k].usedlots = std::to_string(10 + k);
            data.prices[k].usedqty = std::to_string(100 + k);
        }
        data.prices[0].usedavg = "0.0412";
        data.prices[1].usedavg = "0,07";     // a comma in the price file becomes a point in the cell
        data.prices[2].usedavg = "";
        // Index comes last, once the colours, catalogue, part colours and prices are all filled
        // in.
        data.Index();
    }
};

TEST(WantedListFill, RowsGroupByStoneKindThenColourWithPricesFromTheUsedGuide) {
    Fixture f;
    std::vector<WantedRow> rows;
    ASSERT_TRUE(FillSingleExportGrid(rows, f.table, f.usage, f.data, true));
    ASSERT_EQ(rows.size(), 4u);
    struct Expected {
        const char* item;
        int colour, amount;
        const char *lots, *maxPrice;
    };
    // The second row traced: usage.At(0, 2) gives 4 stones of 3024 in colour number 5, which
    // matches price entry 1 with 11 lots and "0,07", stored as 0.07. The third row has lots but an
    // empty average, so its price stays blank. The fourth finds no entry, and both cells are blank
    // rather than 0.
    const Expected expected[] = {{"3024", 1, 10, "10", "0.0412"}, {"3024", 5, 4, "11", "0.07"},
                                 {"3023", 11, 7, "12", ""}, {"3023", 5, 2, "", ""}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].itemId, expected[i].item) << i;
        EXPECT_EQ(rows[i].colorId, expected[i].colour) << i;
        EXPECT_EQ(rows[i].amount, expected[i].amount) << i;
        // The minimum quantity starts out as the number of stones the mosaic uses.
        EXPECT_EQ(rows[i].minQty, std::to_string(expected[i].amount)) << i;
        EXPECT_EQ(rows[i].lots, expected[i].lots) << i;
        EXPECT_EQ(rows[i].maxPrice, expected[i].maxPrice) << i;
        EXPECT_EQ(rows[i].condition, "N");
        EXPECT_EQ(rows[i].notify, "N");
    }
}

TEST(WantedListFill, RemarksSurviveARefillAndNoMosaicLeavesTheRows) {
    Fixture f;
    std::vector<WantedRow> rows;
    ASSERT_TRUE(FillSingleExportGrid(rows, f.table, f.usage, f.data, true));
    std::string reason;
    ASSERT_TRUE(SetWantedCell(rows[1], WantedColumn::Remarks, "red ones", reason));
    ASSERT_TRUE(SetWantedCell(rows[1], WantedColumn::MaxPrice, "1,00", reason));
    // The second fill runs over edited rows: the remark is carried over, but the typed price of
    // 1,00 gives way to the guide's 0.07.
    ASSERT_TRUE(FillSingleExportGrid(rows, f.table, f.usage, f.data, true));
    EXPECT_EQ(rows[1].remarks, "red ones");
    EXPECT_EQ(rows[1].maxPrice, "0.07");
    EXPECT_EQ(rows[0].remarks, "");
    const std::vector<WantedRow> before = rows;
    // With the last argument false nothing is filled, the call returns false, and the rows must
    // still give the same upload text.
    EXPECT_FALSE(FillSingleExportGrid(rows, f.table, f.usage, f.data, false));
    EXPECT_EQ(WantedListText(rows), WantedListText(before));
}

TEST(WantedListFill, ATableOfPartsOrColoursBrickLinkDoesNotKnowMakesNoList) {
    struct Case {
        const char* what;
        std::vector<std::string> ids;   // the two stone kinds
        int colourNumber;               // the number of the table's third colour, "Red"
        std::vector<const char*> named;
    };
    // The first case renames the stones to ids that the catalogue does not list, and the message
    // must name both of them. The second keeps valid stones but gives Red a number missing from
    // the colour data. Red is used by both stone kinds, so the bad number does matter to the list.
    const Case cases[] = {
        {"Ministeck pieces", {"1x1", "L-shape"}, 5, {"\"1x1\"", "\"L-shape\"", "BrickLink catalogue"}},
        {"a colour BrickLink lacks", {"3024", "3023"}, 4711, {"4711 (Red)", "not BrickLink colours"}},
    };
    for (const Case& c : cases) {
        // The case alters the table, so each one needs its own Fixture.
        Fixture f;
        f.table.stones[0].ID = c.ids[0];
        f.table.stones[1].ID = c.ids[1];
        f.table.colours[2].number = c.colourNumber;
        // A row from before the call shows whether the fill checks everything before it touches
        // the list: after the exception this one row must still be there unchanged.
        std::vector<WantedRow> rows(1);
        rows[0].itemId = "kept";
        try {
            FillSingleExportGrid(rows, f.table, f.usage, f.data, true);
            ADD_FAILURE() << c.what << ": filled";
        } catch (const PlatformError& error) {
            for (const char* needle : c.named)
                EXPECT_NE(std::string(error.what()).find(needle), std::string::npos) << c.what << ": " << error.what();
        }
        ASSERT_EQ(rows.size(), 1u) << c.what;
        EXPECT_EQ(rows[0].itemId, "kept") << c.what;
    }
}

TEST(WantedListText, UploadFormRoundTripsThroughTheXmlReader) {
    Fixture f;
    std::vector<WantedRow> rows;
    ASSERT_TRUE(FillSingleExportGrid(rows, f.table, f.usage, f.data, true));
    std::string reason;
    ASSERT_TRUE(SetWantedCell(rows[0], WantedColumn::Remarks, "a < b & \"c\"", reason));
    // Clearing the condition is allowed. It makes row 3 the one row without a CONDITION element,
    // so both outcomes of the check below occur.
    ASSERT_TRUE(SetWantedCell(rows[3], WantedColumn::Condition, "", reason));
    const std::string text = WantedListText(rows);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(text.rfind("<INVENTORY>\r\n", 0), 0u) << "no declaration, the root first";
    EXPECT_EQ(text.find("<?xml"), std::string::npos);
    // The first line feed must belong to the first CR LF pair, so no bare line feed comes before
    // it.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);

    XmlDocument document = XmlDocument::ParseString(text, "wanted list");
    XmlNode root = document.Root();
    EXPECT_EQ(root.Name(), "INVENTORY");
    ASSERT_EQ(root.ChildCount(), 4);
    for (int i = 0; i < 4; ++i) {
        XmlNode item = root.ChildAt(i);
        EXPECT_EQ(item.Name(), "ITEM");
        EXPECT_EQ(item.Child("ITEMTYPE", true).Text(), "P");
        EXPECT_EQ(item.Child("ITEMID", true).Text(), rows[i].itemId);
        EXPECT_EQ(item.Child("COLOR", true).Text(), std::to_string(rows[i].colorId));
        EXPECT_EQ(item.Child("MINQTY", true).Text(), rows[i].minQty);
        // Empty cells leave their element out.
        EXPECT_EQ(item.Child("MAXPRICE", true).Valid(), !rows[i].maxPrice.empty()) << i;
        EXPECT_EQ(item.Child("CONDITION", true).Valid(), !rows[i].condition.empty()) << i;
        EXPECT_EQ(item.Child("REMARKS", true).Valid(), !rows[i].remarks.empty()) << i;
        for (const XmlNode& child : item.Children()) {
            const std::string name = child.Name();
            // Element names must contain no lower-case letters, whichever elements the writer puts
            // out.
            for (char ch : name) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << name;
        }
    }
    // The remark holds characters that XML reserves, so getting it back unchanged shows that the
    // writer escaped them and the reader undid it.
    EXPECT_EQ(root.ChildAt(0).Child("REMARKS", true).Text(), "a < b & \"c\"");
    EXPECT_EQ(root.ChildAt(0).Child("MAXPRICE", true).Text(), "0.0412");
}

}  // namespace
}  // namespace tessarium::testing
