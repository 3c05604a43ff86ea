/*
 * Draws the session's brick layout in a zoomable, scrollable view, lets colours be hidden and, on
 * a brick layout, lets a brick be picked for replacement. BuilderWindowHost creates the window on
 * request and calls Build, which makes the tiles, then the colour boxes, then connects both to the
 * viewer. The viewer only borrows the tiles and the visibility list by pointer, so new tiles must
 * be handed over before the next paint. Mouse points arrive as viewport pixels, become picture
 * pixels and then a column and row. After a command the host either deletes the window or lets it
 * refresh.
 */
#include "ui/BuilderWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "platform/Numeric.h"
#include "render/FollowMe.h"
#include "shell/BrickReplacement.h"
#include "shell/BuilderCommands.h"
#include "ui/BrickReplaceWindow.h"
#include "ui/ImageConvert.h"

namespace tessarium::ui {

// ---- BuilderViewer ----

BuilderViewer::BuilderViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName("Viewer");
    // Without tracking, Qt sends moves only while a button is held, and the position labels would
    // stand still.
    viewport()->setMouseTracking(true);
    setMouseTracking(true);
}

// Keeps both addresses without taking ownership, so the caller's objects must outlive their use
// here. Because the list is read again at each paint, a change in it needs only a viewport update,
// not another call.
void BuilderViewer::SetTiles(const BuilderTiles* tiles, const std::vector<bool>* visible) {
    tiles_ = tiles;
    visible_ = visible;
    UpdateScrollBars();
    viewport()->update();
}

void BuilderViewer::SetZoom(double zoom) {
    // The floor of 1 percent keeps PicturePoint's division by the zoom away from zero and negative
    // values.
    zoom_ = std::max(1.0, zoom);
    UpdateScrollBars();
    viewport()->update();
}

// The smaller of the two ratios wins so that the whole picture fits: a 3200 x 1600 picture in an
// 800 x 600 viewport gives 0.25 and 0.375, hence 25. Without tiles, or with an empty picture, the
// answer is 100, and a huge picture still gets at least 1.
int BuilderViewer::FitZoom() const {
    if (!tiles_ || tiles_->Width() <= 0 || tiles_->Height() <= 0) return 100;
    const double scale = std::min(static_cast<double>(viewport()->width()) / tiles_->Width(),
                                  static_cast<double>(viewport()->height()) / tiles_->Height());
    return std::max(1, RoundHalfEven(100.0 * scale));
}

// The range is the part of the zoomed picture that does not fit: 1000 pixels at zoom 40 take 400,
// which in a 300 pixel viewport leaves 0 to 100. Must run after each change of tiles, zoom or
// viewport size, as painting and PicturePoint both read the bar values as offsets.
void BuilderViewer::UpdateScrollBars() {
    if (!tiles_) return;
    const int w = static_cast<int>(std::ceil(tiles_->Width() * zoom_ / 100.0));
    const int h = static_cast<int>(std::ceil(tiles_->Height() * zoom_ / 100.0));
    horizontalScrollBar()->setRange(0, std::max(0, w - viewport()->width()));
    verticalScrollBar()->setRange(0, std::max(0, h - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setPageStep(viewport()->height());
}

// Undoes the scroll first and the zoom second, the reverse of painting: x 20 with the bar at 100
// and zoom 40 gives 120 * 100 / 40 = 300. The result is not clamped, so a point beside the picture
// lies outside its bounds.
QPointF BuilderViewer::PicturePoint(const QPoint& p) const {
    return {(p.x() + horizontalScrollBar()->value()) * 100.0 / zoom_,
            (p.y() + verticalScrollBar()->value()) * 100.0 / zoom_};
}

void BuilderViewer::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (!tiles_) {
        painter.fillRect(viewport()->rect(), Qt::white);
        return;
    }
    // Only a viewport-sized piece is rendered, at the scroll offset in zoomed pixels. A missing
    // visibility list is passed on as an empty vector.
    const Image view = tiles_->View(viewport()->width(), viewport()->height(), zoom_, horizontalScrollBar()->value(),
                                    verticalScrollBar()->value(), visible_ ? *visible_ : std::vector<bool>{});
    painter.drawImage(0, 0, ToQImage(view));
    // The selection is stored in picture pixels and scaled here, so it stays on its brick through
    // zooming and scrolling. At zoom 50 with the bar at 100, a brick at x 320 that is 32 wide is
    // framed at x 60 with width 16. The pen is one screen pixel wide at any zoom.
    if (!selection_.isNull()) {
        const double z = zoom_ / 100.0;
        QRectF r(selection_.x() * z - horizontalScrollBar()->value(), selection_.y() * z - verticalScrollBar()->value(),
                 selection_.width() * z, selection_.height() * z);
        painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
        painter.drawRect(r);
    }
}

void BuilderViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void BuilderViewer::mouseMoveEvent(QMouseEvent* event) {
    if (onMove) onMove(event->position().toPoint());
}

void BuilderViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onClick) onClick(event->position().toPoint());
}

