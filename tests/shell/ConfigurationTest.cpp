/*
 * Checks how session settings travel between a Session and the INI file, and which colour table a
 * start ends up with. A helper writes an INI text or a table file into the fixture's own folders;
 * the test then calls ReadConfiguration, WriteConfiguration or the startup pair
 * CreateMainWindowState and FirstActivation, and looks at the session's fields. Reading tells by
 * its return value whether there was a file, fills gaps with defaults and pulls numbers into
 * range. Writing throws PlatformError when the file cannot be written. In the startup tests the
 * INI file has to be on disk before CreateMainWindowState runs.
 */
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

// root, session and ui come from SessionTest; the helpers here only add files below root. The
// tests set the session's fields directly, so a field keeps its test value until one of the shell
// calls replaces it.
class Configuration : public SessionTest {
protected:
    // Has to name the very file that ReadConfiguration and WriteConfiguration use for the
    // session's folders, or the tests would look at one file while the shell uses another. It
    // creates nothing, which matters to the test that starts without a Settings folder.
    std::string ConfigPath() const { return (root / "data" / "Settings" / "LegoConfig.ini").string(); }

    // Replaces the whole file: opening the stream truncates it, so keys from an earlier call in
    // the same test are gone. The temporary stream closes at the end of its statement, so the text
    // is on disk before the next call reads it.
    void WriteConfig(const std::string& text) {
        std::filesystem::create_directories(root / "data" / "Settings");
        std::ofstream(ConfigPath()) << text;
    }

    // The built-in table with another unity, as a table file of its own.
    std::string TableWithUnity(const std::string& name, int unity) {
        std::string text = BuiltinTableText();
        const std::string element = "<unity>100</unity>";
        size_t at = text.find(element);
        // If the element is missing, this records a failure and replace then throws out_of_range
        // for the position npos, so no test goes on with an unchanged table. For a unity of 300
        // the text becomes "<unity>300</unity>"; for 100 it stays the same and only the file name
        // differs.
        EXPECT_NE(at, std::string::npos);
        text.replace(at, element.size(), "<unity>" + std::to_string(unity) + "</unity>");
        std::string path = (root / name).string();
        std::ofstream(path) << text;
        return path;
    }
};

// Without a file nothing is overwritten by defaults, unlike a file that merely lacks keys. The
// table path is the exception: the one set here does not exist, so it still resolves to the
// built-in table in the work folder.
TEST_F(Configuration, MissingFileKeepsTheControlsAndTakesTheBuiltinTable) {
    session.controls.studsAcross = 64;
    session.controls.studs3D = false;
    session.tableFile = "/nowhere/table.xml";
    const std::string sources = session.folders.sources = "/somewhere/Sources";

    EXPECT_FALSE(ReadConfiguration(session));
    EXPECT_EQ(session.controls.studsAcross, 64);
    EXPECT_FALSE(session.controls.studs3D);
    EXPECT_EQ(session.folders.sources, sources);
    EXPECT_EQ(session.tableFile, session.folders.work + "/EmergencySet.xml");
    EXPECT_FALSE(ReadCurrency(session));
}

