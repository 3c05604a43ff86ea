// The main window's side of the BrickLink windows: the wanted-list export panel that "Export Bricklink wanted
// list" fills and its file written by "Create Export xml file", the BrickLink data panel and the colour-table
// builder.
#include <QFileInfo>

#include "shell/BrickLinkCommands.h"
#include "ui/BrickLinkBuilderWindow.h"
#include "ui/BrickLinkExportWindow.h"
#include "ui/BrickLinkPanel.h"
#include "ui/CommandControls.h"
#include "ui/MainWindow.h"

namespace tessarium::ui {

void MainWindow::AfterBrickLinkCommand(CommandId id, const CommandResult& result) {
    if (!result.Done()) return;
    if (id == CommandId::ExportWantedList) {
        ShowBrickLinkExport();
    } else if (id == CommandId::WriteWantedList) {
        // The list was written: the panel closes and the status bar says where the file went.
        const QFileInfo written(QString::fromStdString(WantedListPath(session_)));
        QString text = QString::fromStdString(session_.texts.Window(WindowText::SavedTo, "Saved to %s"));
        session_.view.activityText = text.replace("%s", written.fileName() + " (" + written.absolutePath() + ")")
                                         .toStdString();
        session_.view.activityFolder = written.absolutePath().toStdString();
        if (bricklinkExport_) bricklinkExport_->close();
    }
}

void MainWindow::ShowBrickLinkExport() {
    if (!bricklinkExport_) {
        bricklinkExport_ = new BrickLinkExportWindow(this, session_);
        bricklinkExport_->setAttribute(Qt::WA_DeleteOnClose);
        commandControls_->Bind(bricklinkExport_);
        // Centred on the main window, as the program's other floating windows are.
        bricklinkExport_->move(frameGeometry().center() - bricklinkExport_->rect().center());
    } else {
        bricklinkExport_->Reload();
    }
    bricklinkExport_->show();
    bricklinkExport_->raise();
    commandControls_->Refresh();
}

void MainWindow::ShowBrickLinkPanel() {
    if (!bricklinkPanel_) {
        bricklinkPanel_ = new BrickLinkPanel(this, session_);
        bricklinkPanel_->setAttribute(Qt::WA_DeleteOnClose);
        // An installed update changed the Duplo catalogue the runs use: the window shows the session again.
        connect(bricklinkPanel_, &BrickLinkPanel::dataReloaded, this, [this] { SyncFromSession(); });
        bricklinkPanel_->move(frameGeometry().center() - bricklinkPanel_->rect().center());
    } else {
        bricklinkPanel_->Refresh();
    }
    bricklinkPanel_->show();
    bricklinkPanel_->raise();
}

void MainWindow::BuildBrickLinkOverview() {
    // The builder is made once, from the data read at start-up, and kept (hidden) until the program ends.
    if (!bricklinkBuilder_) {
        bricklinkBuilder_ = new BrickLinkBuilderWindow(this, session_);
        connect(bricklinkBuilder_, &BrickLinkBuilderWindow::tableChanged, this, [this] { SyncFromSession(); });
    }
    bricklinkBuilder_->CreateOverview();
}

void MainWindow::ShowBrickLinkBuilder() {
    if (!bricklinkBuilder_) BuildBrickLinkOverview();
    if (!bricklinkBuilder_->isVisible())
        bricklinkBuilder_->move(frameGeometry().center() - bricklinkBuilder_->rect().center());
    bricklinkBuilder_->show();
    bricklinkBuilder_->raise();
}

}  // namespace tessarium::ui
