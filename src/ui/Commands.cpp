// The window's side of the commands: running the mosaic button and "New picture" for callers that have the
// picture already, the windows that commands show (the Ministeck overviews, the print options), and the
// window's own actions (placement, exit).
#include <QApplication>
#include <QScreen>

#include "shell/Startup.h"
#include "ui/CommandControls.h"
#include "ui/MainWindow.h"
#include "ui/MinisteckOverviewWindow.h"
#include "ui/PrintOptionsDialog.h"

namespace tessarium::ui {

void MainWindow::MosaicBtnClick() { commandControls_->Trigger("MosaicBtn"); }

bool MainWindow::UsePicture(const std::string& path) {
    return commandControls_->Run(CommandId::NewPicture, {path}).Done();
}

void MainWindow::PrintSpecialCommand() { (void)commandControls_->Run(CommandId::PrintSpecial); }

void MainWindow::ShowCostForm(bool costMode) {
    (void)commandControls_->Run(costMode ? CommandId::ShowCost : CommandId::ShowAmount);
}

void MainWindow::AfterCommand() {
    SyncFromSession(!session_.engine.Busy);
    // A close asked for during a run waits until the run has let go of the window.
    if (closeAfterRun_ && !session_.engine.Busy) {
        closeAfterRun_ = false;
        close();
    }
}

void MainWindow::ShowMinisteckOverview(const MinisteckOverviewModel& model) {
    // A new window on every click, on top of the main window and centred on it.
    auto* overview = new MinisteckOverviewWindow(this, model);
    overview->CentreOnOwner();
    overview->show();
    overview->raise();
}

void MainWindow::ShowPrintOptions() {
    PrintOptionsDialog dialog(this);
    dialog.ApplyTexts(session_.texts);
    dialog.FormInitiate(session_.resultImage);
    dialog.exec();
}

void MainWindow::SetScreenSize(bool maximized) {
    session_.startMaximized = maximized;
    startMaximizedItem_->setChecked(maximized);
    if (!maximized) {
        showNormal();
        return;
    }
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
    WindowRect placed = MaximizedPlacement({area.left(), area.top(), area.width(), area.height()});
    setGeometry(placed.left, placed.top, placed.width, placed.height);
}

void MainWindow::ExitClick() {
    if (close()) QApplication::quit();
}

}  // namespace tessarium::ui
