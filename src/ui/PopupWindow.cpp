#include "ui/PopupWindow.h"

#include <QCloseEvent>
#include <QScreen>

namespace tessarium::ui {

PopupWindow::PopupWindow(QWidget* owner, const QString& caption, QSize clientSize)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("PopupForm");
    setWindowTitle(caption);
    SetClientSize(clientSize);
    CentreOnOwner();
}

void PopupWindow::SetClientSize(QSize size) { setFixedSize(size); }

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
