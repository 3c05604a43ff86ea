/*
 * Shows the mosaic picture with its zoom bar and two labels floating over it, and turns mouse
 * input on the picture into zooming, panning and brick captions. Refresh is the way in from the
 * window: it loads a new result when the result version has moved and then decides whether that
 * result is out of date. Zoom changes come from the bar, the two buttons or the wheel, and each
 * one leaves the view, the bar and the percent text in agreement. The viewport size and the fitted
 * zoom are written back to the shared session.
 */
#include "ui/ResultView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shell/InterfaceTexts.h"

#include "render/FollowMe.h"
#include "render/ResultRenderer.h"
#include "ui/ImageView.h"

namespace tessarium::ui {

ResultView::ResultView(WindowContext context, QWidget* parent) : QWidget(parent), context_(std::move(context)) {
    setObjectName("ResultPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new ImageView(ImageView::Mode::Zoom, this);
    view_->setObjectName("Img_R");
    view_->viewport()->setCursor(Qt::SizeAllCursor);
    // Resize events go to the viewport, not to this widget, so only a filter installed there lets
    // eventFilter see them.
    view_->viewport()->installEventFilter(this);
    connect(view_, &ImageView::mousePressed, this, &ResultView::Pressed);
    connect(view_, &ImageView::mouseMoved, this, [this](QPoint pos) { Moved(pos); });
    connect(view_, &ImageView::mouseReleased, this, [this] { dragging_ = false; });
    layout->addWidget(view_, 1);

    // A child of the viewport and in no layout, so it floats over the picture; its size and place
    // must therefore be set by hand.
    staleLabel_ = new QLabel(view_->viewport());
    staleLabel_->setObjectName("StaleLbl");
    staleLabel_->setAutoFillBackground(true);
    staleLabel_->setFrameShape(QFrame::Box);
    staleLabel_->setMargin(3);
    QPalette stalePalette = staleLabel_->palette();
    stalePalette.setColor(QPalette::Window, QColor(255, 243, 196));
    stalePalette.setColor(QPalette::WindowText, QColor(90, 69, 0));
    staleLabel_->setPalette(stalePalette);
    staleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    staleLabel_->move(6, 6);
    staleLabel_->hide();

    brickLabel_ = new QLabel(view_->viewport());
    brickLabel_->setObjectName("BrickLbl");
    brickLabel_->setAutoFillBackground(true);
    brickLabel_->setFrameShape(QFrame::Box);
    brickLabel_->setMargin(2);
    // Mouse moves pass through to the viewport beneath; otherwise the label would take them as
    // soon as the pointer reached it, and the caption would stop following.
    brickLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    brickLabel_->hide();

    auto* bar = new QHBoxLayout();
    zoomBar_ = new QSlider(Qt::Horizontal, this);
    zoomBar_->setObjectName("ZoomBar");
    zoomBar_->setRange(0, 200);
    zoomBar_->setValue(100);
    connect(zoomBar_, &QSlider::valueChanged, this, &ResultView::ZoomBarChange);
    bar->addWidget(zoomBar_, 1);
    zoomLabel_ = new QLabel(this);
    zoomLabel_->setObjectName("ZoomLbl");
    bar->addWidget(zoomLabel_);
    connect(view_, &ImageView::zoomWheel, this, &ResultView::WheelZoom);
    auto* zoom100 = new QPushButton("100%", this);
    zoom100->setObjectName("Zoom100Btn");
    connect(zoom100, &QPushButton::clicked, this, [this] { ZoomToFit(false); });
    bar->addWidget(zoom100);
    auto* fit = new QPushButton("Fit", this);
    fit->setObjectName("FitBtn");
    connect(fit, &QPushButton::clicked, this, [this] { ZoomToFit(true); });
    bar->addWidget(fit);
    bar->addWidget(binder_.Check(this, "CBShowLabel", " Show follow-me text",
                                 &context_.session.controls.showFollowMeLabel, [this] { ShowFollowMeLabel(); }));
    layout->addLayout(bar);
}

namespace {

// What a result was made from, as far as the window can tell: the picture, the size and the matching choices.
QString ResultInputs(const Session& s) {
    // Two of these strings are only compared for equality. A setting left out here can change
    // without the result being marked out of date.
    const MainControls& c = s.controls;
    return QString("%1|%2x%3|%4|%5|%6|%7|%8")
        .arg(QString::fromStdString(s.sourceFile))
        .arg(c.studsAcross)
        .arg(c.studsDown)
        .arg(static_cast<int>(c.library))
        .arg(static_cast<int>(c.accuracy))
        .arg(c.includeHue)
        .arg(c.wall)
        .arg(QString::fromStdString(s.tableFile));
}

}  // namespace

void ResultView::Refresh(RefreshDepth depth) {
    if (depth != RefreshDepth::Everything) return;
    binder_.Refresh();
    const Session& s = context_.session;
    if (shown_.Take(s.versions).result) {
        ShowResultPicture();
        // Recorded before the comparison below, so a result is not marked out of date in the same
        // refresh that first shows it.
        resultInputs_ = ResultInputs(s);
    }
    view_->SetEmptyText(QString::fromStdString(
        s.texts.Window(WindowText::EmptyResult, "The mosaic appears here: Create mosaic makes it")));
    // A result whose picture, size or matching choices changed since it was made is marked out of date.
    const bool stale = s.engine.MosaicExists && view_->HasPicture() && !resultInputs_.isEmpty() &&
                       resultInputs_ != ResultInputs(s);
    if (stale) {
        staleLabel_->setText(QString::fromStdString(
            s.texts.Window(WindowText::OutOfDate, "Out of date: Create mosaic builds the new settings")));
        staleLabel_->adjustSize();
        staleLabel_->raise();
    }
    staleLabel_->setVisible(stale);
}

bool ResultView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) {
        context_.session.view.viewWidth = view_->viewport()->width();
        context_.session.view.viewHeight = view_->viewport()->height();
    }
    // The size is only noted; the event goes on, so the viewport still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void ResultView::ZoomBarChange(int position) {
    view_->SetZoom(position);
    brickLabel_->hide();
    ShowZoom();
}

