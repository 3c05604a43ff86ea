#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "model/ColourTable.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/PlatformError.h"
#include "shell/Configuration.h"
#include "shell/SessionFixture.h"
#include "shell/Startup.h"

namespace tessarium::testing {
namespace {

class Configuration : public SessionTest {
protected:
    std::string ConfigPath() const { return (root / "data" / "Settings" / "LegoConfig.ini").string(); }

    void WriteConfig(const std::string& text) {
        std::filesystem::create_directories(root / "data" / "Settings");
        std::ofstream(ConfigPath()) << text;
    }

    // The built-in table with another unity, as a table file of its own.
    std::string TableWithUnity(const std::string& name, int unity) {
        std::string text = BuiltinTableText();
        const std::string element = "<unity>100</unity>";
        size_t at = text.find(element);
        EXPECT_NE(at, std::string::npos);
        text.replace(at, element.size(), "<unity>" + std::to_string(unity) + "</unity>");
        std::string path = (root / name).string();
        std::ofstream(path) << text;
        return path;
    }
};

TEST_F(Configuration, MissingFileKeepsTheControlsAndTakesTheBuiltinTable) {
    session.controls.HorSize = 64;
    session.controls.CB3D = false;
    session.tableFile = "/nowhere/table.xml";
    const std::string sources = session.folders.sources = "/somewhere/Sources";

    EXPECT_FALSE(ReadConfiguration(session));
    EXPECT_EQ(session.controls.HorSize, 64);
    EXPECT_FALSE(session.controls.CB3D);
    EXPECT_EQ(session.folders.sources, sources);
    EXPECT_EQ(session.tableFile, session.folders.work + "/EmergencySet.xml");
    EXPECT_FALSE(ReadCurrency(session));
}

TEST_F(Configuration, MissingKeysTakeTheirDefaults) {
    WriteConfig("[Settings]\n");
    // Start from values that differ from every default, so a key that is not read shows up.
    MainControls& c = session.controls;
    c.HorSize = 50; c.BaseBox = 1; c.CBAutoCrop = false; c.CBBoard = true; c.CBAutoSize = false; c.CBSharp = true;
    c.FilterBar = 10; c.FilterFXBox = 3; c.CB3D = false; c.DepthSpin = 2; c.MultSpin = 7; c.ShadeEdit = 5;
    c.CBAutoSave = false; c.RBMosaic = true; c.RBUsePict = true; c.RBSaveColorMap = true; c.CBBMP = true;
    c.CBJPG = false; c.CBXLS = false; c.RBLegoLib = false; c.CBMini1x1 = true; c.CBMiniLshap = false;
    c.CBMiniOpt = false; c.CBGuides = true;
    session.skinIndex = 9; session.CurrentLanguage = "Deutsch"; session.CodecBox = 100; session.CurBox = 5;
    session.CurrencyEdit = "7"; session.Startmaximized1 = true; session.catalogueVersion = "9";

    ASSERT_TRUE(ReadConfiguration(session));
    EXPECT_EQ(c.HorSize, 96);
    EXPECT_EQ(c.BaseBox, 0);
    EXPECT_TRUE(c.CBAutoCrop);
    EXPECT_FALSE(c.CBBoard);
    EXPECT_TRUE(c.CBAutoSize);
    EXPECT_FALSE(c.CBSharp);
    EXPECT_EQ(c.FilterBar, 50);
    EXPECT_EQ(c.FilterFXBox, 17);
    EXPECT_EQ(session.CodecBox, 3);
    EXPECT_TRUE(c.CB3D);
    EXPECT_EQ(c.DepthSpin, 5);
    EXPECT_EQ(c.MultSpin, 20);
    EXPECT_EQ(c.ShadeEdit, 8);
    EXPECT_TRUE(c.CBAutoSave);
    EXPECT_FALSE(c.RBMosaic);
    EXPECT_FALSE(c.RBUsePict);
    EXPECT_FALSE(c.RBSaveColorMap);
    EXPECT_FALSE(c.CBBMP);
    EXPECT_TRUE(c.CBJPG);
    EXPECT_TRUE(c.CBXLS);
    EXPECT_TRUE(c.RBLegoLib);
    EXPECT_FALSE(c.RBMinisteckLib);
    EXPECT_FALSE(c.CBMini1x1);
    EXPECT_TRUE(c.CBMiniLshap);
    EXPECT_TRUE(c.CBMiniOpt);
    EXPECT_FALSE(c.CBGuides);
    EXPECT_EQ(session.skinIndex, 3);
    EXPECT_EQ(session.CurrentLanguage, "English");
    EXPECT_EQ(session.CurBox, 0);
    EXPECT_EQ(session.CurrencyEdit, "100");
    EXPECT_FALSE(session.Startmaximized1);
    EXPECT_EQ(session.catalogueVersion, "1.4.5.25");
    EXPECT_EQ(session.folders.sources, session.folders.data + "/Sources");
    EXPECT_EQ(session.resultsFolder, "");
    // DataFile and OldDataFile default to "Emergency.xml", which does not exist: the built-in table.
    EXPECT_EQ(session.previousTableFile, "Emergency.xml");
    EXPECT_EQ(session.tableFile, session.folders.work + "/EmergencySet.xml");
    EXPECT_EQ(session.configuredPictures, std::vector<std::string>(10, ""));
}

TEST_F(Configuration, TableFileFallsBackToThePreviousTableThenToTheBuiltinOne) {
    const std::string previous = TableWithUnity("previous.xml", 100);
    const std::string current = TableWithUnity("current.xml", 100);
    const std::string builtin = session.folders.work + "/EmergencySet.xml";
    EXPECT_EQ(ResolveTableFile(current, previous, session.folders.work), current);
    EXPECT_EQ(ResolveTableFile("/gone.xml", previous, session.folders.work), previous);
    EXPECT_EQ(ResolveTableFile("/gone.xml", "/gone too.xml", session.folders.work), builtin);
    EXPECT_EQ(ResolveTableFile("", "", session.folders.work), builtin);
    // A folder is not a table file.
    EXPECT_EQ(ResolveTableFile(root.string(), previous, session.folders.work), previous);

    WriteConfig("[Directories]\nDataFile=" + (root / "gone.xml").string() + "\nOldDataFile=" + previous + "\n");
    ReadConfiguration(session);
    EXPECT_EQ(session.tableFile, previous);
}

TEST_F(Configuration, FullWriteAndReadRoundTrip) {
    Session written;
    InitSession(written, ui);
    MainControls& c = written.controls;
    c.HorSize = 128; c.BaseBox = 1; c.CBAutoCrop = false; c.CBBoard = true; c.CBAutoSize = false; c.CBSharp = true;
    c.FilterBar = 73; c.FilterFXBox = 4; c.CB3D = false; c.DepthSpin = 7.5; c.MultSpin = 12; c.ShadeEdit = 16;
    c.CBAutoSave = false; c.RBMosaic = true; c.RBUsePict = true; c.RBSaveColorMap = true; c.CBBMP = true;
    c.CBJPG = false; c.CBXLS = false; c.RBLegoLib = false; c.RBMinisteckLib = true; c.CBMini1x1 = true;
    c.CBMiniLshap = false; c.CBMiniOpt = false; c.CBGuides = true;
    written.skinIndex = 5;
    written.CurrentLanguage = "Deutsch";
    written.CodecBox = 2;
    written.CurBox = 2;
    written.table.unity = 250;
    written.Startmaximized1 = true;
    written.catalogueVersion = "1.5.0.3";
    written.folders.sources = "/pictures/sources";
    written.resultsFolder = "/pictures/results";
    written.tableFile = TableWithUnity("current.xml", 100);
    written.previousTableFile = TableWithUnity("previous.xml", 100);
    written.updateAddress = "http://127.0.0.1:8080/update.ini";
    written.recentPictures = {Photo("rocket.jpg"), Photo("camera.png"), Photo("coffee.png")};

    WriteConfiguration(written);
    ASSERT_TRUE(FileExists(ConfigPath()));

    // The file as the classic INI access writes it: booleans as 1 and 0, the unity as an integer, the key
    // spelled UptimizeMini, recent pictures from Source_01 up.
    IniFile ini = IniFile::Load(ConfigPath());
    EXPECT_EQ(ini.ReadString("Settings", "Autocrop", ""), "0");
    EXPECT_EQ(ini.ReadString("Settings", "ApplyPlateSize", ""), "1");
    EXPECT_EQ(ini.ReadString("Settings", "UptimizeMini", ""), "0");
    EXPECT_EQ(ini.ReadString("Settings", "Unity", ""), "250");
    EXPECT_EQ(ini.ReadString("Settings", "LibraryType", ""), "0");
    EXPECT_EQ(ini.ReadString("Files", "Source_01", ""), written.recentPictures[0]);
    EXPECT_EQ(ini.ReadString("Files", "Source_03", ""), written.recentPictures[2]);
    EXPECT_FALSE(ini.HasKey("Files", "Source_04"));

    ASSERT_TRUE(ReadConfiguration(session));
    const MainControls& r = session.controls;
    EXPECT_EQ(r.HorSize, 128);
    EXPECT_EQ(r.BaseBox, 1);
    EXPECT_FALSE(r.CBAutoCrop);
    EXPECT_TRUE(r.CBBoard);
    EXPECT_FALSE(r.CBAutoSize);
    EXPECT_TRUE(r.CBSharp);
    EXPECT_EQ(r.FilterBar, 73);
    EXPECT_EQ(r.FilterFXBox, 4);
    EXPECT_FALSE(r.CB3D);
    EXPECT_EQ(r.DepthSpin, 7.5);
    EXPECT_EQ(r.MultSpin, 12);
    EXPECT_EQ(r.ShadeEdit, 16);
    EXPECT_FALSE(r.CBAutoSave);
    EXPECT_TRUE(r.RBMosaic);
    EXPECT_TRUE(r.RBUsePict);
    EXPECT_TRUE(r.RBSaveColorMap);
    EXPECT_TRUE(r.CBBMP);
    EXPECT_FALSE(r.CBJPG);
    EXPECT_FALSE(r.CBXLS);
    EXPECT_FALSE(r.RBLegoLib);
    EXPECT_TRUE(r.RBMinisteckLib);
    EXPECT_TRUE(r.CBMini1x1);
    EXPECT_FALSE(r.CBMiniLshap);
    EXPECT_FALSE(r.CBMiniOpt);
    EXPECT_TRUE(r.CBGuides);
    EXPECT_EQ(session.skinIndex, 5);
    EXPECT_EQ(session.CurrentLanguage, "Deutsch");
    EXPECT_EQ(session.CodecBox, 2);
    EXPECT_EQ(session.CurBox, 2);
    EXPECT_EQ(session.CurrencyEdit, "250");
    EXPECT_TRUE(session.Startmaximized1);
    EXPECT_EQ(session.catalogueVersion, "1.5.0.3");
    EXPECT_EQ(session.folders.sources, "/pictures/sources");
    EXPECT_EQ(session.resultsFolder, "/pictures/results");
    EXPECT_EQ(session.tableFile, written.tableFile);
    EXPECT_EQ(session.previousTableFile, written.previousTableFile);
    EXPECT_EQ(session.updateAddress, written.updateAddress);
    std::vector<std::string> expected = written.recentPictures;
    expected.resize(10);
    EXPECT_EQ(session.configuredPictures, expected);
}

TEST_F(Configuration, WriteLeavesFilesKeysBeyondTheCountAndForeignEntriesAlone) {
    WriteConfig("[Files]\nSource_01=/old/one.jpg\nSource_02=/old/two.jpg\nSource_03=/old/three.jpg\n"
                "[Mine]\nNote=kept\n");
    session.recentPictures = {"/new/first.jpg"};
    WriteConfiguration(session);
    IniFile ini = IniFile::Load(ConfigPath());
    EXPECT_EQ(ini.ReadString("Files", "Source_01", ""), "/new/first.jpg");
    EXPECT_EQ(ini.ReadString("Files", "Source_02", ""), "/old/two.jpg");
    EXPECT_EQ(ini.ReadString("Files", "Source_03", ""), "/old/three.jpg");
    EXPECT_EQ(ini.ReadString("Mine", "Note", ""), "kept");
}

TEST_F(Configuration, WritingCreatesTheSettingsFolderAndReportsAFailedWrite) {
    ASSERT_FALSE(std::filesystem::exists(root / "data" / "Settings"));
    WriteConfiguration(session);
    EXPECT_TRUE(FileExists(ConfigPath()));

    // A folder where the file should be: the write fails with the platform's message naming the file.
    std::filesystem::remove(ConfigPath());
    std::filesystem::create_directories(ConfigPath());
    try {
        WriteConfiguration(session);
        FAIL() << "the write should fail";
    } catch (const PlatformError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + ConfigPath());
    }
    // Closing shows the failure and goes on.
    EXPECT_FALSE(SaveConfigurationOnClose(session));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].text, "Unable to write to " + ConfigPath());

    // A Settings "folder" that is a file cannot be created.
    std::filesystem::remove_all(root / "data" / "Settings");
    std::ofstream((root / "data" / "Settings").string()) << "not a folder";
    EXPECT_THROW(WriteConfiguration(session), PlatformError);
}

