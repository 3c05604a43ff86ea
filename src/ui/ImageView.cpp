/*
 * Shows a picture on a canvas inside a scroll area and turns mouse and wheel input into signals.
 * Zooming, fitting, a new picture and a resize meet in Relayout, which settles the canvas scale
 * and size; painting and the conversion from view points to picture pixels then read that same
 * scale. The canvas ignores mouse events, so they reach the view's handlers in viewport
 * coordinates. The selection is kept in picture pixels and scaled only when drawn, so it survives
 * a change of zoom.
 */
#include "ui/ImageView.h"

#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>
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
    PicturePyramid picture;
    double scale = 1.0;
    QRect selection;

protected:
    void paintEvent(QPaintEvent* event) override {
        if (picture.IsNull()) return;
        QPainter painter(this);
        picture.Paint(painter, event->rect(), scale);
        if (!selection.isEmpty()) {
            QRectF r(selection.left() * scale, selection.top() * scale, selection.width() * scale,
                     selection.height() * scale);
            painter.setPen(QPen(Qt::white, 1, Qt::SolidLine));
            // A one-pixel pen draws one pixel beyond the rectangle's width and height, hence the
            // -1. At scale 2 a 10 x 5 selection gives 20 x 10, is drawn as 19 x 9 and covers
            // exactly 20 x 10 pixels. Black dashes over a white line stay visible on light and
            // dark pictures.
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

void ImageView::SetEmptyText(const QString& text) {
    if (emptyLabel_ && emptyLabel_->text() == text) return;
    if (!emptyLabel_) {
        emptyLabel_ = new QLabel(viewport());
        // The label takes its name from the view's at the first call, so the view must be named
        // before that.
        emptyLabel_->setObjectName(objectName() + "EmptyLbl");
        emptyLabel_->setAlignment(Qt::AlignCenter);
        emptyLabel_->setWordWrap(true);
        emptyLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
        emptyLabel_->setStyleSheet("QLabel { color: palette(light); }");
    }
    emptyLabel_->setText(text);
    Relayout();
}

void ImageView::SetImage(const QImage& image) { SetPyramid(PicturePyramid(image)); }

void ImageView::SetPicture(const Image& picture, PicturePyramid::FullPicture full) {
    SetPyramid(PicturePyramid(picture, std::move(full)));
}

// Both kinds of picture arrive here. Zoom, fitted state and selection are kept, so a caller that
// wants them reset must do so itself.
void ImageView::SetPyramid(PicturePyramid picture) {
    ++picturesSet_;
    canvas_->picture = std::move(picture);
    Relayout();
    canvas_->update();
}

QSize ImageView::PictureSize() const { return canvas_->picture.Size(); }

QImage ImageView::PictureCopy() const { return canvas_->picture.FullCopy(); }

size_t ImageView::HeldBytes() const { return canvas_->picture.HeldBytes(); }

void ImageView::SetZoom(int percent) {
    zoom_ = std::max(1, percent);
    fitted_ = false;
    Relayout();
}

void ImageView::FitWhole() {
    fitted_ = true;
    zoom_ = FitZoom();
    Relayout();
}

// The picture point under the mouse is taken at the old scale, then the bars are set so that it
// lands there again. With scale 1, canvas at -100 and mouse at 50 the point is 150; at 200 percent
// the bar goes to 150 * 2 - 50 = 250. SetZoom must come first, since it resizes the canvas and
// with it the bars' ranges. Near an edge the bars clamp the value and the point shifts.
void ImageView::ZoomAbout(int percent, QPoint viewPos) {
    const double before = canvas_->scale;
    const QPointF point = QPointF(viewPos - canvas_->pos()) / (before > 0 ? before : 1.0);
    SetZoom(percent);
    const double after = canvas_->scale;
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(point.x() * after - viewPos.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(point.y() * after - viewPos.y())));
}

int ImageView::Zoom() const { return mode_ == Mode::Fit || fitted_ ? FitZoom() : zoom_; }

double ImageView::FitScale() const {
    const QSize image = PictureSize();
    if (image.isEmpty()) return 1.0;
    // The room without scroll bars: a picture that fits needs none.
    const QSize view = mode_ == Mode::Fit ? viewport()->size() : maximumViewportSize();
    const double z = std::min(static_cast<double>(view.width()) / image.width(),
                              static_cast<double>(view.height()) / image.height());
    return z > 0 ? z : 1.0;
}

int ImageView::FitZoom() const {
    if (!HasPicture()) return 100;
    // The small addend keeps a rounding error from costing a percent: 100 * 0.29 comes out just
    // below 29 and would be floored to 28.
    return std::max(1, static_cast<int>(std::floor(100.0 * FitScale() + 1e-9)));
}

void ImageView::Relayout() {
    const QSize image = PictureSize();
    if (emptyLabel_) {
        emptyLabel_->setGeometry(viewport()->rect().adjusted(12, 12, -12, -12));
        emptyLabel_->setVisible(image.isEmpty());
    }
    if (image.isEmpty()) {
        canvas_->resize(0, 0);
        return;
    }
    const double scale = mode_ == Mode::Fit || fitted_ ? FitScale() : zoom_ / 100.0;
    canvas_->scale = scale;
    // A picture fitted into scroll bars is rounded down to whole pixels, so it never needs one.
    const double w = image.width() * scale, h = image.height() * scale;
    // A 300 x 200 picture fitted into 100 x 100 becomes 100 x 66, where rounding would give 67.
    // The addend keeps a width computed just below 100 from dropping to 99.
    canvas_->resize(std::max(1, static_cast<int>(fitted_ ? std::floor(w + 1e-6) : std::lround(w))),
                    std::max(1, static_cast<int>(fitted_ ? std::floor(h + 1e-6) : std::lround(h))));
    canvas_->update();
}

QPoint ImageView::PictureOrigin() const { return canvas_->pos(); }

QPoint ImageView::PicturePixelAt(const QPoint& viewPos) const {
    const QPoint local = viewPos - canvas_->pos();
    // Floor, not truncation, so a point left of or above the picture gives a negative pixel: -1 at
    // scale 2 is pixel -1, not 0. The result is not clamped to the picture.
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
    if (mode_ == Mode::Fit || fitted_ || emptyLabel_) Relayout();
}

void ImageView::wheelEvent(QWheelEvent* event) {
    if (mode_ != Mode::Zoom || !(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    // Fine-grained wheels send less than a notch (120) at a time. Three events of 50 add up to
    // 150, which gives one step and leaves 30. Turning the other way, -150 gives -1 and leaves
    // -30.
    wheelRest_ += event->angleDelta().y();
    const int steps = wheelRest_ / 120;
    wheelRest_ %= 120;
    if (steps != 0) emit zoomWheel(steps, event->position().toPoint());
    event->accept();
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