TEST_F(Configuration, MissingKeysTakeTheirDefaults) {
    // A section header with no keys is enough for the file to count as present, so the read
    // returns true and each value must come from its default.
    WriteConfig("[Settings]\n");
    // Start from values that differ from every default, so a key that is not read shows up.
    MainControls& c = session.controls;
    c.studsAcross = 50; c.baseplateIndex = 1; c.autoCrop = false; c.fitBaseplates = true; c.autoHeight = false; c.keepSharpEdges = true;
    c.filterTransparency = 10; c.filterBlendMode = 3; c.studs3D = false; c.depthIntensity = 2; c.outputMultiplier = 7; c.shadeDepth = 5;
    c.autoSave = false; c.photoMosaic = true; c.picturesForLayout = true; c.saveColourLayers = true; c.saveBmp = true;
    c.saveJpeg = false; c.saveWorkbook = false; c.library = Library::Ministeck; c.ministeckFewer1x1 = true; c.ministeckLShapes = false;
    c.ministeckOptimiseCost = false; c.guidelines = true;
    session.skinIndex = 9; session.language = "Deutsch"; session.videoCodec = 100; session.currencyIndex = 5;
    session.unityText = "7"; session.startMaximized = true; session.catalogueVersion = "9";

    ASSERT_TRUE(ReadConfiguration(session));
    // c still refers to session.controls, so these checks see what ReadConfiguration has just
    // stored there.
    EXPECT_EQ(c.studsAcross, 96);
    EXPECT_EQ(c.baseplateIndex, 0);
    EXPECT_TRUE(c.autoCrop);
    EXPECT_FALSE(c.fitBaseplates);
    EXPECT_TRUE(c.autoHeight);
    EXPECT_FALSE(c.keepSharpEdges);
    EXPECT_EQ(c.filterTransparency, 50);
    EXPECT_EQ(c.filterBlendMode, 17);
    EXPECT_EQ(session.videoCodec, 3);
    EXPECT_TRUE(c.studs3D);
    EXPECT_EQ(c.depthIntensity, 5);
    EXPECT_EQ(c.outputMultiplier, 20);
    EXPECT_EQ(c.shadeDepth, 8);
    EXPECT_TRUE(c.autoSave);
    EXPECT_FALSE(c.photoMosaic);
    EXPECT_FALSE(c.picturesForLayout);
    EXPECT_FALSE(c.saveColourLayers);
    EXPECT_FALSE(c.saveBmp);
    EXPECT_TRUE(c.saveJpeg);
    EXPECT_TRUE(c.saveWorkbook);
    EXPECT_TRUE(c.library == Library::Lego);
    EXPECT_FALSE(c.library == Library::Ministeck);
    EXPECT_FALSE(c.ministeckFewer1x1);
    EXPECT_TRUE(c.ministeckLShapes);
    EXPECT_TRUE(c.ministeckOptimiseCost);
    EXPECT_FALSE(c.guidelines);
    EXPECT_EQ(session.skinIndex, 3);
    EXPECT_EQ(session.language, "English");
    EXPECT_EQ(session.currencyIndex, 0);
    EXPECT_EQ(session.unityText, "100");
    EXPECT_FALSE(session.startMaximized);
    EXPECT_EQ(session.catalogueVersion, "1.4.5.25");
    // This default is derived from the session's data folder; it is not a fixed text.
    EXPECT_EQ(session.folders.sources, session.folders.data + "/Sources");
    EXPECT_EQ(session.resultsFolder, "");
    // DataFile and OldDataFile default to "Emergency.xml", which does not exist: the built-in table.
    EXPECT_EQ(session.previousTableFile, "Emergency.xml");
    EXPECT_EQ(session.tableFile, session.folders.work + "/EmergencySet.xml");
    // The list has ten places even when the file names no picture; places without a key hold an
    // empty text.
    EXPECT_EQ(session.configuredPictures, std::vector<std::string>(10, ""));
}

// Both tables must really be on disk, since ResolveTableFile looks for the files. Their contents
// may be equal because only the returned path is compared.
TEST_F(Configuration, TableFileFallsBackToThePreviousTableThenToTheBuiltinOne) {
    const std::string previous = TableWithUnity("previous.xml", 100);
    const std::string current = TableWithUnity("current.xml", 100);
    const std::string builtin = session.folders.work + "/EmergencySet.xml";
    EXPECT_EQ(ResolveTableFile(current, previous, session.folders.work), current);
    EXPECT_EQ(ResolveTableFile("/gone.xml", previous, session.folders.work), previous);
    EXPECT_EQ(ResolveTableFile("/gone.xml", "/gone too.xml", session.folders.work), builtin);
    // An empty path counts as a missing file and falls through in the same way.
    EXPECT_EQ(ResolveTableFile("", "", session.folders.work), builtin);
    // A folder is not a table file.
    EXPECT_EQ(ResolveTableFile(root.string(), previous, session.folders.work), previous);

    // The same order reached through the INI file: DataFile is the first choice and OldDataFile
    // the second. DataFile names nothing here, so the session gets the second.
    WriteConfig("[Directories]\nDataFile=" + (root / "gone.xml").string() + "\nOldDataFile=" + previous + "\n");
    ReadConfiguration(session);
    EXPECT_EQ(session.tableFile, previous);
}

