#pragma once
#include "ui/ImageView.h"
#include "ui/WindowContext.h"

namespace tessarium::ui {

// The left view (Img_L): the source picture with the photo filter merged over it, redrawn when the picture
// version moves on, and the crop selection, which a drag sets (held to the mosaic's aspect).
class SourceView : public ImageView {
    Q_OBJECT
public:
    SourceView(WindowContext context, QWidget* parent);

    void Refresh(RefreshDepth depth);

private:
    void Pressed(QPoint pos, Qt::MouseButton button);
    void Moved(QPoint pos);
    void Released();

    WindowContext context_;
    ShownVersions shown_;
    bool selecting_ = false;
    QPoint selectionStart_, selectionEnd_;
};

}  // namespace tessarium::ui