// ---- BuilderWindow ----

BuilderWindow::BuilderWindow(QWidget* owner, Session& session, const CommandSet& commands,
                             std::function<void()> changed)
    : QWidget(owner, Qt::Window), session_(session), commands_(commands), changed_(std::move(changed)) {
    setObjectName("BuilderWindow");
    // Closing must only hide the window, since the host shows the same built window again on the
    // next request.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QString::fromStdString(session_.view.builderTitle.empty() ? "Tessarium - Mosaic Builder"
                                                                              : session_.view.builderTitle));
    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout();
    viewer_ = new BuilderViewer(this);
    viewer_->onMove = [this](const QPoint& p) { ViewerMouseMove(p); };
    left->addWidget(viewer_, 1);
    auto* bar = new QHBoxLayout();
    zoomBar_ = new QScrollBar(Qt::Horizontal, this);
    zoomBar_->setObjectName("ZoomBar");
    zoomBar_->setRange(40, 200);
    // Equals the viewer's own starting zoom, so bar and picture agree before the first signal. It
    // is set before the connection is made and therefore calls nothing.
    zoomBar_->setValue(40);
    zoomBar_->setMinimumWidth(200);
    connect(zoomBar_, &QScrollBar::valueChanged, this, [this](int value) { viewer_->SetZoom(value); });
    bar->addWidget(zoomBar_);
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        bar->addWidget(b);
        return b;
    };
    connect(button("Zoom100Btn", "100%"), &QPushButton::clicked, this, [this] { ZoomToNumber(false); });
    connect(button("FitBtn", "Fit"), &QPushButton::clicked, this, [this] { ZoomToNumber(true); });
    const std::string edit = session_.texts.TextOfKey(290);
    editButton_ = button("ShowEditBtn", QString::fromStdString(edit.empty() ? "Edit" : edit));
    connect(editButton_, &QPushButton::clicked, this, [this] { ShowEditPanel(); });
    undoButton_ = button("UndoBtn", "Undo");
    // The layout is changed by the command first; the owner is told next, and Refresh then
    // compares the brick version and redraws. Redo and the replacement window's callback keep the
    // same order.
    connect(undoButton_, &QPushButton::clicked, this, [this] {
        (void)commands_.Run(session_, CommandId::Undo);
        if (changed_) changed_();
        Refresh();
    });
    redoButton_ = button("RedoBtn", "Redo");
    connect(redoButton_, &QPushButton::clicked, this, [this] {
        (void)commands_.Run(session_, CommandId::Redo);
        if (changed_) changed_();
        Refresh();
    });
    showLabel_ = new QCheckBox(" Show follow-me text", this);
    showLabel_->setObjectName("CBShowLabel");
    connect(showLabel_, &QCheckBox::toggled, this, [this](bool on) { brickLbl_->setVisible(on); });
    bar->addWidget(showLabel_);
    bar->addStretch(1);
    left->addLayout(bar);
    row->addLayout(left, 1);

    auto* right = new QVBoxLayout();
    auto label = [&](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setMinimumWidth(220);
        right->addWidget(l);
        return l;
    };
    positionLbl_ = label("PositionLbl");
    posLbl_ = label("PosLbl");
    studLbl_ = label("StudLbl");
    sizeLbl_ = label("SizeLbl");
    allColours_ = new QCheckBox("All colors", this);
    allColours_->setObjectName("CBAllColors");
    // Ticked before the connection below, so SelectAllColors does not run while the window is
    // still being put together.
    allColours_->setChecked(true);
    connect(allColours_, &QCheckBox::toggled, this, [this](bool on) { SelectAllColors(on); });
    right->addWidget(allColours_);
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName("ScrollBox");
    scrollArea_->setFixedWidth(240);
    scrollPanel_ = new QWidget();
    scrollPanel_->setObjectName("ScrollPanel");
    scrollArea_->setWidget(scrollPanel_);
    right->addWidget(scrollArea_, 1);
    row->addLayout(right);

    // A child of the viewport rather than of the window, so that ViewerMouseMove can place it
    // directly in the viewport coordinates it receives. It starts hidden, in step with the
    // unticked check box.
    brickLbl_ = new QLabel(viewer_->viewport());
    brickLbl_->setObjectName("BrickLbl");
    QFont font = brickLbl_->font();
    font.setPixelSize(21);
    brickLbl_->setFont(font);
    brickLbl_->setStyleSheet("color: white; background: rgba(0, 0, 0, 120); padding: 2px;");
    brickLbl_->hide();

    replace_ = new BrickReplaceWindow(this, session_, [this] {
        if (changed_) changed_();
        Refresh();
    });
}

