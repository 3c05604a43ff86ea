/*
 * Finds the language files, loads the chosen one into the session and turns its texts into what
 * the windows show. BuildLanguageMenu lists the names, ChangeLanguage picks one by menu position,
 * and LoadLanguage reads its file and then has RefreshLanguageTexts format the labels that carry
 * values. Fixed captions take another path: a table of rules per window ties control names to
 * texts, and FormCaptions resolves them against the texts it is given. The session holds the
 * shared state, so its folders and language must be set before a load, and its names before a
 * change.
 */
#include "shell/Languages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/DitherEngines.h"
#include "engine/MosaicSize.h"
#include "platform/Numeric.h"

namespace tessarium {

namespace {

// Works byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which bytes of accented letters can be where char is signed.
std::string Lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Main window.
const std::vector<CaptionRule> kMainWindowRules = {
    {"MosaicBtn", TextId::CreateMosaic},
    {"Createmosaic1", TextId::CreateMosaic},
    {"CBMini1x1", TextId::MinimizeUseOf1x1},
    {"MiniCostBox", TextId::MinisteckCostOptions},
    {"CostBtn", TextId::ShowCost},
    {"AmountBtn", TextId::ShowAmount},
    {"ResetColorsBtn", TextId::ResetColours},
    {"Label23", TextId::ColoursInTheTable},
    {"CBHue", TextId::IncludeHueFactor},
    {"CBFilter", TextId::ApplyPhotoFilter},
    {"CBXLS", TextId::SaveOutputAsExcel},
    {"CBAutoSave", TextId::SaveResultAutomatically},
    {"CBBoard", TextId::Apply},
    {"RBMosaic", TextId::Apply},
    {"CBAutoCrop", TextId::AutomaticCrop},
    {"CB3D", TextId::ShowBrickIn3D},
    {"RBFullColor", TextId::FullColour},
    {"MixLbl", TextId::DitherMix, "", " 100%"},
    {"RBGrayScale", TextId::Grayscale},
    {"RBSaveColorMap", TextId::SaveEachColourAsBitmap},
    {"CBVer", TextId::RotateSource},
    {"Label26", TextId::DitherMethod},
    {"CBSideways", TextId::BrickedLikeAWall},
    {"RBColorDither", TextId::Dithered},
    {"RBUsePict", TextId::UsePicturesForLayout},
    {"FilterBox", TextId::PhotoFilter},
    {"GroupBox2", TextId::MosaicSize},
    {"ControlSizeBtn", TextId::MosaicSize},
    {"GroupBox3", TextId::ResultPicture},
    {"GroupBox5", TextId::Saving},
    {"WeightBox", TextId::ColourWeights},
    {"MatchGroup", TextId::MatchingAccuracy},
    {"MosaicGroup", TextId::PictureLibrary},
    {"CBAutoSize", TextId::AutomaticVerticalSize},
    {"FitBtn", TextId::Fit},
    {"Label3", TextId::Studs},
    {"Label2", TextId::Studs},
    {"CostLbl", TextId::MaxCostZero},
    {"EstLbl", TextId::EstimatedCostZero},
    {"Label6", TextId::OutputSizeMultiplier},
    {"Label7", TextId::StudRange},
    {"Label5", TextId::StudRange},
    {"BaseGroup", TextId::Baseplate},
    {"Label10", TextId::DepthIntensity},
    {"Label9", TextId::ShadeColourDepth},
    {"Label8", TextId::RedWeightFactor},
    {"Label4", TextId::GreenWeightFactor},
    {"Label11", TextId::BlueWeightFactor},
    {"ColorsortGroup", TextId::ColourSorting},
    {"MosLbl", TextId::Tessarium, "", " ©"},
    {"TabPref", TextId::Preferences},
    {"ControlPrefBtn", TextId::Preferences},
    {"TabPre", TextId::ColourFilters},
    {"ControlPrepBtn", TextId::ColourFilters},
    {"SortBox1", TextId::Hue},
    {"TabTools", TextId::ColourMatching},
    {"ControlColorBtn", TextId::ColourMatching},
    {"TabHide", TextId::Hidden},
    {"ControlLibBtn", TextId::PictureLibraryTab},
    {"File1", TextId::File},
    {"Savemosaic1", TextId::SaveMosaic},
    {"Printmosaic1", TextId::PrintMosaic},
    {"Printspecial1", TextId::PrintSpecialMenu},
    {"Openvideo1", TextId::OpenVideo},
    {"Exit1", TextId::ExitMenu},
    {"CurrencyGroup", TextId::Prices, " ", " "},
    {"Tools1", TextId::Tools},
    {"skin1", TextId::Skin},
    {"About1", TextId::About},
    {"help1", TextId::Help},
    {"Openpicture1", TextId::OpenPicture},
    {"Projects1", TextId::Projects},
    {"Openproject1", TextId::OpenProject},
    {"Saveproject1", TextId::SaveProject},
    {"Startmaximized1", TextId::StartMaximized},
    {"Bricktable1", TextId::ColourTableMenu},
    {"Savetable1", TextId::SaveTableAs, "", "..."},
    {"Opentable1", TextId::OpenTable},
    {"Newpicture1", TextId::NewPicture},
    {"Checkforupdate1", TextId::CheckForUpdate},
    {"Folders1", TextId::Folders},
    {"OpenResultsfolder1", TextId::OpenResultsFolder},
    {"OpenSourcefolder1", TextId::OpenSourceFolder},
    {"OpenBricksfolder1", TextId::OpenBricksFolder},
    {"Language1", TextId::Language},
    {"Results1", TextId::Results},
    {"Showmosaic1", TextId::ShowSavedMosaic},
    {"Openxls1", TextId::OpenSavedSpreadsheet},
    {"CBMiniOpt", TextId::OptimizeForCost},
    {"CBMiniLshap", TextId::UseLShapes},
    {"TabCost", TextId::MinisteckPrice},
    {"MiniCostBtn", TextId::MinisteckPrice},
    {"Label12", TextId::Currency, "", ":"},
    {"Label1", TextId::FilterTransparency},
    {"CancelBtn", TextId::Cancel},
    {"Label28", TextId::CheckingForNewVersion},
    {"CBGuides", TextId::ShowGuidelines},
    {"Label19", TextId::SaveResultAs},
    {"Label14", TextId::PriceUnits},
    {"Label15", TextId::PerUnitOfCurrency},
    {"Edittable1", TextId::EditColourTable},
    {"OpenColorsBtn", TextId::EditColourTable},
    {"Bricklinkcolortable1", TextId::BrickLinkColourTable},
    {"Label18", TextId::NumberOfColoursUsed, "", ":"},
    {"PrintBtn", TextId::Print},
    {"CodecGroup", TextId::VideoCodec},
    {"VideoSummaryGroup", TextId::VideoInformation},
    {"Label30", TextId::NumberOfFrames},
    {"Label31", TextId::FrameSize},
    {"Label32", TextId::FramesToExtract},
    {"Label33", TextId::FrameRate},
    {"Label34", TextId::OutputSize},
    {"Label35", TextId::VideoFile},
    {"CreateVidBtn", TextId::CreateVideo},
    {"Label20", TextId::PricePerSet},
    {"Label21", TextId::PricePerStrip},
    {"CBShowLabel", TextId::ShowFollowMeText},
    {"LibColGroupBox", TextId::LibraryType},
    {"PrintPanel", TextId::PrintSpecial},
    {"SortBox3", TextId::Perceptive},
    {"BuilderBtn", TextId::ShowBuilder},
    {"SortBox4", TextId::OriginalOrder},
    {"CBSharp", TextId::PreserveSharpEdges},
    {"ShowBricklinkdata1", TextId::ShowBrickLinkData},
    {"Label16", TextId::CurrentDatabase},
    {"Label17", TextId::DatabaseOnWeb},
    {"CheckUpdateBtn", TextId::CheckForDatabaseUpdate},
    {"Sheet5", TextId::BrickLinkBricks},
    {"Sheet2", TextId::BrickLinkPartsList},
    {"Sheet3", TextId::BrickLinkColours},
    {"Sheet4", TextId::BrickLinkUsedPrices},
    {"Sheet6", TextId::BrickLinkNewPrices},
    {"UpdateDatabaseBtn", TextId::UpdateDatabase},
    {"Label24", TextId::ThresholdOfUsed, "", ":"},
    {"Label25", TextId::LimitNumberOfColours, "", ":"},
    {"ThresholdGroup", TextId::Thresholds, "", ":"},
    {"SaveCombodata1", TextId::SaveComboResults},
    {"CBIters", TextId::ShowIntermediateResults},
};

// Colour table editor.
const std::vector<CaptionRule> kTableEditorRules = {
    {"Updatetable1", TextId::UpdateTable},
    {"UpdateBtn", TextId::UpdateTable},
    {"RBAmount", TextId::Amount},
    {"RBCost", TextId::Prices, "", "", BindingKind::UnityCaption},
    {"RBCost", TextId::PriceUnitsHint, "", "", BindingKind::Hint},
    {"CancelBtn", TextId::CancelChanges},
    {"ExitBtn", TextId::Exit},
    {"Database1", TextId::ColourTableMenu},
    {"Save1", TextId::Save},
    {"Saveas1", TextId::SaveTableAs, "", "..."},
    {"SaveasMinisteck1", TextId::SaveTableAs, "", " Ministeck"},
    {"Opentable1", TextId::OpenTable},
};

// Builder window; its title rule names the window by its object name. After a language change AvailLbl reads
// "Not available in this color".
const std::vector<CaptionRule> kBuilderRules = {
    {"FitBtn", TextId::BuilderFit},
    {"ApplyBtn", TextId::Apply},
    {"CBShowLabel", TextId::ShowFollowMeText},
    {"TForm3", TextId::MosaicBuilder, "Tessarium - ", "", BindingKind::WindowTitle},
    {"ColorLbl", TextId::BuilderColour},
    {"BrickNewLbl", TextId::NewColour},
    {"Label10", TextId::CurrentBrick},
    {"Label11", TextId::ReplaceWith},
    {"Label12", TextId::UsedInStock},
    {"AvailLbl", TextId::NotAvailableInThisColour},
    {"ShowEditBtn", TextId::Edit},
};

// BrickLink colour-table window.
const std::vector<CaptionRule> kBrickLinkFormRules = {
    {"RBAmount", TextId::Amount},
    {"RBCost", TextId::Prices},
    {"RBCost", TextId::PriceUnitsHint, "", "", BindingKind::Hint},
    {"ExitBtn", TextId::Exit},
    {"Database1", TextId::ColourTableMenu},
    {"Save1", TextId::Save},
    {"Saveas1", TextId::SaveTableAs, "", "..."},
    {"Opentable1", TextId::OpenTable},
    {"Label2", TextId::PriceKind, "", ":"},
    {"Updateprices1", TextId::UpdatePrices},
    {"CreateBtn", TextId::CreateColourTable},
    {"SyncBtn", TextId::CopyFromCurrent},
    {"CopyToCurrent", TextId::CopyToCurrent},
};

// Print options.
const std::vector<CaptionRule> kPrintOptionsRules = {
    {"CancelBtn", TextId::Cancel},
    {"OKBtn", TextId::Ok},
    {"PositionBox", TextId::PositionAndSize},
    {"Label2", TextId::Scale},
    {"OrientationBox", TextId::Orientation},
    {"Label4", TextId::SheetsPerSide},
    {"CenterBox", TextId::CenterThePicture, " "},
    {"FillBox", TextId::PageFill, " "},
    {"Orient1", TextId::Landscape, " "},
    {"Orient2", TextId::Portrait, " "},
};

}  // namespace

std::string LanguagesFolder(const Folders& folders) { return JoinPath(folders.program, "Languages"); }

std::string LanguageFile(const Folders& folders, const std::string& name) {
    // Without a slash the name stays a single path component, so the result lies directly in the
    // languages folder. ".." is refused by itself, while dots inside a longer name are allowed.
    if (name.find('/') != std::string::npos || name == "." || name == "..") return "";
    return JoinPath(LanguagesFolder(folders), name + ".lan");
}

// Collects the names with their extension, sorts them, cuts the list to the menu limit and only
// then strips the extension. A folder that is missing or cannot be read gives an empty list, since
// errors go into error codes instead of exceptions.
std::vector<std::string> FindLanguageNames(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Kept apart from the loop's error, so an entry whose type cannot be read is skipped
        // without ending the scan.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        // The length must exceed 4, so a file called just ".lan" is left out: it would give a menu
        // item without a name.
        if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".lan") files.push_back(name);
    }
    // Names that differ only in case compare equal in lower case, so the original bytes break the
    // tie. Without that their order could vary with the order of the directory entries.
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        std::string la = Lower(a), lb = Lower(b);
        return la != lb ? la < lb : a < b;
    });
    // Cut after sorting, so the files kept are the first 24 in the alphabet and not whichever the
    // directory listed first.
    if (files.size() > static_cast<size_t>(kLanguageMenuLimit)) files.resize(kLanguageMenuLimit);
    for (std::string& name : files) name = StripExtension4(name);
    return files;
}

