#pragma once
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "shell/Session.h"

namespace tessarium {

// Language files: "<name>.lan" in the Languages folder of the program folder, section "interface", keys
// "1" .. "350" (see InterfaceTexts).
inline constexpr int kLanguageMenuLimit = 24;
std::string LanguagesFolder(const Folders& folders);
// The file of a language name. A name that would lead out of the languages folder (it holds "/", or is "."
// or "..") gives "", which reads as a missing file.
std::string LanguageFile(const Folders& folders, const std::string& name);

// The language files of `folder` ("*.lan", any case of the extension), at most 24, as names without the
// last four characters. Linux returns directory entries in no useful order, so the names are sorted without
// regard to case, which gives the menu a stable alphabetical order.
std::vector<std::string> FindLanguageNames(const std::string& folder);

// BuildLanguageMenu: fills session.languageNames and sets session.languageIndex to the 1-based
// position of session.language, 1 when it is not among them.
void BuildLanguageMenu(Session& session);
// The "Language" submenu items: "%2d.  %s" with the 1-based number and the name. The checked item is
// languageIndex - 1 when there is at least one item.
std::vector<std::string> LanguageMenuCaptions(const std::vector<std::string>& names);

// LoadLanguage: reads the file of language into session.texts with the spacing rules (a missing file
// gives empty texts and no message), puts its "Create mosaic" text on that button unless a run is using it
// as Cancel, and selects item 2 of the grey-scale engine list (whose items GrayEngineItems gives).
void LoadLanguage(Session& session);

// Labels the program formats from interface texts while it works (the filter, contrast, saturation and dither
// bars' labels, the table status, the size and load panels), formatted again with the current texts and the
// values they show now. LoadLanguage calls it, so a new language reaches them at once.
void RefreshLanguageTexts(Session& session);

// The status panel's table text: "<ColourTable text>: <file name without extension>"; the built-in table is
// named by the window text BuiltInTable, its file name in brackets after it.
std::string TableStatusText(const InterfaceTexts& texts, const std::string& path);

// The date panel's " 16 December 2026   02:26" with the month names of the window text Months (twelve names
// separated by commas; English ones when the text does not hold twelve).
std::string DateTimeText(const InterfaceTexts& texts, const std::tm& local);

// ChangeLanguage: the language item at 0-based menu position `index` becomes the current language, then
// LoadLanguage. The window re-applies the captions of all five windows afterwards. Returns false, changing
// nothing, for a position outside the menu.
bool ChangeLanguage(Session& session, int index);

// The five items of the grey-scale engine list, Grayscale to FloydSteinberg.
std::array<std::string, 5> GrayEngineItems(const InterfaceTexts& texts);

// The 25 texts of the run-time popup windows (progress, update check): the language file's keys from Cancel
// on, in file order, entry 0 being Cancel and entry 24 SpreadsheetColourLimit.
std::array<std::string, 25> PopupTexts(const InterfaceTexts& texts);

// Caption bindings of the five windows. Each rule names a control (its objectName) and the interface text it
// shows, with fixed characters before or after it.
enum class LanguageForm { MainWindow, TableEditor, Builder, BrickLinkForm, PrintOptions };
enum class BindingKind {
    Caption,      // the control's caption (or menu item caption)
    Hint,         // the control's hint (tool tip)
    WindowTitle,  // the window's title; `control` is the form's name
    UnityCaption  // "%s (1/%d)" with the text and the table's unity
};
struct CaptionRule {
    const char* control;
    TextId text;
    const char* prefix = "";
    const char* suffix = "";
    BindingKind kind = BindingKind::Caption;
};
const std::vector<CaptionRule>& CaptionRules(LanguageForm form);

struct BoundCaption {
    std::string control;
    BindingKind kind = BindingKind::Caption;
    std::string text;
};
// The captions of a window for the current texts. `unity` fills the editor's price radio button.
std::vector<BoundCaption> FormCaptions(LanguageForm form, const InterfaceTexts& texts, int unity);

}  // namespace tessarium