void ResultView::ShowZoom() {
    const std::string caption = context_.session.texts.Window(WindowText::Zoom, "Zoom");
    zoomLabel_->setText(QString("%1: %2%").arg(QString::fromStdString(caption)).arg(view_->Zoom()));
}

void ResultView::ZoomToFit(bool fit) {
    MainWindowView& v = context_.session.view;
    if (!fit) {
        // A slider clamps its value to its maximum, so a shorter bar has to be lengthened before
        // it can stand at 100.
        if (100 > zoomBar_->maximum()) zoomBar_->setMaximum(100);
        zoomBar_->setValue(100);
        // setValue emits nothing when the bar already stands at 100, yet the view may then hold a
        // fitted scale that is only close to 100, so the zoom is applied directly as well.
        ZoomBarChange(100);
        return;
    }
    // The exact scale that shows the whole picture; the bar shows it in whole percent.
    view_->FitWhole();
    v.fitZoom = view_->FitZoom();
    // Without the block, moving the bar would call ZoomBarChange, which would replace the exact
    // fitted scale with the bar's whole percent.
    QSignalBlocker block(zoomBar_);
    if (v.fitZoom > zoomBar_->maximum()) zoomBar_->setMaximum(v.fitZoom);
    zoomBar_->setValue(v.fitZoom);
    brickLabel_->hide();
    ShowZoom();
}