// Reads session.language but neither changes it nor loads its texts, so a name that has no file in
// the folder stays the current language.
void BuildLanguageMenu(Session& session) {
    session.languageNames = FindLanguageNames(LanguagesFolder(session.folders));
    // Also the value for an empty list, so 1 does not prove that there is a first item.
    session.languageIndex = 1;
    for (size_t i = 0; i < session.languageNames.size(); ++i) {
        // An exact comparison, unlike the sort: a stored name in other case does not match and
        // leaves the index at 1.
        if (session.languageNames[i] == session.language) {
            session.languageIndex = static_cast<int>(i + 1);
            break;
        }
    }
}

std::vector<std::string> LanguageMenuCaptions(const std::vector<std::string>& names) {
    std::vector<std::string> captions;
    // The number is padded to two places, so the names line up: " 9.  " and "10.  " are equally
    // wide.
    for (size_t i = 0; i < names.size(); ++i)
        captions.push_back(Format("%2d.  %s", static_cast<int>(i + 1), names[i].c_str()));
    return captions;
}

std::string TableStatusText(const InterfaceTexts& texts, const std::string& path) {
    const std::filesystem::path file(path);
    std::string name = file.filename().string();
    // Cuts four characters without looking at them, which suits a dot and a three-letter
    // extension: "colours.txt" becomes "colours". A name shorter than four characters stays whole,
    // as the subtraction would wrap round.
    if (name.size() >= 4) name.erase(name.size() - 4);
    // The built-in table's file name says nothing to a reader: it gets a name in the window's language, with
    // the file name after it for finding the file.
    if (file.filename() == kBuiltinTableFileName)
        name = texts.Window(WindowText::BuiltInTable, "built-in") + " (" + name + ")";
    return texts.Text(TextId::ColourTable) + ": " + name;
}

