/*
 * Tests the commands behind the settings: unity and price texts, currency, colour checks,
 * automatic height, stud options and the choice of library. SetUp gives the tests the built-in
 * table and 64 studs across; a test then changes the session through the setters and checks what
 * follows in the table, the view and the messages. Messages go to the scripted host, which also
 * supplies the answers to questions, so an answer has to be queued before a command that asks is
 * called.
 */
#include "shell/SettingCommands.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/MinisteckLibrary.h"
#include "engine/MosaicSize.h"
#include "render/ColourCharts.h"
#include "shell/Configuration.h"
#include "shell/SessionFixture.h"
#include "shell/SizeCommands.h"
#include "shell/StandardCommands.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

class SettingCommands : public SessionTest {
protected:
    void SetUp() override {
        // The base set-up comes first: it creates the work folder that the built-in table is
        // written to.
        SessionTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on an empty
        // table.
        ASSERT_TRUE(ReadTableFile(session, WriteBuiltinTable(session.folders.work)));
        session.controls.studsAcross = 64;
        session.controls.studsDown = 48;
        // ExpectedCostRange reads the engine's size, so the numbers in the controls have to be
        // applied by SizeChange.
        SizeChange(session, SizeSource::HorSize);
    }

    // The cost range the label must show for the session's size, prices and currency.
    std::string ExpectedCostRange() const {
        // Prices are parsed again from the session's texts and the size is the engine's, so the
        // result follows whatever a setter has just stored.
        const MinisteckRange range =
            MinisteckCostRange(session.engine.W, session.engine.H, MinisteckPrice(session.ministeckSetPrice),
                               MinisteckPrice(session.ministeckStripPrice));
        return MinisteckCostRangeText(session.texts.Text(TextId::MaxCost), range, session.currency);
    }
};

// The unity divides every price, so it must be a whole number of at least 1 once rounded.
TEST_F(SettingCommands, UnityIsTakenOnlyFromANumberAboveZero) {
    struct Case {
        const char* text;
        bool taken;
        int unity;                 // the table's unity afterwards (the previous 100 when refused)
        TextId message;            // shown when refused
    };
    // Blanks around the number and a plus sign are accepted; a unit behind it or hexadecimal is
    // not. Taken values are rounded and capped: 5e12 ends at 1000000000.
    const Case cases[] = {
        {"250", true, 250, {}},
        {" 42\t", true, 42, {}},
        {"+7", true, 7, {}},
        {"12.5", true, 12, {}},    // halves to even
        {"13.5", true, 14, {}},
        {"2e3", true, 2000, {}},
        {"5e12", true, 1000000000, {}},
        {"0.6", true, 1, {}},
        {"0.5", false, 100, TextId::UnityMustBeAboveZero},   // rounds to nothing: prices would be divided by 0
        {"abc", false, 100, TextId::UnityIsNotANumber},
        {"", false, 100, TextId::UnityIsNotANumber},
        {"12 EUR", false, 100, TextId::UnityIsNotANumber},
        {"0x10", false, 100, TextId::UnityIsNotANumber},
        {"inf", false, 100, TextId::UnityIsNotANumber},
        {"0", false, 100, TextId::UnityMustBeAboveZero},
        {"-3", false, 100, TextId::UnityMustBeAboveZero},
    };
    for (const Case& c : cases) {
        // Back to 100 before each text, so that a refused one must leave 100 and cannot pass on
        // the value of the case before.
        session.table.unity = 100;
        ui.messages.clear();
        EXPECT_EQ(SetUnityText(session, c.text), c.taken) << c.text;
        EXPECT_EQ(session.table.unity, c.unity) << c.text;
        // The text stays in the session even when it is refused, while the table keeps its last
        // good unity.
        EXPECT_EQ(session.unityText, c.text) << "kept as typed";
        if (c.taken) {
            EXPECT_TRUE(ui.messages.empty()) << c.text;
        } else {
            ASSERT_EQ(ui.messages.size(), 1u) << c.text;
            EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
            EXPECT_EQ(ui.messages[0].text, session.texts.Text(c.message)) << c.text;
        }
    }
}

