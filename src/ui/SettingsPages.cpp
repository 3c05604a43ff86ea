#include "ui/SettingsPages.h"

#include <QVBoxLayout>

namespace tessarium::ui {

SettingsPages::SettingsPages(QWidget* owner) : QObject(owner), owner_(owner), pages_(new QStackedWidget(owner)) {
    pages_->setObjectName("PageControl");
    pages_->hide();
}

void SettingsPages::AddPage(const char* pageName, QWidget* panel) {
    auto* page = new QWidget(pages_);
    page->setObjectName(pageName);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    FitPanel(panel);
    pages_->addWidget(page);
    entries_.push_back({page, panel});
}

void SettingsPages::FitPanel(QWidget* panel) {
    // Free the panel of its last size first: captions of another language need another one.
    panel->setMinimumSize(0, 0);
    panel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (panel->layout()) panel->layout()->invalidate();
    panel->adjustSize();
    panel->setFixedSize(panel->sizeHint());
}

void SettingsPages::ReturnToPage(int index) {
    if (index < 0 || index >= Count || index >= static_cast<int>(entries_.size())) return;
    Entry& entry = entries_[index];
    entry.panel->setParent(entry.page);
    entry.page->layout()->addWidget(entry.panel);
    entry.panel->show();
}

void SettingsPages::ChangeTab(int index, const QString& caption) {
    if (index < 0 || index >= Count || index >= static_cast<int>(entries_.size())) return;
    ReturnToPage(docked_);
    QWidget* panel = entries_[index].panel;
    FitPanel(panel);
    const QSize size = panel->size();
    if (popup_) {
        popup_->SetClientSize(size);
    } else {
        popup_ = new PopupWindow(owner_, caption, size);
        connect(popup_, &PopupWindow::closed, this, [this] { popupShown_ = false; });
    }
    popup_->setWindowTitle(caption);
    panel->setParent(popup_);
    panel->move(0, 0);
    panel->show();
    docked_ = index;
    popupShown_ = true;
    popup_->show();
    popup_->raise();
}

void SettingsPages::ClosePopup() {
    if (popup_ && popup_->isVisible()) popup_->close();
    popupShown_ = false;
}

}  // namespace tessarium::ui
