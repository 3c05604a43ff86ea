// The commands of the menu and of the "Create mosaic" button: each asks what it needs through the UI host,
// calls the shell and shows the session again.
#include <QApplication>
#include <QScreen>
#include <QScrollBar>

#include "render/ResultFiles.h"
#include "render/ResultRenderer.h"
#include "shell/Languages.h"
#include "shell/MinisteckCommand.h"
#include "shell/MosaicPipeline.h"
#include "shell/PartsListCommand.h"
#include "shell/PictureCommands.h"
#include "shell/PrepCommands.h"
#include "shell/ProjectCommands.h"
#include "shell/RecentPictures.h"
#include "shell/Startup.h"
#include "shell/TableCommands.h"
#include "shell/UpdateCheck.h"
#include "ui/ImageView.h"
#include "ui/MainWindow.h"
#include "ui/MinisteckOverviewWindow.h"

namespace tessarium::ui {

bool MainWindow::RefuseWhileBusy() {
    if (!session_.engine.Busy) return false;
    QApplication::beep();
    return true;
}

void MainWindow::MosaicBtnClick() {
    if (session_.view.mosaicButtonCancels) {
        CancelMosaicCreation(session_);
        SyncFromSession(false);
        return;
    }
    if (session_.engine.Busy) return;
    if (session_.sourcePicture.Empty()) {
        host_->ShowMessage(MessageKind::Warning, "Open a picture first (File, New picture).", MessageButtons::Ok);
        return;
    }
    session_.view.viewWidth = imgR_->viewport()->width();
    session_.view.viewHeight = imgR_->viewport()->height();
    Guarded([this] { MosaicApproach(session_); });
    // A close asked for during the run waits until the run has let go of the window.
    if (closeAfterRun_) close();
}

bool MainWindow::UsePicture(const std::string& path) {
    const std::string previousSource = session_.sourceFile;
    const std::vector<std::string> previousRecent = session_.recentPictures;
    session_.sourceFile = path;
    AddRecentPicture(session_, path);
    tessarium::ResetColors(session_);
    try {
        LoadPicture(session_);
    } catch (const std::exception& error) {
        // A picture that cannot be read changes nothing: the list and the current picture stay as they were.
        session_.sourceFile = previousSource;
        session_.recentPictures = previousRecent;
        host_->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        SyncFromSession();
        return false;
    }
    RebuildRecentMenu();
    SyncFromSession();
    return true;
}

void MainWindow::OpenNewPicture() {
    if (RefuseWhileBusy()) return;
    FileDialogRequest request{"Open picture",
                              "All (*.bmp;*.jpg;*.jpeg;*.png)|*.bmp;*.jpg;*.jpeg;*.png|Bitmap (*.bmp)|*.bmp|"
                              "JPEG (*.jpg)|*.jpg;*.jpeg|PNG (*.png)|*.png",
                              session_.folders.pictures, ""};
    std::string path;
    if (host_->ChooseOpenFile(request, path)) UsePicture(path);
}

void MainWindow::OpenOldPicture(int index) {
    if (RefuseWhileBusy()) return;
    if (!MoveRecentPictureToFront(session_, index)) return;
    RebuildRecentMenu();
    Guarded([this] { LoadPicture(session_); });
}

void MainWindow::SaveFinalMosaic() {
    if (RefuseWhileBusy()) return;
    if (session_.resultImage.Empty()) {
        host_->ShowMessage(MessageKind::Information, session_.texts.Text(TextId::NoMosaicYet), MessageButtons::Ok);
        return;
    }
    FileDialogRequest request{"Save mosaic", "Compressed bitmap files (*.jpg)|*.jpg", session_.resultsFolder,
                              session_.resultBase + ".jpg"};
    std::string path;
    if (!host_->ChooseSaveFile(request, path)) return;
    Guarded([this, &path] {
        ResultPaths paths = ResultPathsFromChosenFile(path);
        session_.resultsFolder = paths.resultsFolder;
        session_.resultBase = paths.resultBase;
        SaveResultJpeg(OpaqueCopy(session_.resultImage), session_.resultBase, kSaveMosaicJpegQuality);
        WritePartsListFor(session_, session_.resultBase);
        session_.view.showSavedMosaicEnabled = true;
        session_.view.showSavedWorkbookEnabled = true;
    });
}

void MainWindow::ShowCostForm(bool costMode) {
    // Only the Ministeck overview exists so far; for Lego the buttons stay disabled.
    if (session_.controls.library != Library::Ministeck || !session_.engine.MosaicExists || session_.engine.Busy) return;
    Guarded([this, costMode] {
        // A new window on every click, on top of the main window and centred on it.
        auto* overview = new MinisteckOverviewWindow(this, MinisteckOverview(session_, costMode));
        overview->CentreOnOwner();
        overview->show();
        overview->raise();
    });
}

void MainWindow::OpenTableCommand() {
    if (RefuseWhileBusy()) return;
    FileDialogRequest request{"Open table", "All tabel set files|*.xml", session_.folders.colourTables, ""};
    std::string path;
    if (!host_->ChooseOpenFile(request, path)) return;
    const bool lego = (session_.controls.library == Library::Lego);
    Guarded([this, &path] { OpenTable(session_, path); });
    // The table's library selects its radio button, whose click adjusts the window to the library type.
    if ((session_.controls.library == Library::Lego) != lego) OnLibraryType();
}

void MainWindow::OpenProjectCommand() {
    if (RefuseWhileBusy()) return;
    FileDialogRequest request{"Open file", "Project files (*.xml)|*.xml", session_.folders.data + "/Projects", ""};
    std::string path;
    if (!host_->ChooseOpenFile(request, path)) return;
    session_.view.viewWidth = imgR_->viewport()->width();
    session_.view.viewHeight = imgR_->viewport()->height();
    const bool lego = (session_.controls.library == Library::Lego);
    Guarded([this, &path] { OpenProjectFile(session_, path); });
    if ((session_.controls.library == Library::Lego) != lego) OnLibraryType();
}

void MainWindow::SaveProjectCommand() {
    if (RefuseWhileBusy()) return;
    Guarded([this] { SaveAsProject(session_); });
}

void MainWindow::OpenFolders(FolderKind kind) {
    std::string folder;
    switch (kind) {
        case FolderKind::Results:
            folder = session_.resultsFolder.empty() ? session_.folders.results : session_.resultsFolder;
            break;
        case FolderKind::Sources: folder = session_.folders.sources; break;
        case FolderKind::Bricks: folder = session_.table.pictureFolder; break;
    }
    if (!folder.empty()) host_->ShellOpen(folder);
}

void MainWindow::ShowMosaicResult() { host_->ShellOpen(session_.resultBase + ".jpg"); }

void MainWindow::ShowSpreadsheetResult() {
    const std::string file = session_.resultBase + ".xls";
    if (!host_->ShellOpen(file))
        host_->ShowMessage(MessageKind::Warning, "No application is associated with \"" + file + "\".",
                           MessageButtons::Ok);
}

void MainWindow::SetScreenSize(bool maximized) {
    session_.startMaximized = maximized;
    if (auto* item = findChild<QAction*>("Startmaximized1")) item->setChecked(maximized);
    if (!maximized) {
        showNormal();
        return;
    }
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    WindowRect placed = MaximizedPlacement({area.left(), area.top(), area.width(), area.height()});
    setGeometry(placed.left, placed.top, placed.width, placed.height);
}

void MainWindow::ChangeLanguageItem(int index) {
    if (!ChangeLanguage(session_, index)) return;
    ApplyCaptions();
    RebuildLanguageMenu();
    SyncFromSession();
}

void MainWindow::ShowHelp() {
    // The help page lives beside the update information on the maker's server.
    const bool opened =
        !session_.updateAddress.empty() && host_->ShellOpen(SiblingAddress(session_.updateAddress, "help.html"));
    if (!opened)
        host_->ShowMessage(MessageKind::Information, session_.texts.Text(TextId::HelpPageCannotBeOpened),
                           MessageButtons::Ok);
}

void MainWindow::ExitClick() {
    if (close()) QApplication::quit();
}

}  // namespace tessarium::ui
