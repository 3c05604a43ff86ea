#include "shell/WindowCommands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "outputs/BlueprintFixtures.h"
#include "platform/AtomicFile.h"
#include "render/ColourCharts.h"
#include "shell/SessionFixture.h"
#include "shell/ResultsFolder.h"
#include "shell/StandardCommands.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

// The standard commands and the window's, with displays that record what they were asked to show.
class WindowCommandsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        ASSERT_TRUE(ReadTableFile(session, WriteBuiltinTable(session.folders.work)));
        commands = MakeCommands(true);
    }

    CommandSet MakeCommands(bool withDisplays) {
        CommandSet set = CommandSet::Standard();
        CommandDisplays displays;
        if (withDisplays) {
            displays.ministeckOverview = [this](const MinisteckOverviewModel& model) { overviews.push_back(model); };
            displays.printOptions = [this] { ++printDialogs; };
        }
        for (auto& command : WindowCommands(displays)) set.Add(command);
        return set;
    }

    // What a finished run leaves for the overviews and the blueprint: a layout of 1 x 1 pieces and their usage.
    void FakeFinishedRun(Library library) {
        session.controls.library = library;
        session.engine.W = 32;
        session.engine.H = 16;
        session.engine.MosaicExists = true;
        session.bricks.Reset(32, 16);
        FillPieces(session.bricks, 0, 0, 32, 16, 1, 1, 0);
        session.usage.Reset(session.table.StoneCount(), session.table.ColourCount());
        session.usage.At(0, 0) = 32 * 16;
        session.resultImage = Image(64, 32, MakeArgb(1, 2, 3));
        session.view.costButtonEnabled = session.view.amountButtonEnabled = true;
        session.sourceFile = (root / "photo.jpg").string();
        session.resultsFolder = (root / "results").string();
    }

    CommandSet commands;
    std::vector<MinisteckOverviewModel> overviews;
    int printDialogs = 0;
};

// The overviews count the pieces of a finished Ministeck run: each condition alone keeps both commands off.
TEST_F(WindowCommandsTest, OverviewsNeedAFinishedMinisteckRunAndADisplay) {
    struct Case {
        const char* what;
        std::function<void(Session&)> change;
        bool enabled;
    };
    const Case cases[] = {
        {"finished Ministeck run", [](Session&) {}, true},
        {"Lego", [](Session& s) { s.controls.library = Library::Lego; }, false},
        {"no mosaic", [](Session& s) { s.engine.MosaicExists = false; }, false},
        {"run active", [](Session& s) { s.engine.Busy = true; }, false},
        {"buttons not enabled by a run", [](Session& s) { s.view.costButtonEnabled = s.view.amountButtonEnabled = false; },
         false},
    };
    for (const Case& c : cases) {
        FakeFinishedRun(Library::Ministeck);
        session.engine.Busy = false;
        c.change(session);
        EXPECT_EQ(commands.IsEnabled(session, CommandId::ShowCost), c.enabled) << c.what;
        EXPECT_EQ(commands.IsEnabled(session, CommandId::ShowAmount), c.enabled) << c.what;
    }

    FakeFinishedRun(Library::Ministeck);
    session.engine.Busy = false;
    CommandSet withoutDisplays = MakeCommands(false);
    EXPECT_FALSE(withoutDisplays.IsEnabled(session, CommandId::ShowCost));
    EXPECT_FALSE(withoutDisplays.IsEnabled(session, CommandId::PrintMosaic));

    ASSERT_TRUE(commands.Run(session, CommandId::ShowCost).Done());
    ASSERT_TRUE(commands.Run(session, CommandId::ShowAmount).Done());
    ASSERT_EQ(overviews.size(), 2u);
    EXPECT_TRUE(overviews[0].costMode);
    EXPECT_FALSE(overviews[1].costMode);
    EXPECT_EQ(overviews[1].colours.size(), session.table.colours.size());
}

