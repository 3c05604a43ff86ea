/*
 * Shows the source picture and turns a left-button drag into the crop selection. Press, move and
 * release form a small state machine around `selecting_`: a press records the start, moves only
 * redraw the outline, and the release writes the selection to the session and reports the change.
 * Outside a drag the outline comes from the session's crop.
 */
#include "ui/SourceView.h"

#include "platform/Folders.h"
#include "platform/Numeric.h"
#include "shell/InterfaceTexts.h"
#include "shell/SelectionCommands.h"
#include "ui/ImageConvert.h"

namespace tessarium::ui {

namespace {

// A crop without a positive x2 counts as no selection. QRect's corner points are inclusive while
// x2 and y2 lie one past the end: x1 = 10 and x2 = 20 cover pixels 10 to 19.
QRect SelectionRect(const CropSelection& crop) {
    return crop.x2 > 0 ? QRect(QPoint(crop.x1, crop.y1), QPoint(crop.x2 - 1, crop.y2 - 1)) : QRect();
}

}  // namespace

SourceView::SourceView(WindowContext context, QWidget* parent)
    : ImageView(ImageView::Mode::Fit, parent), context_(std::move(context)) {
    setObjectName("Img_L");
    setCursor(Qt::CrossCursor);
    setMinimumWidth(120);
    connect(this, &ImageView::mousePressed, this, &SourceView::Pressed);
    connect(this, &ImageView::mouseMoved, this, [this](QPoint pos) { Moved(pos); });
    connect(this, &ImageView::mouseReleased, this, [this] { Released(); });
}

void SourceView::Refresh(RefreshDepth depth) {
    if (depth != RefreshDepth::Everything) return;
    const Session& s = context_.session;
    if (shown_.Take(s.versions).picture) {
        // The prepared view is preferred; the plain source picture stands in while there is none.
        const Image& source = s.pictureView.Empty() ? s.sourcePicture : s.pictureView;
        SetImage(ToQImage(source));
        setToolTip(source.Empty() ? QString()
                                  : QString::fromStdString(Format("%s - %d x %d pixels",
                                                                  FileNameWithoutFolder(s.sourceFile).c_str(),
                                                                  source.width, source.height)));
    }
    SetEmptyText(QString::fromStdString(
        s.texts.Window(WindowText::EmptySource, "No picture yet: File > New picture opens one")));
    // During a drag the outline belongs to Moved; a refresh would put the old crop back under the
    // mouse.
    if (!selecting_) SetSelection(SelectionRect(s.crop));
}

void SourceView::Pressed(QPoint pos, Qt::MouseButton button) {
    if (button != Qt::LeftButton || !HasPicture()) return;
    selecting_ = true;
    // Start and end begin equal, so a release without a move still has a defined end.
    selectionStart_ = selectionEnd_ = PicturePixelAt(pos);
}

void SourceView::Moved(QPoint pos) {
    if (!selecting_) return;
    const QPoint end = PicturePixelAt(pos);
    const MainWindowView& v = context_.session.view;
    SetSelection(SelectionRect(SelectionFromDrag(selectionStart_.x(), selectionStart_.y(), end.x(), end.y(),
                                                 PictureSize().width(), PictureSize().height(), v.selectionAspectW,
                                                 v.selectionAspectH)));
    // The raw end is kept, not the corner held to the aspect, and Released passes it on.
    selectionEnd_ = end;
}

void SourceView::Released() {
    if (!selecting_) return;
    // Cleared before changed(), because Refresh leaves the outline alone while it is set.
    selecting_ = false;
    // The selection becomes the crop selection with the current mosaic size.
    SaveSelection(context_.session, selectionStart_.x(), selectionStart_.y(), selectionEnd_.x(), selectionEnd_.y());
    context_.changed();
}

}  // namespace tessarium::ui
