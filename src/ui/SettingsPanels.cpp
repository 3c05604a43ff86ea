/*
 * Builds the settings panels and the "Print special" panel as widget trees and keeps them in step
 * with the session. The constructor builds the panels, places them on the pages of SettingsPages
 * and then binds named buttons to their commands. Each builder hands most of its controls to
 * binder_ together with the address of a session field and, where an edit has to start work, a
 * callback. Refresh goes the other way: it copies session and view state back into the widgets,
 * and in its full form ends by showing or closing the print popup. Signals are blocked wherever a
 * list or a range is replaced, so that a refresh is not mistaken for a user's edit.
 */
#include "ui/SettingsPanels.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shell/BlueprintCommand.h"
#include "shell/Configuration.h"
#include "shell/VideoCommands.h"
#include "outputs/VideoMosaic.h"
#include "platform/Folders.h"
#include "ui/CommandControls.h"
#include "ui/NamedWidgets.h"
#include "ui/PopupWindow.h"
#include "ui/SettingsPages.h"

namespace tessarium::ui {

namespace {

// Returns the frame without a parent, so the caller has to hand it to an owner; here the
// constructor passes each one to AddPage.
QWidget* Panel(const char* name) {
    auto* panel = new QFrame();
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

// The position of a name is the value the blend mode box works with, so the order is part of the
// data: 0 is "Normal", 4 is "Multiply". A name inserted in the middle would give every later mode
// a new index and change the meaning of a stored filterBlendMode. The list is made on the first
// call and shared afterwards.
const QStringList& BlendModeNames() {
    static const QStringList names = {
        "Normal", "Additive", "Difference", "Divide", "Multiply", "OR", "AND", "XOR", "Lighten", "Darken",
        "Average ", "Screen", "Negation", "Exclusion", "Overlay", "Hard Light", "Soft Light", "XFader",
        "Color Edge", "Color Burn", "Inverse Color Dodge", "Inverse Color Burn", "Soft Dodge", "Soft Burn",
        "Reflect", "Glow", "Freeze", "Eat", "Subtractive", "Interpolation", "Stamp", "Red", "Green", "Blue", "Hue",
        "Saturation", "Color", "Luminosity", "Stereo BW", "Stereo Color", "Stereo Color Dubois", "Stereo Even",
        "Stereo Odd", "Luminosity 2"};
    return names;
}

}  // namespace

// The context parameter is moved into context_, and session_ is then taken from context_, not from
// the emptied parameter. Members are initialised in the order of their declaration, so context_
// has to stay declared before session_.
SettingsPanels::SettingsPanels(WindowContext context, QWidget* owner)
    : QObject(owner), context_(std::move(context)), session_(context_.session), owner_(owner) {
    // The pages have no index of their own: the order of these calls must match
    // SettingsPages::Panel, since PagePanel(SettingsPages::Print) simply takes entry 6. All panels
    // must be in the page control before Bind is given it below, and the print panel is still
    // there at this point because it moves to its popup only when first shown.
    pages_ = new SettingsPages(owner);
    pages_->AddPage("TabSize", BuildSizePanel());
    pages_->AddPage("TabTools", BuildMatchingPanel());
    pages_->AddPage("TabPref", BuildPreferencesPanel());
    pages_->AddPage("TabPre", BuildFiltersPanel());
    pages_->AddPage("TabVideo", BuildVideoPanel());
    pages_->AddPage("TabCost", BuildMinisteckPricePanel());
    pages_->AddPage("TabPrint", BuildPrintPanel());
    // The filter swatch and the print panel's buttons run their commands.
    context_.commands.Bind(pages_->PageControl());
}

// Works in two depths. At any depth the panels are enabled or disabled and the page count is
// updated; only RefreshDepth::Everything goes on to the bound controls, the captions, the lists
// and the print popup.
void SettingsPanels::Refresh(RefreshDepth depth) {
    const MainWindowView& v = session_.view;
    const bool busy = session_.engine.Busy;
    // Looks the label up by object name and ignores a name that is not found. Text that has not
    // changed is not set again.
    auto label = [this](const char* name, const std::string& text) {
        auto* l = Named<QLabel>(name);
        if (l && l->text() != QString::fromStdString(text)) l->setText(QString::fromStdString(text));
    };
    // A control switched on here still stays disabled while its panel is disabled for a busy
    // engine, because Qt disables children along with their parent. The setting is kept and takes
    // effect when the panel is enabled again.
    auto enable = [this](const char* name, bool on) {
        if (auto* w = Named<QWidget>(name)) w->setEnabled(on);
    };
    // Count and Print are both 6, so the loop covers panels 0 to 5 and leaves out the print panel,
    // which the next statement handles by itself.
    for (int i = 0; i < SettingsPages::Count; ++i) pages_->PagePanel(i)->setEnabled(!busy);
    pages_->PagePanel(SettingsPages::Print)->setEnabled(!busy);
    label("PagesLbl", session_.printPanel.pagesText);
    // Everything below is left for a full refresh, including ShowPrintPanel, so a change of the
    // print panel's shown flag has no effect on the popup at a lesser depth.
    if (depth != RefreshDepth::Everything) return;

    // Runs before the lines below, which have the last word on captions, enabled states, the
    // baseplate list and the multiplier.
    binder_.Refresh();
    label("Label1", v.filterTransparencyText);
    label("ContrastLbl", v.contrastText);
    label("SatLbl", v.saturationText);
    label("MixLbl", v.ditherMixText);
    // An empty range text leaves the label as it was, so the last range shown stays in view.
    if (!v.costRangeText.empty()) label("CostLbl", v.costRangeText);
    enable("CBAutoSize", v.autoHeightEnabled);
    enable("CBAutoCrop", v.autoCropEnabled);
    enable("VerSize", v.studsDownEnabled);
    enable("CBSideways", v.wallEnabled);
    enable("CB3D", v.studs3DEnabled);
    enable("DepthSpin", v.depthEnabled);
    if (auto* optimise = Named<QCheckBox>("CBOptimise")) {
        // The leading space belongs to the caption, as in the other check boxes, and must be part
        // of the comparison; without it the texts would differ on every refresh.
        const QString caption =
            QString::fromStdString(" " + session_.texts.Window(WindowText::OptimiseCost, "Optimise cost"));
        if (optimise->text() != caption) optimise->setText(caption);
    }
    // Hides the two price edits together with their labels. CostLbl sits outside this frame and
    // stays visible.
    if (auto* strip = Named<QWidget>("StripPanel")) strip->setVisible(v.ministeckPricesVisible);
    if (auto* base = Named<QComboBox>("BaseBox")) {
        QStringList items;
        for (const std::string& item : v.baseplateItems) items << QString::fromStdString(item);
        QStringList shown;
        for (int i = 0; i < base->count(); ++i) shown << base->itemText(i);
        // The list is rebuilt only when its texts differ from the view's. An empty list from the
        // view is ignored, so the entries given when the box was built remain until there are real
        // ones.
        if (!items.isEmpty() && items != shown) {
            // clear() and addItems() move the current index to -1 and then to 0. With signals on,
            // each move would count as a choice of baseplate; they are blocked and the session's
            // index is selected once the new items are in.
            QSignalBlocker block(base);
            base->clear();
            base->addItems(items);
            base->setCurrentIndex(session_.controls.baseplateIndex);
        }
    }
    // The step only affects the arrows, keys and wheel. A typed number may still fall between two
    // steps.
    if (auto* hor = Named<QSpinBox>("HorSize")) hor->setSingleStep(session_.controls.acrossStep);
    if (auto* ver = Named<QSpinBox>("VerSize")) ver->setSingleStep(session_.controls.downStep);
    if (auto* mult = Named<QSpinBox>("MultSpin")) {
        // Lowering the maximum can change the value by itself: with 45 shown, a new maximum of 10
        // makes the box jump to 10 and signal it. Blocking keeps this from being taken as an edit
        // of the multiplier.
        QSignalBlocker block(mult);
        // The maximum must come before the value. Going from a maximum of 20 to 60 with a
        // multiplier of 45, the opposite order would cut the 45 down to 20.
        mult->setMaximum(static_cast<int>(session_.controls.maxOutputMultiplier));
        mult->setValue(static_cast<int>(session_.controls.outputMultiplier));
    }
    ShowPrintPanel();
}

// Closes both popups. Closing the print popup also runs the handler connected in ShowPrintPanel,
// which marks the panel as not shown, so the next full refresh does not open it again. There is no
// print popup until the panel has been shown once.
void SettingsPanels::ClosePopups() {
    pages_->ClosePopup();
    if (printPopup_) printPopup_->close();
}

// Builds the size page. Every control that changes the mosaic's dimensions calls OnSizeChange with
// the source of the edit, so the handler can tell a change across from a change down.
QWidget* SettingsPanels::BuildSizePanel() {
    MainControls& c = session_.controls;
    QWidget* panel = Panel("SizePanelBox");
    auto* layout = new QVBoxLayout(panel);

    QGroupBox* size = Group(panel, "GroupBox2", " Mosaic size ");
    auto* grid = new QGridLayout(size);
    grid->addWidget(Label(size, "HorLbl", "Horizontal:"), 0, 0);
    // The range 16 to 1296 is fixed here and repeated in the text of Label7; the two have to be
    // changed together. Refresh sets the step from acrossStep.
    grid->addWidget(binder_.Spin(size, "HorSize", 16, 1296, &c.studsAcross, [this] { OnSizeChange(SizeSource::HorSize); }),
                    0, 1);
    grid->addWidget(Label(size, "Label3", "studs"), 0, 2);
    grid->addWidget(Label(size, "Label7", "16 - 1296 studs"), 0, 3);
    grid->addWidget(Label(size, "VerLbl", "Vertical:"), 1, 0);
    // Same range as across, with its text in Label5. Refresh disables this box when the view's
    // studsDownEnabled is off.
    grid->addWidget(binder_.Spin(size, "VerSize", 16, 1296, &c.studsDown, [this] { OnSizeChange(SizeSource::VerSize); }),
                    1, 1);
    grid->addWidget(Label(size, "Label2", "studs"), 1, 2);
    grid->addWidget(Label(size, "Label5", "16 - 1296 studs"), 1, 3);
    grid->addWidget(binder_.Check(size, "CBAutoSize", " Automatic vertical size", &c.autoHeight, [this] { OnAutoSize(); }),
                    2, 0, 1, 4);
    grid->addWidget(binder_.Check(size, "CBAutoCrop", " Automatic crop according to size", &c.autoCrop), 3, 0, 1, 4);
    grid->addWidget(binder_.Check(size, "CBSideways", " Bricked like a wall", &c.wall, [this] { OnSideways(); }),
                    4, 0, 1, 4);
    grid->addWidget(binder_.Check(size, "CBVer", " Rotate source", &c.rotateSource, [this] { OnReloadPicture(); }), 5, 0, 1, 4);
    grid->addWidget(binder_.Check(size, "CBSharp", " Preserve sharp edges (resize)", &c.keepSharpEdges,
                                  [this] { OnLibraryType(); }),
                    6, 0, 1, 4);
    layout->addWidget(size);

    QGroupBox* base = Group(panel, "BaseGroup", " Baseplate ");
    auto* baseRow = new QHBoxLayout(base);
    baseRow->addWidget(binder_.Check(base, "CBBoard", " Apply", &c.fitBaseplates, [this] { OnBoardSize(); }));
    // These two entries only fill the box until Refresh brings the view's baseplateItems. The
    // bound value is the index, not the text, so both lists must agree on their order.
    QComboBox* baseBox = binder_.Combo(base, "BaseBox", {"32 x 32 (25 x 25 cm)", "48 x 48 (38 x 38 cm)"}, &c.baseplateIndex,
                                       [this] { OnBoardSize(); });
    baseRow->addWidget(baseBox, 1);
    layout->addWidget(base);

    auto* mult = new QHBoxLayout();
    mult->addWidget(Label(panel, "Label6", "Output size multiplier:"));
    // The upper limit of 60 holds only until the first full refresh, which replaces it with
    // maxOutputMultiplier. SizeSource::Other says that neither of the two size boxes was edited.
    mult->addWidget(binder_.Spin(panel, "MultSpin", 0, 60, &c.outputMultiplier, [this] { OnSizeChange(SizeSource::Other); }));
    mult->addStretch(1);
    layout->addLayout(mult);
    layout->addStretch(1);
    return panel;
}

// Builds the colour matching page in two columns: accuracy, thresholds and sorting on the left,
// colour mode and picture library on the right. Most choices go to the session's controls; the
// sorting order and the library separator go to its panel choices.
QWidget* SettingsPanels::BuildMatchingPanel() {
    MainControls& c = session_.controls;
    PanelChoices& p = session_.panels;
    QWidget* panel = Panel("MatchingPanelBox");
    auto* columns = new QHBoxLayout(panel);
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    columns->addLayout(left);
    columns->addLayout(right);

    // Qt makes radio buttons with the same parent exclude each other. Accuracy, sorting and colour
    // mode therefore each need a group box of their own; in one shared box, picking a sorting
    // order would clear the chosen accuracy.
    QGroupBox* match = Group(panel, "MatchGroup", " Accuracy ");
    auto* matchLayout = new QVBoxLayout(match);
    // Shared by the three accuracy buttons and the three colour mode buttons, so either choice
    // leads to the same OnResetColours(false).
    auto reset = [this] { OnResetColours(false); };
    matchLayout->addWidget(binder_.Radio(match, "RBTypeOne", " M  (1 pixel per stud)", &c.accuracy, Accuracy::M, reset));
    matchLayout->addWidget(binder_.Radio(match, "RBTypeTwo", " H  (3 x 3 pixels per stud)", &c.accuracy, Accuracy::H, reset));
    matchLayout->addWidget(binder_.Radio(match, "RBTypeThree", " X  (5 x 5 pixels per stud)", &c.accuracy, Accuracy::X,
                                         reset));
    matchLayout->addWidget(binder_.Check(match, "CBHue", " Include hue factor", &c.includeHue));
    left->addWidget(match);

    QGroupBox* thresholds = Group(panel, "ThresholdGroup", "Thresholds:");
    auto* thresholdGrid = new QGridLayout(thresholds);
    thresholdGrid->addWidget(Label(thresholds, "Label24", "Threshold of used:"), 0, 0);
    // Both threshold boxes report SizeSource::Other, the same path that the output multiplier on
    // the size page takes.
    thresholdGrid->addWidget(binder_.Spin(thresholds, "UsedLimit", 0, 1000000, &c.usedThreshold,
                                          [this] { OnSizeChange(SizeSource::Other); }),
                             0, 1);
    thresholdGrid->addWidget(Label(thresholds, "Label25", "Limit to # of colours:"), 1, 0);
    thresholdGrid->addWidget(binder_.Spin(thresholds, "ColLimit", 0, 100000, &c.colourLimit,
                                          [this] { OnSizeChange(SizeSource::Other); }),
                             1, 1);
    thresholdGrid->addWidget(binder_.Check(thresholds, "CBIters", " Show intermediate results", &c.showIterations,
                                           [this] { OnReloadPicture(); }),
                             2, 0, 1, 2);
    left->addWidget(thresholds);

    QGroupBox* sorting = Group(panel, "ColorsortGroup", " Colour sorting ");
    auto* sortLayout = new QHBoxLayout(sorting);
    // Any of the four re-orders the table's colours (SortColors).
    auto sort = [this] { (void)context_.commands.Run(CommandId::SortColours); };
    sortLayout->addWidget(binder_.Radio(sorting, "SortBox1", " Hue", &p.colourSort, ColourSort::Hue, sort));
    sortLayout->addWidget(binder_.Radio(sorting, "SortBox2", " RGB", &p.colourSort, ColourSort::Rgb, sort));
    sortLayout->addWidget(binder_.Radio(sorting, "SortBox3", " Perceptive", &p.colourSort, ColourSort::Perceptive, sort));
    sortLayout->addWidget(binder_.Radio(sorting, "SortBox4", " Original", &p.colourSort, ColourSort::Original, sort));
    left->addWidget(sorting);
    left->addStretch(1);

    QGroupBox* mode = Group(panel, "ColorModeGroup", " Color mode ");
    auto* modeGrid = new QGridLayout(mode);
    modeGrid->addWidget(binder_.Radio(mode, "RBFullColor", " Full color", &c.colourMode, ColourMode::FullColour, reset), 0, 0, 1, 2);
    modeGrid->addWidget(binder_.Radio(mode, "RBGrayScale", " Grayscale", &c.colourMode, ColourMode::GrayScale, reset), 1, 0);
    // The index of the entry is what grayEngine holds, so entries may be renamed but not
    // reordered. Unlike the mode buttons around it, the box is given no callback.
    modeGrid->addWidget(binder_.Combo(mode, "GrayEngineBox",
                                      {"Grayscale", "Black & white (auto)", "Black & white (max)", "Dithered (2 colors)",
                                       "Floyd-Steinberg"},
                                      &c.grayEngine),
                        1, 1);
    modeGrid->addWidget(binder_.Radio(mode, "RBColorDither", " Dithered", &c.colourMode, ColourMode::Dithered, reset), 2, 0, 1, 2);
    modeGrid->addWidget(Label(mode, "Label26", "Dither method"), 3, 0);
    modeGrid->addWidget(binder_.Combo(mode, "ColorDitherBox", {"Floyd-Steinberg", "Atkinson", "Stucki"},
                                      &c.ditherEngine),
                        3, 1);
    // The caption is only a starting text; Refresh replaces it with the view's ditherMixText.
    modeGrid->addWidget(Label(mode, "MixLbl", "Dither mix: 100%"), 4, 0, 1, 2);
    QSlider* mix = binder_.Bar(mode, "MixBar", 0, 100, &c.ditherMix, [this] { OnMixBar(); });
    // Keys and clicks beside the handle move the bar by 2, but dragging can still stop at an odd
    // value, so ditherMix may be any whole number from 0 to 100.
    mix->setSingleStep(2);
    mix->setPageStep(2);
    modeGrid->addWidget(mix, 5, 0, 1, 2);
    right->addWidget(mode);

    QGroupBox* library = Group(panel, "MosaicGroup", " Picture library ");
    auto* libraryGrid = new QGridLayout(library);
    // Both options run their commands (ApplyPhotoMosaic, UsePicturesMosaic), which also enable them.
    libraryGrid->addWidget(binder_.Check(library, "RBMosaic", " Apply", &c.photoMosaic, nullptr), 0, 0, 1, 2);
    libraryGrid->addWidget(binder_.Check(library, "RBUsePict", " Use pictures for  layout", &c.picturesForLayout, nullptr),
                           1, 0, 1, 2);
    libraryGrid->addWidget(Label(library, "SepLbl", "Name separator:"), 2, 0);
    QLineEdit* separator = binder_.Edit(library, "SepEdit", &p.librarySeparator);
    separator->setMaximumWidth(40);
    libraryGrid->addWidget(separator, 2, 1);
    right->addWidget(library);
    right->addStretch(1);
    return panel;
}

// Builds the preferences page: result picture, saving and library type, Ministeck options and
// prices. Most fields belong to the session's controls, while the currency index and the price
// unit text are kept in the session itself.
QWidget* SettingsPanels::BuildPreferencesPanel() {
    MainControls& c = session_.controls;
    QWidget* panel = Panel("PrefPanelBox");
    auto* columns = new QHBoxLayout(panel);
    auto* left = new QVBoxLayout();
    auto* right = new QVBoxLayout();
    columns->addLayout(left);
    columns->addLayout(right);

    QGroupBox* result = Group(panel, "GroupBox3", " Result picture ");
    auto* resultGrid = new QGridLayout(result);
    resultGrid->addWidget(binder_.Check(result, "CB3D", " Show brick in 3D", &c.studs3D), 0, 0, 1, 2);
    resultGrid->addWidget(Label(result, "Label10", "Depth intensity"), 1, 0);
    // Refresh enables this box from the view's depthEnabled. It shares OnDepth with the shade
    // depth below.
    resultGrid->addWidget(binder_.Spin(result, "DepthSpin", 1, 10, &c.depthIntensity, [this] { OnDepth(); }), 1, 1);
    resultGrid->addWidget(Label(result, "Label9", "Shade color depth"), 2, 0);
    QSpinBox* shade = binder_.Spin(result, "ShadeEdit", 4, 24, &c.shadeDepth, [this] { OnDepth(); });
    // The arrows go from 4 to 6, 8 and so on up to 24. A typed odd number is still within the
    // range and accepted.
    shade->setSingleStep(2);
    resultGrid->addWidget(shade, 2, 1);
    left->addWidget(result);

    QGroupBox* saving = Group(panel, "GroupBox5", " Saving ");
    auto* savingLayout = new QVBoxLayout(saving);
    // The saving options are bound to their fields without a callback. JPG and BMP are separate
    // check boxes, so both, one or neither may be on.
    savingLayout->addWidget(binder_.Check(saving, "CBAutoSave", " Save the result automatically", &c.autoSave));
    auto* formats = new QHBoxLayout();
    formats->addWidget(Label(saving, "Label19", "Save the result as"));
    formats->addWidget(binder_.Check(saving, "CBJPG", " JPG", &c.saveJpeg));
    formats->addWidget(binder_.Check(saving, "CBBMP", " BMP", &c.saveBmp));
    formats->addStretch(1);
    savingLayout->addLayout(formats);
    savingLayout->addWidget(binder_.Check(saving, "CBXLS", " Save output as Excel", &c.saveWorkbook));
    savingLayout->addWidget(binder_.Check(saving, "RBSaveColorMap", " Save each color as bitmap", &c.saveColourLayers));
    left->addWidget(saving);
    left->addStretch(1);

    QGroupBox* library = Group(panel, "LibColGroupBox", " Library type ");
    auto* libraryLayout = new QVBoxLayout(library);
    auto* kinds = new QHBoxLayout();
    // The two library buttons exclude each other through their shared parent and write different
    // values to the same field.
    kinds->addWidget(binder_.Radio(library, "RBLegoLib", " Lego", &c.library, Library::Lego, [this] { OnLibraryType(); }));
    kinds->addWidget(binder_.Radio(library, "RBMinisteckLib", " Ministeck", &c.library, Library::Ministeck,
                                   [this] { OnLibraryType(); }));
    libraryLayout->addLayout(kinds);
    libraryLayout->addWidget(binder_.Check(library, "CBGuides", " Guidelines in overviews", &c.guidelines,
                                           [this] { OnLibraryType(); }));
    // Lego fitting: the cost optimiser instead of the fixed scan (its caption comes from the language file).
    libraryLayout->addWidget(binder_.Check(library, "CBOptimise", " Optimise cost", &c.optimiseCost));
    right->addWidget(library);

    QGroupBox* ministeck = Group(panel, "MiniCostBox", " Ministeck cost options ");
    auto* ministeckLayout = new QVBoxLayout(ministeck);
    ministeckLayout->addWidget(binder_.Check(ministeck, "CBMini1x1", " Minimize use of 1x1", &c.ministeckFewer1x1,
                                             [this] { OnResetColours(false); }));
    ministeckLayout->addWidget(binder_.Check(ministeck, "CBMiniOpt", " Optmize for cost", &c.ministeckOptimiseCost,
                                             [this] { OnReloadPicture(); }));
    ministeckLayout->addWidget(binder_.Check(ministeck, "CBMiniLshap", " Use L-shapes", &c.ministeckLShapes,
                                             [this] { OnUsePictures(); }));
    right->addWidget(ministeck);

    QGroupBox* money = Group(panel, "CurrencyGroup", " Prices ");
    auto* moneyGrid = new QGridLayout(money);
    // The entries keep the order of CurrencyItems(), because currencyIndex is a position in that
    // list.
    QStringList currencyItems;
    for (const std::string& item : CurrencyItems()) currencyItems << QString::fromStdString(item);
    QComboBox* currencies = binder_.Combo(money, "CurBox", currencyItems, &session_.currencyIndex, [this] { OnCurrency(); });
    // The open list shows up to 20 rows and scrolls beyond that.
    currencies->setMaxVisibleItems(20);
    moneyGrid->addWidget(Label(money, "Label12", "Currency:"), 0, 0);
    moneyGrid->addWidget(currencies, 0, 1, 1, 2);
    moneyGrid->addWidget(Label(money, "Label14", "Price units"), 1, 0);
    QLineEdit* unity = binder_.Edit(money, "Currency", &session_.unityText, [this] { OnUnity(); });
    unity->setMaximumWidth(70);
    moneyGrid->addWidget(unity, 1, 1);
    moneyGrid->addWidget(Label(money, "Label15", "per unit of the currency"), 1, 2);
    right->addWidget(money);
    right->addStretch(1);
    return panel;
}

// Builds the filter page: the photo filter with its colour swatch, transparency and blend mode,
// and below it the colour weights with contrast and saturation.
QWidget* SettingsPanels::BuildFiltersPanel() {
    MainControls& c = session_.controls;
    QWidget* panel = Panel("PrepPanelBox");
    auto* layout = new QVBoxLayout(panel);

    QGroupBox* filter = Group(panel, "FilterBox", " Photo filter ");
    auto* filterGrid = new QGridLayout(filter);
    filterGrid->addWidget(binder_.Check(filter, "CBFilter", " Apply photo filter", &c.photoFilter, [this] { OnFilter(); }),
                          0, 0);
    // The swatch does not go through binder_ as a control. Its object name is the only link given
    // here to the command that the constructor's Bind attaches.
    auto* swatch = new QPushButton(filter);
    swatch->setObjectName("FilterShape");
    swatch->setFixedSize(40, 20);
    swatch->setFlat(true);
    swatch->setAutoFillBackground(true);
    // Repaints the swatch from the session's filter colour on each refresh of the binder.
    // Capturing c by reference refers to the session's controls, not to the local name, so the
    // session has to outlive this refresher.
    binder_.AddRefresher([swatch, &c] {
        // The colour is split into its channels for the style sheet: red 255, green 128 and blue 0
        // give "rgb(255, 128, 0)".
        const Argb colour = c.filterColour;
        swatch->setStyleSheet(QString("background-color: rgb(%1, %2, %3); border: 1px solid gray;")
                                  .arg(RedOf(colour))
                                  .arg(GreenOf(colour))
                                  .arg(BlueOf(colour)));
    });
    filterGrid->addWidget(swatch, 0, 1);
    filterGrid->addWidget(Label(filter, "Label1", "Filter transparency: 50%"), 1, 0, 1, 2);
    filterGrid->addWidget(binder_.Bar(filter, "FilterBar", 0, 100, &c.filterTransparency, [this] { OnFilterBar(); }), 2, 0, 1,
                          2);
    // A change of blend mode takes the same path as a move of the transparency bar.
    QComboBox* modes = binder_.Combo(filter, "FilterFXBox", BlendModeNames(), &c.filterBlendMode, [this] { OnFilterBar(); });
    modes->setMaxVisibleItems(20);
    filterGrid->addWidget(modes, 3, 0, 1, 2);
    layout->addWidget(filter);

    QGroupBox* weights = Group(panel, "WeightBox", " Color weights ");
    auto* weightGrid = new QGridLayout(weights);
    // One handler serves the three weights, contrast and saturation. The captions of the two bars
    // do not change here but in Refresh, from contrastText and saturationText.
    auto tweak = [this] { OnColourTweak(); };
    weightGrid->addWidget(Label(weights, "Label8", "Red weight factor"), 0, 0);
    weightGrid->addWidget(binder_.Spin(weights, "RedSpin", -10, 10, &c.redWeight, tweak), 0, 1);
    weightGrid->addWidget(Label(weights, "Label4", "Green weight factor"), 1, 0);
    weightGrid->addWidget(binder_.Spin(weights, "GreenSpin", -10, 10, &c.greenWeight, tweak), 1, 1);
    weightGrid->addWidget(Label(weights, "Label11", "Blue weight factor"), 2, 0);
    weightGrid->addWidget(binder_.Spin(weights, "BlueSpin", -10, 10, &c.blueWeight, tweak), 2, 1);
    weightGrid->addWidget(Label(weights, "ContrastLbl", "Contrast: 0"), 3, 0, 1, 2);
    weightGrid->addWidget(binder_.Bar(weights, "ContrastBar", -20, 20, &c.contrast, tweak), 4, 0, 1, 2);
    weightGrid->addWidget(Label(weights, "SatLbl", "Saturation: 0"), 5, 0, 1, 2);
    weightGrid->addWidget(binder_.Bar(weights, "SatBar", -20, 20, &c.saturation, tweak), 6, 0, 1, 2);
    layout->addWidget(weights);
    layout->addStretch(1);
    return panel;
}

// Builds the video page. Much of its content is unknown until a video is opened or the encoders
// are listed, so it starts with placeholders and registers refreshers that fill in the codec list,
// the file details and the range of the frame bar.
QWidget* SettingsPanels::BuildVideoPanel() {
    PanelChoices& p = session_.panels;
    QWidget* panel = Panel("VideoPanelBox");
    auto* layout = new QVBoxLayout(panel);

    QGroupBox* codec = Group(panel, "CodecGroup", " Video codec ");
    auto* codecLayout = new QVBoxLayout(codec);
    // The encoders the AVI writer takes, by their descriptions; the index is the configured codec.
    auto codecNames = [this] {
        QStringList names;
        for (const VideoCodec& c : session_.video.codecs) names << QString::fromStdString(c.description);
        // Without any encoder the list would be empty, so one name stands in for it.
        if (names.isEmpty()) names << "Microsoft Video 1";
        return names;
    };
    QComboBox* codecs = binder_.Combo(codec, "CodecBox", codecNames(), &session_.videoCodec);
    // The list is filled at start; a panel built before that takes the entries on its next refresh.
    binder_.AddRefresher([codecs, codecNames, this] {
        const QStringList names = codecNames();
        if (codecs->count() != names.size()) {
            // Refilling the list moves its current index, which must not reach videoCodec. If the
            // list grows from one entry to four while videoCodec is 2, the blocked refill leaves
            // the field alone and entry 2 is selected afterwards.
            const QSignalBlocker block(codecs);
            codecs->clear();
            codecs->addItems(names);
            codecs->setCurrentIndex(session_.videoCodec);
        }
    });
    codecLayout->addWidget(codecs);
    layout->addWidget(codec);

    QGroupBox* summary = Group(panel, "VideoSummaryGroup", " Video information ");
    auto* grid = new QGridLayout(summary);
    grid->addWidget(Label(summary, "Label35", "Video file"), 0, 0);
    grid->addWidget(Label(summary, "VideoFileLbl", "-"), 0, 1);
    grid->addWidget(Label(summary, "Label30", "Number of frames"), 1, 0);
    grid->addWidget(Label(summary, "FramesLbl", "-"), 1, 1);
    grid->addWidget(Label(summary, "Label31", "Frame size"), 2, 0);
    grid->addWidget(Label(summary, "FrameSizeLbl", "-"), 2, 1);
    grid->addWidget(Label(summary, "Label33", "Frame rate"), 3, 0);
    grid->addWidget(Label(summary, "RateLbl", "-"), 3, 1);
    grid->addWidget(Label(summary, "Label32", "Frames to extract: 1000"), 4, 0, 1, 2);
    // The labels show what "Open video" read.
    auto* fileLabel = summary->findChild<QLabel*>("VideoFileLbl");
    // The labels are found again by the object names given to Label above, and the refresher uses
    // the pointers without a null check. A name changed in one place must be changed in the other.
    auto* countLabel = summary->findChild<QLabel*>("FramesLbl");
    auto* sizeLabel = summary->findChild<QLabel*>("FrameSizeLbl");
    auto* rateLabel = summary->findChild<QLabel*>("RateLbl");
    binder_.AddRefresher([this, fileLabel, countLabel, sizeLabel, rateLabel] {
        const VideoState& v = session_.video;
        // Only the file name is shown, to keep the row short, and the tooltip carries the full
        // path. With no video open the label shows "-" and the tooltip is empty.
        fileLabel->setText(v.file.empty() ? QString("-") : QString::fromStdString(FileNameWithoutFolder(v.file)));
        fileLabel->setToolTip(QString::fromStdString(v.file));
        countLabel->setText(QString::fromStdString(v.framesText));
        sizeLabel->setText(QString::fromStdString(v.frameSizeText));
        rateLabel->setText(QString::fromStdString(v.rateText));
    });
    // The frame-count label follows the bar.
    QLabel* framesLabel = summary->findChild<QLabel*>("Label32");
    // FrameCountBarChange runs before frameBarText is read, so the label shows the text as it
    // stands after the change.
    auto showFrames = [this, framesLabel] {
        FrameCountBarChange(session_);
        framesLabel->setText(QString::fromStdString(session_.video.frameBarText));
    };
    QSlider* frames = binder_.Bar(summary, "FrameCountBar", 10, 5000, &p.frameCount, showFrames);
    // An opened video's frame count is the bar's maximum.
    binder_.AddRefresher([this, frames] {
        // Lowering the maximum can move the handle and signal a new value; blocked, it does not
        // pass for a change made by the user.
        const QSignalBlocker block(frames);
        // The maximum never drops below the bar's minimum of 10: a video of 300 frames gives 300,
        // one of 5 frames gives 10. It is set before the value, which would otherwise be cut to
        // the old range.
        frames->setMaximum(std::max(frames->minimum(), session_.video.frameBarMaximum));
        frames->setValue(session_.panels.frameCount);
    });
    // The refresher above blocks the bar's signals, so the callback does not run for changes made
    // there. Registering it here too keeps the label right after a refresh.
    binder_.AddRefresher(showFrames);
    frames->setSingleStep(1);
    frames->setPageStep(100);
    grid->addWidget(frames, 5, 0, 1, 2);
    grid->addWidget(Label(summary, "Label34", "Output size"), 6, 0);
    QStringList sizeNames;
    // The order of VideoOutputSizes() must hold, as videoSize is the index of the chosen entry.
    for (const VideoOutputSize& size : VideoOutputSizes()) sizeNames << size.text;
    grid->addWidget(binder_.Combo(summary, "VideoSizeBox", sizeNames, &p.videoSize), 6, 1);
    layout->addWidget(summary);

    // Enabled by its command, like every bound button.
    auto* create = new QPushButton("Create video", panel);
    // No click handler is connected here; the object name is what the command is bound by, so it
    // must not be changed alone.
    create->setObjectName("CreateVidBtn");
    layout->addWidget(create);
    layout->addStretch(1);
    return panel;
}

// Builds the Ministeck price page. The two price edits sit in a frame of their own so that Refresh
// can hide them in one step while the cost range below stays visible; that label is empty until a
// range text arrives.
QWidget* SettingsPanels::BuildMinisteckPricePanel() {
    QWidget* panel = Panel("CostPanelBox");
    auto* layout = new QVBoxLayout(panel);
    auto* strip = new QFrame(panel);
    strip->setObjectName("StripPanel");
    auto* grid = new QGridLayout(strip);
    grid->addWidget(Label(strip, "Label20", "Price per set"), 0, 0);
    grid->addWidget(binder_.Edit(strip, "SetPrice", &session_.ministeckSetPrice, [this] { OnMinisteckPrices(); }), 0, 1);
    grid->addWidget(Label(strip, "Label21", "Price per strip"), 1, 0);
    grid->addWidget(binder_.Edit(strip, "StripPrice", &session_.ministeckStripPrice, [this] { OnMinisteckPrices(); }),
                    1, 1);
    layout->addWidget(strip);
    layout->addWidget(Label(panel, "CostLbl", ""));
    layout->addStretch(1);
    return panel;
}

// Builds the content of the print popup. It starts on a page like the others, so that the
// constructor's Bind reaches its buttons, and is moved into the popup by ShowPrintPanel.
QWidget* SettingsPanels::BuildPrintPanel() {
    PrintSpecialPanel& p = session_.printPanel;
    auto* panel = new QFrame();
    panel->setObjectName("PrintPanel");
    auto* grid = new QGridLayout(panel);
    // The English caption stands in when the language file has no text.
    auto text = [this](TextId id, const char* fallback) {
        const std::string& t = session_.texts.Text(id);
        return QString::fromStdString(t.empty() ? std::string(fallback) : t);
    };
    // Both size boxes lead to the same handler, since the number of pages depends on studs across
    // and studs down together.
    auto pages = [this] { OnPrintPageSize(); };
    grid->addWidget(Label(panel, "PrintHorLbl", text(TextId::StudsAcrossOnePage, "Studs across one page")), 0, 0);
    QSpinBox* across = binder_.Spin(panel, "PrintHor", 16, 256, &p.studsAcross, pages);
    across->setSingleStep(2);
    grid->addWidget(across, 0, 1);
    grid->addWidget(Label(panel, "PrintVerLbl", text(TextId::StudsDownOnePage, "Studs down one page")), 1, 0);
    QSpinBox* down = binder_.Spin(panel, "PrintVer", 16, 256, &p.studsDown, pages);
    down->setSingleStep(2);
    grid->addWidget(down, 1, 1);
    grid->addWidget(Label(panel, "PagesCaptionLbl", text(TextId::Pages, "Pages")), 2, 0);
    // A starting value only; Refresh writes pagesText here at every depth, so the count follows
    // without a full refresh.
    auto* count = new QLabel("0", panel);
    count->setObjectName("PagesLbl");
    grid->addWidget(count, 2, 1);
    // Print and Cancel run their commands; the popup follows the panel's shown flag (ShowPrintPanel).
    auto* print = new QPushButton("Print", panel);
    print->setObjectName("PrintBtn");
    grid->addWidget(print, 3, 0);
    auto* cancel = new QPushButton("Cancel", panel);
    cancel->setObjectName("CancelBtn");
    grid->addWidget(cancel, 3, 1);
    return panel;
}

// Brings the popup in line with the session's shown flag and can be called repeatedly: when flag
// and window already agree, it changes nothing.
void SettingsPanels::ShowPrintPanel() {
    const bool shown = session_.printPanel.shown;
    if (!shown) {
        // The flag is already off here. Closing the window runs the closed handler as well, which
        // calls PrintCancel once more.
        if (printPopup_ && printPopup_->isVisible()) printPopup_->close();
        return;
    }
    // Without this return, each full refresh would raise the popup above whatever the user had
    // brought to the front.
    if (printPopup_ && printPopup_->isVisible()) return;
    QWidget* panel = pages_->PagePanel(SettingsPages::Print);
    // The popup is created on the first showing and used again later, so the connection and the
    // move of the panel happen just once.
    if (!printPopup_) {
        const std::string& caption = session_.texts.Text(TextId::PrintSpecial);
        printPopup_ = new PopupWindow(owner_, QString::fromStdString(caption.empty() ? "Print special" : caption),
                                      panel->size());
        printPopup_->setObjectName("PrintPopup");
        // Closing the window marks the panel as not shown.
        connect(printPopup_, &PopupWindow::closed, this, [this] { PrintCancel(session_); });
        // Setting the parent takes the panel off its page for good and also hides it, which is why
        // show() must follow. SettingsPages keeps its pointer to the panel, so Refresh still
        // enables and disables it through PagePanel.
        panel->setParent(printPopup_);
        panel->move(0, 0);
        panel->show();
    }
    printPopup_->show();
    printPopup_->raise();
}

}  // namespace tessarium::ui
