/*
 * Shows a small progress window with a text, a gauge and a cancel button. The caller moves the
 * gauge through SetValue; the button only records the cancellation and hides the window, so the
 * running work has to look at that flag itself.
 */
#include "ui/VideoProgressWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace tessarium::ui {

// The window hints name a title bar but no close button, which leaves the cancel button as the
// visible way to dismiss the window.
VideoProgressWindow::VideoProgressWindow(QWidget* owner, const QString& caption, const QString& text,
                                         const QString& cancelCaption, int maximum)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("VideoProgressWindow");
    setWindowTitle(caption);
    setFixedSize(450, 110);
    auto* layout = new QVBoxLayout(this);
    text_ = new QLabel(text, this);
    text_->setObjectName("VideoProgressLbl");
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName("VideoProgressGauge");
    gauge_->setRange(0, maximum);
    gauge_->setValue(0);
    cancel_ = new QPushButton(cancelCaption, this);
    cancel_->setObjectName("VideoCancelBtn");
    layout->addWidget(text_);
    layout->addWidget(gauge_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancelled_ = true;
        hide();
    });
    // Without an owner the primary screen is used; if there is no screen at all, the window keeps
    // its default position.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void VideoProgressWindow::SetValue(int value) { gauge_->setValue(value); }

}  // namespace tessarium::ui