BuilderWindow::~BuilderWindow() = default;

// Tiles come first because they supply the layer colours, and the visibility list must be filled
// before the colour boxes read it. If a step throws, the window stays marked as not built, and the
// host discards it.
void BuilderWindow::Build(const std::function<void(int)>& progress) {
    built_ = false;
    tiles_ = std::make_unique<BuilderTiles>(MakeBuilderSource(session_));
    layerColours_ = tiles_->Source().colours;
    // Indexed by colour number in the table, not by layer, so it has an entry even for colours the
    // layout does not use.
    visible_.assign(static_cast<size_t>(session_.table.ColourCount()), true);
    MakeColourBoxes();
    for (size_t i = 0; i < layerColours_.size(); ++i)
        if (progress) progress(static_cast<int>(i));
    viewer_->SetTiles(tiles_.get(), &visible_);
    replace_->CreatePickers();
    const bool lego = BuilderKindFor(session_) == BuilderKind::Bricks;
    // An empty function switches clicking off, as the viewer tests it before the call. Setting it
    // only here also ensures that ShowEditBrick finds tiles when a click arrives.
    viewer_->onClick = lego ? std::function<void(const QPoint&)>([this](const QPoint& p) { ShowEditBrick(p); })
                            : std::function<void(const QPoint&)>();
    editButton_->setVisible(lego);
    undoButton_->setVisible(lego);
    redoButton_->setVisible(lego);
    // Remembers which brick version the tiles show; Refresh rebuilds them only when the session
    // has moved past it.
    bricksShown_ = session_.versions.bricks;
    ShowUndo();
    built_ = true;
}