TEST_F(Configuration, FullWriteAndReadRoundTrip) {
    // A session of its own is written, so that whatever later turns up in the fixture's session
    // can only have come through the file. It has to share the fixture's folders, because the file
    // is looked for at ConfigPath().
    Session written;
    InitSession(written, ui);
    MainControls& c = written.controls;
    // Each value here differs from the default checked in MissingKeysTakeTheirDefaults, so a key
    // lost in writing or reading would come back as its default and fail.
    c.studsAcross = 128; c.baseplateIndex = 1; c.autoCrop = false; c.fitBaseplates = true; c.autoHeight = false; c.keepSharpEdges = true;
    c.filterTransparency = 73; c.filterBlendMode = 4; c.studs3D = false; c.depthIntensity = 7.5; c.outputMultiplier = 12; c.shadeDepth = 16;
    c.autoSave = false; c.photoMosaic = true; c.picturesForLayout = true; c.saveColourLayers = true; c.saveBmp = true;
    c.saveJpeg = false; c.saveWorkbook = false; c.library = Library::Ministeck; c.ministeckFewer1x1 = true;
    c.ministeckLShapes = false; c.ministeckOptimiseCost = false; c.guidelines = true;
    written.skinIndex = 5;
    written.language = "Deutsch";
    written.videoCodec = 2;
    written.currencyIndex = 2;
    // The unity is written from the table's number but read back into the text of the edit field,
    // so 250 set here is expected as "250" in unityText below.
    written.table.unity = 250;
    written.startMaximized = true;
    written.catalogueVersion = "1.5.0.3";
    written.folders.sources = "/pictures/sources";
    written.resultsFolder = "/pictures/results";
    // These must be real files. Reading resolves the table path, and a made-up name would come
    // back as the built-in table instead of the name written.
    written.tableFile = TableWithUnity("current.xml", 100);
    written.previousTableFile = TableWithUnity("previous.xml", 100);
    written.updateAddress = "http://127.0.0.1:8080/update.ini";
    written.recentPictures = {Photo("rocket.jpg"), Photo("camera.png"), Photo("coffee.png")};

    WriteConfiguration(written);
    ASSERT_TRUE(FileExists(ConfigPath()));

    // The file as the classic INI access writes it: booleans as 1 and 0, the unity as an integer, the key
    // spelled UptimizeMini, recent pictures from Source_01 up.
    IniFile ini = IniFile::Load(ConfigPath());
    // The fallback text is empty in these calls, so a key that was not written fails the
    // comparison and cannot pass as a "0".
    EXPECT_EQ(ini.ReadString("Settings", "Autocrop", ""), "0");
    EXPECT_EQ(ini.ReadString("Settings", "ApplyPlateSize", ""), "1");
    EXPECT_EQ(ini.ReadString("Settings", "UptimizeMini", ""), "0");
    EXPECT_EQ(ini.ReadString("Settings", "Unity", ""), "250");
    // The library set above is Ministeck, and 0 is the number expected for it in the file.
    EXPECT_EQ(ini.ReadString("Settings", "LibraryType", ""), "0");
    EXPECT_EQ(ini.ReadString("Files", "Source_01", ""), written.recentPictures[0]);
    EXPECT_EQ(ini.ReadString("Files", "Source_03", ""), written.recentPictures[2]);
    // Only as many keys are written as there are pictures: three pictures end at Source_03.
    EXPECT_FALSE(ini.HasKey("Files", "Source_04"));

    ASSERT_TRUE(ReadConfiguration(session));
    const MainControls& r = session.controls;
    EXPECT_EQ(r.studsAcross, 128);
    EXPECT_EQ(r.baseplateIndex, 1);
    EXPECT_FALSE(r.autoCrop);
    EXPECT_TRUE(r.fitBaseplates);
    EXPECT_FALSE(r.autoHeight);
    EXPECT_TRUE(r.keepSharpEdges);
    EXPECT_EQ(r.filterTransparency, 73);
    EXPECT_EQ(r.filterBlendMode, 4);
    EXPECT_FALSE(r.studs3D);
    // 7.5 has an exact binary form, so plain equality holds once the fraction survives the way
    // through text.
    EXPECT_EQ(r.depthIntensity, 7.5);
    EXPECT_EQ(r.outputMultiplier, 12);
    EXPECT_EQ(r.shadeDepth, 16);
    EXPECT_FALSE(r.autoSave);
    EXPECT_TRUE(r.photoMosaic);
    EXPECT_TRUE(r.picturesForLayout);
    EXPECT_TRUE(r.saveColourLayers);
    EXPECT_TRUE(r.saveBmp);
    EXPECT_FALSE(r.saveJpeg);
    EXPECT_FALSE(r.saveWorkbook);
    EXPECT_FALSE(r.library == Library::Lego);
    EXPECT_TRUE(r.library == Library::Ministeck);
    EXPECT_TRUE(r.ministeckFewer1x1);
    EXPECT_FALSE(r.ministeckLShapes);
    EXPECT_FALSE(r.ministeckOptimiseCost);
    EXPECT_TRUE(r.guidelines);
    EXPECT_EQ(session.skinIndex, 5);
    EXPECT_EQ(session.language, "Deutsch");
    EXPECT_EQ(session.videoCodec, 2);
    EXPECT_EQ(session.currencyIndex, 2);
    EXPECT_EQ(session.unityText, "250");
    EXPECT_TRUE(session.startMaximized);
    EXPECT_EQ(session.catalogueVersion, "1.5.0.3");
    EXPECT_EQ(session.folders.sources, "/pictures/sources");
    EXPECT_EQ(session.resultsFolder, "/pictures/results");
    EXPECT_EQ(session.tableFile, written.tableFile);
    EXPECT_EQ(session.previousTableFile, written.previousTableFile);
    EXPECT_EQ(session.updateAddress, written.updateAddress);
    std::vector<std::string> expected = written.recentPictures;
    // Reading fills ten places, so the three written pictures are followed by seven empty texts.
    expected.resize(10);
    EXPECT_EQ(session.configuredPictures, expected);
}

