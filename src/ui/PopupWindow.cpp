#include "ui/PopupWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace tessarium::ui {

PopupWindow::PopupWindow(QWidget* owner, const QString& caption, QSize clientSize)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("PopupForm");
    setWindowTitle(caption);
    SetClientSize(clientSize);
    CentreOnOwner();
}

void PopupWindow::SetClientSize(QSize size) {
    clientSize_ = size;
    FitTitle();
}

void PopupWindow::FitTitle() {
    // Wide enough for the whole title in the window manager's title bar (with the program's name it adds and
    // room for the frame's buttons), so the caption is not cut short.
    QString shown = windowTitle();
    const QString program = QGuiApplication::applicationDisplayName();
    if (!program.isEmpty() && !shown.contains(program)) shown += QString::fromUtf8(" \u2014 ") + program;
    const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(shown) + 110;
    setFixedSize(std::max(clientSize_.width(), titleWidth), clientSize_.height());
}

void PopupWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange && clientSize_.isValid()) FitTitle();
}

void PopupWindow::CentreOnOwner() {
    QWidget* owner = parentWidget();
    QRect area = owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isEmpty()) return;
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void PopupWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace tessarium::ui