// Makes one box and swatch per entry of layerColours_, in that order, and takes the ticks from
// visible_, so hidden colours stay hidden when the list is rebuilt.
void BuilderWindow::MakeColourBoxes() {
    for (QCheckBox* box : boxes_) box->deleteLater();
    boxes_.clear();
    // Removes the swatches too, which boxes_ does not hold. Deferred deletion leaves the child
    // list unchanged while the loop walks through it.
    for (QObject* child : scrollPanel_->children())
        if (auto* w = qobject_cast<QWidget*>(child)) w->deleteLater();
    const bool pictures = BuilderKindFor(session_) == BuilderKind::Pictures;
    const bool ministeck = BuilderKindFor(session_) == BuilderKind::Ministeck;
    int count = 0;
    for (int colour : layerColours_) {
        const BrickColour& c = session_.table.colours[static_cast<size_t>(colour)];
        auto* box = new QCheckBox(pictures ? QString() : QString::fromStdString(" " + c.name), scrollPanel_);
        box->setObjectName(QString::asprintf("ColorBox_%4.4d", count));
        box->setChecked(visible_[static_cast<size_t>(colour)]);
        auto* swatch = new QLabel(scrollPanel_);
        swatch->setObjectName(QString::asprintf("ColorSwatch_%4.4d", count));
        swatch->setToolTip(QString::fromStdString(c.name));
        if (pictures) {
            const int line = count / 3, position = count % 3;
            box->setGeometry(position * 60 + 14, line * 35 + 4, 20, 20);
            swatch->setGeometry(position * 60 + 34, line * 35 + 8, 30, 30);
            swatch->setPixmap(QPixmap::fromImage(ToQImage(Image(30, 30, Opaque(c.argb)))));
        } else {
            const int step = ministeck ? 20 : 22;
            box->setGeometry(44, count * step + (ministeck ? 2 : 4), 180, 20);
            QFont font = box->font();
            if (!ministeck) font.setPointSize(11);
            box->setFont(font);
            swatch->setGeometry(18, count * step + (ministeck ? 9 : 11), 25, 12);
            swatch->setPixmap(QPixmap::fromImage(ToQImage(Image(25, 12, Opaque(c.argb)))));
        }
        // The lambda needs its own copy, because count goes on rising. The tick was set before
        // connecting, so making a box does not count as a user's choice.
        const int layer = count;
        connect(box, &QCheckBox::toggled, this, [this, layer](bool on) { SelectColor(layer, on); });
        // Qt does not show children by itself when they are added to a parent that is already
        // visible, as happens on a refresh.
        box->show();
        swatch->show();
        boxes_.push_back(box);
        ++count;
    }
    // Picture lines are rounded up: 7 colours make (7 + 2) / 3 = 3 lines and a height of 157. In
    // one column, 10 colours need 235 pixels at step 22, or 215 on Ministeck.
    const int height = pictures ? ((count + 2) / 3) * 35 + 52 : count * (ministeck ? 20 : 22) + 15;
    scrollPanel_->setFixedSize(228, std::max(height, 20));
}

void BuilderWindow::Refresh() {
    setWindowTitle(QString::fromStdString(session_.view.builderTitle));
    // Before the first Build there is nothing to renew, and an unchanged version saves rebuilding
    // the tiles. The assignment frees the tiles the viewer still points to, so SetTiles has to
    // follow before control returns to the event loop.
    if (built_ && bricksShown_ != session_.versions.bricks) {
        bricksShown_ = session_.versions.bricks;
        tiles_ = std::make_unique<BuilderTiles>(MakeBuilderSource(session_));
        // The boxes are kept when the colour list is the same, which is the cheaper path for a
        // replacement that adds or drops no colour.
        if (tiles_->Source().colours != layerColours_) {
            layerColours_ = tiles_->Source().colours;
            MakeColourBoxes();
        }
        viewer_->SetTiles(tiles_.get(), &visible_);
    }
    ShowUndo();
}

void BuilderWindow::ShowUndo() {
    undoButton_->setEnabled(commands_.IsEnabled(session_, CommandId::Undo));
    redoButton_->setEnabled(commands_.IsEnabled(session_, CommandId::Redo));
}

// Columns are 16 picture pixels wide, while the row height comes from the tiles, or is 16 without
// them. Column 3, row 2 at a row height of 16 gives (56, 40).
QPoint BuilderWindow::StudCentre(int column, int row) const {
    const int rp = tiles_ ? tiles_->Source().rowPixels : 16;
    return {column * 16 + 8, row * rp + rp / 2};
}

