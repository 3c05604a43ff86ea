// The window's side of the commands: running the mosaic button and "New picture" for callers that have the
// picture already, the windows that commands show (the Ministeck overviews, the print options), and the
// window's own actions (placement, exit).
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStringList>

#include "shell/InterfaceTexts.h"
#include "shell/Startup.h"
#include "ui/CommandControls.h"
#include "ui/MainWindow.h"
#include "ui/BuilderWindow.h"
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

namespace {

// Swallows the presses, keys and wheel turns queued for the program's windows. Releases pass: without their
// press they click nothing, and a button pressed before keeps a consistent state.
class QueuedInputFilter : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
            case QEvent::Wheel:
                return true;
            default:
                return false;
        }
    }
};

}  // namespace

void MainWindow::DiscardQueuedInput() {
    QueuedInputFilter filter;
    QApplication::instance()->installEventFilter(&filter);
    QCoreApplication::processEvents();
    QApplication::instance()->removeEventFilter(&filter);
}

void MainWindow::AfterCommand(CommandId id, const CommandResult& result) {
    const bool pumped = host_->Pumps() != pumpsShown_;
    if (!session_.engine.Busy && pumped) {
        pumpsShown_ = host_->Pumps();
        // A run let the message loop turn only at its stopping points; whatever the user clicked or typed in
        // between and is still queued was aimed at the busy window (a Cancel that came too late) and must not
        // start anything now.
        DiscardQueuedInput();
        if (id == CommandId::CreateMosaic) {
            if (session_.engine.MosaicExists)
                lastRunStuds_ = static_cast<long long>(session_.engine.W) * session_.engine.H;
            const InterfaceTexts& t = session_.texts;
            if (result.status == CommandStatus::Cancelled) {
                session_.view.activityText = t.Window(WindowText::RunCancelled, "Cancelled");
                session_.view.activityFolder.clear();
            } else if (result.Done()) {
                ShowRunWrites();
            } else {
                session_.view.activityText.clear();
            }
        }
    }
    if (result.Done() && (id == CommandId::SaveMosaic || id == CommandId::SaveProject)) ShowSaved(id);
    if (builderHost_) builderHost_->AfterCommand(id, result);
    AfterBrickLinkCommand(id, result);
    SyncFromSession(!session_.engine.Busy);
    if (!session_.engine.Busy) KeepOnScreen();
    // A close asked for during a run waits until the run has let go of the window.
    if (closeAfterRun_ && !session_.engine.Busy) {
        closeAfterRun_ = false;
        close();
    }
}

bool MainWindow::ConfirmLargeRun() {
    if (session_.engine.Busy) return true;   // the button cancels
    const MainControls& c = session_.controls;
    const long long studs = static_cast<long long>(c.studsAcross) * c.studsDown;
    if (lastRunStuds_ <= 0 || studs < 10 * lastRunStuds_) return true;
    QString text = QString::fromStdString(session_.texts.Window(
        WindowText::ConfirmLargeRun,
        "This mosaic is about %d times the size of the last one and takes long to build. Create it?"));
    text.replace("%d", QString::number(studs / lastRunStuds_));
    return host_->ShowMessage(MessageKind::Confirmation, text.toStdString(), MessageButtons::YesNo) == Answer::Yes;
}

void MainWindow::ShowSaved(CommandId id) {
    QString written;
    if (id == CommandId::SaveMosaic) {
        const QFileInfo base(QString::fromStdString(session_.resultBase));
        written = base.fileName() + ".jpg, " + base.fileName() + ".xls (" + base.absolutePath() + ")";
        session_.view.activityFolder = base.absolutePath().toStdString();
    } else {
        // The project just saved is the newest file of the projects folder.
        const QDir projects(QString::fromStdString(session_.folders.data + "/Projects"));
        const QFileInfoList files = projects.entryInfoList({"*.xml"}, QDir::Files, QDir::Time);
        written = files.isEmpty() ? projects.path() : files.first().fileName() + " (" + projects.path() + ")";
        session_.view.activityFolder = projects.path().toStdString();
    }
    QString text = QString::fromStdString(session_.texts.Window(WindowText::SavedTo, "Saved to %s"));
    session_.view.activityText = text.replace("%s", written).toStdString();
}

void MainWindow::ShowRunWrites() {
    const InterfaceTexts& t = session_.texts;
    const MainControls& c = session_.controls;
    QString text = QString::fromStdString(t.Window(WindowText::RunDone, "Mosaic created"));
    session_.view.activityFolder.clear();
    if (c.autoSave && !session_.resultBase.empty()) {
        QStringList written;
        const QString base = QString::fromStdString(session_.resultBase);
        // The file names first, then their folder: a long path is cut in the panel, never the names.
        const QString name = QFileInfo(base).fileName();
        if (c.saveJpeg) written << name + ".jpg";
        if (c.saveBmp) written << name + ".bmp";
        if (c.saveWorkbook) written << name + ".xls";
        if (!written.isEmpty()) {
            const QString folder = QFileInfo(base).absolutePath();
            QString saved = QString::fromStdString(t.Window(WindowText::SavedTo, "Saved to %s"));
            text += " - " + saved.replace("%s", written.join(", ") + " (" + folder + ")");
            session_.view.activityFolder = folder.toStdString();
        }
    }
    session_.view.activityText = text.toStdString();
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
