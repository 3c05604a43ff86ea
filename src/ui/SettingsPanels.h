#pragma once
#include <QObject>
#include <QPointer>
#include <map>
#include <string>

#include "shell/SizeCommands.h"
#include "ui/ControlBinder.h"
#include "ui/WindowContext.h"

namespace tessarium::ui {

class PopupWindow;
class SettingsPages;

// The settings panels (size, colour matching, preferences, colour filters, video, Ministeck price) on the pages
// of SettingsPages, shown one at a time in the settings popup, and the "Print special" panel, shown in a popup
// of its own while the session says it is. Every control carries its control name and is bound to the session
// field it sets; a change hands it to the shell and the window shows the session again. The panels wait while
// a run is active, since the run reads them from start to end.
class SettingsPanels : public QObject {
    Q_OBJECT
public:
    // The pages and popups belong to `owner`, the main window.
    SettingsPanels(WindowContext context, QWidget* owner);

    SettingsPages& Pages() { return *pages_; }
    void Refresh(RefreshDepth depth);
    // Closes the settings popup and the "Print special" popup (the window is closing).
    void ClosePopups();

private:
    QWidget* BuildSizePanel();
    QWidget* BuildMatchingPanel();
    QWidget* BuildPreferencesPanel();
    QWidget* BuildFiltersPanel();
    QWidget* BuildVideoPanel();
    QWidget* BuildMinisteckPricePanel();
    QWidget* BuildPrintPanel();
    void ShowPrintPanel();

    // Handlers of the controls (SettingsHandlers.cpp).
    void OnSizeChange(SizeSource source);
    void OnAutoSize();
    void OnBoardSize();
    void OnSideways();
    void OnReloadPicture();
    void OnLibraryType();
    void OnResetColours(bool fromPhotoMosaic);
    void OnColourTweak();
    void OnFilter();
    void OnFilterBar();
    void OnMixBar();
    void OnDepth();
    void OnUsePictures();
    void OnCurrency();
    void OnUnity();
    void OnMinisteckPrices();
    void OnPrintPageSize();

    // A control of the panels by its name, remembered after the first search (the panels move between their
    // pages and the popups, but live as long as the window).
    template <typename T>
    T* Named(const char* name) {
        QPointer<QObject>& slot = named_[name];
        if (!slot) slot = owner_->findChild<T*>(name);
        return qobject_cast<T*>(slot.data());
    }

    WindowContext context_;
    Session& session_;
    QWidget* owner_;
    ControlBinder binder_;
    SettingsPages* pages_ = nullptr;
    QPointer<PopupWindow> printPopup_;
    std::map<std::string, QPointer<QObject>> named_;
};

}  // namespace tessarium::ui
