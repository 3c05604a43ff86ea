// The two picture views: zoom, panning and the follow-me label of the result view, and the crop selection
// drawn on the source view.
#include <QScrollBar>
#include <QSlider>

#include "render/FollowMe.h"
#include "render/ResultRenderer.h"
#include "shell/SelectionCommands.h"
#include "ui/ImageConvert.h"
#include "ui/ImageView.h"
#include "ui/MainWindow.h"

namespace tessarium::ui {

void MainWindow::ZoomBarChange(int position) {
    imgR_->SetZoom(position);
    brickLbl_->hide();
}

void MainWindow::ZoomToFit(bool fit) {
    if (fit) session_.view.fitZoom = imgR_->FitZoom();
    const int zoom = fit ? session_.view.fitZoom : 100;
    if (zoom > zoomBar_->maximum()) zoomBar_->setMaximum(zoom);
    zoomBar_->setValue(zoom);
    ZoomBarChange(zoom);
}

void MainWindow::ShowResultPicture() {
    imgR_->SetImage(ToQImage(session_.resultImage));
    // A new result is shown whole: the zoom that fits it, on a bar that reaches its maximum.
    const int fitZoom = FitZoom(imgR_->viewport()->width(), imgR_->viewport()->height(), session_.resultImage.width,
                                session_.resultImage.height);
    session_.view.fitZoom = fitZoom > 0 ? fitZoom : 100;
    QSignalBlocker block(zoomBar_);
    zoomBar_->setMaximum(std::max(session_.view.zoomBarMaximum, session_.view.fitZoom));
    zoomBar_->setValue(session_.view.fitZoom);
    imgR_->SetZoom(session_.view.fitZoom);
}

void MainWindow::ResultMousePressed(QPoint pos, Qt::MouseButton button) {
    if (button != Qt::LeftButton) return;
    dragging_ = true;
    dragStartMouse_ = pos;
    dragStartScroll_ = QPoint(imgR_->horizontalScrollBar()->value(), imgR_->verticalScrollBar()->value());
    brickLbl_->hide();
}

void MainWindow::ResultMouseMoved(QPoint pos, Qt::MouseButtons) {
    if (dragging_) {
        const QPoint offset = dragStartScroll_ + (dragStartMouse_ - pos);
        imgR_->horizontalScrollBar()->setValue(offset.x());
        imgR_->verticalScrollBar()->setValue(offset.y());
        return;
    }
    if (!session_.engine.MosaicExists || !session_.controls.showFollowMeLabel || !imgR_->HasPicture()) return;
    FollowMeInput input;
    input.mouseX = pos.x();
    input.mouseY = pos.y();
    const QPoint origin = imgR_->PictureOrigin();
    input.offsetX = origin.x();
    input.offsetY = origin.y();
    input.zoom = imgR_->Zoom();
    input.multiplier = session_.engine.Multiplier;
    input.cellRatio = session_.engine.CellRatio;
    input.W = session_.builder.W;
    input.H = session_.builder.H;
    const std::optional<std::string> text =
        FollowMeText(input, session_.builder, session_.table, session_.texts.Text(TextId::Brick),
                     session_.texts.Text(TextId::LShape));
    if (!text) return;
    brickLbl_->setText(QString::fromStdString(*text));
    brickLbl_->adjustSize();
    LabelPlacement place = PlaceFollowMeLabel(pos.x(), pos.y(), session_.resultImage.width, *text);
    brickLbl_->move(place.left, place.top);
    brickLbl_->show();
    brickLbl_->raise();
}

void MainWindow::ResultMouseReleased() { dragging_ = false; }

void MainWindow::ShowFollowMeLabel() {
    if (!session_.controls.showFollowMeLabel) brickLbl_->hide();
}

void MainWindow::SourceMousePressed(QPoint pos, Qt::MouseButton button) {
    if (button != Qt::LeftButton || !imgL_->HasPicture()) return;
    selecting_ = true;
    selectionStart_ = selectionEnd_ = imgL_->PicturePixelAt(pos);
}

void MainWindow::SourceMouseMoved(QPoint pos, Qt::MouseButtons) {
    if (!selecting_) return;
    const QPoint end = imgL_->PicturePixelAt(pos);
    const QImage& picture = imgL_->Picture();
    CropSelection shown = SelectionFromDrag(selectionStart_.x(), selectionStart_.y(), end.x(), end.y(),
                                            picture.width(), picture.height(), session_.view.selectionAspectW,
                                            session_.view.selectionAspectH);
    imgL_->SetSelection(shown.x2 > 0 ? QRect(QPoint(shown.x1, shown.y1), QPoint(shown.x2 - 1, shown.y2 - 1))
                                     : QRect());
    selectionEnd_ = end;
}

void MainWindow::SourceMouseReleased() {
    if (!selecting_) return;
    selecting_ = false;
    // SaveSelection: the selection becomes the crop selection with the current mosaic size.
    SaveSelection(session_, selectionStart_.x(), selectionStart_.y(), selectionEnd_.x(), selectionEnd_.y());
    SyncFromSession();
}

}  // namespace tessarium::ui
