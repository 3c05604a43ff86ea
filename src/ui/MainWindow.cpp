#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QSplitter>
#include <QVBoxLayout>

#include "platform/Folders.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "ui/ColourList.h"
#include "ui/CommandControls.h"
#include "ui/ImageConvert.h"
#include "ui/ImageView.h"
#include "ui/SettingsPages.h"

namespace tessarium::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A label that runs a command when clicked (the "<" that folds the left column away).
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onClick_) onClick_();
    }

private:
    std::function<void()> onClick_;
};

QPushButton* CommandButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), host_(std::make_unique<QtUiHost>(this)), commands_(CommandSet::Standard()) {
    setObjectName("TForm1");
    setWindowTitle("Tessarium");
    resize(1280, 800);
    session_.ui = host_.get();
    CommandDisplays displays;
    displays.ministeckOverview = [this](const MinisteckOverviewModel& model) { ShowMinisteckOverview(model); };
    displays.printOptions = [this] { ShowPrintOptions(); };
    for (std::shared_ptr<const Command>& command : WindowCommands(std::move(displays)))
        commands_.Add(std::move(command));
    commandControls_ = std::make_unique<CommandControls>(session_, commands_, [this] { AfterCommand(); });
    host_->SetBeforePump([this] { SyncFromSession(false); });
    FormCreate();
}

MainWindow::~MainWindow() { session_.ui = nullptr; }

void MainWindow::BuildWindow() {
    auto* central = new QWidget(this);
    central->setObjectName("MainPanel");
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);

    leftColumn_ = BuildLeftColumn();
    row->addWidget(leftColumn_);
    foldLeftLabel_ = new ClickLabel("<", central, [this] { HideLeftPanel(); });
    foldLeftLabel_->setObjectName("Label22");
    foldLeftLabel_->setAlignment(Qt::AlignCenter);
    foldLeftLabel_->setFixedWidth(10);
    row->addWidget(foldLeftLabel_);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName("ViewSplitter");
    imgL_ = new ImageView(ImageView::Mode::Fit, splitter);
    imgL_->setObjectName("Img_L");
    imgL_->setCursor(Qt::CrossCursor);
    connect(imgL_, &ImageView::mousePressed, this, &MainWindow::SourceMousePressed);
    connect(imgL_, &ImageView::mouseMoved, this, &MainWindow::SourceMouseMoved);
    connect(imgL_, &ImageView::mouseReleased, this, [this] { SourceMouseReleased(); });
    splitter->addWidget(imgL_);
    splitter->addWidget(BuildResultView());
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    splitter->setSizes({360, 540});
    splitter->setChildrenCollapsible(false);
    imgL_->setMinimumWidth(120);
    row->addWidget(splitter, 1);
    row->addWidget(BuildColourColumn());
    setCentralWidget(central);

    BuildSettingsPanels();
    BuildMenus();
    BuildStatusBar();
    host_->SetGauge(progGauge_);
}

