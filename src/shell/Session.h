#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "model/Controls.h"
#include "model/EngineState.h"
#include "model/MosaicGrid.h"
#include "model/BrickGrid.h"
#include "engine/PictureLibrary.h"
#include "platform/Folders.h"
#include "platform/Image.h"
#include "shell/UiHost.h"
#include "shell/BrickLinkState.h"
#include "shell/Command.h"
#include "shell/InterfaceTexts.h"
#include "shell/LibraryClassification.h"
#include "shell/TableEditCommands.h"
#include "shell/UndoStack.h"
#include "shell/VideoState.h"

namespace tessarium {

// What the main window shows besides the option controls: captions, labels and enabled states that the
// commands set. The window binds to these; tests and the command-line program read them.
struct MainWindowView {
    std::string mosaicButtonCaption;      // "Create mosaic", or the Cancel caption while a run is active
    bool mosaicButtonCancels = false;     // the button's click handler is CancelMosaicCreation
    bool mosaicButtonEnabled = true;
    std::string estimatedCostText;        // estimated cost
    // What the cost optimiser saved against the fixed scan ("Optimised: ... saved"); empty when it was off.
    std::string optimiseSavingText;
    std::string coloursUsedText;          // number of colours used
    std::string statusText = " Ready";
    std::string statusTablePath;          // the table file the status text names, so a new language renames it
    // What the program is doing or did last, for the status bar: the phase of a run, "Cancelled", where a file
    // was written.
    std::string activityText;
    std::string activityFolder;           // the folder of the file the activity text names; empty for none
    std::string tableKindText;            // table kind: "Lego", "Lego 2+", "Duplo", "MInisteck"
    std::string sizeText;                 // physical size and memory estimate
    std::string loadText = "100%";        // load label
    std::string builderTitle;
    bool builderButtonEnabled = false;
    bool amountButtonEnabled = false, costButtonEnabled = false;
    bool showSavedMosaicEnabled = false, showSavedWorkbookEnabled = false;
    bool exportWantedListEnabled = false, saveComboDataEnabled = false;
    std::string internetCheckText;        // result of the internet check (InternetAvailable or NoInternet)
    bool checkUpdateEnabled = false;      // "Check for update" of the BrickLink data, once a connection is seen
    bool gaugeVisible = false;
    int gaugeMax = 0, gaugeValue = 0;
    int fitZoom = 100;                    // zoom that fits the result into the right view
    int zoomBarMaximum = 200;             // the result view's zoom bar (100 after a Ministeck fitting)
    // Set by the library type (Lego or Ministeck): cost range label, baseplate list and what is shown.
    std::string costRangeText;            // "Max cost: 0 - 0 USD"; the Ministeck cost range
    std::vector<std::string> baseplateItems;
    bool ministeckPricesVisible = false;  // the Ministeck set and strip prices
    bool studs3DEnabled = true;
    bool depthEnabled = true;             // the depth intensity of the 3D studs: only for plain colours
    bool pictureLibraryEnabled = true;    // "Picture library"
    bool costTabVisible = false;          // the " Cost " tab
    bool builderEditVisible = true;       // the builder's "Edit" button
    int viewWidth = 800, viewHeight = 600;  // client size of the right view, for the fit zoom

    // Picture preparation panels: labels, enabled states and lists that the preparation commands set.
    std::string filterTransparencyText = "Filter transparency: 50%";  // the filter bar's label
    std::string contrastText = "Contrast: 0", saturationText = "Saturation: 0";
    std::string ditherMixText = "Dither mix: 100%";
    int selectionAspectW = 48, selectionAspectH = 48;  // selections on the left view keep this aspect
    bool autoHeightEnabled = true, autoCropEnabled = true, studsDownEnabled = true;
    bool wallEnabled = true, picturesForLayoutEnabled = false;
    bool photoMosaicEnabled = false;      // "Apply" of the picture library: only with a complete picture set
    bool bricklinkMenuEnabled = true;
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
    double studsAcross = 32, studsDown = 32;  // studs per page, 16..256 in steps of 2
    std::string pagesText = "0";          // number of grid pages
    bool shown = false;
};

// The order the colour table's colours are sorted in.
enum class ColourSort { Hue, Rgb, Perceptive, Original };

// Choices of the settings panels that no command reads yet (colour sorting, picture library, video). The
// panels show and keep them here until their commands use them.
struct PanelChoices {
    ColourSort colourSort = ColourSort::Original;
    std::string librarySeparator = "_";   // name separator of the picture library
    int videoSize = 2;                    // output size of the video mosaic
    int frameCount = 1000;                // frames to extract (10..5000)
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
    BrickLinkState bricklink;             // BrickLink data files, their update and the wanted list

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
    // The photo mosaic: the library read from the picture folder (kept while the folder is unchanged) and the
    // picture the last run chose for each stud.
    PictureLibraryCache pictureLibrary;
    StudPictures studPictures;
    Image resultImage;
    // The result shows the matched picture of a run cancelled before its bricks were drawn: there are no
    // parts to list for it.
    bool resultWithoutParts = false;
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
    std::vector<int> ministeckSets, ministeckStrips;  // Ministeck sets and strips per colour
    std::string ministeckSetPrice = "0.15", ministeckStripPrice = "0.15";  // the price edits as typed
    int64_t ministeckSeed = -1;           // seed of the Ministeck random lay; -1: from the clock (every run differs)
    bool startupComplete = false;

    // Start-up and configuration ("LegoConfig.ini"; the option controls above are read and written too).
    int skinIndex = 3;                    // index of the skin in the program's skin list
    std::string language = "English";     // language name = language file name without ".lan"
    std::vector<std::string> languageNames;  // language files found, in search order, at most 24
    int languageIndex = 1;                // 1-based position of language in languageNames (1 when absent)
    int videoCodec = 100;                 // video codec index; 100 means "not configured"
    bool startMaximized = false;          // check of the menu item "Start maximized"
    std::string catalogueVersion = "1.4.5.25";  // version of the BrickLink data files (curcatLbl)
    int currencyIndex = 0;                // currency list index (see CurrencyItems)
    std::string unityText = "100";        // text of the Currency edit: the unity as typed
    std::vector<std::string> configuredPictures;  // the raw Files entries of the configuration
    std::vector<std::string> recentPictures;  // recent pictures, most recent first, at most 10
    std::string updateAddress;            // http:// address of the update information ("" = not configured)

    // The PDF blueprint ("Print special").
    PrintSpecialPanel printPanel;
    bool blueprintBusy = false;           // set while a blueprint is being made

    // Raised by commands for what they changed, and by the shell's functions that redraw a picture, the charts
    // or the table outside a command (the settings' follow-ups), so a view redraws exactly what moved.
    SessionVersions versions;
    UndoStack undo;                       // edits a user may take back (builder replacements, table edits)
    // Fingerprint of the brick layout as the last brick replacement (or its undo) left it. A layout laid since
    // by a run or an opened project has another one: the replacements on the undo stack are then not its own.
    std::uint64_t replacedLayout = 0;
    TableEditorState tableEditor;         // the colour table editor's cells, checks and its own undo history
    VideoState video;                     // the video mosaic: the opened video and the video tab's labels
};

}  // namespace tessarium