void BuilderWindow::ViewerMouseMove(const QPoint& p) {
    if (!tiles_) return;
    const QPointF picture = viewer_->PicturePoint(p);
    const int W = session_.builder.W, H = session_.builder.H;
    const int rp = tiles_->Source().rowPixels;
    // Centimetres per stud, used for both directions: picture x 160 is 10 columns, which reads 8.0
    // cm on a Lego library, or 3.1 inch after division by 2.54.
    const double a = session_.controls.library == Library::Lego ? 0.8 : 0.3;
    const double u = picture.x() / 16.0 * a, v = picture.y() / rp * a;
    const InterfaceTexts& t = session_.texts;
    if (session_.controls.units == Units::Metric)
        positionLbl_->setText(QString::fromStdString(Format("%s: %3.1f x %3.1f cm", t.TextOfKey(272).c_str(), u, v)));
    else
        positionLbl_->setText(
            QString::fromStdString(Format("%s: %3.1f x %3.1f inch", t.TextOfKey(272).c_str(), u / 2.54, v / 2.54)));
    // Rounding down matters left of and above the picture: x -3 becomes column -1 and fails the
    // range test below, where a plain cast would give column 0.
    const int column = static_cast<int>(std::floor(picture.x() / 16.0));
    const int row = static_cast<int>(std::floor(picture.y() / rp));
    studLbl_->setText(QString::fromStdString(Format("%s: %d x %d", t.TextOfKey(264).c_str(), column + 1, row + 1)));
    // Outside the grid only the position and stud labels follow the mouse; the others keep their
    // last text, since there is no cell to read.
    if (column < 0 || row < 0 || column >= W || row >= H) return;
    const BuilderCell& cell = session_.builder.At(column, row);
    posLbl_->setText(QString::fromStdString(
        Format("%s: %d x %d", t.TextOfKey(260).c_str(), cell.originColumn + 1, cell.originRow + 1)));
    // A cell with no horizontal stud count gets a fixed 2 x 2 and a different unit text instead of
    // its own numbers.
    if (cell.studhor < 1)
        sizeLbl_->setText(
            QString::fromStdString(Format("%s: 2 x 2 %s", t.TextOfKey(261).c_str(), t.TextOfKey(124).c_str())));
    else
        sizeLbl_->setText(QString::fromStdString(
            Format("%s: %d x %d %s", t.TextOfKey(261).c_str(), cell.studhor, cell.studver, t.TextOfKey(262).c_str())));
    FollowMeInput input;
    input.mouseX = static_cast<int>(picture.x());
    input.mouseY = static_cast<int>(picture.y());
    input.multiplier = 16;
    input.cellRatio = static_cast<float>(rp) / 16.0f;
    input.W = W;
    input.H = H;
    // Without a text for this spot, the label keeps its former text and place. It is updated even
    // while hidden, so ticking the box shows the latest one.
    if (auto text = FollowMeText(input, session_.builder, session_.table, t.TextOfKey(262), t.TextOfKey(124))) {
        brickLbl_->setText(QString::fromStdString(*text));
        brickLbl_->adjustSize();
        // Keeps the label off the pointer and inside the view: below it in the top 60 pixels,
        // otherwise above. In the right half it moves left by 10 pixels per character, so 12
        // characters at x 500 of 800 start at 380.
        const int top = p.y() <= 60 ? p.y() + 20 : p.y() - 60;
        const int leftX = p.x() > viewer_->viewport()->width() / 2
                              ? p.x() - static_cast<int>(text->size()) * 10
                              : p.x() + 20;
        brickLbl_->move(leftX, top);
    }
}

// Needs tiles, so it may only be called after Build. A point without a valid brick clears the
// frame but leaves the replacement window on its previous brick. The frame starts at the brick's
// origin, whichever of its studs was clicked.
void BuilderWindow::ShowEditBrick(const QPoint& p) {
    const QPointF picture = viewer_->PicturePoint(p);
    const int rp = tiles_->Source().rowPixels;
    const int column = static_cast<int>(std::floor(picture.x() / 16.0));
    const int row = static_cast<int>(std::floor(picture.y() / rp));
    const BuilderBrick brick = BrickAt(session_, column, row);
    if (!brick.valid) {
        viewer_->SetSelection(QRect());
        return;
    }
    replace_->ShowEditBrick(brick);
    viewer_->SetSelection(QRect(brick.originColumn * 16, brick.originRow * rp, brick.studhor * 16, brick.studver * rp));
}

void BuilderWindow::ZoomToNumber(bool fit) {
    const int zoom = fit ? viewer_->FitZoom() : 100;
    viewer_->SetZoom(zoom);
    // The viewer already has the exact zoom, so the bar is only brought into line and must not
    // send it back.
    QSignalBlocker block(zoomBar_);
    // A bar clamps values to its range: a fit of 25 would show as 40. The range is widened to 25
    // to 200 instead, and stays so.
    if (zoom > zoomBar_->maximum() || zoom < zoomBar_->minimum())
        zoomBar_->setRange(std::min(zoomBar_->minimum(), zoom), std::max(zoomBar_->maximum(), zoom));
    zoomBar_->setValue(zoom);
}

