/*
 * Tests start-up from the small text and size helpers to the full sequence on a session. The order
 * matters there: SetStartValues fills in defaults, CreateMainWindowState reads the configuration,
 * language and last picture, and FirstActivation then loads the table and runs the given steps
 * once. The Startup fixture writes the configuration file into the temporary data folder, where
 * the session under test looks for it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/MemoryStatus.h"
#include "platform/Numeric.h"
#include "shell/Configuration.h"
#include "shell/SessionFixture.h"
#include "shell/Startup.h"

namespace tessarium::testing {
namespace {

TEST(StatusPanels, DateTextAndItsWidth) {
    std::tm t{};
    t.tm_mday = 5;
    // tm counts months from 0 and years from 1900, so month 2 is March.
    t.tm_mon = 2;
    t.tm_year = 2024 - 1900;
    t.tm_hour = 9;
    t.tm_min = 7;
    const std::string text = DateTimeText(t);
    EXPECT_EQ(text, " 5 March 2024   09:07");
    EXPECT_EQ(DatePanelWidth(text), 121);  // 21 characters x 5.75 = 120.75
    t.tm_mday = 28;
    t.tm_mon = 11;
    t.tm_hour = 23;
    t.tm_min = 59;
    EXPECT_EQ(DateTimeText(t), " 28 December 2024   23:59");
    EXPECT_EQ(DatePanelWidth(" 1 May 2024   10:00"), 109);   // 19 x 5.75 = 109.25
    EXPECT_EQ(DatePanelWidth("12345678"), 46);
    EXPECT_EQ(DateTimeText().front(), ' ');
}

TEST(StatusPanels, MemoryTextRoundsMegabytes) {
    const int64_t MB = 1024 * 1024;
    EXPECT_EQ(RamPanelText(100 * MB, 2048 * MB), " 100 / 2048 MB");
    EXPECT_EQ(RamPanelText(5 * MB / 2, 7 * MB / 2), " 2 / 4 MB");       // halves to even
    // A reading of -1 shows as 0, and one byte above 3.5 MB rounds up to 4.
    EXPECT_EQ(RamPanelText(-1, 3 * MB + MB / 2 + 1), " 0 / 4 MB");
    EXPECT_NE(RamPanelText().find(" MB"), std::string::npos);
}

TEST(StatusPanels, ProcFieldsAreReadInKilobytes) {
    // VmRSSx is there to show that a field name must match in full; 20480 kB become 20480 x 1024
    // bytes. A missing field, a value without digits or a unit other than kB gives -1.
    const std::string status = "Name:\ttessarium\nVmPeak:\t  300 kB\nVmRSS:\t   20480 kB\nVmRSSx:\t1 kB\n";
    EXPECT_EQ(ProcKilobyteField(status, "VmRSS"), 20480 * 1024);
    EXPECT_EQ(ProcKilobyteField(status, "VmSwap"), -1);
    EXPECT_EQ(ProcKilobyteField("MemAvailable:   oops kB\n", "MemAvailable"), -1);
    EXPECT_EQ(ProcKilobyteField("MemAvailable:   12 MB\n", "MemAvailable"), -1);
    EXPECT_GT(WorkingSetBytes(), 0);
    EXPECT_GT(AvailableMemoryBytes(), 0);
}

TEST(StartupHints, TwentyTwoControlsWithTheirTexts) {
    const auto& bindings = HintBindings();
    ASSERT_EQ(bindings.size(), 22u);
    std::set<int> numbers;
    for (const auto& [control, id] : bindings) numbers.insert(static_cast<int>(id));
    // 160 to 182 are 23 numbers; 22 different ones without 167 can only be all the others.
    EXPECT_EQ(numbers.size(), 22u);
    EXPECT_EQ(*numbers.begin(), 160);
    EXPECT_EQ(*numbers.rbegin(), 182);
    EXPECT_EQ(numbers.count(167), 0u);   // 167 is the hint of the price radio buttons of other windows

    InterfaceTexts texts;
    texts.Load(std::string(TESSARIUM_SOURCE_DIR) + "/data/Languages/English.lan");
    auto hints = ControlHints(texts);
    EXPECT_EQ(hints.front(), std::make_pair(std::string("CBFilter"), texts.Text(TextId::ApplyPhotoFilterHint)));
    EXPECT_EQ(hints.back(), std::make_pair(std::string("FitBtn"), texts.Text(TextId::FitHint)));
    for (const auto& [control, hint] : hints) EXPECT_FALSE(hint.empty()) << control;
}

TEST(StartupPlacement, MaximizedLeavesASixPixelMargin) {
    // The margin is taken from both sides: 1920 - 2 x 6 = 1908 wide and 1050 - 2 x 6 = 1038 high,
    // starting at 0 + 6 and 30 + 6.
    WindowRect placed = MaximizedPlacement({0, 30, 1920, 1050});
    EXPECT_EQ(placed.left, 6);
    EXPECT_EQ(placed.top, 36);
    EXPECT_EQ(placed.width, 1908);
    EXPECT_EQ(placed.height, 1038);
}

class Startup : public SessionTest {
protected:
    void WriteConfig(const std::string& text) {
        std::filesystem::create_directories(root / "data" / "Settings");
        std::ofstream(root / "data" / "Settings" / "LegoConfig.ini") << text;
    }
};

TEST_F(Startup, WindowCreationReadsEverythingInOrderAndFirstActivationRunsOnce) {
    Session s;
    InitSession(s, ui);
    // InitSession leaves a session as it is after start-up, so the flag, the texts and the caption
    // are reset here for the start-up code to fill.
    s.startupComplete = false;
    s.texts = InterfaceTexts();
    s.view.mosaicButtonCaption.clear();
    const std::string camera = Photo("camera.png"), rocket = Photo("rocket.jpg");
    // Source_01 names a file that does not exist: it must drop out of the recent list, and
    // camera.png is opened in its place.
    WriteConfig("[Settings]\nLanguage=Deutsch\nTilesHorizontal=64\nLibraryType=0\n[Files]\nSource_01=" +
                (root / "gone.jpg").string() + "\nSource_02=" + camera + "\nSource_03=" + rocket + "\n");
    SetStartValues(s);
    EXPECT_EQ(s.videoCodec, 100);
    ASSERT_TRUE(CreateMainWindowState(s, s.folders));

    EXPECT_TRUE(FileExists(s.folders.work + "/EmergencySet.xml"));
    EXPECT_EQ(s.videoCodec, 3);
    EXPECT_EQ(s.language, "Deutsch");
    // languageIndex counts from 1.
    EXPECT_EQ(s.languageNames[s.languageIndex - 1], "Deutsch");
    EXPECT_EQ(s.view.mosaicButtonCaption, "Mosaik erstellen");
    EXPECT_EQ(s.recentPictures, (std::vector<std::string>{camera, rocket}));
    EXPECT_EQ(s.sourceFile, camera);
    EXPECT_EQ(s.engine.PictureWidth, 512);   // the picture was loaded into its working copy
    EXPECT_TRUE(ui.messages.empty());

    std::vector<std::string> order;
    FirstActivationSteps steps;
    // Each step notes its name, which gives the order of the calls; two steps also check what the
    // session holds at that moment.
    steps.loadBrickLinkData = [&] {
        order.push_back("bricklink");
        EXPECT_EQ(s.table.ColourCount(), 0);   // the BrickLink data comes before the table
    };
    steps.applyLanguageToForms = [&] { order.push_back("forms"); };
    steps.applyLibraryType = [&] { order.push_back("library"); };
    steps.showMinisteckCostRange = [&] { order.push_back("ministeck"); };
    steps.startInternetCheck = [&] {
        order.push_back("internet");
        EXPECT_FALSE(s.startupComplete);
    };
    steps.buildBrickLinkOverview = [&] { order.push_back("overview"); };
    ASSERT_TRUE(FirstActivation(s, steps));
    // The configuration chose Ministeck, but the built-in table is a Lego table and its library wins, so the
    // Ministeck cost range is not shown.
    EXPECT_EQ(order, (std::vector<std::string>{"bricklink", "forms", "library", "internet", "overview"}));
    EXPECT_TRUE(s.controls.library == Library::Lego);
    EXPECT_TRUE(s.startupComplete);
    EXPECT_EQ(s.table.ColourCount(), 8);
    EXPECT_EQ(s.engine.W, 64);   // the automatic vertical size was applied
    // The height is in proportion to 64 studs across for a picture 512 wide; 384 pixels, for
    // example, would give 48.
    EXPECT_EQ(s.engine.H, RoundHalfEven(static_cast<double>(s.engine.PictureHeight) / 512 * 64));

    order.clear();
    EXPECT_FALSE(FirstActivation(s, steps));
    EXPECT_TRUE(order.empty());
}

TEST_F(Startup, UnreadablePictureIsShownAndStartUpGoesOn) {
    Session s;
    InitSession(s, ui);
    const std::string broken = (root / "broken.jpg").string();
    std::ofstream(broken) << "not a picture";
    // The file exists but holds no picture, so unlike a missing one it stays the source file and
    // causes one error message.
    WriteConfig("[Files]\nSource_01=" + broken + "\n");
    CreateMainWindowState(s, s.folders);
    EXPECT_EQ(s.sourceFile, broken);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);

    // A folder where the configuration file should be counts as no configuration: the built-in table.
    std::filesystem::remove_all(root / "data" / "Settings");
    // Needs the removal above, since a folder cannot be made where a file of the same name lies.
    std::filesystem::create_directories(root / "data" / "Settings" / "LegoConfig.ini");
    Session t;
    // A host of its own, so that the error from the first session does not count here.
    ScriptedUiHost host;
    InitSession(t, host);
    EXPECT_FALSE(CreateMainWindowState(t, t.folders));
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(t.tableFile, t.folders.work + "/EmergencySet.xml");
}

}  // namespace
}  // namespace tessarium::testing