// Writing updates the existing file and does not start a new one. One recent picture replaces
// Source_01, while the two keys after it keep their old values and the unknown section stays.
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
    // Makes sure that the folder found after the write was created by WriteConfiguration and not
    // by the fixture.
    ASSERT_FALSE(std::filesystem::exists(root / "data" / "Settings"));
    WriteConfiguration(session);
    EXPECT_TRUE(FileExists(ConfigPath()));

    // A folder where the file should be: the write fails with the platform's message naming the file.
    std::filesystem::remove(ConfigPath());
    // Remove first, then create: a folder cannot be made while a file of the same name is there.
    std::filesystem::create_directories(ConfigPath());
    try {
        WriteConfiguration(session);
        // FAIL ends the test at once by returning, so the checks below, which rely on the write
        // failing, do not run after a write that went through.
        FAIL() << "the write should fail";
    } catch (const PlatformError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + ConfigPath());
    }
    // Closing shows the failure and goes on.
    EXPECT_FALSE(SaveConfigurationOnClose(session));
    // WriteConfiguration itself threw without showing anything, so the single message comes from
    // closing. The assertion also guards the index 0 below.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages[0].text, "Unable to write to " + ConfigPath());

    // A Settings "folder" that is a file cannot be created.
    std::filesystem::remove_all(root / "data" / "Settings");
    std::ofstream((root / "data" / "Settings").string()) << "not a folder";
    EXPECT_THROW(WriteConfiguration(session), PlatformError);
}

TEST_F(Configuration, ValuesOutsideTheirControlsRangeAreKeptInside) {
    // Numbers beyond a limit move to the nearest one: 5 studs become 16, a transparency of 250
    // becomes 100, a depth of 0 becomes 1 and a multiplier of 500 becomes 60. The currency
    // differs: 400 is past the end of the list and gives the first entry, not the last.
    WriteConfig("[Settings]\nTilesHorizontal=5\nFilterTransparency=250\nFilterEffect=99\nBrickDepth=0\n"
                "SizeMultiplier=500\nShadeDepth=100\nCurrency=400\nBasePlate=-3\n");
    ReadConfiguration(session);
    EXPECT_EQ(session.controls.studsAcross, 16);
    EXPECT_EQ(session.controls.filterTransparency, 100);
    EXPECT_EQ(session.controls.filterBlendMode, 17);
    EXPECT_EQ(session.controls.depthIntensity, 1);
    EXPECT_EQ(session.controls.outputMultiplier, 60);
    EXPECT_EQ(session.controls.shadeDepth, 24);
    EXPECT_EQ(session.currencyIndex, 0);
    EXPECT_EQ(session.controls.baseplateIndex, 0);

    // A decimal comma of another locale reads as the same number.
    WriteConfig("[Settings]\nTilesHorizontal=100,0\nBrickDepth=2,5\n");
    ReadConfiguration(session);
    EXPECT_EQ(session.controls.studsAcross, 100);
    EXPECT_EQ(session.controls.depthIntensity, 2.5);
}

