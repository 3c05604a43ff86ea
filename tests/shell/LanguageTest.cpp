/*
 * Checks the shipped language files and the session code that turns a chosen language into
 * captions, menu items and formatted labels. The file checks read the shipped texts both as raw
 * lines and through the program's own loaders, since a lenient reader can hide a broken line. The
 * session checks write small language files into a temporary program folder, build the language
 * menu, load the language and then look at the texts and labels held by the session. Menu building
 * comes before loading wherever both are used, and text keys count from 1. The last checks load
 * the shipped texts from the build's program folder instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <ctime>
#include <string>

#include "platform/IniFile.h"
#include "platform/Numeric.h"
#include "shell/Languages.h"
#include "shell/SessionFixture.h"

namespace tessarium::testing {
namespace {

std::string ShippedLanguage(const std::string& name) {
    return std::string(TESSARIUM_SOURCE_DIR) + "/data/Languages/" + name + ".lan";
}

// The printf conversions of a text ("%s", "%3.2f", ...), in order; "%%" is not one.
std::vector<std::string> Conversions(const std::string& text) {
    // The "%%" alternative comes first so that it consumes both signs: in "%%d" it matches "%%"
    // and leaves a plain "d", where otherwise the second sign would be taken as the start of "%d".
    // A blank counts as a flag, as in printf, so "50% der" yields the conversion "% d".
    static const std::regex conversion("%%|%[-+ #0]*[0-9]*(\\.[0-9]+)?[diouxXeEfgGcsp]");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
        if (it->str() != "%%") found.push_back(it->str());
    return found;
}

// The raw key=value lines of section "interface", to see keys the INI reader would silently merge or skip.
std::map<std::string, std::string> InterfaceLines(const std::string& path) {
    // A file that cannot be opened gives an empty map, which the caller's count of 350 then
    // reports.
    std::ifstream in(path);
    std::map<std::string, std::string> lines;
    std::string line;
    bool inInterface = false;
    while (std::getline(in, line)) {
        // Each section header switches the flag on or off, so keys of later sections are left out.
        // The comparison is exact: a header with a trailing blank does not open the section.
        if (!line.empty() && line[0] == '[') {
            inInterface = line == "[interface]";
            continue;
        }
        if (!inInterface || line.empty() || line[0] == ';') continue;
        // The first "=" splits the line, so a value may itself contain one.
        size_t equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << line;
        // The expectation above does not stop the function. Without this skip, equals + 1 would
        // wrap round to 0 and the whole line would be stored as both key and value.
        if (equals == std::string::npos) continue;
        // emplace keeps the first value and returns false for a repeated key, which is how a
        // duplicate is noticed.
        EXPECT_TRUE(lines.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
            << "key twice: " << line;
    }
    return lines;
}

TEST(ShippedLanguages, EveryFileHoldsAll350TextsAndNothingElse) {
    for (const std::string name : {"English", "Deutsch"}) {
        SCOPED_TRACE(name);
        auto lines = InterfaceLines(ShippedLanguage(name));
        // Together with the loop this rules out extra keys: 350 entries that include 1 to 350
        // leave no room for another. A wrong count does not end the test, so the loop can still
        // name the first missing key.
        EXPECT_EQ(lines.size(), 350u);
        for (int k = 1; k <= 350; ++k) {
            auto it = lines.find(std::to_string(k));
            // This has to be fatal, because the next line dereferences the iterator.
            ASSERT_NE(it, lines.end()) << "key " << k;
            // An empty value is recorded as a failure and then skipped, since front() and back()
            // need at least one character.
            EXPECT_FALSE(it->second.empty()) << "key " << k;
            // Values are trimmed by INI rules, so a space a caption needs must come from the spacing rules instead.
            if (it->second.empty()) continue;
            EXPECT_NE(it->second.front(), ' ') << "key " << k << " starts with a blank";
            EXPECT_NE(it->second.back(), ' ') << "key " << k << " ends with a blank";
        }
    }
}

TEST(ShippedLanguages, NoTextCarriesAFormatAndTranslationsKeepThePunctuationTheCodeRelies) {
    // Every interface text is either shown as it stands or inserted through "%s", so none may hold a
    // conversion of its own; both files must agree on that text by text.
    InterfaceTexts english, german;
    english.Load(ShippedLanguage("English"));
    german.Load(ShippedLanguage("Deutsch"));
    for (int k = 1; k <= 350; ++k) {
        EXPECT_TRUE(Conversions(english.TextOfKey(k)).empty()) << "English " << k << ": " << english.TextOfKey(k);
        // English is expected to have no conversions, so equality demands the same of the German
        // text and shows the differing lists when it fails.
        EXPECT_EQ(Conversions(german.TextOfKey(k)), Conversions(english.TextOfKey(k))) << "Deutsch " << k;
    }
    // Texts put in front of ": " or given a ":" by their binding must not end in a colon themselves.
    for (int k : {20, 106, 118, 119, 122, 129, 140, 141, 142, 143, 152, 220, 221, 255, 260, 261, 263, 264, 272, 280,
                  283, 310, 333, 334, 335, 336, 337, 338}) {
        EXPECT_NE(english.TextOfKey(k).back(), ':') << k;
        EXPECT_NE(german.TextOfKey(k).back(), ':') << k;
    }
}

TEST(ShippedLanguages, EveryBoundCaptionHasAText) {
    InterfaceTexts english;
    english.Load(ShippedLanguage("English"));
    for (LanguageForm form : {LanguageForm::MainWindow, LanguageForm::TableEditor, LanguageForm::Builder,
                              LanguageForm::BrickLinkForm, LanguageForm::PrintOptions}) {
        for (const CaptionRule& rule : CaptionRules(form)) {
            // The number behind a TextId is its key in the language file, so it must lie in the
            // range the shipped files fill.
            EXPECT_GE(static_cast<int>(rule.text), 1);
            EXPECT_LE(static_cast<int>(rule.text), 350);
            EXPECT_FALSE(english.Text(rule.text).empty()) << rule.control;
        }
    }
    auto captions = FormCaptions(LanguageForm::MainWindow, english, 100);
    std::map<std::string, std::string> main;
    // Keyed by control alone, so a control with several bindings keeps the last one. Looking up a
    // control that has no binding gives an empty string, which fails against the nonempty captions
    // below.
    for (const BoundCaption& c : captions) main[c.control] = c.text;
    EXPECT_EQ(main["MosaicBtn"], "Create mosaic");
    EXPECT_EQ(main["Createmosaic1"], "Create mosaic");
    EXPECT_EQ(main["CBMini1x1"], " Minimize use of 1x1");
    EXPECT_EQ(main["TabPref"], "  Preferences ");
    EXPECT_EQ(main["MosLbl"], "Tessarium \xC2\xA9");
    EXPECT_EQ(main["Savetable1"], "Save table as...");
    EXPECT_EQ(main["Label18"], "Number of colors used:");
    EXPECT_EQ(main["MixLbl"], " Dither mix 100%");

    // The 250 differs from the 100 used for the other forms and must turn up in the price caption
    // as "1/250".
    auto editor = FormCaptions(LanguageForm::TableEditor, english, 250);
    auto find = [&](const std::vector<BoundCaption>& list, const std::string& control, BindingKind kind) {
        for (const BoundCaption& c : list)
            if (c.control == control && c.kind == kind) return c.text;
        return std::string("<none>");
    };
    EXPECT_EQ(find(editor, "RBCost", BindingKind::Caption), "Prices (1/250)");
    EXPECT_EQ(find(editor, "RBCost", BindingKind::Hint), english.Text(TextId::PriceUnitsHint));
    EXPECT_EQ(find(editor, "SaveasMinisteck1", BindingKind::Caption), "Save table as Ministeck");
    auto builder = FormCaptions(LanguageForm::Builder, english, 100);
    EXPECT_EQ(find(builder, "TForm3", BindingKind::WindowTitle), "Tessarium - Mosaic Builder");
    EXPECT_EQ(find(builder, "AvailLbl", BindingKind::Caption), english.Text(TextId::NotAvailableInThisColour));
    auto print = FormCaptions(LanguageForm::PrintOptions, english, 100);
    EXPECT_EQ(find(print, "Orient1", BindingKind::Caption), " Landscape");
    EXPECT_EQ(find(print, "OKBtn", BindingKind::Caption), "OK");
}

class Languages : public SessionTest {
protected:
    // The base set-up has to run first, as the lines after it use its root folder and session. The
    // Languages folder must exist before a test writes into it, because ofstream creates no
    // folders.
    void SetUp() override {
        SessionTest::SetUp();
        session.folders.program = (root / "program").string();
        std::filesystem::create_directories(root / "program" / "Languages");
    }
    void WriteLanguage(const std::string& fileName, const std::string& body) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the test goes on to read it.
        std::ofstream(root / "program" / "Languages" / fileName) << body;
    }
};

TEST_F(Languages, SpacingRulesAndEmptyValues) {
    // Keys 4 and 57 get blanks added around their text, 6 and 75 are present but empty, and key 1
    // stands only in another section, so CreateMosaic must stay empty.
    WriteLanguage("Test.lan", "[interface]\n4=Minimize use of 1x1\n57=Preferences\n6=\n75=\n[other]\n1=ignored\n");
    session.language = "Test";
    BuildLanguageMenu(session);
    LoadLanguage(session);
    EXPECT_EQ(session.texts.Text(TextId::MinimizeUseOf1x1), " Minimize use of 1x1");
    EXPECT_EQ(session.texts.Text(TextId::Preferences), "  Preferences ");
    EXPECT_EQ(session.texts.Text(TextId::CreateMosaic), "");
    std::map<std::string, std::string> main;
    for (const BoundCaption& c : FormCaptions(LanguageForm::MainWindow, session.texts, 100)) main[c.control] = c.text;
    EXPECT_EQ(main["CBMini1x1"], " Minimize use of 1x1");
    EXPECT_EQ(main["TabPref"], "  Preferences ");
    EXPECT_EQ(main["ControlPrefBtn"], "  Preferences ");
    EXPECT_EQ(main["CostBtn"], "");          // an empty value leaves the caption empty
    EXPECT_EQ(main["Savetable1"], "...");    // only the added characters remain
    EXPECT_EQ(main["CBXLS"], " ");           // a missing key: only the leading space of the spacing rules
    EXPECT_EQ(session.view.mosaicButtonCaption, "");
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Languages, TwoFilesGiveTwoNumberedItemsAndChoosingOneRelabels) {
    WriteLanguage("English.lan", "[interface]\n1=Create mosaic\n21=Grayscale\n57=Preferences\n");
    WriteLanguage("Deutsch.lan", "[interface]\n1=Mosaik erstellen\n21=Graustufen\n57=Einstellungen\n");
    // Two decoys for the menu: a file with another extension, and below it a folder whose name
    // ends like a language file.
    WriteLanguage("notes.txt", "[interface]\n1=not a language\n");
    std::filesystem::create_directories(root / "program" / "Languages" / "Folder.lan");
    session.language = "English";
    BuildLanguageMenu(session);
    // The names come back sorted, not in the order written. The positions used below depend on
    // this, so a mismatch ends the test.
    ASSERT_EQ(session.languageNames, (std::vector<std::string>{"Deutsch", "English"}));
    EXPECT_EQ(LanguageMenuCaptions(session.languageNames),
              (std::vector<std::string>{" 1.  Deutsch", " 2.  English"}));
    // languageIndex counts from 1, while ChangeLanguage takes a position from 0: position 0 gives
    // Deutsch and languageIndex 1.
    EXPECT_EQ(session.languageIndex, 2);
    LoadLanguage(session);
    EXPECT_EQ(session.view.mosaicButtonCaption, "Create mosaic");

    // Starts from a value other than the expected 2, so the check after the change shows that
    // changing the language resets the choice.
    session.controls.grayEngine = static_cast<GrayEngine>(0);
    ASSERT_TRUE(ChangeLanguage(session, 0));
    EXPECT_EQ(session.language, "Deutsch");
    EXPECT_EQ(session.languageIndex, 1);
    EXPECT_EQ(session.view.mosaicButtonCaption, "Mosaik erstellen");
    EXPECT_EQ(static_cast<int>(session.controls.grayEngine), 2);
    EXPECT_EQ(GrayEngineItems(session.texts)[0], " Graustufen");
    std::map<std::string, std::string> main;
    for (const BoundCaption& c : FormCaptions(LanguageForm::MainWindow, session.texts, 100)) main[c.control] = c.text;
    EXPECT_EQ(main["TabPref"], "  Einstellungen ");
    // With two languages the valid positions are 0 and 1. Position 2 is refused and the current
    // language stays.
    EXPECT_FALSE(ChangeLanguage(session, 2));
    EXPECT_EQ(session.language, "Deutsch");
}

TEST_F(Languages, ConfiguredLanguageWithoutAFileLeavesItemOneAndEmptyTexts) {
    WriteLanguage("English.lan", "[interface]\n1=Create mosaic\n");
    session.language = "Klingon";
    BuildLanguageMenu(session);
    EXPECT_EQ(session.languageIndex, 1);
    LoadLanguage(session);
    EXPECT_EQ(session.texts.Text(TextId::CreateMosaic), "");
    // The spacing rule still applies to a missing text, leaving just its leading blank.
    EXPECT_EQ(session.texts.Text(TextId::MinimizeUseOf1x1), " ");
    EXPECT_TRUE(ui.messages.empty());

    // A name that points out of the languages folder is not followed.
    std::ofstream(root / "program" / "Evil.lan") << "[interface]\n1=outside\n";
    // The file exists one level above the languages folder, so simply joining folder and name
    // would find it.
    session.language = "../Evil";
    LoadLanguage(session);
    EXPECT_EQ(session.texts.Text(TextId::CreateMosaic), "");
    EXPECT_EQ(LanguageFile(session.folders, "../Evil"), "");
}

TEST_F(Languages, AtMost24LanguagesAreListed) {
    // Two digits make the sorted order equal the numeric one; without the padding L10 would sort
    // before L2.
    for (int i = 1; i <= 30; ++i) WriteLanguage(Format("L%02d.lan", i), "[interface]\n1=x\n");
    WriteLanguage("upper.LAN", "[interface]\n1=x\n");
    session.language = "L30";
    BuildLanguageMenu(session);
    ASSERT_EQ(session.languageNames.size(), 24u);
    EXPECT_EQ(session.languageNames.front(), "L01");
    EXPECT_EQ(session.languageNames.back(), "L24");
    EXPECT_EQ(session.languageIndex, 1);   // L30 is beyond the list
    // The number is padded to two places: " 1." has a leading blank and "24." has none.
    EXPECT_EQ(LanguageMenuCaptions(session.languageNames)[23], "24.  L24");
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_EQ(FindLanguageNames((root / "missing").string()), std::vector<std::string>{});
}

TEST_F(Languages, ShippedFilesLoadThroughTheProgramFolder) {
    // Replaces the temporary program folder from the set-up, so the files beside the built program
    // are read.
    session.folders.program = std::string(TESSARIUM_BIN_DIR);
    session.language = "Deutsch";
    BuildLanguageMenu(session);
    ASSERT_GE(session.languageNames.size(), 2u);
    EXPECT_EQ(session.languageNames[session.languageIndex - 1], "Deutsch");
    LoadLanguage(session);
    EXPECT_EQ(session.texts.Text(TextId::CreateMosaic), "Mosaik erstellen");
    EXPECT_EQ(PopupTexts(session.texts)[0], session.texts.Text(TextId::Cancel));
    EXPECT_EQ(PopupTexts(session.texts)[24], session.texts.Text(TextId::SpreadsheetColourLimit));
}

// Both shipped files name every text of section "window", and no window text is the same in both unless it is a
// word of both languages.
TEST(ShippedLanguages, EveryWindowTextInBothFiles) {
    const IniFile english = IniFile::Load(ShippedLanguage("English"));
    const IniFile german = IniFile::Load(ShippedLanguage("Deutsch"));
    for (const char* name : kWindowTextNames) {
        EXPECT_TRUE(english.HasKey("window", name)) << name;
        EXPECT_TRUE(german.HasKey("window", name)) << name;
        const std::string text = english.ReadString("window", name, "");
        if (text != "Zoom") {
            EXPECT_NE(german.ReadString("window", name, ""), text) << name;
        }
        // Translations must keep the same conversions in the same order, since a formatted text
        // receives the same arguments in either language.
        EXPECT_EQ(Conversions(german.ReadString("window", name, "")), Conversions(text)) << name;
    }
}

// A new language reaches the labels the program formats while it works, with the values they show; the
// built-in table has a name of its own and the date its month in the language.
TEST_F(Languages, ANewLanguageFormatsTheLabelsOfWorkAgain) {
    session.folders.program = std::string(TESSARIUM_BIN_DIR);
    session.controls.contrast = 5;
    session.controls.saturation = -3;
    session.controls.filterTransparency = 40;
    session.controls.ditherMix = 70;
    // The status line recognises the built-in table by this path in the work folder and shows a
    // translated name for it, not the file name.
    session.view.statusTablePath = session.folders.work + "/" + kBuiltinTableFileName;
    // Both labels start with English text, so the German pass shows that the wording in front of
    // the colon is replaced.
    session.view.sizeText = "Size: ...";
    session.view.loadText = "Load: ...";
    // tm counts months from 0 and years from 1900: 11 is December and 126 is 2026. Hour 2 and
    // minute 6 show that the time is padded to 02:06.
    std::tm day{};
    day.tm_mday = 16;
    day.tm_mon = 11;
    day.tm_year = 126;
    day.tm_hour = 2;
    day.tm_min = 6;
    struct Case {
        const char* language;
        const char* contrast;
        const char* saturation;
        const char* transparency;
        const char* status;
        const char* size;
        const char* date;
    };
    // English comes last on purpose for the checks after the loop, which expect English wording
    // from the texts then loaded.
    const Case cases[] = {
        {"Deutsch", "Kontrast: 5", "Sättigung: -3", "Filtertransparenz: 40%", " Farbtabelle: eingebaut (EmergencySet)",
         "Größe: ", " 16 Dezember 2026   02:06"},
        {"English", "Contrast: 5", "Saturation: -3", "Filter transparency: 40%", " Color table: built-in (EmergencySet)",
         "Size: ", " 16 December 2026   02:06"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        session.language = c.language;
        LoadLanguage(session);
        EXPECT_EQ(session.view.contrastText, c.contrast);
        EXPECT_EQ(session.view.saturationText, c.saturation);
        EXPECT_EQ(session.view.filterTransparencyText, c.transparency);
        // rfind with start position 0 can match only at the beginning, so a result of 0 means the
        // label starts with that text.
        EXPECT_EQ(session.view.ditherMixText.rfind(session.texts.Text(TextId::DitherMix), 0), 0u)
            << session.view.ditherMixText;
        EXPECT_NE(session.view.ditherMixText.find("70"), std::string::npos) << session.view.ditherMixText;
        EXPECT_EQ(session.view.statusText, c.status);
        EXPECT_EQ(session.view.sizeText.rfind(c.size, 0), 0u) << session.view.sizeText;
        EXPECT_EQ(session.view.loadText.rfind(session.texts.Text(TextId::Load) + ": ", 0), 0u) << session.view.loadText;
        EXPECT_EQ(DateTimeText(session.texts, day), c.date);
    }
    // Another table keeps its file name; a list of month names that is not twelve long falls back to English.
    EXPECT_EQ(TableStatusText(session.texts, "/tables/Ministeck.xml"), " Color table: Ministeck");
    session.texts.SetWindow(WindowText::Months, "Jan,Feb");
    EXPECT_EQ(DateTimeText(session.texts, day), " 16 December 2026   02:06");
}

}  // namespace
}  // namespace tessarium::testing