QWidget* MainWindow::BuildLeftColumn() {
    auto* column = new QWidget(this);
    column->setObjectName("LeftPanel");
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    struct PanelButton { const char* name; const char* caption; int panel; };
    const PanelButton panelButtons[] = {
        {"ControlSizeBtn", "Mosaic size", SettingsPages::Size},
        {"ControlColorBtn", "Color matching", SettingsPages::Matching},
        {"ControlPrepBtn", "Color filters", SettingsPages::Filters},
        {"ControlPrefBtn", "Preferences", SettingsPages::Preferences},
        {"MiniCostBtn", "Ministeck price", SettingsPages::MinisteckPrice},
        {"ControlVideoBtn", "Video", SettingsPages::Video},
    };
    for (const PanelButton& b : panelButtons) {
        QPushButton* button = CommandButton(column, b.name, b.caption);
        const int panel = b.panel;
        connect(button, &QPushButton::clicked, this, [this, panel] { ChangeTab(panel); });
        layout->addWidget(button);
    }
    layout->addSpacing(8);
    // Commands whose windows come with later work are shown, but cannot be used yet.
    for (auto [name, caption] : {std::pair{"ControlLibBtn", "Picture library"}, {"OpenColorsBtn", "Edit brick table"},
                                 {"CostBtn", "Show cost"}, {"AmountBtn", "Show amount"}, {"BuilderBtn", "Show Builder"}}) {
        QPushButton* button = CommandButton(column, name, caption);
        // Enabled by their commands (the Ministeck overviews) or, for those without one yet, never.
        button->setEnabled(false);
        layout->addWidget(button);
    }
    layout->addSpacing(8);

    auto chart = [&](const char* name, const char* captionName, const QString& caption) {
        auto* title = new QLabel(caption, column);
        title->setObjectName(captionName);
        layout->addWidget(title);
        auto* picture = new QLabel(column);
        picture->setObjectName(name);
        picture->setFixedSize(100, 100);
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        return picture;
    };
    pictCols_ = chart("PictCols", "PictColsLbl", "Picture colors");
    libCols_ = chart("LibCols", "LibColsLbl", "Brick colors");
    layout->addStretch(1);
    auto* mosLbl = new QLabel("Tessarium \u00A9", column);
    mosLbl->setObjectName("MosLbl");
    layout->addWidget(mosLbl);
    column->setFixedWidth(132);
    return column;
}

QWidget* MainWindow::BuildResultView() {
    auto* box = new QWidget(this);
    box->setObjectName("ResultPanel");
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    imgR_ = new ImageView(ImageView::Mode::Zoom, box);
    imgR_->setObjectName("Img_R");
    imgR_->viewport()->setCursor(Qt::SizeAllCursor);
    // Commands that draw a result fit its zoom to the view's size, which the session keeps.
    imgR_->viewport()->installEventFilter(this);
    connect(imgR_, &ImageView::mousePressed, this, &MainWindow::ResultMousePressed);
    connect(imgR_, &ImageView::mouseMoved, this, &MainWindow::ResultMouseMoved);
    connect(imgR_, &ImageView::mouseReleased, this, [this] { ResultMouseReleased(); });
    layout->addWidget(imgR_, 1);

    brickLbl_ = new QLabel(imgR_->viewport());
    brickLbl_->setObjectName("BrickLbl");
    brickLbl_->setAutoFillBackground(true);
    brickLbl_->setFrameShape(QFrame::Box);
    brickLbl_->setMargin(2);
    brickLbl_->setAttribute(Qt::WA_TransparentForMouseEvents);
    brickLbl_->hide();

    auto* bar = new QHBoxLayout();
    zoomBar_ = new QSlider(Qt::Horizontal, box);
    zoomBar_->setObjectName("ZoomBar");
    zoomBar_->setRange(0, 200);
    zoomBar_->setValue(100);
    connect(zoomBar_, &QSlider::valueChanged, this, &MainWindow::ZoomBarChange);
    bar->addWidget(zoomBar_, 1);
    QPushButton* zoom100 = CommandButton(box, "Zoom100Btn", "100%");
    connect(zoom100, &QPushButton::clicked, this, [this] { ZoomToFit(false); });
    bar->addWidget(zoom100);
    QPushButton* fit = CommandButton(box, "FitBtn", "Fit");
    connect(fit, &QPushButton::clicked, this, [this] { ZoomToFit(true); });
    bar->addWidget(fit);
    bar->addWidget(binder_.Check(box, "CBShowLabel", " Show follow-me text", &session_.controls.showFollowMeLabel,
                                 [this] { ShowFollowMeLabel(); }));
    layout->addLayout(bar);
    return box;
}

