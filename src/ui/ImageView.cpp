#include "ui/ImageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace tessarium::ui {

// The widget inside the scroll area: the picture at the view's scale, plus the selection outline.
class ImageCanvas : public QWidget {
public:
    explicit ImageCanvas(QWidget* parent) : QWidget(parent) {
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    QImage image;
    double scale = 1.0;
    QRect selection;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (image.isNull()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1.0);
        const QRect exposed = event->rect();
        // Only the part of the picture under the exposed rectangle is scaled.
        QRectF source(exposed.left() / scale, exposed.top() / scale, exposed.width() / scale,
                      exposed.height() / scale);
        source = source.adjusted(-1, -1, 1, 1).intersected(QRectF(image.rect()));
        QRectF target(source.left() * scale, source.top() * scale, source.width() * scale, source.height() * scale);
        painter.drawImage(target, image, source);
        if (!selection.isEmpty()) {
            QRectF r(selection.left() * scale, selection.top() * scale, selection.width() * scale,
                     selection.height() * scale);
            painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
            painter.setPen(QPen(Qt::black, 1, Qt::DashLine));
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
    // Mouse events go on to the view, which reports them in view coordinates.
    void mousePressEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->ignore(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->ignore(); }
};

ImageView::ImageView(Mode mode, QWidget* parent) : QScrollArea(parent), mode_(mode), canvas_(new ImageCanvas(this)) {
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setWidget(canvas_);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setBackgroundRole(QPalette::Dark);
    if (mode_ == Mode::Fit) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    Relayout();
}

void ImageView::SetImage(const QImage& image) {
    ++picturesSet_;
    canvas_->image = image;
    Relayout();
    canvas_->update();
}

const QImage& ImageView::Picture() const { return canvas_->image; }

void ImageView::SetZoom(int percent) {
    zoom_ = std::max(1, percent);
    Relayout();
}

int ImageView::Zoom() const { return mode_ == Mode::Fit ? FitZoom() : zoom_; }

int ImageView::FitZoom() const {
    const QImage& image = canvas_->image;
    if (image.isNull()) return 100;
    const QSize view = viewport()->size();
    double z = std::min(static_cast<double>(view.width()) / image.width(),
                        static_cast<double>(view.height()) / image.height());
    return std::max(1, static_cast<int>(std::lround(100.0 * z)));
}

void ImageView::Relayout() {
    const QImage& image = canvas_->image;
    if (image.isNull()) {
        canvas_->resize(0, 0);
        return;
    }
    double scale = zoom_ / 100.0;
    if (mode_ == Mode::Fit) {
        const QSize view = viewport()->size();
        scale = std::min(static_cast<double>(view.width()) / image.width(),
                         static_cast<double>(view.height()) / image.height());
        if (scale <= 0) scale = 1.0;
    }
    canvas_->scale = scale;
    canvas_->resize(std::max(1, static_cast<int>(std::lround(image.width() * scale))),
                    std::max(1, static_cast<int>(std::lround(image.height() * scale))));
    canvas_->update();
}

QPoint ImageView::PictureOrigin() const { return canvas_->pos(); }

QPoint ImageView::PicturePixelAt(const QPoint& viewPos) const {
    const QPoint local = viewPos - canvas_->pos();
    return QPoint(static_cast<int>(std::floor(local.x() / canvas_->scale)),
                  static_cast<int>(std::floor(local.y() / canvas_->scale)));
}

void ImageView::SetSelection(const QRect& pictureRect) {
    canvas_->selection = pictureRect;
    canvas_->update();
}

QRect ImageView::Selection() const { return canvas_->selection; }

void ImageView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (mode_ == Mode::Fit) Relayout();
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    emit mousePressed(event->position().toPoint(), event->button());
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMoved(event->position().toPoint(), event->buttons());
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseReleased(event->position().toPoint(), event->button());
}

}  // namespace tessarium::ui