// Every setter that changes what the cost range depends on shows it again, for Ministeck only.
TEST_F(SettingCommands, CostRangeFollowsPricesCurrencyAndSizeForMinisteckOnly) {
    struct Case {
        const char* what;
        std::function<void(Session&)> set;
    };
    const Case cases[] = {
        {"unity", [](Session& s) { SetUnityText(s, "200"); }},
        {"prices", [](Session& s) { SetMinisteckPriceTexts(s, "0.50", "0.02"); }},
        {"currency", [](Session& s) { SetCurrency(s, 1); }},
        {"units", [](Session& s) { SetUnits(s, Units::Inches); }},
        {"size", [](Session& s) {
             s.controls.studsAcross = 80;
             SizeChange(s, SizeSource::HorSize);
         }},
    };
    // Lego goes first, so in the Ministeck round the session already holds the same unity, prices,
    // currency, units and width. The text is expected even so, which means a setter must not skip
    // the update when its value is unchanged.
    for (Library library : {Library::Lego, Library::Ministeck}) {
        for (const Case& c : cases) {
            session.controls.library = library;
            // Emptied before each setter, so that a text left by the previous one cannot pass for
            // a new one.
            session.view.costRangeText.clear();
            c.set(session);
            if (library == Library::Ministeck)
                EXPECT_EQ(session.view.costRangeText, ExpectedCostRange()) << c.what;
            else
                EXPECT_TRUE(session.view.costRangeText.empty()) << c.what;
        }
    }
    EXPECT_EQ(session.currency, CurrencyCode(1));
    EXPECT_NE(session.view.costRangeText.find(CurrencyCode(1)), std::string::npos);
}

// The price edits share the unity's check: a bad unity text is reported again when a price changes.
TEST_F(SettingCommands, PriceEditsCheckTheUnityToo) {
    // Stored directly, so no check has run yet and the single message below must come from the
    // price edit. The prices are kept although the unity is refused.
    session.unityText = "many";
    SetMinisteckPriceTexts(session, "0.30", "0.05");
    EXPECT_EQ(session.ministeckSetPrice, "0.30");
    EXPECT_EQ(session.ministeckStripPrice, "0.05");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, session.texts.Text(TextId::UnityIsNotANumber));
}

TEST_F(SettingCommands, AColourCheckRedrawsTheChartAndTheLoadLabel) {
    const int last = session.table.ColourCount() - 1;
    const auto tables = session.versions.table;
    SetColourChecked(session, last, false);
    EXPECT_FALSE(session.table.colours[static_cast<size_t>(last)].inUse);
    // The expected chart is drawn here from the changed table. The drawing returns the number of
    // colours in use, one less than the colour count after one uncheck.
    Image expected;
    const int active = DrawBrickColourChart(expected, session.table);
    EXPECT_EQ(active, session.table.ColourCount() - 1);
    EXPECT_EQ(session.brickChart.pixels, expected.pixels);
    EXPECT_EQ(session.view.loadText,
              LoadLabelText(session.texts.Text(TextId::Load), active, MemoryEstimateMB(session)));
    EXPECT_GT(session.versions.table, tables);

    const SessionVersions before = session.versions;
    const std::string load = session.view.loadText;
    // -1 and the colour count are the first indexes beyond either end. They must be ignored: no
    // new table version, no new label.
    for (int outside : {-1, session.table.ColourCount()}) SetColourChecked(session, outside, false);
    EXPECT_EQ(session.versions.table, before.table);
    EXPECT_EQ(session.view.loadText, load);
}

// Switching the automatic vertical size on takes the picture's aspect at once; off, or without a picture, the
// size stays.
TEST_F(SettingCommands, AutomaticHeightTakesThePicturesAspect) {
    session.controls.autoHeight = false;
    session.controls.studsDown = 30;
    SetAutomaticHeight(session, true);
    EXPECT_EQ(session.controls.studsDown, 30) << "no picture yet";

    OpenNewPicture(session, Photo("rocket.jpg"));
    // Opening the picture may already have set a height, so the automatic size is switched off
    // before 20 is entered by hand.
    SetAutomaticHeight(session, false);
    session.controls.studsDown = 20;
    SetAutomaticHeight(session, false);
    EXPECT_EQ(session.controls.studsDown, 20);
    EXPECT_FALSE(session.controls.autoHeight);

    SetAutomaticHeight(session, true);
    EXPECT_TRUE(session.controls.autoHeight);
    const int expected = AutomaticVerticalSize(session.engine.PictureWidth, session.engine.PictureHeight, 64,
                                               session.engine.CellRatio);
    // If 20 happened to fit the picture, the checks below would pass without any change of size.
    EXPECT_NE(expected, 20);
    EXPECT_EQ(session.controls.studsDown, expected);
    EXPECT_EQ(session.engine.H, expected);
}

