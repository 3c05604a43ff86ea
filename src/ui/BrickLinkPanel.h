#pragma once
#include <QWidget>

#include "shell/Session.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace tessarium::ui {

class TextGridModel;

// The BrickLink panel ("Bricklink databases"), a floating window on top of the main window. Its page control
// (BrickPageControl) shows the database version and its update on the first page, and the loaded lists in
// grids on the others: the part-colour list (PartsGrid), the colours (ColorGrid) and the used and new price
// guide (UsedGrid, NewGrid). "Check for update" asks the update address for a newer database; "Update
// database" downloads and installs it with the gauge showing the download, then reads the files again.
class BrickLinkPanel : public QWidget {
    Q_OBJECT
public:
    BrickLinkPanel(QWidget* owner, Session& session);

    // Shows the lists and the state of the update again (after a read of the files, a check or an update).
    void Refresh();
    void CheckForUpdate();
    void UpdateDatabase();

signals:
    // The BrickLink data were read again: whatever shows them looks again.
    void dataReloaded();

private:
    std::string Text(TextId id, const char* fallback) const;

    Session& session_;
    QTabWidget* pages_;
    std::vector<TextGridModel*> models_;
    QLabel* internet_;
    QLabel* current_;
    QLabel* web_;
    QLabel* webTitle_;
    QLabel* status1_;
    QLabel* status2_;
    QLabel* contents_;
    QPushButton* check_;
    QPushButton* update_;
    QProgressBar* gauge_;
};

}  // namespace tessarium::ui
