#include "ui/PopupWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "ui/CloseOnEscape.h"

namespace tessarium::ui {

PopupWindow::PopupWindow(QWidget* owner, const QString& caption, QSize clientSize)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("PopupForm");
    setWindowTitle(caption);
    CloseOnEscape(this);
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
    KeepOnScreen();
}

void PopupWindow::KeepOnScreen() {
    // A popup that grew (longer captions) or whose owner moved may reach past the screen's free area: it is
    // moved back in, its top left corner first when it is larger than the area.
    QWidget* owner = parentWidget();
    const QScreen* shown = owner && owner->screen() ? owner->screen() : screen();
    if (!shown) return;
    const QRect area = shown->availableGeometry();
    const QSize frame = frameGeometry().size().expandedTo(size());
    const int x = std::max(area.left(), std::min(pos().x(), area.left() + area.width() - frame.width()));
    const int y = std::max(area.top(), std::min(pos().y(), area.top() + area.height() - frame.height()));
    if (QPoint(x, y) != pos()) move(x, y);
}

void PopupWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

}  // namespace tessarium::ui