TEST_F(Configuration, ConfiguredUnityWinsOverTheTablesUnity) {
    // The table says 300, a value that neither the settings nor the default use, so the result
    // tells where the unity came from.
    const std::string table = TableWithUnity("unity300.xml", 300);
    struct Case {
        std::string unityLine;
        int expectedUnity;
        std::string expectedEdit;
    };
    // 250 in the file wins over the table. With no line the default of 100 wins as well, not the
    // table's 300. "abc" and 0 cannot serve as a unity, so the table's 300 is used, although the
    // edit field still shows what the file said.
    for (const Case& c : {Case{"Unity=250\n", 250, "250"}, Case{"", 100, "100"}, Case{"Unity=abc\n", 300, "abc"},
                          Case{"Unity=0\n", 300, "0"}}) {
        SCOPED_TRACE(c.unityLine);
        // A new session for each case keeps the unity of one case from reaching the next.
        Session s;
        ScriptedUiHost host;
        InitSession(s, host);
        s.startupComplete = false;
        // Written before the startup calls, which read it. Currency=1 is an index into
        // CurrencyItems and selects "USD", checked below.
        WriteConfig("[Directories]\nDataFile=" + table + "\n[Settings]\nCurrency=1\n" + c.unityLine);
        CreateMainWindowState(s, s.folders);
        ASSERT_TRUE(FirstActivation(s));
        EXPECT_EQ(s.table.unity, c.expectedUnity);
        EXPECT_EQ(s.unityText, c.expectedEdit);
        EXPECT_EQ(s.currency, "USD");
    }
}

TEST_F(Configuration, MissingTableFilesStartWithTheBuiltinTableOfEightColours) {
    session.startupComplete = false;
    WriteConfig("[Directories]\nDataFile=" + (root / "gone.xml").string() + "\nOldDataFile=" +
                (root / "gone too.xml").string() + "\n");
    CreateMainWindowState(session, session.folders);
    // The built-in table has to be a real file by now, because FirstActivation loads the table
    // through its path.
    EXPECT_TRUE(FileExists(session.folders.work + "/EmergencySet.xml"));
    ASSERT_TRUE(FirstActivation(session));
    EXPECT_EQ(session.tableFile, session.folders.work + "/EmergencySet.xml");
    EXPECT_EQ(session.table.ColourCount(), 8);
    // Falling back to the built-in table is silent: neither missing file leads to a message.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Configuration, CurrencyListHasItsFixedOrder) {
    // The settings file stores a currency by its index in this list, so a changed order would give
    // existing files another currency.
    const auto& items = CurrencyItems();
    ASSERT_EQ(items.size(), 169u);
    EXPECT_EQ(items[0], "EUR - Euro");
    EXPECT_EQ(items[1], "USD - US Dollar");
    EXPECT_EQ(items[2], "GBP - British Pound");
    EXPECT_EQ(CurrencyCode(16), "TRY");
    EXPECT_EQ(CurrencyCode(17), "AED");
    EXPECT_EQ(CurrencyCode(168), "ZWD");
    // The 169 entries have the indexes 0 to 168; one past the end gives an empty code and no
    // error.
    EXPECT_EQ(CurrencyCode(169), "");
    // After the first 17, the codes are in alphabetical order, each followed by " - " and a name.
    for (size_t i = 0; i < items.size(); ++i) {
        // A code has three letters, so the separator fills positions 3 to 5.
        EXPECT_EQ(items[i].substr(3, 3), " - ") << items[i];
        // Entries 0 to 16 have an order of their own. Starting above 17 makes AED at 17 against
        // entry 18 the first pair compared, and leaves out TRY at 16 before AED.
        if (i > 17) { EXPECT_LT(items[i - 1].substr(0, 3), items[i].substr(0, 3)); }
    }
}

}  // namespace
}  // namespace tessarium::testing
