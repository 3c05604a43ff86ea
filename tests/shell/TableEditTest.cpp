/*
 * Tests sorting, editing and saving the colour table on a copy of the built-in one. Edits go
 * through three stages: OpenColorsInterface fills the editor's model, EditTableCell and the master
 * checks change that model, and ApplyChanges or a save command carries it into the session's table
 * and, for a save, into a file. The tests therefore compare the model, the table and the file
 * separately. The scripted host collects the messages and gives the queued answers when a command
 * asks before it discards changes or writes a Ministeck table.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "shell/InterfaceTexts.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/ProjectCommands.h"
#include "shell/SettingCommands.h"
#include "shell/TableCommands.h"
#include "shell/TableEditCommands.h"
#include "SessionFixture.h"

namespace tessarium::testing {
namespace {

// Binary mode keeps line ends as they are, which the byte comparisons need. A file that cannot be
// opened gives an empty text.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Names(const ColourTable& table) {
    std::vector<std::string> names;
    for (const BrickColour& colour : table.colours) names.push_back(colour.name);
    return names;
}

// A session whose table is a copy of the built-in table in the colour tables folder.
class TableEditTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        session.folders.colourTables = (root / "data" / "ColourTables").string();
        std::filesystem::create_directories(session.folders.colourTables);
        tablePath = session.folders.colourTables + "/Basic.xml";
        // A copy under a name of its own, so that the tests can tell it from the built-in table
        // that start-up falls back to.
        std::filesystem::copy_file(WriteBuiltinTable(session.folders.work), tablePath);
        session.tableFile = tablePath;
        ASSERT_TRUE(ReadCurrentTable(session));
        // Confirms that the copy was read and no other table took its place.
        ASSERT_EQ(session.tableFile, tablePath);
        // Tests count messages from zero, so those of the set-up are dropped.
        ui.messages.clear();
    }

    // Looks the index up by name, because a sort moves the colours; -1 when no colour has that
    // name.
    int Colour(const std::string& name) const {
        for (int c = 0; c < session.table.ColourCount(); ++c)
            if (session.table.colours[static_cast<size_t>(c)].name == name) return c;
        return -1;
    }

    std::string tablePath;
};

TEST_F(TableEditTest, SortWritesTheSortedFileAndKeepsTheTableFile) {
    const std::string before = FileText(tablePath);
    // Set by hand, as no mosaic is made in this test; the sort must withdraw it.
    session.engine.MosaicExists = true;
    session.panels.colourSort = ColourSort::Rgb;
    CommandSet commands = CommandSet::Standard();
    ASSERT_TRUE(commands.Run(session, CommandId::SortColours).Done());
    EXPECT_EQ(session.table.colours.front().name, "Black");
    EXPECT_EQ(session.table.colours.back().name, "White");
    EXPECT_EQ(session.tableFile, tablePath);
    EXPECT_EQ(FileText(tablePath), before);
    EXPECT_FALSE(session.engine.MosaicExists);
    // The sorted table goes to a file in the work folder, so the table file in use and the
    // session's path to it do not change.
    const std::string sorted = session.folders.work + "/Basic (Sorted).xml";
    EXPECT_TRUE(std::filesystem::exists(sorted));
    // The entries moved with their colours: 3065 is 13 in black, not available in green.
    const int black = Colour("Black"), green = Colour("Green");
    EXPECT_EQ(session.table.Entry(3, black).cost, 13);
    EXPECT_FALSE(session.table.Entry(3, green).available);
    EXPECT_EQ(session.table.colours[static_cast<size_t>(black)].number, 11);

    // Every sort starts from the file: twice the same order, and Original is file order again.
    const std::vector<std::string> once = Names(session.table);
    ASSERT_TRUE(commands.Run(session, CommandId::SortColours).Done());
    EXPECT_EQ(Names(session.table), once);
    session.panels.colourSort = ColourSort::Original;
    ASSERT_TRUE(commands.Run(session, CommandId::SortColours).Done());
    EXPECT_EQ(Names(session.table),
              (std::vector<std::string>{"White", "Black", "Red", "Orange", "Yellow", "Green", "Blue", "Purple"}));
}

TEST_F(TableEditTest, HueSortWithPicturesForLayoutOnlyRechecksTheList) {
    session.controls.picturesForLayout = true;
    // Unchecked first, so that the loop at the end shows that the sort checks the colour again.
    session.table.colours[2].inUse = false;
    session.panels.colourSort = ColourSort::Hue;
    ASSERT_TRUE(SortColors(session));
    // White and Black are greys (hue 0) and come first, in file order; Purple ends the list.
    EXPECT_EQ(Names(session.table),
              (std::vector<std::string>{"White", "Black", "Orange", "Yellow", "Green", "Blue", "Purple", "Red"}));
    for (const BrickColour& colour : session.table.colours) EXPECT_TRUE(colour.inUse);
}

TEST_F(TableEditTest, AProjectSavedBeforeASortStillOpens) {
    session.sourceFile = Photo("astronaut.png");
    session.controls.studsAcross = 24;
    LoadPicture(session);
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    const std::string project = (root / "data" / "before.xml").string();
    SaveProjectFile(session, project);
    // Copies the colour value of each cell before the sort, to compare with the reopened project.
    const std::vector<int> colours = [&] {
        std::vector<int> c;
        for (const BrickCell& cell : session.bricks.cells) c.push_back(cell.color);
        return c;
    }();

    session.panels.colourSort = ColourSort::Perceptive;
    ASSERT_TRUE(SortColors(session));
    EXPECT_FALSE(session.engine.MosaicExists);
    // Shows that the order did change; otherwise finding White in front after reopening would
    // prove nothing.
    EXPECT_NE(Names(session.table).front(), "White");

    ASSERT_TRUE(OpenProjectFile(session, project));
    // Opening the project has to bring the file order back, and the cells must hold the same
    // colour values as when it was saved.
    EXPECT_EQ(Names(session.table).front(), "White");
    ASSERT_TRUE(session.engine.MosaicExists);
    ASSERT_EQ(session.bricks.cells.size(), colours.size());
    for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(session.bricks.cells[i].color, colours[i]);
}

TEST_F(TableEditTest, UpdateChangesTheTableOnlySaveWritesTheFile) {
    const std::string before = FileText(tablePath);
    OpenColorsInterface(session);
    EditTableCell(session, EditGrid::Cost, 0, 0, "42");
    // With false the edits reach the session's table and go no further; with true the file is
    // written as well.
    ASSERT_TRUE(ApplyChanges(session, false));
    EXPECT_EQ(session.table.Entry(0, 0).cost, 42);
    EXPECT_EQ(FileText(tablePath), before);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, session.texts.Text(TextId::ColourTableUpdated));

    ASSERT_TRUE(ApplyChanges(session, true));
    EXPECT_NE(FileText(tablePath), before);
    // Read into separate objects, so that 42 must come from the file and not from the session.
    ColourTable reread;
    MainControls controls;
    std::string source;
    BrickGrid grid;
    DatasetReadContext context{reread, controls, source, grid, nullptr};
    ReadDataset(tablePath, context);
    EXPECT_EQ(reread.Entry(0, 0).cost, 42);
}

TEST_F(TableEditTest, CellMessagesAreShown) {
    OpenColorsInterface(session);
    EXPECT_EQ(EditTableCell(session, EditGrid::Amount, 0, 0, "-1"), CellMessage::AmountBelowZero);
    EXPECT_EQ(session.tableEditor.model.Cell(EditGrid::Amount, 0, 0), "0");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The value for \"Amount\" must be equal to larger than 0.");
    // A wrong entry shows one message and leaves a usable value in the cell. A cost of 0 turns
    // into 10, not back into the earlier 5.
    EXPECT_EQ(EditTableCell(session, EditGrid::Cost, 0, 0, "0"), CellMessage::CostNotAboveZero);
    EXPECT_EQ(session.tableEditor.model.Cell(EditGrid::Cost, 0, 0), "10");
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "The value for \"Cost\" cannot be zero");
    EXPECT_EQ(EditTableCell(session, EditGrid::Cost, 0, 0, "ten"), CellMessage::NotWholeNumber);
    EXPECT_EQ(session.tableEditor.model.Cell(EditGrid::Cost, 0, 0), "10");
    EXPECT_EQ(ui.messages.size(), 3u);
    // 5 into the empty cost cell of 3065 in Orange: the entry becomes available on commit.
    const int orange = Colour("Orange");
    ASSERT_FALSE(session.table.Entry(3, orange).available);
    EditTableCell(session, EditGrid::Cost, 3, orange, "5");
    EXPECT_EQ(session.tableEditor.model.Cell(EditGrid::Amount, 3, orange), "0");
    SaveColorTable(session);
    EXPECT_TRUE(session.table.Entry(3, orange).available);
    EXPECT_EQ(session.table.Entry(3, orange).cost, 5);
}

TEST_F(TableEditTest, UndoRestoresTheExactPreviousCells) {
    OpenColorsInterface(session);
    // Whole models are copied and compared, so a cell left behind by an undo would show.
    const TableEditModel start = session.tableEditor.model;
    const int orange = Colour("Orange");
    EditTableCell(session, EditGrid::Cost, 3, orange, "-4");   // corrected to 10, and the amount becomes 0
    const TableEditModel afterEdit = session.tableEditor.model;
    // This check acts on the session's colour list at once as well as on the editor, so its undo
    // has to reverse both.
    MasterColorCheckBox(session, 1, false);
    EXPECT_FALSE(session.table.colours[1].inUse);
    UndoTableEdit(session);
    EXPECT_EQ(session.tableEditor.model, afterEdit);
    EXPECT_TRUE(session.table.colours[1].inUse);
    // One undo takes back both cells of the cost edit: the cost and the amount filled in with it.
    UndoTableEdit(session);
    EXPECT_EQ(session.tableEditor.model, start);
    RedoTableEdit(session);
    EXPECT_EQ(session.tableEditor.model, afterEdit);
}

TEST_F(TableEditTest, MasterColourCheckFollowsTheColourList) {
    OpenColorsInterface(session);
    MasterColorCheckBox(session, 2, false);
    EXPECT_FALSE(session.table.colours[2].inUse);
    // The cost cell of an unchecked colour is shown empty, but its value is not lost: checking the
    // colour again brings back 5.
    EXPECT_EQ(session.tableEditor.model.Cell(EditGrid::Cost, 0, 2), "");
    MasterColorCheckBox(session, 2, true);
    EXPECT_TRUE(session.table.colours[2].inUse);
    EXPECT_EQ(session.tableEditor.model.Cell(EditGrid::Cost, 0, 2), "5");
}

TEST_F(TableEditTest, RenamedColourSurvivesSaveAsAndTheReread) {
    OpenColorsInterface(session);
    EditColourName(session, 1, "Midnight");
    MasterColorCheckBox(session, 7, false);   // Purple is not written
    // Given without an extension; the save adds .xml.
    const std::string saved = session.folders.colourTables + "/Mine";
    ASSERT_TRUE(SaveAsNewTable(session, saved));
    EXPECT_EQ(session.tableFile, saved + ".xml");
    EXPECT_EQ(session.table.colours[1].name, "Midnight");
    EXPECT_EQ(session.table.ColourCount(), 7);
    EXPECT_EQ(session.tableEditor.model.Name(1), "Midnight");   // the editor shows the table read back
    EXPECT_EQ(session.tableEditor.model.Colours(), 7);
}

TEST_F(TableEditTest, SavedTableReadAndWrittenAgainIsByteIdentical) {
    OpenColorsInterface(session);
    EditTableCell(session, EditGrid::Amount, 1, 4, "12");
    // Green is not available for stone 3 at first, so this edit also adds an entry to the saved
    // table.
    EditTableCell(session, EditGrid::Cost, 3, Colour("Green"), "7");
    EditColourName(session, 0, "Snow white");
    MasterSetCheckBox(session, 2, false);
    const std::string saved = session.folders.colourTables + "/Edited.xml";
    ASSERT_TRUE(SaveAsNewTable(session, saved));
    const std::string first = FileText(saved);
    // Equal bytes show that a read loses none of the edits: amount, cost, name and the stone left
    // out.
    ASSERT_TRUE(ApplyChanges(session, true));   // the table as read back, written again
    EXPECT_EQ(FileText(saved), first);
    EXPECT_EQ(session.table.StoneCount(), 3);
}

TEST_F(TableEditTest, CancelAndExitAskOnlyWithChanges) {
    OpenColorsInterface(session);
    // Without changes both return without a question: leaving is allowed, and there is nothing to
    // cancel.
    EXPECT_TRUE(ExitTable(session));
    EXPECT_FALSE(CancelChanges(session));
    EXPECT_TRUE(ui.messages.empty());
    EditTableCell(session, EditGrid::Cost, 0, 0, "77");
    // No to the exit question keeps the editor open; No to the cancel question keeps the 77. An
    // answer is queued before each question.
    ui.answers = {Answer::No};
    EXPECT_FALSE(ExitTable(session));
    ui.answers = {Answer::No};
    EXPECT_FALSE(CancelChanges(session));
    EXPECT_EQ(session.tableEditor.model.Cell(EditGrid::Cost, 0, 0), "77");
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(CancelChanges(session));
    EXPECT_EQ(session.tableEditor.model.Cell(EditGrid::Cost, 0, 0), "5");
    EXPECT_TRUE(ExitTable(session));
}

TEST_F(TableEditTest, AUnityChangeCountsAsATableChange) {
    OpenColorsInterface(session);
    // The unity is no grid cell and goes straight into the table; the exit must still notice it.
    EXPECT_TRUE(SetUnityText(session, "250"));
    EXPECT_EQ(session.table.unity, 250);
    ui.answers = {Answer::No};
    EXPECT_FALSE(ExitTable(session));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, session.texts.Text(TextId::TableChangedCloseAnyway));
}

TEST_F(TableEditTest, SaveAsMinisteckMakesTheFivePieces) {
    OpenColorsInterface(session);
    // One of the eight colours is left out, hence 7 below.
    MasterColorCheckBox(session, 7, false);
    ui.answers = {Answer::Yes};
    ASSERT_TRUE(SaveAsMinisteckTable(session, session.folders.colourTables + "/Mini.xml"));
    EXPECT_EQ(session.table.StoneCount(), 5);
    EXPECT_EQ(session.table.ColourCount(), 7);
    // Index 4 is the last of the five pieces.
    EXPECT_EQ(session.table.lShapeIndex, 4);
    EXPECT_EQ(session.controls.library, Library::Ministeck);
    EXPECT_EQ(session.tableFile, session.folders.colourTables + "/Mini.xml");
    // Refusing the notice must stop the save before a file is created.
    ui.answers = {Answer::No};
    EXPECT_FALSE(SaveAsMinisteckTable(session, session.folders.colourTables + "/Other.xml"));
    EXPECT_FALSE(std::filesystem::exists(session.folders.colourTables + "/Other.xml"));
}

TEST_F(TableEditTest, SaveDisablesTheUncheckedMasterChecks) {
    OpenColorsInterface(session);
    MasterColorCheckBox(session, 3, false);
    MasterSetCheckBox(session, 1, false);
    ASSERT_TRUE(ApplyChanges(session, true));
    // Indexes stay the same after the save, so 3 is still the unchecked colour; colour 2 shows
    // that a checked one keeps its box enabled.
    EXPECT_FALSE(session.tableEditor.model.ColourCheckEnabled(3));
    EXPECT_TRUE(session.tableEditor.model.ColourCheckEnabled(2));
    EXPECT_FALSE(session.tableEditor.model.StoneCheckEnabled(1));
}

// The editor's captions and messages come from the language files: both shipped languages have every one.
TEST(TableEditorLanguages, BothLanguageFilesHoldTheEditorTexts) {
    for (const char* language : {"English", "Deutsch"}) {
        // An absent entry reads as the empty default below, so it fails just like an empty text.
        // Window texts are looked up by name, the others by the number of their TextId.
        const IniFile file =
            IniFile::Load(std::string(TESSARIUM_SOURCE_DIR) + "/data/Languages/" + language + ".lan");
        for (const char* name : kWindowTextNames)
            EXPECT_FALSE(file.ReadString("window", name, "").empty()) << language << ": " << name;
        for (TextId id : {TextId::BuildingTableEditor, TextId::EditorColourTable, TextId::TableChangedCloseAnyway,
                          TextId::ChangesSinceUpdateAreLost, TextId::CancelTheChanges, TextId::ColourTableUpdated,
                          TextId::CostPerBrickAndColour, TextId::BricksPerColour, TextId::SaveAsMinisteckTableNotice,
                          TextId::DoYouWantToContinueMinisteck})
            EXPECT_FALSE(file.ReadString("interface", std::to_string(static_cast<int>(id)), "").empty())
                << language << ": " << static_cast<int>(id);
    }
}

}  // namespace
}  // namespace tessarium::testing