void ResultView::WheelZoom(int steps, QPoint viewPos) {
    if (!view_->HasPicture()) return;
    // A quarter more or less per notch, at least one percent, up to 800 %.
    double zoom = view_->Zoom();
    // Positive steps enlarge: from 100, two notches give 156.25, shown as 156, and one notch back
    // from 100 gives 80.
    for (int i = 0; i < std::abs(steps); ++i) zoom = steps > 0 ? zoom * 1.25 : zoom / 1.25;
    const int percent = std::clamp(static_cast<int>(std::lround(zoom)), 1, 800);
    // Reached at the limit, for example: at 800 a further notch gives 1000, is clamped to 800 and
    // changes nothing.
    if (percent == view_->Zoom()) return;
    QSignalBlocker block(zoomBar_);
    if (percent > zoomBar_->maximum()) zoomBar_->setMaximum(percent);
    zoomBar_->setValue(percent);
    view_->ZoomAbout(percent, viewPos);
    brickLabel_->hide();
    ShowZoom();
}

void ResultView::ShowResultPicture() {
    const Image& result = context_.session.resultImage;
    MainWindowView& v = context_.session.view;
    // The view reads the result where it lies, except while a run may be redrawing it on a worker.
    const Session& session = context_.session;
    // The view keeps this function after the call returns, so the session must outlive the view.
    // It is asked again on use, and a null answer means the picture may not be read now.
    view_->SetPicture(result, [&session]() { return session.engine.Busy ? nullptr : &session.resultImage; });
    // A new result is shown whole, at the exact scale that fits it, on a bar that reaches its maximum.
    view_->FitWhole();
    v.fitZoom = view_->FitZoom();
    // Blocked before the maximum changes, because lowering it can clamp the old value and emit
    // valueChanged too.
    QSignalBlocker block(zoomBar_);
    // Also takes back any lengthening by the wheel: with a usual maximum of 200, a fit of 350
    // gives a bar up to 350, and a fit of 60 gives 200 again.
    zoomBar_->setMaximum(std::max(v.zoomBarMaximum, v.fitZoom));
    zoomBar_->setValue(v.fitZoom);
    ShowZoom();
}

void ResultView::Pressed(QPoint pos, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    dragging_ = true;
    dragStartMouse_ = pos;
    dragStartScroll_ = QPoint(view_->horizontalScrollBar()->value(), view_->verticalScrollBar()->value());
    brickLabel_->hide();
}

void ResultView::Moved(QPoint pos) {
    if (dragging_) {
        // Measured from where the drag began, not from the last move, so nothing adds up along the
        // way. With the scroll at (50, 30) and a press at (200, 100), moving to (180, 110) scrolls
        // to (70, 20); the scroll bars clamp values outside their range.
        const QPoint offset = dragStartScroll_ + (dragStartMouse_ - pos);
        view_->horizontalScrollBar()->setValue(offset.x());
        view_->verticalScrollBar()->setValue(offset.y());
        return;
    }
    const Session& s = context_.session;
    if (!s.engine.MosaicExists || !s.controls.showFollowMeLabel || !view_->HasPicture()) return;
    FollowMeInput input;
    input.mouseX = pos.x();
    input.mouseY = pos.y();
    // The picture need not start at the viewport's corner, so its origin is passed along with the
    // mouse position, which is in viewport coordinates.
    const QPoint origin = view_->PictureOrigin();
    input.offsetX = origin.x();
    input.offsetY = origin.y();
    input.zoom = view_->Zoom();
    input.multiplier = s.engine.Multiplier;
    input.cellRatio = s.engine.CellRatio;
    input.W = s.builder.W;
    input.H = s.builder.H;
    const std::optional<std::string> text =
        FollowMeText(input, s.builder, s.table, s.texts.Text(TextId::Brick), s.texts.Text(TextId::LShape));
    if (!text) return;
    brickLabel_->setText(QString::fromStdString(*text));
    brickLabel_->adjustSize();
    LabelPlacement place = PlaceFollowMeLabel(pos.x(), pos.y(), s.resultImage.width, *text);
    brickLabel_->move(place.left, place.top);
    brickLabel_->show();
    brickLabel_->raise();
}

void ResultView::ShowFollowMeLabel() {
    // Unchecking hides the label at once; after checking, it appears with the next mouse move that
    // finds a text.
    if (!context_.session.controls.showFollowMeLabel) brickLabel_->hide();
}

}  // namespace tessarium::ui