TEST_F(SettingCommands, StudOptionsOnlyForPlainColours) {
    struct Case {
        bool pictures, wall;
        Library library;
        bool studs3D, depth;
    };
    // Studs in 3D need Lego, no pictures and no wall; any one of the three turns them off. Depth
    // is turned off by pictures alone: the wall row keeps it, the last row loses it.
    const Case cases[] = {
        {false, false, Library::Lego, true, true},
        {true, false, Library::Lego, false, false},
        {false, true, Library::Lego, false, true},
        {false, false, Library::Ministeck, false, true},
        {true, true, Library::Ministeck, false, false},
    };
    for (const Case& c : cases) {
        session.controls.picturesForLayout = c.pictures;
        session.controls.wall = c.wall;
        session.controls.library = c.library;
        UpdateStudOptions(session);
        EXPECT_EQ(session.view.studs3DEnabled, c.studs3D) << c.pictures << c.wall << static_cast<int>(c.library);
        EXPECT_EQ(session.view.depthEnabled, c.depth) << c.pictures << c.wall << static_cast<int>(c.library);
    }
}

// Choosing a library offers the table that comes with the program for it: the Ministeck table for Ministeck,
// the built-in one for Lego after a Ministeck table; nothing when the table in use already suits the library.
TEST_F(SettingCommands, ALibraryOffersItsShippedTableOnce) {
    const std::string builtin = WriteBuiltinTable(session.folders.work);
    const std::string ministeck = std::string(TESSARIUM_BIN_DIR) + "/ColourTables/Ministeck.xml";
    struct Case {
        const char* name;
        Library library;
        std::string tableInUse;
        std::string offered;
    };
    const Case cases[] = {
        {"Ministeck with the built-in table", Library::Ministeck, builtin, ministeck},
        {"Ministeck with the Ministeck table", Library::Ministeck, ministeck, ""},
        {"Lego with the Ministeck table", Library::Lego, ministeck, builtin},
        {"Lego with the built-in table", Library::Lego, builtin, ""},
        {"Lego with a table of its own", Library::Lego, "/tables/Bricks.xml", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.controls.library = c.library;
        // The table in memory stays the same for these rows, so the answers can differ by the
        // chosen library and the file path alone.
        session.tableFile = c.tableInUse;
        EXPECT_EQ(MatchingShippedTable(session), c.offered);
    }

    // No: nothing is read. Yes: the Ministeck table becomes the table in use, and the next choice asks nothing.
    ASSERT_TRUE(ReadTableFile(session, builtin));
    // The loop above left the path of its last case behind; the offer has to start from the
    // built-in table again.
    session.tableFile = builtin;
    session.controls.library = Library::Ministeck;
    ui.messages.clear();
    ui.answers = {Answer::No};
    EXPECT_FALSE(OfferMatchingTable(session));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Ministeck"), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(session.tableFile, builtin);
    EXPECT_EQ(session.table.ColourCount(), 8);
    ui.answers = {Answer::Yes};
    EXPECT_TRUE(OfferMatchingTable(session));
    EXPECT_EQ(session.tableFile, ministeck);
    EXPECT_EQ(session.table.library, "Ministeck");
    EXPECT_TRUE(session.controls.library == Library::Ministeck);
    // Counted after the Yes, so that the comparison covers the third offer alone.
    const size_t asked = ui.messages.size();
    EXPECT_FALSE(OfferMatchingTable(session));
    EXPECT_EQ(ui.messages.size(), asked);
}

}  // namespace
}  // namespace tessarium::testing