QWidget* MainWindow::BuildColourColumn() {
    auto* column = new QWidget(this);
    column->setObjectName("ColourPanel");
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label23 = new QLabel("Colors in the table", column);
    label23->setObjectName("Label23");
    layout->addWidget(label23);
    colorsList_ = new ColourList(column);
    colorsList_->onCheckChanged = [this](int colour, bool checked) { OnColourCheck(colour, checked); };
    layout->addWidget(colorsList_);

    // "Number of colors used:" sits just below the list, which is as high as its items allow.
    layout->addSpacing(12);
    auto* used = new QHBoxLayout();
    auto* label18 = new QLabel("Number of colors used:", column);
    label18->setObjectName("Label18");
    used->addWidget(label18);
    auto* count = new QLabel("0", column);
    count->setObjectName("ColorUsedLbl");
    used->addWidget(count);
    used->addStretch(1);
    layout->addLayout(used);
    auto* est = new QLabel("Est. cost: 0", column);
    est->setObjectName("EstLbl");
    layout->addWidget(est);
    layout->addStretch(1);

    layout->addWidget(CommandButton(column, "ResetColorsBtn", "Reset colors"));
    mosaicBtn_ = CommandButton(column, "MosaicBtn", "Create mosaic");
    mosaicBtn_->setMinimumHeight(36);
    layout->addWidget(mosaicBtn_);
    column->setFixedWidth(210);
    return column;
}

void MainWindow::SyncFromSession(bool pictures) {
    const MainWindowView& v = session_.view;
    const bool busy = session_.engine.Busy;
    auto label = [this](const char* name, const std::string& text) {
        if (auto* l = Named<QLabel>(name)) {
            if (l->text() != Q(text)) l->setText(Q(text));
        }
    };
    auto enable = [this](const char* name, bool on) {
        if (auto* w = Named<QWidget>(name)) w->setEnabled(on);
    };

    if (mosaicBtn_->text() != Q(v.mosaicButtonCaption)) mosaicBtn_->setText(Q(v.mosaicButtonCaption));
    // Labels that a command has not written yet keep the caption of the language file.
    if (!v.coloursUsedText.empty()) label("ColorUsedLbl", v.coloursUsedText);
    if (!v.estimatedCostText.empty()) label("EstLbl", v.estimatedCostText);
    label("StatusPanel", v.statusText);
    label("TypePanel", v.tableKindText);
    label("SizePanel", v.sizeText);
    label("Threshold", v.loadText);
    label("PagesLbl", session_.printPanel.pagesText);
    progGauge_->setVisible(v.gaugeVisible);
    // While a run is active the settings wait: the run reads them from start to end.
    for (int i = 0; i < SettingsPages::Count; ++i) settings_->PagePanel(i)->setEnabled(!busy);
    settings_->PagePanel(SettingsPages::Print)->setEnabled(!busy);
    commandControls_->Refresh();
    if (!pictures) return;

    if (session_.language != captionsLanguage_) ApplyCaptions();
    ShowLanguage();
    ShowRecentPictures();
    ShowUndoSteps();
    ShowPrintPanel();
    binder_.Refresh();
    label("Label1", v.filterTransparencyText);
    label("ContrastLbl", v.contrastText);
    label("SatLbl", v.saturationText);
    label("MixLbl", v.ditherMixText);
    if (!v.costRangeText.empty()) label("CostLbl", v.costRangeText);
    enable("CBAutoSize", v.autoHeightEnabled);
    enable("CBAutoCrop", v.autoCropEnabled);
    enable("VerSize", v.studsDownEnabled);
    enable("CBSideways", v.wallEnabled);
    enable("RBUsePict", v.picturesForLayoutEnabled);
    enable("CB3D", v.studs3DEnabled);
    enable("DepthSpin", v.depthEnabled);
    if (auto* menu = Named<QMenu>("Bricklink1")) menu->setEnabled(v.bricklinkMenuEnabled);
    if (auto* strip = Named<QWidget>("StripPanel")) strip->setVisible(v.ministeckPricesVisible);
    if (auto* button = Named<QWidget>("MiniCostBtn")) button->setVisible(v.costTabVisible);
    if (auto* base = Named<QComboBox>("BaseBox")) {
        QStringList items;
        for (const std::string& item : v.baseplateItems) items << Q(item);
        QStringList shown;
        for (int i = 0; i < base->count(); ++i) shown << base->itemText(i);
        if (!items.isEmpty() && items != shown) {
            QSignalBlocker block(base);
            base->clear();
            base->addItems(items);
            base->setCurrentIndex(session_.controls.baseplateIndex);
        }
    }
    if (auto* hor = Named<QSpinBox>("HorSize")) hor->setSingleStep(session_.controls.acrossStep);
    if (auto* ver = Named<QSpinBox>("VerSize")) ver->setSingleStep(session_.controls.downStep);
    if (auto* mult = Named<QSpinBox>("MultSpin")) {
        QSignalBlocker block(mult);
        mult->setMaximum(static_cast<int>(session_.controls.maxOutputMultiplier));
        mult->setValue(static_cast<int>(session_.controls.outputMultiplier));
    }
    if (auto* maximized = Named<QAction>("Startmaximized1")) maximized->setChecked(session_.startMaximized);

    // Pictures, charts and the colour list are redrawn only when the version of what they show moved on; the
    // first sync shows everything.
    const Changes moved = shownVersions_ ? session_.versions.Since(*shownVersions_) : Changes::All();
    shownVersions_ = session_.versions;
    if (moved.table || moved.result) {
        colorsList_->ShowTable(session_.table);
        FitColourList();
        libCols_->setPixmap(QPixmap::fromImage(ToQImage(session_.brickChart)));
    }
    if (moved.picture) {
        const Image& source = session_.pictureView.Empty() ? session_.sourcePicture : session_.pictureView;
        imgL_->SetImage(ToQImage(source));
        imgL_->setToolTip(source.Empty() ? QString()
                                         : Q(Format("%s - %d x %d pixels", FileNameWithoutFolder(session_.sourceFile).c_str(),
                                                    source.width, source.height)));
        pictCols_->setPixmap(QPixmap::fromImage(ToQImage(session_.pictureChart)));
    }
    const CropSelection& crop = session_.crop;
    imgL_->SetSelection(crop.x2 > 0 ? QRect(QPoint(crop.x1, crop.y1), QPoint(crop.x2 - 1, crop.y2 - 1)) : QRect());
    if (moved.result) ShowResultPicture();
}