TEST_F(WindowCommandsTest, PrintMosaicShowsTheOptionsOnlyForAResult) {
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::PrintMosaic));
    EXPECT_EQ(commands.Run(session, CommandId::PrintMosaic).status, CommandStatus::Failed);
    EXPECT_EQ(printDialogs, 0);
    FakeFinishedRun(Library::Lego);
    EXPECT_TRUE(commands.Run(session, CommandId::PrintMosaic).Done());
    EXPECT_EQ(printDialogs, 1);
    session.resultImage = Image();
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::PrintMosaic));
}

// Open the panel, print from it (which closes it), open it again and cancel: Print works only while the panel is
// shown.
TEST_F(WindowCommandsTest, PrintSpecialPanelOpensPrintsAndCloses) {
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::PrintSpecial));
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::PrintBlueprint));
    FakeFinishedRun(Library::Lego);

    const auto views = session.versions.view;
    ASSERT_TRUE(commands.Run(session, CommandId::PrintSpecial).Done());
    EXPECT_TRUE(session.printPanel.shown);
    EXPECT_EQ(session.printPanel.pagesText, "1");
    EXPECT_GT(session.versions.view, views);

    ASSERT_TRUE(commands.Run(session, CommandId::PrintBlueprint).Done());
    const std::string pdf = (root / "results" / "photo.pdf").string();
    EXPECT_TRUE(std::filesystem::exists(pdf));
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(ui.opened[0], pdf);
    EXPECT_FALSE(session.printPanel.shown);
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::PrintBlueprint));

    ASSERT_TRUE(commands.Run(session, CommandId::PrintSpecial).Done());
    session.blueprintBusy = true;
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::PrintBlueprint)) << "one blueprint at a time";
    session.blueprintBusy = false;
    ASSERT_TRUE(commands.Run(session, CommandId::ClosePrintSpecial).Done());
    EXPECT_FALSE(session.printPanel.shown);
    EXPECT_EQ(commands.Run(session, CommandId::PrintBlueprint).status, CommandStatus::Failed);
    EXPECT_EQ(ui.opened.size(), 1u);
}

TEST_F(WindowCommandsTest, ResetColoursChecksTheTableAgainAndRedrawsTheBrickChart) {
    for (BrickColour& colour : session.table.colours) colour.inUse = false;
    DrawBrickColourChart(session.brickChart, session.table);
    const Image unchecked = session.brickChart;

    session.engine.Busy = true;
    EXPECT_EQ(commands.Run(session, CommandId::ResetColours).status, CommandStatus::Failed)
        << "a run reads the checks";
    EXPECT_FALSE(session.table.colours[0].inUse);
    session.engine.Busy = false;

    const auto tables = session.versions.table;
    ASSERT_TRUE(commands.Run(session, CommandId::ResetColours).Done());
    for (const BrickColour& colour : session.table.colours) EXPECT_TRUE(colour.inUse) << colour.name;
    EXPECT_NE(session.brickChart.pixels, unchecked.pixels);
    Image expected;
    DrawBrickColourChart(expected, session.table);
    EXPECT_EQ(session.brickChart.pixels, expected.pixels);
    EXPECT_GT(session.versions.table, tables);
}

TEST_F(WindowCommandsTest, FilterColourFromTheColourDialog) {
    session.controls.photoFilter = true;
    const Argb before = session.controls.filterColour;
    const auto pictures = session.versions.picture;
    EXPECT_EQ(commands.Run(session, CommandId::ChooseFilterColour).status, CommandStatus::Cancelled);
    EXPECT_EQ(session.controls.filterColour, before);
    EXPECT_EQ(session.versions.picture, pictures);

    ui.colours = {MakeArgb(10, 200, 30)};
    ASSERT_TRUE(commands.Run(session, CommandId::ChooseFilterColour).Done());
    EXPECT_EQ(session.controls.filterColour, Opaque(MakeArgb(10, 200, 30)));
    EXPECT_GT(session.versions.picture, pictures);
    ASSERT_EQ(ui.colourDialogs.size(), 2u);
    EXPECT_EQ(ui.colourDialogs[1].second, Opaque(before));
}

