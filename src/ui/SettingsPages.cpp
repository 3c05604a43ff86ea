#include "ui/SettingsPages.h"

#include <QLayout>
#include <QVBoxLayout>

namespace tessarium::ui {

namespace {

// Forgets the sizes `layout` and the layouts nested in it worked out last. A layout only does this for its nested
// layouts when it is laid out, which a hidden panel is not.
void InvalidateNested(QLayout* layout) {
    if (!layout) return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item && item->layout()) InvalidateNested(item->layout());
        if (item) item->invalidate();
    }
    layout->invalidate();
}

}  // namespace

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
    // Every widget and layout inside the panel measures its captions again: a panel laid out once keeps the
    // sizes of its groups and buttons from then, and captions of another language set while it was hidden do
    // not reach it otherwise. Deepest first, so each layout asks fresh sizes of what it holds.
    const QList<QWidget*> inner = panel->findChildren<QWidget*>();
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
        InvalidateNested((*it)->layout());
        (*it)->updateGeometry();
    }
    // Free the panel of its last size first: captions of another language need another one.
    panel->setMinimumSize(0, 0);
    panel->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    InvalidateNested(panel->layout());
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
        // A popup shown before in another language or at another place of its owner is placed again.
        if (placeAgain_ || owner_->frameGeometry() != ownerPlace_) popup_->CentreOnOwner();
        popup_->KeepOnScreen();
    } else {
        popup_ = new PopupWindow(owner_, caption, size);
        connect(popup_, &PopupWindow::closed, this, [this] { popupShown_ = false; });
    }
    popup_->setWindowTitle(caption);
    panel->setParent(popup_);
    panel->move(0, 0);
    panel->show();
    docked_ = index;
    placeAgain_ = false;
    popupShown_ = true;
    popup_->show();
    // Laid out for the first time since its captions changed, the panel may find it needs more room than its
    // hidden layouts told: it is sized once more, and the popup with it.
    if (panel->layout()) panel->layout()->activate();
    if (panel->sizeHint() != panel->size()) {
        FitPanel(panel);
        popup_->SetClientSize(panel->size());
        popup_->KeepOnScreen();
    }
    ownerPlace_ = owner_->frameGeometry();
    popup_->raise();
}

void SettingsPages::LanguageChanged() { placeAgain_ = true; }

void SettingsPages::ClosePopup() {
    if (popup_ && popup_->isVisible()) popup_->close();
    popupShown_ = false;
}

}  // namespace tessarium::ui
