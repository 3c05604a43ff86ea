// Start-up (window creation and first activation) and closing of the main window.
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QShowEvent>
#include <cstdlib>
#include <ctime>

#include "shell/BrickLinkCommands.h"
#include "shell/BrickReplacement.h"
#include "shell/MinisteckCommand.h"
#include "shell/MosaicPipeline.h"
#include "shell/Startup.h"
#include "ui/BrickLinkPanel.h"
#include "ui/MainWindow.h"
#include "ui/PopupWindow.h"
#include "ui/SettingsPanels.h"
#include "ui/Skins.h"
#include "ui/UpdateWindow.h"

namespace tessarium::ui {

void MainWindow::FormCreate() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    SetStartValues(session_);
    session_.view.mosaicButtonCaption = "Create mosaic";
    BuildWindow();
    Folders folders;
    try {
        folders = ResolveFolders();
    } catch (const std::exception& error) {
        // Without its work folder the program still starts; commands that need it report their own errors.
        host_->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
    }
    InstallShippedTables(folders);
    CreateMainWindowState(session_, folders);
    ApplySkin(session_.skinIndex);
    RebuildLanguageMenu();
    ApplyCaptions();
    SyncFromSession();
}

void MainWindow::InstallShippedTables(const Folders& folders) {
    // The colour tables that come with the program go into the user's colour tables folder (made when missing),
    // where "Open table" starts; a table the user already has there is left as it is.
    if (folders.colourTables.empty() || folders.program.empty()) return;
    const QDir shipped(QString::fromStdString(folders.program + "/ColourTables"));
    const QDir target(QString::fromStdString(folders.colourTables));
    if (!QDir().mkpath(target.path())) return;
    for (const QString& name : shipped.entryList({"*.xml"}, QDir::Files)) {
        if (!target.exists(name)) QFile::copy(shipped.filePath(name), target.filePath(name));
    }
}

void MainWindow::FormActivate() {
    FirstActivationSteps steps;
    steps.applyLibraryType = [this] { ApplyLibraryType(session_); };
    steps.showMinisteckCostRange = [this] { MinisteckCostRange(session_); };
    steps.startInternetCheck = [this] { StartInternetCheck(); };
    // The BrickLink data files: the shipped ones go into the Settings folder on a first start, then all four
    // are read (the Duplo catalogue comes from them).
    steps.loadBrickLinkData = [this] {
        InstallShippedBrickLinkData(session_);
        LoadBrickLinkData(session_);
    };
    steps.buildBrickLinkOverview = [this] { BuildBrickLinkOverview(); };
    FirstActivation(session_, steps);
    for (const auto& [control, hint] : ControlHints(session_.texts)) {
        if (auto* widget = findChild<QWidget*>(QString::fromStdString(control)))
            widget->setToolTip(QString::fromStdString(hint));
    }
    if (session_.startMaximized) SetScreenSize(true);
    SyncFromSession();
}

void MainWindow::StartInternetCheck() {
    // The check runs on a worker thread; its one result is posted to this window's thread.
    internetCheck_.Start(InternetCheckTargetFor(session_.updateAddress), [this](bool available) {
        QMetaObject::invokeMethod(this, [this, available] { ShowInternetCheck(available); }, Qt::QueuedConnection);
    });
}

void MainWindow::ShowInternetCheck(bool available) {
    session_.view.internetCheckText = session_.texts.Text(available ? TextId::InternetAvailable : TextId::NoInternet);
    session_.view.checkUpdateEnabled = available;
    if (bricklinkPanel_) bricklinkPanel_->Refresh();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (activated_) return;
    activated_ = true;
    FormActivate();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_.engine.Busy) {
        // The run is on the stack below this event: cancel it and close once it has returned.
        CancelMosaicCreation(session_);
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    // Brick replacements not yet in a project: save, let them go, or stay.
    if (!MayCloseWithReplacements(session_)) {
        event->ignore();
        return;
    }
    settingsPanels_->ClosePopups();
    if (aboutPopup_) aboutPopup_->close();
    if (updateWindow_) updateWindow_->close();
    SaveConfigurationOnClose(session_);
    event->accept();
}

}  // namespace tessarium::ui