TEST_F(Configuration, ValuesOutsideTheirControlsRangeAreKeptInside) {
    WriteConfig("[Settings]\nTilesHorizontal=5\nFilterTransparency=250\nFilterEffect=99\nBrickDepth=0\n"
                "SizeMultiplier=500\nShadeDepth=100\nCurrency=400\nBasePlate=-3\n");
    ReadConfiguration(session);
    EXPECT_EQ(session.controls.HorSize, 16);
    EXPECT_EQ(session.controls.FilterBar, 100);
    EXPECT_EQ(session.controls.FilterFXBox, 17);
    EXPECT_EQ(session.controls.DepthSpin, 1);
    EXPECT_EQ(session.controls.MultSpin, 60);
    EXPECT_EQ(session.controls.ShadeEdit, 24);
    EXPECT_EQ(session.CurBox, 0);
    EXPECT_EQ(session.controls.BaseBox, 0);

    // A decimal comma of another locale reads as the same number.
    WriteConfig("[Settings]\nTilesHorizontal=100,0\nBrickDepth=2,5\n");
    ReadConfiguration(session);
    EXPECT_EQ(session.controls.HorSize, 100);
    EXPECT_EQ(session.controls.DepthSpin, 2.5);
}

TEST_F(Configuration, ConfiguredUnityWinsOverTheTablesUnity) {
    const std::string table = TableWithUnity("unity300.xml", 300);
    struct Case {
        std::string unityLine;
        int expectedUnity;
        std::string expectedEdit;
    };
    for (const Case& c : {Case{"Unity=250\n", 250, "250"}, Case{"", 100, "100"}, Case{"Unity=abc\n", 300, "abc"},
                          Case{"Unity=0\n", 300, "0"}}) {
        SCOPED_TRACE(c.unityLine);
        Session s;
        ScriptedUiHost host;
        InitSession(s, host);
        s.startupComplete = false;
        WriteConfig("[Directories]\nDataFile=" + table + "\n[Settings]\nCurrency=1\n" + c.unityLine);
        CreateMainWindowState(s, s.folders);
        ASSERT_TRUE(FirstActivation(s));
        EXPECT_EQ(s.table.unity, c.expectedUnity);
        EXPECT_EQ(s.CurrencyEdit, c.expectedEdit);
        EXPECT_EQ(s.currency, "USD");
    }
}

