#pragma once
#include <QImage>
#include <QRect>
#include <QScrollArea>

#include "ui/PicturePyramid.h"

class QLabel;

namespace tessarium::ui {

class ImageCanvas;

// A picture view. In zoom mode the picture is shown at a zoom in percent inside scroll bars and centred while
// it is smaller than the view (the result view Img_R); in fit mode it is shrunk or enlarged to fill the view
// with its aspect kept (the source view Img_L). Mouse events are reported in view coordinates together with
// the picture pixel under the mouse; a selection rectangle in picture pixels can be drawn over the picture.
class ImageView : public QScrollArea {
    Q_OBJECT
public:
    enum class Mode { Zoom, Fit };
    explicit ImageView(Mode mode, QWidget* parent = nullptr);

    // A picture the view keeps a copy of (with its halved levels).
    void SetImage(const QImage& image);
    // A picture that lives elsewhere, read where it lies through `full`; the view keeps only its halved levels,
    // made here from `picture`.
    void SetPicture(const Image& picture, PicturePyramid::FullPicture full);
    QSize PictureSize() const;
    // The picture at full size as it is read now (a copy, for checks).
    QImage PictureCopy() const;
    // The bytes of the picture copies the view holds.
    size_t HeldBytes() const;
    // How many pictures the view has been given: the window hands a view a picture only when it changed.
    int PicturesSet() const { return picturesSet_; }
    bool HasPicture() const { return !PictureSize().isEmpty(); }

    // Zoom mode: the zoom in percent (at least 1). Fit mode: the zoom that fills the view.
    void SetZoom(int percent);
    int Zoom() const;
    // The zoom that fits the whole picture into the view (without scroll bars), in whole percent rounded down.
    int FitZoom() const;
    // Zoom mode: shows the whole picture at the exact scale that fits the view, also after the view is resized,
    // until SetZoom; no scroll bar appears and no row or column is cut.
    void FitWhole();
    bool Fitted() const { return fitted_; }
    // Zoom mode: the zoom in percent with the picture point under `viewPos` staying where it is.
    void ZoomAbout(int percent, QPoint viewPos);

    // Where the picture's top-left corner lies in view coordinates (negative when scrolled away).
    QPoint PictureOrigin() const;
    // The picture pixel under a point of the view.
    QPoint PicturePixelAt(const QPoint& viewPos) const;

    // The text shown in the middle of the view while it has no picture (what to do to get one).
    void SetEmptyText(const QString& text);

    void SetSelection(const QRect& pictureRect);   // an empty rectangle hides it
    QRect Selection() const;

signals:
    // Ctrl + wheel: `steps` notches (positive away from the user) at `viewPos`.
    void zoomWheel(int steps, QPoint viewPos);
    void mousePressed(QPoint viewPos, Qt::MouseButton button);
    void mouseMoved(QPoint viewPos, Qt::MouseButtons buttons);
    void mouseReleased(QPoint viewPos, Qt::MouseButton button);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void SetPyramid(PicturePyramid picture);
    double FitScale() const;
    void Relayout();

    Mode mode_;
    ImageCanvas* canvas_;
    QLabel* emptyLabel_ = nullptr;
    int zoom_ = 100;
    bool fitted_ = false;
    int wheelRest_ = 0;        // wheel angle not yet worth a notch
    int picturesSet_ = 0;
};

}  // namespace tessarium::ui
