#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tessarium::ui {

// The small window of the video mosaic: 450 x 110 pixels, centred on the screen, above the other windows and
// without border icons, with a text, a gauge and a Cancel button. Cancel closes it and is remembered, so the
// automation stops after the frame it is making.
class VideoProgressWindow : public QWidget {
    Q_OBJECT
public:
    VideoProgressWindow(QWidget* owner, const QString& caption, const QString& text, const QString& cancelCaption,
                        int maximum);

    void SetValue(int value);
    bool Cancelled() const { return cancelled_; }

private:
    QLabel* text_;
    QProgressBar* gauge_;
    QPushButton* cancel_;
    bool cancelled_ = false;
};

}  // namespace tessarium::ui