void MainWindow::FitColourList() {
    // As high as its items, but leaving 200 pixels of the window for the rest of the column.
    const int room = std::max(colorsList_->sizeHintForRow(0) * 3, height() - 200 - 2 * colorsList_->frameWidth());
    colorsList_->setFixedHeight(std::max(40, std::min(colorsList_->ItemsHeight(), room)));
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (colorsList_) FitColourList();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (imgR_ && watched == imgR_->viewport() && event->type() == QEvent::Resize) {
        session_.view.viewWidth = imgR_->viewport()->width();
        session_.view.viewHeight = imgR_->viewport()->height();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::HideLeftPanel() {
    leftPanelHidden_ = !leftPanelHidden_;
    if (leftPanelWidth_ <= 0) leftPanelWidth_ = leftColumn_->width();
    leftColumn_->setFixedWidth(leftPanelHidden_ ? 5 : leftPanelWidth_);
    for (QWidget* child : leftColumn_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        child->setVisible(!leftPanelHidden_);
    foldLeftLabel_->setText(leftPanelHidden_ ? ">" : "<");
}

void MainWindow::ChangeTab(int panel) {
    static const char* const buttons[] = {"ControlSizeBtn", "ControlColorBtn", "ControlPrefBtn",
                                          "ControlPrepBtn", "ControlVideoBtn", "MiniCostBtn"};
    if (panel < 0 || panel >= SettingsPages::Count) return;
    auto* button = findChild<QPushButton*>(buttons[panel]);
    settings_->ChangeTab(panel, button ? button->text().trimmed() : QString());
}

}  // namespace tessarium::ui
