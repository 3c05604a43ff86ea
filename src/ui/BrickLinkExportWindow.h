#pragma once
#include <QWidget>

#include "shell/Session.h"

class QLabel;
class QPushButton;
class QTableView;

namespace tessarium::ui {

class WantedRowsModel;

// The wanted-list export panel, in a floating window on top of the main window: on the left the read-only grid
// of what the mosaic needs with the used price-guide figures (CopyGrid), beside it the five cells the user may
// edit before the list is written (ExportGrid). Both show the session's wanted-list rows and scroll together.
// Selecting a row shows the part's catalogue picture (ExportImg) when there is one. "Create Export xml file"
// (ExportBtn) runs the command that writes the list; the main window binds it like every command control.
class BrickLinkExportWindow : public QWidget {
    Q_OBJECT
public:
    BrickLinkExportWindow(QWidget* owner, Session& session);

    // The rows were filled again (a new export); the remarks typed before stay in the rows.
    void Reload();
    // What the last edit said: the check's reason for a refused cell, empty after an accepted one.
    QString Message() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowPicture(int row);

    Session& session_;
    WantedRowsModel* copyModel_;
    WantedRowsModel* exportModel_;
    QTableView* copyGrid_;
    QTableView* exportGrid_;
    QLabel* picture_;
    QLabel* message_;
    QLabel* note_;
    QPushButton* exportButton_;
};

}  // namespace tessarium::ui
