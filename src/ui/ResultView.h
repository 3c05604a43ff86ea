#pragma once
#include <QLabel>
#include <QSlider>
#include <QWidget>

#include "ui/ControlBinder.h"
#include "ui/WindowContext.h"

namespace tessarium::ui {

class ImageView;

// The right side of the window (ResultPanel): the result picture (Img_R), redrawn when the result version
// moves on and then shown whole; the zoom bar with "100%" and "Fit"; panning by dragging; the follow-me label
// (BrickLbl) naming the brick under the mouse while "Show follow-me text" is checked. It keeps the session's
// view size, which the commands that draw a result fit their zoom to.
class ResultView : public QWidget {
    Q_OBJECT
public:
    ResultView(WindowContext context, QWidget* parent);

    void Refresh(RefreshDepth depth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ZoomBarChange(int position);
    void ZoomToFit(bool fit);
    // Ctrl + wheel: zooms by `steps` notches about the point under the mouse.
    void WheelZoom(int steps, QPoint viewPos);
    void ShowZoom();
    void ShowResultPicture();
    void Pressed(QPoint pos, Qt::MouseButton button);
    void Moved(QPoint pos);
    void ShowFollowMeLabel();

    WindowContext context_;
    ControlBinder binder_;
    ShownVersions shown_;
    ImageView* view_ = nullptr;
    QSlider* zoomBar_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* brickLabel_ = nullptr;
    QLabel* staleLabel_ = nullptr;   // "out of date" over a result the settings no longer match
    QString resultInputs_;           // what the shown result was made from
    bool dragging_ = false;
    QPoint dragStartMouse_, dragStartScroll_;
};

}  // namespace tessarium::ui
