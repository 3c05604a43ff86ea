#pragma once
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>
#include <vector>

#include "shell/InternetCheck.h"
#include "shell/Session.h"
#include "shell/WindowCommands.h"
#include "ui/QtUiHost.h"

class QAction;
class QActionGroup;
class QMenu;

namespace tessarium::ui {

class BrickLinkBuilderWindow;
class BrickLinkExportWindow;
class BrickLinkPanel;
class ColourColumn;
class CommandControls;
class LeftColumn;
class PopupWindow;
class ResultView;
class SettingsPages;
class SettingsPanels;
class SourceView;
class StatusBar;
class UpdateWindow;
class BuilderWindowHost;

// The main window. It holds the program's Session and its commands and composes the parts that show the
// session, each binding its own controls and redrawing from the session's versions: the left column
// (LeftColumn), the source view (SourceView, Img_L), the result view (ResultView, Img_R with its zoom bar),
// the colour column (ColourColumn, the colour list with "Create mosaic"), the settings panels and their
// popups (SettingsPanels) and the status bar (StatusBar). It owns the menu, whose items run commands by id
// through the window's command table (CommandControls), and start-up and closing.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Session& session() { return session_; }
    QtUiHost& host() { return *host_; }
    SettingsPages& settings();
    const CommandSet& commands() const { return commands_; }
    BuilderWindowHost* builderHost() const { return builderHost_.get(); }

    // The mosaic button: "Create mosaic", or Cancel while a run is active.
    void MosaicBtnClick();
    // "New picture" with the picture already chosen; false when it could not be opened (the reason was shown).
    bool UsePicture(const std::string& path);
    // The file named when the program starts: a project (".xml") is opened and run, anything else becomes the
    // picture. A relative name is taken from the current folder. False when it could not be opened (the
    // reason was shown).
    bool OpenAtStart(const std::string& path);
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

    // Shows the session in every part; `pictures` also shows what moved on in the pictures, charts, the
    // colour list and the settings (without it only labels, captions and enabled states, as during a run).
    void SyncFromSession(bool pictures = true);

    // Size and place of a new window: 1280 x 800, or `area` (a screen's free area) less a window manager's
    // frame where that is smaller, centred in it. FitToScreen does it for the window's screen.
    void FitToArea(const QRect& area);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Window construction (MainWindow.cpp, MainMenu.cpp).
    void BuildWindow();
    void FitToScreen();
    void KeepOnScreen();
    void BuildMenus();
    void ShowMenus();
    void ShowRecentPictures();
    void RebuildLanguageMenu();
    void ShowLanguage();
    void ShowUndoSteps();

    // Start-up and closing (WindowLifecycle.cpp).
    void FormCreate();
    void FormActivate();
    void InstallShippedTables(const Folders& folders);
    void StartInternetCheck();
    void ShowInternetCheck(bool available);
    void ApplyCaptions();

    // After a command: says how a run ended, drops the clicks and keys that queued up while a run kept the
    // window busy (they were meant for a window that no longer looks that way), shows the session, and closes
    // the window when a close waited for the run.
    void AfterCommand(CommandId id, const CommandResult& result);
    void DiscardQueuedInput();
    // Before Create mosaic: asks when the mosaic would have ten times the studs of the last one built.
    bool ConfirmLargeRun();
    // The status bar names the files a finished run saved and offers their folder.
    void ShowRunWrites();
    // The status bar names the file "Save mosaic" or "Save project" wrote and offers its folder.
    void ShowSaved(CommandId id);
    // The windows some commands show (Commands.cpp).
    void ShowMinisteckOverview(const MinisteckOverviewModel& model);
    void ShowPrintOptions();
    // The BrickLink windows (BrickLinkWindows.cpp) and what the BrickLink commands leave for them to show.
    void AfterBrickLinkCommand(CommandId id, const CommandResult& result);
    void ShowBrickLinkExport();
    void ShowBrickLinkPanel();
    void ShowBrickLinkBuilder();
    void BuildBrickLinkOverview();

    Session session_;
    std::unique_ptr<QtUiHost> host_;
    CommandSet commands_;
    std::unique_ptr<CommandControls> commandControls_;
    std::unique_ptr<BuilderWindowHost> builderHost_;   // the builder window, re-created per run

    LeftColumn* leftColumn_ = nullptr;
    QLabel* foldLeftLabel_ = nullptr;
    SourceView* sourceView_ = nullptr;
    ResultView* resultView_ = nullptr;
    ColourColumn* colourColumn_ = nullptr;
    SettingsPanels* settingsPanels_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    QPointer<PopupWindow> aboutPopup_;
    QPointer<UpdateWindow> updateWindow_;
    QPointer<BrickLinkExportWindow> bricklinkExport_;
    QPointer<BrickLinkPanel> bricklinkPanel_;
    QPointer<BrickLinkBuilderWindow> bricklinkBuilder_;

    QMenu* openPictureMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;
    QMenu* bricklinkMenu_ = nullptr;
    QAction* startMaximizedItem_ = nullptr;
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
    QActionGroup* recentGroup_ = nullptr;
    QActionGroup* languageGroup_ = nullptr;
    std::vector<std::string> shownRecentPictures_;
    std::string captionsLanguage_;         // the language whose captions the window shows

    bool activated_ = false;
    int pumpsShown_ = 0;           // the host's pump count when the window last came to rest
    long long lastRunStuds_ = 0;   // studs of the last mosaic built, 0 before the first
    bool closeAfterRun_ = false;
    InternetCheck internetCheck_;   // cancelled with the window, so its result never reaches a closed one
};

}  // namespace tessarium::ui
