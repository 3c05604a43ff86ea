#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "model/Controls.h"
#include "model/EngineState.h"
#include "model/MosaicGrid.h"
#include "model/BrickGrid.h"
#include "platform/Folders.h"
#include "platform/Image.h"
#include "shell/UiHost.h"
#include "shell/Command.h"
#include "shell/InterfaceTexts.h"
#include "shell/LibraryClassification.h"
#include "shell/UndoStack.h"

namespace tessarium {

// What the main window shows besides the option controls: captions, labels and enabled states that the
// commands set. The window binds to these; tests and the command-line program read them.
struct MainWindowView {
    std::string MosaicBtnCaption;         // "Create mosaic", or the Cancel caption while a run is active
    bool mosaicButtonCancels = false;     // the button's click handler is CancelMosaicCreation
    bool MosaicBtnEnabled = true;
    std::string EstLbl;                   // estimated cost
    std::string ColorUsedLbl;             // number of colours used
    std::string StatusPanel = " Ready";
    std::string TypePanel;                // table kind: "Lego", "Lego 2+", "Duplo", "MInisteck"
    std::string SizePanel;                // physical size and memory estimate
    std::string Threshold = "100%";       // load label
    std::string BuilderTitle;
    bool BuilderBtnEnabled = false;
    bool AmountBtnEnabled = false, CostBtnEnabled = false;
    bool Showmosaic1Enabled = false, Openxls1Enabled = false;
    bool Exportlist1Enabled = false, SaveCombodata1Enabled = false;
    std::string CheckLbl;                 // result of the internet check (InternetAvailable or NoInternet)
    bool CheckUpdateBtnEnabled = false;   // "Check for update" of the BrickLink data, once a connection is seen
    bool gaugeVisible = false;
    int gaugeMax = 0, gaugeValue = 0;
    int fitZoom = 100;                    // zoom that fits the result into the right view
    int zoomBarMaximum = 200;             // the result view's zoom bar (100 after a Ministeck fitting)
    // Set by the library type (Lego or Ministeck): cost range label, baseplate list and what is shown.
    std::string CostLbl;                  // "Max cost: 0 - 0 USD"; the Ministeck cost range
    std::vector<std::string> BaseBoxItems;
    bool StripPanelVisible = false;       // the Ministeck set and strip prices
    bool CB3DEnabled = true;
    bool ControlLibBtnEnabled = true;     // "Picture library"
    bool TabCostVisible = false;          // the " Cost " tab
    bool ShowEditBtnVisible = true;       // the builder's "Edit" button
    int viewWidth = 800, viewHeight = 600;  // client size of the right view, for the fit zoom

    // Picture preparation panels: labels, enabled states and lists that the preparation commands set.
    std::string Label1 = "Filter transparency: 50%";   // the filter bar's label
    std::string ContrastLbl = "Contrast: 0", SatLbl = "Saturation: 0";
    std::string MixLbl = "Dither mix: 100%";
    int selectionAspectW = 48, selectionAspectH = 48;   // selections on the left view keep this aspect
    bool CBAutoSizeEnabled = true, CBAutoCropEnabled = true, VerSizeEnabled = true;
    bool CBSidewaysEnabled = true, RBUsePictEnabled = false;
    bool Bricklink1Enabled = true;
};

// Layer 1 of the left view: the photo filter, a picture of the filter colour blended over the source picture.
struct FilterLayer {
    Image picture;                        // PictureWidth x PictureHeight of the filter colour; empty until built
    int opacity = 128;                    // 0..255
    int mode = 17;                        // blend mode index ("XFader")
    bool visible = false;
};

// The "Print special" panel: studs across and down one blueprint page, the page count it shows, and whether
// its window is open.
struct PrintSpecialPanel {
    double PrintHor = 32, PrintVer = 32;  // studs per page, 16..256 in steps of 2
    std::string PagesLbl = "0";           // number of grid pages
    bool shown = false;
};

// Choices of the settings panels that no command reads yet (colour sorting, picture library, video). The
// panels show and keep them here, named after their controls, until their commands use them.
struct PanelChoices {
    bool SortBox1 = false, SortBox2 = false, SortBox3 = false, SortBox4 = true;   // Hue, RGB, Perceptive, Original
    std::string SepEdit = "_";            // name separator of the picture library
    int VideoSizeBox = 2;                 // output size of the video mosaic
    int FrameCountBar = 1000;             // frames to extract (10..5000)
};

// All program-lifetime state: the user's choices (named after the controls that show them), the current
// colour table and every single instance the engine re-dimensions on each run.
struct Session {
    UiHost* ui = nullptr;
    Folders folders;
    InterfaceTexts texts;
    MainControls controls;
    CropSelection crop;
    MainWindowView view;
    PanelChoices panels;

