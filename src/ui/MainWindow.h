#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shell/InternetCheck.h"
#include "shell/Session.h"
#include "shell/SizeCommands.h"
#include "shell/WindowCommands.h"
#include "ui/ControlBinder.h"
#include "ui/QtUiHost.h"

class QAction;
class QActionGroup;
class QComboBox;
class QMenu;
class QProgressBar;
class QScrollBar;
class QSlider;

namespace tessarium::ui {

class ColourList;
class CommandControls;
class ImageView;
class PopupWindow;
class SettingsPages;
class UpdateWindow;

// The main window: the source picture (Img_L), the result (Img_R), the colour list with "Create mosaic",
// the left column of command buttons, the settings panels, the menu and the status bar. It holds the program's
// Session and its commands; menu items and buttons run commands by id (CommandControls), and the settings
// controls hand their changes to the shell. After either the window shows the session again.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return session_; }
    QtUiHost& host() { return *host_; }
    SettingsPages& settings() { return *settings_; }

    const CommandSet& commands() const { return commands_; }

    // The mosaic button: "Create mosaic", or Cancel while a run is active.
    void MosaicBtnClick();
    // "New picture" with the picture already chosen; false when it could not be opened (the reason was shown).
    bool UsePicture(const std::string& path);
    void PrintSpecialCommand();
    void ShowCostForm(bool costMode);      // "Show cost" (true) or "Show amount" (false)

    // Actions of the window itself.
    void ChangeSkin();
    void SetScreenSize(bool maximized);
    void AboutUs();
    void ShowWebUpdate();
    void ExitClick();
    void ChangeTab(int panel);
    void HideLeftPanel();

    // Shows the session in the widgets; `pictures` also refreshes the two views and the charts.
    void SyncFromSession(bool pictures = true);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Window construction (MainWindow.cpp, MainMenu.cpp, StatusPanels.cpp, SettingsPanels.cpp).
    void BuildWindow();
    QWidget* BuildLeftColumn();
    QWidget* BuildResultView();
    QWidget* BuildColourColumn();
    void BuildMenus();
    void ShowRecentPictures();
    void ShowUndoSteps();
    void RebuildLanguageMenu();
    void ShowLanguage();
    void BuildStatusBar();
    void FitColourList();
    void ShowDateTime();
    void BuildSettingsPanels();
    QWidget* BuildSizePanel();
    QWidget* BuildMatchingPanel();
    QWidget* BuildPreferencesPanel();
    QWidget* BuildFiltersPanel();
    QWidget* BuildVideoPanel();
    QWidget* BuildMinisteckPricePanel();
    QWidget* BuildPrintPanel();

    // Start-up and closing (WindowLifecycle.cpp).
    void FormCreate();
    void FormActivate();
    void StartInternetCheck();
    void ShowInternetCheck(bool available);
    void ApplyCaptions();

    // After a command: shows the session, and closes the window when a close waited for the run.
    void AfterCommand();
    // The windows some commands show.
    void ShowMinisteckOverview(const MinisteckOverviewModel& model);
    void ShowPrintOptions();
    void ShowPrintPanel();

    // Handlers of the settings panels (PanelHandlers.cpp).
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
    void OnMetric();
    void OnCurrency();
    void OnUnity();
    void OnMinisteckPrices();
    void OnColourCheck(int colour, bool checked);

    // The result view (ResultView.cpp): zoom, panning and the follow-me label.
    void ZoomBarChange(int position);
    void ZoomToFit(bool fit);
    void ShowResultPicture();
    void ResultMousePressed(QPoint pos, Qt::MouseButton button);
    void ResultMouseMoved(QPoint pos, Qt::MouseButtons buttons);
    void ResultMouseReleased();
    void ShowFollowMeLabel();
    // The source view's selection (SaveSelection).
    void SourceMousePressed(QPoint pos, Qt::MouseButton button);
    void SourceMouseMoved(QPoint pos, Qt::MouseButtons buttons);
    void SourceMouseReleased();

    // A child by its control name, remembered after the first search (the window's controls live as long as
    // the window; the sync runs on every pump of a run).
    template <typename T>
    T* Named(const char* name) {
        QPointer<QObject>& slot = named_[name];
        if (!slot) slot = findChild<T*>(name);
        return qobject_cast<T*>(slot.data());
    }

    // Runs a handler that may throw a platform error and shows the error as the general error display.
    template <typename F>
    void Guarded(F&& handler);

    std::map<std::string, QPointer<QObject>> named_;
    Session session_;
    std::unique_ptr<QtUiHost> host_;
    ControlBinder binder_;
    CommandSet commands_;
    std::unique_ptr<CommandControls> commandControls_;
    SettingsPages* settings_ = nullptr;
    QPointer<PopupWindow> aboutPopup_;
    QPointer<PopupWindow> printPopup_;
    QPointer<UpdateWindow> updateWindow_;

    QWidget* leftColumn_ = nullptr;
    QLabel* foldLeftLabel_ = nullptr;
    bool leftPanelHidden_ = false;
    int leftPanelWidth_ = 0;

    ImageView* imgL_ = nullptr;
    ImageView* imgR_ = nullptr;
    QSlider* zoomBar_ = nullptr;
    QLabel* brickLbl_ = nullptr;
    ColourList* colorsList_ = nullptr;
    QPushButton* mosaicBtn_ = nullptr;
    QLabel* pictCols_ = nullptr;
    QLabel* libCols_ = nullptr;
    QProgressBar* progGauge_ = nullptr;
    QComboBox* cbMetric_ = nullptr;
    int metricIndex_ = 1;                  // units: 0 "Inches", 1 "Metric"
    QTimer dateTimer_;

    QMenu* openPictureMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QActionGroup* recentGroup_ = nullptr;
    QActionGroup* languageGroup_ = nullptr;
    std::vector<std::string> shownRecentPictures_;
    std::string captionsLanguage_;         // the language whose captions the window shows

    // Panning in the result view.
    bool dragging_ = false;
    QPoint dragStartMouse_, dragStartScroll_;
    // Selecting on the source view.
    bool selecting_ = false;
    QPoint selectionStart_, selectionEnd_;

    // The versions of the session last shown, so a sync only redraws what moved on; empty before the first.
    std::optional<SessionVersions> shownVersions_;
    bool activated_ = false;
    bool closeAfterRun_ = false;
    InternetCheck internetCheck_;   // cancelled with the window, so its result never reaches a closed one
};

}  // namespace tessarium::ui

#include "platform/PlatformError.h"

namespace tessarium::ui {

template <typename F>
void MainWindow::Guarded(F&& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        // The general error display: the command ends, the window shows what state it left.
        host_->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
    }
    SyncFromSession();
}

}  // namespace tessarium::ui