// A table or project of the other library switches the window over as the library buttons do; one of the same
// library leaves the library settings alone.
TEST_F(WindowCommandsTest, OpeningATableOfTheOtherLibraryFollowsIt) {
    const std::string ministeck = std::string(TESSARIUM_SOURCE_DIR) + "/data/ColourTables/Ministeck.xml";
    const std::string builtin = WriteBuiltinTable(session.folders.work);
    ASSERT_TRUE(session.controls.library == Library::Lego);
    session.controls.baseplateIndex = 1;

    ASSERT_TRUE(commands.Run(session, CommandId::OpenTable, {ministeck}).Done());
    EXPECT_TRUE(session.controls.library == Library::Ministeck);
    EXPECT_FALSE(session.view.bricklinkMenuEnabled);
    EXPECT_FALSE(session.view.wallEnabled);
    EXPECT_TRUE(session.view.ministeckPricesVisible);
    EXPECT_EQ(session.controls.baseplateIndex, 0);

    session.controls.baseplateIndex = 1;
    ASSERT_TRUE(commands.Run(session, CommandId::OpenTable, {ministeck}).Done());
    EXPECT_EQ(session.controls.baseplateIndex, 1) << "the same library is not applied again";

    ASSERT_TRUE(commands.Run(session, CommandId::OpenTable, {builtin}).Done());
    EXPECT_TRUE(session.controls.library == Library::Lego);
    EXPECT_TRUE(session.view.bricklinkMenuEnabled);
    EXPECT_TRUE(session.view.wallEnabled);
    EXPECT_FALSE(session.view.ministeckPricesVisible);
}

// Print mosaic and Print special name what is missing while there is no mosaic (the window shows it when their
// items are chosen); nothing while a run is active or once there is a mosaic, and nothing for other commands.
TEST_F(WindowCommandsTest, PrintingWithoutAMosaicSaysWhatIsMissing) {
    const std::string noMosaic = session.texts.Text(TextId::NoMosaicYet);
    ASSERT_FALSE(noMosaic.empty());
    struct Case {
        const char* what;
        std::function<void(Session&)> state;
        CommandId id;
        bool explained;
    };
    const Case cases[] = {
        {"print, no mosaic", [](Session&) {}, CommandId::PrintMosaic, true},
        {"print special, no mosaic", [](Session&) {}, CommandId::PrintSpecial, true},
        {"print, mosaic without its picture", [](Session& s) { s.engine.MosaicExists = true; }, CommandId::PrintMosaic,
         true},
        {"print special, a run active", [](Session& s) { s.engine.Busy = true; }, CommandId::PrintSpecial, false},
        {"save project, no mosaic", [](Session&) {}, CommandId::SaveProject, false},
    };
    for (const Case& c : cases) {
        session.engine = EngineState{};
        session.resultImage = Image();
        c.state(session);
        EXPECT_EQ(MissingMosaicMessage(session, c.id), c.explained ? noMosaic : "") << c.what;
        // Explained or not, the command itself does not run without a mosaic.
        EXPECT_FALSE(commands.IsEnabled(session, c.id) && c.explained) << c.what;
    }
    session.engine.Busy = false;
    FakeFinishedRun(Library::Lego);
    EXPECT_EQ(MissingMosaicMessage(session, CommandId::PrintMosaic), "");
    EXPECT_EQ(MissingMosaicMessage(session, CommandId::PrintSpecial), "");
}

// Show saved mosaic without a program to show pictures says so instead of doing nothing.
TEST_F(WindowCommandsTest, ShowSavedMosaicWithoutAViewerSaysSo) {
    session.view.showSavedMosaicEnabled = true;
    session.resultBase = (root / "results" / "photo_result").string();
    ui.shellOpens = false;
    const CommandResult result = commands.Run(session, CommandId::ShowSavedMosaic);
    EXPECT_EQ(result.status, CommandStatus::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("photo_result.jpg"), std::string::npos) << ui.messages[0].text;
    ui.shellOpens = true;
    EXPECT_TRUE(commands.Run(session, CommandId::ShowSavedMosaic).Done());
    EXPECT_EQ(ui.messages.size(), 1u);
}