TEST_F(Configuration, MissingTableFilesStartWithTheBuiltinTableOfEightColours) {
    session.startupComplete = false;
    WriteConfig("[Directories]\nDataFile=" + (root / "gone.xml").string() + "\nOldDataFile=" +
                (root / "gone too.xml").string() + "\n");
    CreateMainWindowState(session, session.folders);
    EXPECT_TRUE(FileExists(session.folders.work + "/EmergencySet.xml"));
    ASSERT_TRUE(FirstActivation(session));
    EXPECT_EQ(session.tableFile, session.folders.work + "/EmergencySet.xml");
    EXPECT_EQ(session.table.ColourCount(), 8);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Configuration, CurrencyListHasItsFixedOrder) {
    const auto& items = CurrencyItems();
    ASSERT_EQ(items.size(), 169u);
    EXPECT_EQ(items[0], "EUR - Euro");
    EXPECT_EQ(items[1], "USD - US Dollar");
    EXPECT_EQ(items[2], "GBP - British Pound");
    EXPECT_EQ(CurrencyCode(16), "TRY");
    EXPECT_EQ(CurrencyCode(17), "AED");
    EXPECT_EQ(CurrencyCode(168), "ZWD");
    EXPECT_EQ(CurrencyCode(169), "");
    // After the first 17, the codes are in alphabetical order, each followed by " - " and a name.
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].substr(3, 3), " - ") << items[i];
        if (i > 17) { EXPECT_LT(items[i - 1].substr(0, 3), items[i].substr(0, 3)); }
    }
}

}  // namespace
}  // namespace tessarium::testing
