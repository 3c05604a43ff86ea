#include "shell/Languages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/Numeric.h"

namespace tessarium {

namespace {

std::string Lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// Main window (TForm1).
const std::vector<CaptionRule> kMainWindowRules = {
    {"MosaicBtn", 1},
    {"Createmosaic1", 1},
    {"CBMini1x1", 4},
    {"MiniCostBox", 5},
    {"CostBtn", 6},
    {"AmountBtn", 7},
    {"ResetColorsBtn", 9},
    {"Label23", 10},
    {"CBHue", 11},
    {"CBFilter", 12},
    {"CBXLS", 13},
    {"CBAutoSave", 14},
    {"CBBoard", 15},
    {"RBMosaic", 15},
    {"CBAutoCrop", 16},
    {"CB3D", 17},
    {"RBFullColor", 19},
    {"MixLbl", 20, "", " 100%"},
    {"RBGrayScale", 21},
    {"RBSaveColorMap", 26},
    {"CBVer", 27},
    {"Label26", 28},
    {"CBSideways", 29},
    {"RBColorDither", 30},
    {"RBUsePict", 31},
    {"FilterBox", 32},
    {"GroupBox2", 33},
    {"ControlSizeBtn", 33},
    {"GroupBox3", 34},
    {"GroupBox5", 35},
    {"WeightBox", 36},
    {"MatchGroup", 37},
    {"MosaicGroup", 38},
    {"CBAutoSize", 39},
    {"FitBtn", 40},
    {"Label3", 41},
    {"Label2", 41},
    {"CostLbl", 43},
    {"EstLbl", 44},
    {"Label6", 45},
    {"Label7", 47},
    {"Label5", 47},
    {"BaseGroup", 48},
    {"Label10", 49},
    {"Label9", 50},
    {"Label8", 51},
    {"Label4", 52},
    {"Label11", 53},
    {"ColorsortGroup", 54},
    {"MosLbl", 56, "", " ©"},
    {"TabPref", 57},
    {"ControlPrefBtn", 57},
    {"TabPre", 58},
    {"ControlPrepBtn", 58},
    {"SortBox1", 59},
    {"TabTools", 60},
    {"ControlColorBtn", 60},
    {"TabHide", 61},
    {"ControlLibBtn", 62},
    {"File1", 63},
    {"Savemosaic1", 64},
    {"Tools1", 65},
    {"skin1", 66},
    {"About1", 67},
    {"help1", 68},
    {"Openpicture1", 69},
    {"Projects1", 70},
    {"Openproject1", 71},
    {"Saveproject1", 72},
    {"Startmaximized1", 73},
    {"Bricktable1", 74},
    {"Savetable1", 75, "", "..."},
    {"Opentable1", 76},
    {"Newpicture1", 77},
    {"Checkforupdate1", 78},
    {"Folders1", 79},
    {"OpenResultsfolder1", 80},
    {"OpenSourcefolder1", 81},
    {"OpenBricksfolder1", 82},
    {"Language1", 84},
    {"Results1", 94},
    {"Showmosaic1", 95},
    {"Openxls1", 96},
    {"CBMiniOpt", 97},
    {"CBMiniLshap", 98},
    {"TabCost", 105},
    {"MiniCostBtn", 105},
    {"Label12", 106, "", ":"},
    {"Label1", 118},
    {"CancelBtn", 130},
    {"Label28", 148},
    {"CBGuides", 208},
    {"Label19", 209},
    {"Label14", 216},
    {"Label15", 217},
    {"Edittable1", 218},
    {"OpenColorsBtn", 218},
    {"Bricklinkcolortable1", 219},
    {"Label18", 221, "", ":"},
    {"PrintBtn", 222},
    {"CodecGroup", 251},
    {"VideoSummaryGroup", 252},
    {"Label30", 253},
    {"Label31", 254},
    {"Label32", 255},
    {"Label33", 256},
    {"Label34", 257},
    {"Label35", 258},
    {"CreateVidBtn", 259},
    {"Label20", 265},
    {"Label21", 266},
    {"CBShowLabel", 267},
    {"LibColGroupBox", 268},
    {"PrintPanel", 269},
    {"SortBox3", 271},
    {"BuilderBtn", 273},
    {"SortBox4", 293},
    {"CBSharp", 316},
    {"ShowBricklinkdata1", 319},
    {"Label16", 320},
    {"Label17", 321},
    {"CheckUpdateBtn", 322},
    {"Sheet5", 323},
    {"Sheet2", 324},
    {"Sheet3", 325},
    {"Sheet4", 326},
    {"Sheet6", 327},
    {"UpdateDatabaseBtn", 328},
    {"Label24", 335, "", ":"},
    {"Label25", 337, "", ":"},
    {"ThresholdGroup", 338, "", ":"},
    {"SaveCombodata1", 339},
    {"CBIters", 341},
};

// Colour table editor (TForm2).
const std::vector<CaptionRule> kTableEditorRules = {
    {"Updatetable1", 18},
    {"UpdateBtn", 18},
    {"RBAmount", 212},
    {"RBCost", 211, "", "", BindingKind::UnityCaption},
    {"RBCost", 167, "", "", BindingKind::Hint},
    {"CancelBtn", 213},
    {"ExitBtn", 214},
    {"Database1", 74},
    {"Save1", 139},
    {"Saveas1", 75, "", "..."},
    {"SaveasMinisteck1", 75, "", " Ministeck"},
    {"Opentable1", 76},
};

// Builder window (TForm3). AvailLbl is given text 288 and then text 289, so it shows 289.
const std::vector<CaptionRule> kBuilderRules = {
    {"FitBtn", 8},
    {"ApplyBtn", 15},
    {"CBShowLabel", 267},
    {"TForm3", 270, "Tessarium - ", "", BindingKind::WindowTitle},
    {"ColorLbl", 283},
    {"BrickNewLbl", 284},
    {"Label10", 285},
    {"Label11", 286},
    {"Label12", 287},
    {"AvailLbl", 289},
    {"ShowEditBtn", 290},
};

// BrickLink colour-table form (TForm4).
const std::vector<CaptionRule> kBrickLinkFormRules = {
    {"RBAmount", 212},
    {"RBCost", 211},
    {"RBCost", 167, "", "", BindingKind::Hint},
    {"ExitBtn", 214},
    {"Database1", 74},
    {"Save1", 139},
    {"Saveas1", 75, "", "..."},
    {"Opentable1", 76},
    {"Label2", 220, "", ":"},
    {"Updateprices1", 311},
    {"CreateBtn", 312},
    {"SyncBtn", 313},
    {"CopyToCurrent", 314},
};

// Print options (TForm5).
const std::vector<CaptionRule> kPrintOptionsRules = {
    {"CancelBtn", 130},
    {"OKBtn", 138},
    {"PositionBox", 200},
    {"Label2", 201},
    {"OrientationBox", 202},
    {"Label4", 203},
    {"CenterBox", 204, " "},
    {"FillBox", 205, " "},
    {"Orient1", 206, " "},
    {"Orient2", 207, " "},
};

}  // namespace

std::string LanguagesFolder(const Folders& folders) { return JoinPath(folders.program, "Languages"); }

std::string LanguageFile(const Folders& folders, const std::string& name) {
    if (name.find('/') != std::string::npos || name == "." || name == "..") return "";
    return JoinPath(LanguagesFolder(folders), name + ".lan");
}

std::vector<std::string> FindLanguageNames(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".lan") files.push_back(name);
    }
    std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) {
        std::string la = Lower(a), lb = Lower(b);
        return la != lb ? la < lb : a < b;
    });
    if (files.size() > static_cast<size_t>(kLanguageMenuLimit)) files.resize(kLanguageMenuLimit);
    for (std::string& name : files) name = StripExtension4(name);
    return files;
}