// "Open Results folder" without a file manager says which folder it could not show; with one it stays silent.
TEST_F(WindowCommandsTest, OpenResultsFolderWithoutAFileManagerSaysSo) {
    session.resultsFolder = (root / "results").string();
    ui.shellOpens = false;
    EXPECT_EQ(commands.Run(session, CommandId::OpenResultsFolder).status, CommandStatus::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(session.resultsFolder), std::string::npos) << ui.messages[0].text;
    ui.shellOpens = true;
    EXPECT_TRUE(commands.Run(session, CommandId::OpenResultsFolder).Done());
    EXPECT_EQ(ui.messages.size(), 1u);
}

// A picture in a folder that cannot be written: Print special, the automatic save and Save mosaic's dialog name
// the folder and offer the configured results folder; No keeps everything where it was and writes nothing.
TEST_F(WindowCommandsTest, AReadOnlyPictureFolderOffersTheResultsFolder) {
    const std::filesystem::path photos = root / "photos";
    std::filesystem::create_directories(photos);
    std::filesystem::permissions(photos, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    struct Restore {
        std::filesystem::path folder;
        ~Restore() { std::filesystem::permissions(folder, std::filesystem::perms::owner_all); }
    } restore{photos};
    if (FolderWritable(photos.string())) GTEST_SKIP() << "permissions do not bind this user (root)";

    FakeFinishedRun(Library::Lego);
    session.sourceFile = (photos / "photo.jpg").string();
    session.resultsFolder = photos.string();
    session.resultBase = (photos / "photo_result").string();
    session.folders.results = (root / "results").string();
    const std::string moved = (root / "results" / "photo_result").string();

    // No: Print special writes nothing and the results stay beside the picture.
    ASSERT_TRUE(commands.Run(session, CommandId::PrintSpecial).Done());
    ui.messages.clear();
    ui.answers = {Answer::No};
    EXPECT_EQ(commands.Run(session, CommandId::PrintBlueprint).status, CommandStatus::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(photos.string()), std::string::npos) << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find(session.folders.results), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(session.resultBase, (photos / "photo_result").string());
    EXPECT_TRUE(std::filesystem::is_empty(photos));

    // Yes: the blueprint goes to the results folder, which the results use from then on.
    ui.answers = {Answer::Yes};
    ASSERT_TRUE(commands.Run(session, CommandId::PrintBlueprint).Done());
    EXPECT_EQ(session.resultBase, moved);
    EXPECT_TRUE(std::filesystem::exists(root / "results" / "photo.pdf"));

    // Save mosaic's dialog starts in the folder offered; without a configured folder the data folder's own is.
    session.resultsFolder = photos.string();
    session.resultBase = (photos / "photo_result").string();
    session.folders.results.clear();
    ui.messages.clear();
    ui.answers = {Answer::Yes};
    ui.files = {};
    EXPECT_EQ(commands.Run(session, CommandId::SaveMosaic).status, CommandStatus::Cancelled);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string own = session.folders.data + "/Results";
    EXPECT_EQ(session.resultsFolder, own);
    EXPECT_EQ(session.resultBase, own + "/photo_result");
    EXPECT_TRUE(std::filesystem::is_empty(photos));
}

// Folders that can take files, and ones that cannot whoever asks (missing, or a file in the way).
TEST(ResultsFolder, WritableFolders) {
    TempFolder temp;
    const std::string file = temp.File("picture.jpg");
    WriteFileAtomic(file, "x");
    EXPECT_TRUE(FolderWritable(temp.Path()));
    EXPECT_FALSE(FolderWritable(temp.File("missing")));
    EXPECT_FALSE(FolderWritable(file));
    EXPECT_FALSE(FolderWritable(file + "/below"));
    EXPECT_FALSE(FolderWritable(""));
}

}  // namespace
}  // namespace tessarium::testing