    ColourTable table;
    std::string tableFile, previousTableFile;
    std::string currency = "EUR";
    DuploCatalogue duploCatalogue;        // Duplo part numbers of the BrickLink catalogue

    EngineState engine;
    MosaicGrid mosaic;
    StudCensus census;
    UsageMatrix usage;
    ExclusionMatrix exclusion;
    std::vector<int> colourUsed, stoneUsed;
    BrickGrid bricks;
    BrickGrid projectGrid;                // the grid read from a project, restored by the next run
    bool projectHasBricks = false;        // the project last read had a data block
    BuilderGrid builder;
    Image resultImage;
    Image brickChart, pictureChart;

    std::string sourceFile;               // the picture being worked on
    Image originalPicture;                // the loaded picture after rotation and resampling, untouched
    Image sourcePicture;                  // the same after the colour adjustments: what matching reads
    FilterLayer filterLayer;              // the photo filter over the source picture in the left view
    Image pictureView;                    // the left view as shown: source picture with the visible filter merged
    std::string loadedPicture;            // file and rotation of the working copy, so a new picture drops the
    bool loadedRotated = false;           // crop selection made on the previous one
    std::string resultBase;               // results folder + "/" + source name without extension + "_result"
    std::string resultsFolder;
    float ministeckCost = 0;              // the Ministeck cost estimate in currency units
    std::vector<int> ministeckSets, ministeckStrips;   // Ministeck sets and strips per colour
    std::string ministeckSetPrice = "0.15", ministeckStripPrice = "0.15";  // the price edits as typed
    int64_t ministeckSeed = -1;           // seed of the Ministeck random lay; -1: from the clock (every run differs)
    bool startupComplete = false;

    // Start-up and configuration ("LegoConfig.ini"; the option controls above are read and written too).
    int skinIndex = 3;                    // index of the skin in the program's skin list
    std::string CurrentLanguage = "English";   // language name = language file name without ".lan"
    std::vector<std::string> LanguageNames;    // language files found, in search order, at most 24
    int CurrentLanguageIndex = 1;         // 1-based position of CurrentLanguage in LanguageNames (1 when absent)
    int CodecBox = 100;                   // video codec index; 100 means "not configured"
    bool Startmaximized1 = false;         // check of the menu item "Start maximized"
    std::string catalogueVersion = "1.4.5.25";  // version of the BrickLink data files (curcatLbl)
    int CurBox = 0;                       // currency list index (see CurrencyItems)
    std::string CurrencyEdit = "100";     // text of the Currency edit: the unity as typed
    std::vector<std::string> configuredPictures;  // the raw Files entries of the configuration
    std::vector<std::string> recentPictures;      // recent pictures, most recent first, at most 10
    std::string updateAddress;            // http:// address of the update information ("" = not configured)

    // The PDF blueprint ("Print special").
    PrintSpecialPanel printPanel;
    bool BlueprintBusy = false;           // set while a blueprint is being made

    SessionVersions versions;             // raised by commands for what they changed
    UndoStack undo;                       // edits a user may take back (builder replacements, table edits)
};

}  // namespace tessarium
