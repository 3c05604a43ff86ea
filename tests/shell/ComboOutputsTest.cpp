/*
 * Drives the workbooks, wanted list and blueprint of a combination table from a prepared session
 * and checks the files, rows and messages they leave. Each test calls MakeResult first, which
 * fills the session as though a mosaic had been built, and then runs one or more outputs on it.
 * The picture names decide the outcome: when both IDs of each name resolve there is output, while
 * a single unknown ID makes the whole output fail and clears table.combo.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/BlueprintCommand.h"
#include "shell/BrickLinkCommands.h"
#include "shell/Command.h"
#include "shell/ComboFixture.h"
#include "shell/ComboResolution.h"
#include "shell/PartsListCommand.h"
#include "shell/SessionFixture.h"

namespace tessarium::testing {
namespace {

namespace fs = std::filesystem;

// The session's outputs: the combo flag follows the resolution, a failure shows text 340 and writes nothing.
class ComboOutputsTest : public SessionTest {
protected:
    // The usage is passed in and not counted from the layout, so the caller keeps the two in step:
    // colours 0 and 1 cover two cells each, hence {2, 2} with exactly two names. ComboTable hands
    // over the table with its combo flag already set.
    void MakeResult(const std::vector<std::string>& names, const std::vector<int>& studs) {
        UseTable(session, ComboTable(names));
        session.bricklink.data = PlateData();
        session.usage = Usage(studs);
        // A 2 x 2 layout of 1 x 1 plates: colours 0, 1 / 1, 0.
        session.bricks.Reset(2, 2, BrickCell{0, 1, 1});
        session.bricks.At(1, 0).color = session.bricks.At(0, 1).color = 1;
        session.engine.W = session.engine.H = 2;
        session.engine.MosaicExists = true;
        session.view.saveComboDataEnabled = true;
        session.sourceFile = Photo("astronaut.png");
        session.resultsFolder = (root / "results").string();
    }
    // rfind from position 0 can match only at the start, so details may follow the text in a
    // message. Messages add up in ui, so a second failure in the same test needs them cleared
    // first.
    bool Shown340() const {
        const std::string text = session.texts.Text(TextId::ComboColoursUnresolved);
        for (const auto& message : ui.messages)
            if (message.kind == MessageKind::Error && message.text.rfind(text, 0) == 0) return true;
        return false;
    }
};

TEST_F(ComboOutputsTest, SaveComboResultsWritesTheSquareAndTheRoundWorkbook) {
    MakeResult({"White+Black_1+11_Combo.bmp", "Red+White_5+1_Combo.bmp"}, {2, 2});
    // Cleared so that the check for a set flag below proves that the command sets it when the
    // colours resolve.
    session.table.combo = false;
    const CommandResult result = CommandSet::Standard().Run(session, CommandId::SaveComboResults);
    EXPECT_TRUE(result.Done()) << result.message;
    EXPECT_TRUE(fs::exists(root / "results" / "astronaut_Combo_Square.xls"));
    EXPECT_TRUE(fs::exists(root / "results" / "astronaut_Combo_Round.xls"));
    EXPECT_TRUE(session.table.combo);
    EXPECT_FALSE(Shown340());
}

TEST_F(ComboOutputsTest, AColourThatDoesNotResolveClearsTheFlagShows340AndWritesNothing) {
    // Colour 0 resolves, but PlateData has no colour with ID 7, and that one pair is enough to
    // refuse the output.
    MakeResult({"White+Black_1+11_Combo.bmp", "White+Blue_1+7_Combo.bmp"}, {2, 2});
    const CommandResult result = CommandSet::Standard().Run(session, CommandId::SaveComboResults);
    EXPECT_FALSE(result.Done());
    EXPECT_TRUE(Shown340());
    EXPECT_FALSE(session.table.combo);
    // is_empty throws for a folder that does not exist, so this also needs the results folder to
    // be there.
    EXPECT_TRUE(fs::is_empty(root / "results"));

    // The wanted list of a table without the flag is the ordinary one; with the flag set again it fails the
    // same way and leaves the rows as they were.
    session.bricklink.wantedRows = {WantedRow{}};
    session.bricklink.wantedRows[0].itemId = "kept";
    // The failed command cleared the flag and left its message behind. Without both resets the
    // export would take the ordinary path, or Shown340 would find the old message.
    session.table.combo = true;
    ui.messages.clear();
    EXPECT_FALSE(ExportWantedList(session));
    EXPECT_TRUE(Shown340());
    EXPECT_FALSE(session.table.combo);
    ASSERT_EQ(session.bricklink.wantedRows.size(), 1u);
    EXPECT_EQ(session.bricklink.wantedRows[0].itemId, "kept");
}

TEST_F(ComboOutputsTest, TheComboWantedListListsSquarePlatesBeforeRoundPlatesPerBrickLinkColour) {
    MakeResult({"White+Black_1+11_Combo.bmp", "Red+White_5+1_Combo.bmp"}, {2, 2});
    // A row of an earlier list with the part and colour of a coming one: its remark has to follow
    // that key from index 0 to index 2.
    session.bricklink.wantedRows = {WantedRow{}};
    session.bricklink.wantedRows[0].itemId = "4073";
    session.bricklink.wantedRows[0].colorId = 1;
    session.bricklink.wantedRows[0].remarks = "typed before";
    ASSERT_TRUE(ExportWantedList(session));
    const std::vector<WantedRow>& rows = session.bricklink.wantedRows;
    struct Row {
        const char* part;
        int colour, amount;
    };
    // Pair 0 gives 2 square plates in White (1) and 2 round ones in Black (11), pair 1 gives 2
    // square in Red (5) and 2 round in White (1).
    const Row expected[] = {{"3024", 1, 2}, {"3024", 5, 2}, {"4073", 1, 2}, {"4073", 11, 2}};
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].itemId, expected[i].part) << i;
        EXPECT_EQ(rows[i].colorId, expected[i].colour) << i;
        EXPECT_EQ(rows[i].amount, expected[i].amount) << i;
        EXPECT_EQ(rows[i].minQty, std::to_string(expected[i].amount)) << i;
    }
    EXPECT_EQ(rows[0].maxPrice, "0.05");
    EXPECT_EQ(rows[2].remarks, "typed before");
    EXPECT_TRUE(session.table.combo);
}

TEST_F(ComboOutputsTest, TheBlueprintOfAFlaggedTableIsTheCombinationOneAndNothingWhenAColourFails) {
    MakeResult({"White+Black_1+11_Combo.bmp", "Red+White_5+1_Combo.bmp"}, {2, 2});
    session.table.combo = true;
    ASSERT_TRUE(PrintSpecialPages(session));
    const std::string pdf = BlueprintPath(session);
    ASSERT_TRUE(fs::exists(pdf));
    // One grid page per series, the key and the plates-per-page table.
    std::string bytes;
    {
        // The inner scope closes the stream before the file is removed below; Windows can refuse
        // to delete a file that is still open.
        std::ifstream in(pdf, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t pages = 0;
    const std::string page = "/Type /Page";
    // "/Type /Pages", the node of the page tree, begins with the same text, so a hit followed by
    // "s" is not counted.
    for (size_t at = bytes.find(page); at != std::string::npos; at = bytes.find(page, at + 1))
        if (bytes.compare(at, page.size() + 1, page + "s") != 0) ++pages;
    EXPECT_EQ(pages, 4u);
    EXPECT_FALSE(Shown340());

    // The second print would use the same path, so the old file has to go before its absence can
    // show that nothing was written.
    fs::remove(pdf);
    MakeResult({"White+Black_1+11_Combo.bmp", "White+Blue_1+7_Combo.bmp"}, {2, 2});
    session.table.combo = true;
    EXPECT_FALSE(PrintSpecialPages(session));
    EXPECT_FALSE(fs::exists(pdf));
    EXPECT_TRUE(Shown340());
    EXPECT_FALSE(session.table.combo);
    // The failing path has to release the busy flag too.
    EXPECT_FALSE(session.blueprintBusy);
}

}  // namespace
}  // namespace tessarium::testing
