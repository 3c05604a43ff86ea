#pragma once
#include <QWidget>
#include <functional>

#include "shell/Session.h"

class QAction;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace tessarium::ui {

class ColourRowsModel;
class TableGridModel;

// The colour table editor: per colour its master check, its name on the colour and its red, green and blue; per
// stone kind its master check and caption; the amount and cost grids on top of each other (" Amount" and
// " Prices" choose which one shows). The grids are item views over the shell's editor state, so a table of
// hundreds of colours and dozens of stone kinds opens at once. Every button and menu item calls the shell's
// editor functions; the window shows the session again afterwards.
class TableEditorWindow : public QWidget {
    Q_OBJECT
public:
    // `changed` runs after anything the editor did that the main window shows (the table, its colour list).
    TableEditorWindow(Session& session, QWidget* owner, std::function<void()> changed);

    // "Edit color table": builds the editor from the table when needed, with a progress dialog, and shows it.
    void OpenColorsInterface();
    // Shows the editor's state again (after an edit, an undo or a new table).
    void ShowEditor();
    // Sizes the window for the table and the owner's client height, centred on the owner.
    void FitToTable();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SelectInfoType();
    void AfterChange();
    void ApplyTexts();
    void FitNameColumn();

    Session& session_;
    std::function<void()> changed_;
    ColourRowsModel* rowsModel_ = nullptr;
    TableGridModel* amountModel_ = nullptr;
    TableGridModel* costModel_ = nullptr;
    QTableView* rows_ = nullptr;
    QTableView* amountGrid_ = nullptr;
    QTableView* costGrid_ = nullptr;
    QStackedWidget* grids_ = nullptr;
    QRadioButton* amountRadio_ = nullptr;
    QRadioButton* costRadio_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    int shownColours_ = -1, shownStones_ = -1;
};

}  // namespace tessarium::ui