// Translates layer to colour: with layer colours 2, 5 and 9, layer 1 changes entry 5. Changing one
// box by hand, even ticking it, unticks "All colors".
void BuilderWindow::SelectColor(int layer, bool checked) {
    if (selectingAll_ || layer < 0 || layer >= static_cast<int>(layerColours_.size())) return;
    {
        QSignalBlocker block(allColours_);
        allColours_->setChecked(false);
    }
    visible_[static_cast<size_t>(layerColours_[static_cast<size_t>(layer)])] = checked;
    viewer_->viewport()->update();
}

void BuilderWindow::SelectAllColors(bool checked) {
    // Unticking hides nothing; it only ends the "all" state.
    if (!checked) return;
    // Each setChecked below signals SelectColor, which would untick "All colors" again; the flag
    // makes it return at once. The list is then filled in one go, including colours without a box.
    selectingAll_ = true;
    for (QCheckBox* box : boxes_) box->setChecked(true);
    std::fill(visible_.begin(), visible_.end(), true);
    viewer_->viewport()->update();
    selectingAll_ = false;
}

void BuilderWindow::ShowEditPanel() { replace_->setVisible(!replace_->isVisible()); }

void BuilderWindow::closeEvent(QCloseEvent* event) {
    replace_->hide();
    QWidget::closeEvent(event);
}

// ---- BuilderWindowHost ----

BuilderWindowHost::BuilderWindowHost(QWidget* owner, Session& session, const CommandSet& commands,
                                     std::function<void()> changed)
    : owner_(owner), session_(session), commands_(commands), changed_(std::move(changed)) {}

// If the owner was destroyed first, it took the window with it as its child. The QPointer is then
// null, and deleting null does nothing.
BuilderWindowHost::~BuilderWindowHost() { delete window_.data(); }

// Builds at most once per window; later calls only bring it to the front. A failed build deletes
// the window, so the next call starts afresh.
CommandResult BuilderWindowHost::ShowBuilder() {
    if (!window_) window_ = new BuilderWindow(owner_, session_, commands_, changed_);
    if (window_->Built()) {
        window_->show();
        window_->raise();
        return {};
    }
    const int colours = session_.table.ColourCount();
    QProgressDialog progress(QString::fromStdString(session_.texts.TextOfKey(274)), QString(), 0, colours, owner_);
    progress.setObjectName("ProgDlg");
    // The build cannot be stopped halfway, so no button is offered, and the zero duration shows
    // the dialog at once.
    progress.setCancelButton(nullptr);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    try {
        window_->Build([&](int value) {
            progress.setValue(value);
            session_.ui->Pump();
        });
        SaveBuilderPsdIfAsked(session_);
        const QScreen* screen = owner_ && owner_->screen() ? owner_->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
        window_->setGeometry(area.adjusted(6, 6, -6, -6));
        window_->show();
        // Fit reads the viewport size, which is settled only once the window has its geometry and
        // is shown.
        window_->ZoomToNumber(true);
        progress.hide();
    } catch (const std::exception&) {
        progress.hide();
        // Also reached when saving the PSD throws, so a window that was already built is given up
        // as well. The QPointer becomes null by itself.
        delete window_.data();
        const std::string text = session_.texts.TextOfKey(317) + "\r" + session_.texts.TextOfKey(318);
        session_.ui->ShowMessage(MessageKind::Error, text, MessageButtons::Ok);
        return CommandResult::Failed(text);
    }
    return {};
}

void BuilderWindowHost::AfterCommand(CommandId id, const CommandResult& result) {
    // A run, or a table or project that was really opened, makes a new layout: the window is made anew and its
    // layers wait for the next "Show Builder". A cancelled file dialog changes nothing and keeps the window.
    const bool newLayout = id == CommandId::CreateMosaic ||
                           ((id == CommandId::OpenProject || id == CommandId::OpenTable) &&
                            (result.changed.bricks || result.changed.table));
    // CreateMosaic counts whatever its result says, while opening needs a reported change of
    // bricks or table. Other commands go on to Refresh, which costs little if the bricks are the
    // same.
    if (newLayout) {
        delete window_.data();
        return;
    }
    if (window_) window_->Refresh();
}

}  // namespace tessarium::ui
