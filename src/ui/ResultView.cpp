#include "ui/ResultView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "render/FollowMe.h"
#include "render/ResultRenderer.h"
#include "ui/ImageConvert.h"
#include "ui/ImageView.h"

namespace tessarium::ui {

ResultView::ResultView(WindowContext context, QWidget* parent) : QWidget(parent), context_(std::move(context)) {
    setObjectName("ResultPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new ImageView(ImageView::Mode::Zoom, this);
    view_->setObjectName("Img_R");
    view_->viewport()->setCursor(Qt::SizeAllCursor);
    view_->viewport()->installEventFilter(this);
    connect(view_, &ImageView::mousePressed, this, &ResultView::Pressed);
    connect(view_, &ImageView::mouseMoved, this, [this](QPoint pos) { Moved(pos); });
    connect(view_, &ImageView::mouseReleased, this, [this] { dragging_ = false; });
    layout->addWidget(view_, 1);

    brickLabel_ = new QLabel(view_->viewport());
    brickLabel_->setObjectName("BrickLbl");
    brickLabel_->setAutoFillBackground(true);
    brickLabel_->setFrameShape(QFrame::Box);
    brickLabel_->setMargin(2);
    brickLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    brickLabel_->hide();

    auto* bar = new QHBoxLayout();
    zoomBar_ = new QSlider(Qt::Horizontal, this);
    zoomBar_->setObjectName("ZoomBar");
    zoomBar_->setRange(0, 200);
    zoomBar_->setValue(100);
    connect(zoomBar_, &QSlider::valueChanged, this, &ResultView::ZoomBarChange);
    bar->addWidget(zoomBar_, 1);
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

void ResultView::Refresh(RefreshDepth depth) {
    if (depth != RefreshDepth::Everything) return;
    binder_.Refresh();
    if (shown_.Take(context_.session.versions).result) ShowResultPicture();
}

bool ResultView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) {
        context_.session.view.viewWidth = view_->viewport()->width();
        context_.session.view.viewHeight = view_->viewport()->height();
    }
    return QWidget::eventFilter(watched, event);
}

void ResultView::ZoomBarChange(int position) {
    view_->SetZoom(position);
    brickLabel_->hide();
}

void ResultView::ZoomToFit(bool fit) {
    MainWindowView& v = context_.session.view;
    if (fit) v.fitZoom = view_->FitZoom();
    const int zoom = fit ? v.fitZoom : 100;
    if (zoom > zoomBar_->maximum()) zoomBar_->setMaximum(zoom);
    zoomBar_->setValue(zoom);
    ZoomBarChange(zoom);
}

void ResultView::ShowResultPicture() {
    const Image& result = context_.session.resultImage;
    MainWindowView& v = context_.session.view;
    view_->SetImage(ToQImage(result));
    // A new result is shown whole: the zoom that fits it, on a bar that reaches its maximum.
    const int fitZoom = FitZoom(view_->viewport()->width(), view_->viewport()->height(), result.width, result.height);
    v.fitZoom = fitZoom > 0 ? fitZoom : 100;
    QSignalBlocker block(zoomBar_);
    zoomBar_->setMaximum(std::max(v.zoomBarMaximum, v.fitZoom));
    zoomBar_->setValue(v.fitZoom);
    view_->SetZoom(v.fitZoom);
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
    if (!context_.session.controls.showFollowMeLabel) brickLabel_->hide();
}

}  // namespace tessarium::ui
