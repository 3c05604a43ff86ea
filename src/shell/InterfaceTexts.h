#pragma once
#include <array>
#include <map>
#include <string>

#include "model/TextIds.h"

namespace tessarium {

constexpr int kInterfaceTextCount = 350;

// Names of the texts of section "window" of a language file (see InterfaceTexts::Window).
namespace WindowText {
inline constexpr const char* PhaseMatching = "PhaseMatching";     // a run's phases in the status bar
inline constexpr const char* PhaseFitting = "PhaseFitting";
inline constexpr const char* PhaseDrawing = "PhaseDrawing";
inline constexpr const char* PhaseSaving = "PhaseSaving";
inline constexpr const char* RunDone = "RunDone";
inline constexpr const char* RunCancelled = "RunCancelled";
inline constexpr const char* SavedTo = "SavedTo";                 // "%s" is the path
inline constexpr const char* OpenFolder = "OpenFolder";
inline constexpr const char* NeedsMosaic = "NeedsMosaic";         // hint on commands that need a mosaic
inline constexpr const char* NeedsIdle = "NeedsIdle";             // hint on commands a run holds back
inline constexpr const char* OutOfDate = "OutOfDate";             // the result no longer matches the settings
inline constexpr const char* ConfirmLargeRun = "ConfirmLargeRun"; // "%d" times the studs of the last run
inline constexpr const char* Zoom = "Zoom";
inline constexpr const char* Horizontal = "Horizontal";           // the size panel's "Horizontal:"
inline constexpr const char* Vertical = "Vertical";
inline constexpr const char* ColourMode = "ColourMode";           // the colour filters' mode group
inline constexpr const char* EmptySource = "EmptySource";         // the picture view before a picture is open
inline constexpr const char* EmptyResult = "EmptyResult";         // the result view before a mosaic is made
// Builder window: brick replacement and the layered picture.
inline constexpr const char* OutOfStock = "OutOfStock";           // "%d" left, "%s" stone and colour
inline constexpr const char* ReplaceBrick = "ReplaceBrick";       // the undo caption of a replacement
inline constexpr const char* SameColour = "SameColour";           // "%s" the colour the brick already has
inline constexpr const char* UnsavedReplacements = "UnsavedReplacements";  // asked on closing: save the project?
inline constexpr const char* PsdTooLarge = "PsdTooLarge";         // "%d" x "%d" pixels, "%d" the limit
// Window texts of the desktop round: captions that had no text of their own and the questions and notices
// about tables, results folders and viewers.
inline constexpr const char* EditMenu = "EditMenu";               // the "Edit" menu
inline constexpr const char* Undo = "Undo";
inline constexpr const char* Redo = "Redo";
inline constexpr const char* Months = "Months";                   // twelve month names, separated by commas
inline constexpr const char* AccuracyM = "AccuracyM";             // the matching accuracy's three choices
inline constexpr const char* AccuracyH = "AccuracyH";
inline constexpr const char* AccuracyX = "AccuracyX";
inline constexpr const char* BuiltInTable = "BuiltInTable";       // the built-in colour table's name
inline constexpr const char* OfferTable = "OfferTable";           // "%s": the shipped table's name
inline constexpr const char* ResultsNotWritable = "ResultsNotWritable";  // "%s" the folder, "%s" the other one
inline constexpr const char* FolderNotWritable = "FolderNotWritable";    // "%s" the folder
inline constexpr const char* NoViewer = "NoViewer";               // "%s" is the file
inline constexpr const char* QtLocale = "QtLocale";               // the locale of Qt's own dialog texts ("de")
// Colour table editor: its menus, buttons and radio buttons.
inline constexpr const char* EditorTableMenu = "EditorTableMenu";
inline constexpr const char* EditorSave = "EditorSave";
inline constexpr const char* EditorSaveAs = "EditorSaveAs";
inline constexpr const char* EditorSaveAsMinisteck = "EditorSaveAsMinisteck";
inline constexpr const char* EditorUpdateTable = "EditorUpdateTable";
inline constexpr const char* EditorOpenTable = "EditorOpenTable";
inline constexpr const char* EditorEditMenu = "EditorEditMenu";
inline constexpr const char* EditorCancelChanges = "EditorCancelChanges";
inline constexpr const char* EditorExit = "EditorExit";
inline constexpr const char* EditorAmount = "EditorAmount";
inline constexpr const char* EditorPrices = "EditorPrices";
inline constexpr const char* EditorUndo = "EditorUndo";
inline constexpr const char* EditorRedo = "EditorRedo";
// BrickLink colour-table builder: its title, titles, price kinds, buttons and menu.
inline constexpr const char* BrickLinkTableTitle = "BrickLinkTableTitle";
// The colour list's four titles and the eight price kinds, each separated by commas.
inline constexpr const char* BrickLinkTableHeadings = "BrickLinkTableHeadings";
inline constexpr const char* BrickLinkPriceKinds = "BrickLinkPriceKinds";
inline constexpr const char* BrickLinkPrices = "BrickLinkPrices";
inline constexpr const char* BrickLinkAmount = "BrickLinkAmount";
inline constexpr const char* BrickLinkCombinations = "BrickLinkCombinations";
inline constexpr const char* SamplePrices = "SamplePrices";
inline constexpr const char* BrickLinkCreate = "BrickLinkCreate";
inline constexpr const char* BrickLinkSave = "BrickLinkSave";
inline constexpr const char* BrickLinkCopyFrom = "BrickLinkCopyFrom";
inline constexpr const char* BrickLinkCopyTo = "BrickLinkCopyTo";
inline constexpr const char* BrickLinkExit = "BrickLinkExit";
inline constexpr const char* BrickLinkTableMenu = "BrickLinkTableMenu";
inline constexpr const char* BrickLinkSaveAs = "BrickLinkSaveAs";
// Combo builder: the builder window's menu item.
inline constexpr const char* BrickLinkCreateCombos = "BrickLinkCreateCombos";
// Video mosaic: the progress window's text and the messages of a video run.
inline constexpr const char* VideoProgress = "VideoProgress";
inline constexpr const char* VideoTooNarrow = "VideoTooNarrow";
inline constexpr const char* VideoTooWide = "VideoTooWide";
inline constexpr const char* VideoTooShort = "VideoTooShort";
inline constexpr const char* NoVideoCodec = "NoVideoCodec";
inline constexpr const char* VideoWritten = "VideoWritten";
inline constexpr const char* VideoFiles = "VideoFiles";
// Cost optimiser: the check box and what it saved.
inline constexpr const char* OptimiseCost = "OptimiseCost";
inline constexpr const char* OptimiseSaving = "OptimiseSaving";
// Duplo path: the studs no piece could cover.
inline constexpr const char* DuploStudsEmpty = "DuploStudsEmpty";
}  // namespace WindowText
inline constexpr const char* kWindowTextNames[] = {
    WindowText::PhaseMatching, WindowText::PhaseFitting, WindowText::PhaseDrawing, WindowText::PhaseSaving,
    WindowText::RunDone,       WindowText::RunCancelled, WindowText::SavedTo,      WindowText::OpenFolder,
    WindowText::NeedsMosaic,   WindowText::NeedsIdle,    WindowText::OutOfDate,    WindowText::ConfirmLargeRun,
    WindowText::Zoom,          WindowText::Horizontal,   WindowText::Vertical,     WindowText::ColourMode,
    WindowText::EmptySource,   WindowText::EmptyResult,
    WindowText::OutOfStock,    WindowText::ReplaceBrick, WindowText::PsdTooLarge,  WindowText::SameColour,
    WindowText::UnsavedReplacements,
    // Desktop round.
    WindowText::EditMenu, WindowText::Undo, WindowText::Redo, WindowText::Months, WindowText::AccuracyM,
    WindowText::AccuracyH, WindowText::AccuracyX, WindowText::BuiltInTable, WindowText::OfferTable,
    WindowText::ResultsNotWritable, WindowText::FolderNotWritable, WindowText::NoViewer,
    WindowText::QtLocale,
    // Colour table editor.
    WindowText::EditorTableMenu, WindowText::EditorSave, WindowText::EditorSaveAs,
    WindowText::EditorSaveAsMinisteck, WindowText::EditorUpdateTable, WindowText::EditorOpenTable,
    WindowText::EditorEditMenu, WindowText::EditorCancelChanges, WindowText::EditorExit,
    WindowText::EditorAmount, WindowText::EditorPrices, WindowText::EditorUndo, WindowText::EditorRedo,
    // BrickLink colour-table builder.
    WindowText::BrickLinkTableTitle, WindowText::BrickLinkTableHeadings, WindowText::BrickLinkPriceKinds,
    WindowText::BrickLinkPrices, WindowText::BrickLinkAmount, WindowText::BrickLinkCombinations,
    WindowText::SamplePrices, WindowText::BrickLinkCreate, WindowText::BrickLinkSave, WindowText::BrickLinkCopyFrom,
    WindowText::BrickLinkCopyTo, WindowText::BrickLinkExit, WindowText::BrickLinkTableMenu,
    WindowText::BrickLinkSaveAs,
    // Combo builder.
    WindowText::BrickLinkCreateCombos,
    // Video mosaic.
    WindowText::VideoProgress, WindowText::VideoTooNarrow, WindowText::VideoTooWide, WindowText::VideoTooShort,
    WindowText::NoVideoCodec, WindowText::VideoWritten, WindowText::VideoFiles,
    // Cost optimiser.
    WindowText::OptimiseCost, WindowText::OptimiseSaving,
    // Duplo path.
    WindowText::DuploStudsEmpty,
};

// The texts of the current language file, after the spacing rules. A text that is missing from the file is
// empty.
class InterfaceTexts {
public:
    // Reads section "interface", keys "1".."350", of a language file and applies the spacing rules. A missing
    // file or section gives empty texts, as the program shows no message for it.
    void Load(const std::string& languageFile);
    void Set(TextId id, const std::string& text);
    const std::string& Text(TextId id) const;
    // The text of key `key` of the language file, for code that walks the keys in file order; a key outside
    // 1..350 gives an empty text.
    const std::string& TextOfKey(int key) const;

    // The texts the window adds to the numbered ones (status messages, hints on disabled controls, phases of
    // a run): section "window" of the language file, by the names of kWindowTextNames. A name the file lacks
    // gives `fallback`.
    std::string Window(const std::string& name, const std::string& fallback) const;
    void SetWindow(const std::string& name, const std::string& text) { window_[name] = text; }

private:
    std::array<std::string, kInterfaceTextCount + 1> texts_{};
    std::map<std::string, std::string> window_;
};

}  // namespace tessarium