void BuildLanguageMenu(Session& session) {
    session.LanguageNames = FindLanguageNames(LanguagesFolder(session.folders));
    session.CurrentLanguageIndex = 1;
    for (size_t i = 0; i < session.LanguageNames.size(); ++i) {
        if (session.LanguageNames[i] == session.CurrentLanguage) {
            session.CurrentLanguageIndex = static_cast<int>(i + 1);
            break;
        }
    }
}

std::vector<std::string> LanguageMenuCaptions(const std::vector<std::string>& names) {
    std::vector<std::string> captions;
    for (size_t i = 0; i < names.size(); ++i)
        captions.push_back(Format("%2d.  %s", static_cast<int>(i + 1), names[i].c_str()));
    return captions;
}

void LoadLanguage(Session& session) {
    // A refused name gives "", which reads like a missing file: empty texts, spacing rules still applied.
    session.texts.Load(LanguageFile(session.folders, session.CurrentLanguage));
    if (!session.view.mosaicButtonCancels) session.view.MosaicBtnCaption = session.texts.Text(1);
    session.controls.GrayEngineBox = 2;
}

bool ChangeLanguage(Session& session, int index) {
    if (index < 0 || index >= static_cast<int>(session.LanguageNames.size())) return false;
    session.CurrentLanguageIndex = index + 1;
    session.CurrentLanguage = session.LanguageNames[index];
    LoadLanguage(session);
    return true;
}

std::array<std::string, 5> GrayEngineItems(const InterfaceTexts& texts) {
    return {texts.Text(21), texts.Text(22), texts.Text(23), texts.Text(24), texts.Text(25)};
}

std::array<std::string, 25> PopupTexts(const InterfaceTexts& texts) {
    std::array<std::string, 25> popup;
    for (int i = 0; i < 25; ++i) popup[i] = texts.Text(130 + i);
    return popup;
}

const std::vector<CaptionRule>& CaptionRules(LanguageForm form) {
    switch (form) {
        case LanguageForm::MainWindow: return kMainWindowRules;
        case LanguageForm::TableEditor: return kTableEditorRules;
        case LanguageForm::Builder: return kBuilderRules;
        case LanguageForm::BrickLinkForm: return kBrickLinkFormRules;
        case LanguageForm::PrintOptions: return kPrintOptionsRules;
    }
    return kMainWindowRules;
}

std::vector<BoundCaption> FormCaptions(LanguageForm form, const InterfaceTexts& texts, int unity) {
    std::vector<BoundCaption> captions;
    for (const CaptionRule& rule : CaptionRules(form)) {
        std::string text = rule.kind == BindingKind::UnityCaption
                               ? Format("%s (1/%d)", texts.Text(rule.text).c_str(), unity)
                               : rule.prefix + texts.Text(rule.text) + rule.suffix;
        BindingKind kind = rule.kind == BindingKind::UnityCaption ? BindingKind::Caption : rule.kind;
        captions.push_back(BoundCaption{rule.control, kind, std::move(text)});
    }
    return captions;
}

}  // namespace tessarium
