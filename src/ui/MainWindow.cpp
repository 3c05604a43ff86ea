/*
 * Wires one Session to its host, its commands and the widgets that show it. The constructor sets
 * up the callbacks, and BuildWindow lays out the parts from left to right. Controls run commands
 * through CommandControls, and SyncFromSession then has each part redraw from session_, so the
 * parts need not know each other. BuildWindow needs host_ and commandControls_ to exist already,
 * and SyncFromSession needs the parts BuildWindow makes. The sizing methods keep the window inside
 * the free area of its screen.
 */
#include "ui/MainWindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

#include "shell/BuilderCommands.h"
#include "shell/VideoCommands.h"
#include "ui/BuilderWindow.h"
#include "ui/ColourColumn.h"
#include "ui/CommandControls.h"
#include "ui/LeftColumn.h"
#include "ui/ResultView.h"
#include "ui/SettingsPages.h"
#include "ui/SettingsPanels.h"
#include "ui/SourceView.h"
#include "ui/StatusBar.h"
#include "ui/TableEditorDisplays.h"

namespace tessarium::ui {

namespace {

// A label that runs an action when clicked (the "<" that folds the left column away).
class ClickLabel : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Calling an empty std::function throws, so it is tested first. Buttons other than the
        // left one do nothing.
        if (event->button() == Qt::LeftButton && onClick_) onClick_();
    }

private:
    std::function<void()> onClick_;
};

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), host_(std::make_unique<QtUiHost>(this)), commands_(CommandSet::Standard()) {
    setObjectName("TForm1");
    setWindowTitle("Tessarium");
    FitToScreen();
    session_.ui = host_.get();
    CommandDisplays displays;
    displays.ministeckOverview = [this](const MinisteckOverviewModel& model) { ShowMinisteckOverview(model); };
    displays.printOptions = [this] { ShowPrintOptions(); };
    // The colour table editor and the Lego cost forms (TableEditorDisplays.cpp).
    displays.tableEditor = [this] { ShowTableEditor(session_, this, [this] { SyncFromSession(true); }); };
    displays.legoCostForm = [this](bool costMode) { ShowLegoCostForm(session_, this, costMode); };
    for (std::shared_ptr<const Command>& command : WindowCommands(std::move(displays)))
        commands_.Add(std::move(command));
    builderHost_ = std::make_unique<BuilderWindowHost>(this, session_, commands_, [this] { SyncFromSession(); });
    // The lambda looks up builderHost_ through this when the command runs, so it relies on the
    // member staying set for as long as commands_ can run.
    commands_.Add(MakeShowBuilderCommand([this](Session&) { return builderHost_->ShowBuilder(); }));
    commandControls_ = std::make_unique<CommandControls>(
        session_, commands_, [this](CommandId id, const CommandResult& result) { AfterCommand(id, result); });
    // While the host pumps events, only labels, captions and enabled states are brought up to
    // date; pictures and menus wait for a full sync.
    host_->SetBeforePump([this] { SyncFromSession(false); });
    // The || stops at the first true operand, so ConfirmLargeRun can put its question only for
    // CreateMosaic; other commands get true at once.
    commandControls_->SetBeforeRun([this](CommandId id) { return id != CommandId::CreateMosaic || ConfirmLargeRun(); });
    FormCreate();
}

// Members are destroyed in reverse order, host_ before session_, so the session's raw pointer is
// cleared while the host still exists.
MainWindow::~MainWindow() { session_.ui = nullptr; }

SettingsPages& MainWindow::settings() { return settingsPanels_->Pages(); }

void MainWindow::FitToScreen() {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    FitToArea(shown ? shown->availableGeometry() : QRect(0, 0, 1280, 800));
}

void MainWindow::KeepOnScreen() {
    // A panel that needed more room for a moment (a long status text, the gauge) makes the window wider, and
    // windows do not shrink back by themselves: once the room is free again it goes back inside the screen.
    if (isMaximized() || isFullScreen() || !screen()) return;
    const QRect area = screen()->availableGeometry();
    const int room = area.width() - 8;
    // While the layout still needs more than the room, a resize could not bring the window inside,
    // so it is left alone until a later call.
    if (width() <= room || minimumSizeHint().width() > room) return;
    resize(room, height());
    // Only a window that sticks out on the right is moved, and its height on the screen stays. An
    // area 1280 wide gives a width of 1272 and an offset of 0, the left edge.
    if (x() + width() > area.right()) move(area.left() + std::max(0, (area.width() - width() - 8) / 2), y());
}