// Splits the month list at its commas, then formats the date with the chosen name. The fields of
// `local` are printed as they are, so the caller converts to local time first.
std::string DateTimeText(const InterfaceTexts& texts, const std::tm& local) {
    static const char* const kEnglishMonths = "January,February,March,April,May,June,July,August,September,"
                                              "October,November,December";
    std::vector<std::string> months;
    std::string list = texts.Window(WindowText::Months, kEnglishMonths);
    // Each pass takes the piece up to the next comma, and the last pass takes the rest. Empty
    // pieces count too, so exactly eleven commas give twelve months.
    for (size_t start = 0;;) {
        const size_t comma = list.find(',', start);
        months.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    // Starts again with texts that have no language loaded, so that Window falls back on the
    // English list passed to it. Its twelve names end the recursion after one step, so that list
    // must keep twelve entries.
    if (months.size() != 12) return DateTimeText(InterfaceTexts{}, local);
    // A month outside 0 to 11 shows the first name instead of reading past the list.
    const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
    // tm_year counts from 1900, so 126 prints as 2026. Hours and minutes are padded with zeros: 2
    // and 5 give 02:05.
    return Format(" %d %s %d   %02d:%02d", local.tm_mday, months[static_cast<size_t>(month)].c_str(),
                  local.tm_year + 1900, local.tm_hour, local.tm_min);
}

// Formats from the values in the controls, the engine and the table, not from the old label texts,
// so it can be called repeatedly without the labels drifting.
void RefreshLanguageTexts(Session& session) {
    const InterfaceTexts& t = session.texts;
    const MainControls& c = session.controls;
    MainWindowView& v = session.view;
    v.filterTransparencyText = Format("%s: %d", t.Text(TextId::FilterTransparency).c_str(), c.filterTransparency) + "%";
    v.contrastText = Format("%s: %d", t.Text(TextId::Contrast).c_str(), c.contrast);
    v.saturationText = Format("%s: %d", t.Text(TextId::Saturation).c_str(), c.saturation);
    v.ditherMixText = MixBarChange(t.Text(TextId::DitherMix), c.ditherMix);
    // The path is kept beside the text because the shown name has lost its folder and extension
    // and could not be formatted again. An empty path leaves statusText alone.
    if (!v.statusTablePath.empty()) v.statusText = TableStatusText(t, v.statusTablePath);
    const EngineState& e = session.engine;
    const float memoryMB = MemoryEstimateMB(e.W, e.H, c.outputMultiplier);
    // An empty size or load text stays empty: a language change translates what a panel shows but
    // does not fill one that shows nothing.
    if (!v.sizeText.empty()) {
        v.sizeText = SizeText(t.Text(TextId::Size), e.W, e.H, e.CellRatio, c.units == Units::Metric,
                              c.library == Library::Ministeck, e.AllDuploParts, memoryMB);
    }
    if (!v.loadText.empty()) {
        // Only colours in use count towards the load: a table of 40 colours with 12 switched on
        // gives 12.
        int active = 0;
        for (const BrickColour& colour : session.table.colours) active += colour.inUse ? 1 : 0;
        v.loadText = LoadLabelText(t.Text(TextId::Load), active, memoryMB);
    }
}

// The order matters: the old words for the cost are copied before Load replaces them, and
// session.language must already name the new language, as the file name is built from it.
void LoadLanguage(Session& session) {
    // The estimate keeps its figure and takes the new language's words for it.
    const std::string costWords = session.texts.Text(TextId::EstimatedCost);
    // A refused name gives "", which reads like a missing file: empty texts, spacing rules still applied.
    session.texts.Load(LanguageFile(session.folders, session.language));
    std::string& estimate = session.view.estimatedCostText;
    // rfind from position 0 tests whether the estimate begins with the old words. Only those are
    // exchanged, so whatever follows them, figure and currency included, is kept. Empty old words
    // would match every text and put the new words in front of it, hence the first test.
    if (!costWords.empty() && estimate.rfind(costWords, 0) == 0)
        estimate = session.texts.Text(TextId::EstimatedCost) + estimate.substr(costWords.size());
    if (!session.view.mosaicButtonCancels) session.view.mosaicButtonCaption = session.texts.Text(TextId::CreateMosaic);
    // Happens on every load, so an engine the user picked earlier is set back by a language change
    // too.
    session.controls.grayEngine = GrayEngine::BlackWhiteMax;
    // Comes last because it reads the texts that Load has just put in the session.
    RefreshLanguageTexts(session);
}

bool ChangeLanguage(Session& session, int index) {
    // Before BuildLanguageMenu has filled the names the list is empty and every index is refused.
    if (index < 0 || index >= static_cast<int>(session.languageNames.size())) return false;
    // The menu position counts from 0 and languageIndex from 1: position 2 is stored as 3.
    session.languageIndex = index + 1;
    session.language = session.languageNames[index];
    LoadLanguage(session);
    return true;
}

// The order is part of the contract: LoadLanguage selects BlackWhiteMax, which is item 2 counted
// from 0, so the items must not be rearranged on their own.
std::array<std::string, 5> GrayEngineItems(const InterfaceTexts& texts) {
    return {texts.Text(TextId::Grayscale), texts.Text(TextId::BlackAndWhiteAuto), texts.Text(TextId::BlackAndWhiteMax),
            texts.Text(TextId::DitheredTwoColours), texts.Text(TextId::FloydSteinberg)};
}

std::array<std::string, 25> PopupTexts(const InterfaceTexts& texts) {
    std::array<std::string, 25> popup;
    // The texts are fetched by consecutive key numbers, not by name. A TextId inserted among the
    // 25 from Cancel on would shift the later entries of the popup list.
    const int first = static_cast<int>(TextId::Cancel);
    for (int i = 0; i < 25; ++i) popup[i] = texts.TextOfKey(first + i);
    return popup;
}

// Returns a reference to a table that lives as long as the program, so callers need not copy it. A
// new form needs a case here, otherwise it gets the main window's rules.
const std::vector<CaptionRule>& CaptionRules(LanguageForm form) {
    switch (form) {
        case LanguageForm::MainWindow: return kMainWindowRules;
        case LanguageForm::TableEditor: return kTableEditorRules;
        case LanguageForm::Builder: return kBuilderRules;
        case LanguageForm::BrickLinkForm: return kBrickLinkFormRules;
        case LanguageForm::PrintOptions: return kPrintOptionsRules;
    }
    // Reached only by a value that is none of the enumerators.
    return kMainWindowRules;
}

// Gives one entry per rule, in the order of the table. A control may occur twice, as RBCost does
// with a caption and a hint, so the receiver has to go by control and kind together.
std::vector<BoundCaption> FormCaptions(LanguageForm form, const InterfaceTexts& texts, int unity) {
    std::vector<BoundCaption> captions;
    for (const CaptionRule& rule : CaptionRules(form)) {
        // The unity form takes no prefix or suffix from its rule: a unity of 10 puts " (1/10)"
        // after the text.
        std::string text = rule.kind == BindingKind::UnityCaption
                               ? Format("%s (1/%d)", texts.Text(rule.text).c_str(), unity)
                               : rule.prefix + texts.Text(rule.text) + rule.suffix;
        // UnityCaption only says how the text is made. It leaves here as a plain Caption, so the
        // receiver has three kinds to handle.
        BindingKind kind = rule.kind == BindingKind::UnityCaption ? BindingKind::Caption : rule.kind;
        captions.push_back(BoundCaption{rule.control, kind, std::move(text)});
    }
    return captions;
}

}  // namespace tessarium
