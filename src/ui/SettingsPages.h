#pragma once
#include <QPointer>
#include <QStackedWidget>
#include <vector>

#include "ui/PopupWindow.h"

namespace tessarium::ui {

// The settings panels. Each panel lives on a page of a hidden page control; ChangeTab shows one of them at a
// time in a floating popup and puts the one shown before back on its page.
class SettingsPages : public QObject {
    Q_OBJECT
public:
    // The panels in the order of "docked panel": 0 size, 1 colour matching, 2 preferences, 3 colour filters,
    // 4 video, 5 Ministeck price. The "Print special" panel has a page too (6) but a window of its own.
    enum Panel { Size = 0, Matching = 1, Preferences = 2, Filters = 3, Video = 4, MinisteckPrice = 5, Count = 6,
                 Print = 6 };

    explicit SettingsPages(QWidget* owner);

    QStackedWidget* PageControl() const { return pages_; }
    // Adds a page named `pageName` holding `panel`; pages are added in the order of Panel.
    void AddPage(const char* pageName, QWidget* panel);

    QWidget* PagePanel(int index) const { return entries_.at(index).panel; }
    QWidget* Page(int index) const { return entries_.at(index).page; }

    // ChangeTab: shows settings panel `index` (below Count) in the popup under `caption`.
    void ChangeTab(int index, const QString& caption);
    void ClosePopup();
    // After the captions changed language: the popup is centred on its owner again when it is next shown (each
    // panel measures its captions whenever it is shown).
    void LanguageChanged();

    int DockedPanel() const { return docked_; }
    bool PopupShown() const { return popupShown_; }
    PopupWindow* Popup() const { return popup_; }

private:
    // Sizes a panel to what its captions need now.
    static void FitPanel(QWidget* panel);
    void ReturnToPage(int index);

    struct Entry {
        QWidget* page = nullptr;
        QWidget* panel = nullptr;
    };
    QWidget* owner_;
    QStackedWidget* pages_;
    std::vector<Entry> entries_;
    QPointer<PopupWindow> popup_;
    int docked_ = -1;
    bool popupShown_ = false;
    QRect ownerPlace_;          // where the owner was when the popup was last placed
    bool placeAgain_ = false;   // the popup is centred on its owner again when it is next shown
};

}  // namespace tessarium::ui