void MainWindow::FitToArea(const QRect& area) {
    // 1280 x 800 where the area has room, else the area less the frame a window manager adds, centred.
    const QSize frame(8, 32);
    // For an area of 1366 x 768 this gives 1280 x 736, and the move below then shifts it 39 pixels
    // right and 0 down.
    const QSize size(std::min(1280, area.width() - frame.width()), std::min(800, area.height() - frame.height()));
    resize(size);
    move(area.topLeft() + QPoint(std::max(0, (area.width() - size.width() - frame.width()) / 2),
                                 std::max(0, (area.height() - size.height() - frame.height()) / 2)));
}

void MainWindow::BuildWindow() {
    // The parts get the session and the command controls through this context, and its callback is
    // the full sync, with pictures.
    const WindowContext context{session_, *commandControls_, [this] { SyncFromSession(); }};
    auto* central = new QWidget(this);
    central->setObjectName("MainPanel");
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);

    leftColumn_ = new LeftColumn(context, [this](int panel) { ChangeTab(panel); }, central);
    row->addWidget(leftColumn_);
    foldLeftLabel_ = new ClickLabel("<", central, [this] { HideLeftPanel(); });
    foldLeftLabel_->setObjectName("Label22");
    foldLeftLabel_->setAlignment(Qt::AlignCenter);
    foldLeftLabel_->setFixedWidth(10);
    row->addWidget(foldLeftLabel_);

    auto* splitter = new QSplitter(Qt::Horizontal, central);
    splitter->setObjectName("ViewSplitter");
    sourceView_ = new SourceView(context, splitter);
    splitter->addWidget(sourceView_);
    resultView_ = new ResultView(context, splitter);
    splitter->addWidget(resultView_);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);
    // 360 to 540 is the same 2 to 3 ratio as the stretch factors, so the split keeps its
    // proportion as the window grows: 100 more pixels go 40 to the source and 60 to the result.
    splitter->setSizes({360, 540});
    splitter->setChildrenCollapsible(false);
    // The splitter alone has a stretch factor, so spare width goes to the two views before the
    // columns beside them.
    row->addWidget(splitter, 1);
    colourColumn_ = new ColourColumn(context, central);
    row->addWidget(colourColumn_);
    setCentralWidget(central);

    settingsPanels_ = new SettingsPanels(context, this);
    BuildMenus();
    statusBar_ = new StatusBar(context, this);
    setStatusBar(statusBar_);
    // The gauge belongs to the status bar, so the host can be given it only once the bar exists.
    host_->SetGauge(statusBar_->Gauge());
}

void MainWindow::SyncFromSession(bool pictures) {
    const RefreshDepth depth = pictures ? RefreshDepth::Everything : RefreshDepth::Labels;
    // The captions of a new language first: the parts then write the labels the commands set over them.
    if (pictures) {
        ShowMenus();
        // The title names the open picture, or the video whose first frame is shown.
        const QString picture = QFileInfo(QString::fromStdString(ShownDocument(session_))).fileName();
        // An empty path has an empty file name and leaves the plain program name; "cat.png" gives
        // "cat.png - Tessarium".
        const QString title = picture.isEmpty() ? QString("Tessarium") : picture + " - Tessarium";
        if (windowTitle() != title) setWindowTitle(title);
    }
    commandControls_->Refresh();
    leftColumn_->Refresh(depth);
    sourceView_->Refresh(depth);
    resultView_->Refresh(depth);
    colourColumn_->Refresh(depth);
    settingsPanels_->Refresh(depth);
    statusBar_->Refresh(depth);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // A resize can arrive before BuildWindow has made the column, hence the null test.
    if (colourColumn_) colourColumn_->FitList();
}

// Toggles in spite of its name: the same click folds and unfolds, and the arrow follows the state
// ToggleFold returns.
void MainWindow::HideLeftPanel() { foldLeftLabel_->setText(leftColumn_->ToggleFold() ? ">" : "<"); }

void MainWindow::ChangeTab(int panel) {
    // Indexed by panel number, so the order must match the pages, and a page added to
    // SettingsPages::Count needs its button's name here too.
    static const char* const buttons[] = {"ControlSizeBtn", "ControlColorBtn", "ControlPrefBtn",
                                          "ControlPrepBtn", "ControlVideoBtn", "MiniCostBtn"};
    if (panel < 0 || panel >= SettingsPages::Count) return;
    auto* button = findChild<QPushButton*>(buttons[panel]);
    // The page takes its title from the button's current text, so it follows the language shown; a
    // button that is not found gives an empty title.
    settings().ChangeTab(panel, button ? button->text().trimmed() : QString());
}

}  // namespace tessarium::ui
