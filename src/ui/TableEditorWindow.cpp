/*
 * Edits a colour table in a window of its own: a fixed list of colour rows beside a stack of two
 * grids, one for amounts and one for prices, with one column per stone. Menu items, buttons, cell
 * edits and header check boxes act on the table state in the session, then pass through
 * AfterChange, which redraws the editor before it tells the main window. The views hold no table
 * data themselves; they read the session through their models. The rows and the grids are separate
 * views, so equal row heights, equal header heights and linked scroll bars keep them in line.
 */
#include "ui/TableEditorWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "ui/TableGridModel.h"

namespace tessarium::ui {

namespace {

// The colour rows and both grids share this height, which keeps a colour's name level with its
// cells. FitToTable also computes the window size from these two numbers.
constexpr int kRowHeight = 21;
constexpr int kCellWidth = 33;

QString Text(const std::string& text) { return QString::fromStdString(text); }

QTableView* GridView(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // Scrolling by pixel makes a scroll bar value a pixel offset, so the same value means the same
    // place in the linked views.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

}  // namespace

// The session is held by reference and must outlive the window. The parts are built in order of
// need: models before their views, the colour rows before the grids that link to their scroll bar,
// and texts last.
TableEditorWindow::TableEditorWindow(Session& session, QWidget* owner, std::function<void()> changed)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), session_(session), changed_(std::move(changed)) {
    setObjectName("TForm2");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);

    auto* bar = new QMenuBar(this);
    bar->setObjectName("EditorMenu1");
    QMenu* table = bar->addMenu("Table");
    table->setObjectName("Table1");
    // The object name matters beyond styling: ApplyTexts finds each item by it to set the
    // translated caption, so a name changed here must change there too.
    auto item = [&](QMenu* menu, const char* name, const QString& caption, auto action) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    item(table, "Save1", "Save", [this] {
        ApplyChanges(session_, true);
        AfterChange();
    });
    item(table, "Saveas1", "Save as ...", [this] {
        SaveAsNewTable(session_);
        AfterChange();
    });
    item(table, "SaveasMinisteck1", "Save as Ministeck", [this] {
        SaveAsMinisteckTable(session_);
        AfterChange();
    });
    // Save and "Update table" run the same command and differ only in its flag.
    item(table, "Updatetable1", "Update table", [this] {
        ApplyChanges(session_, false);
        AfterChange();
    });
    item(table, "Opentable1", "Open table", [this] {
        LoadColorSet(session_);
        AfterChange();
    });
    QMenu* edit = bar->addMenu("Edit");
    edit->setObjectName("EditorEdit1");
    undo_ = item(edit, "EditorUndo1", "Undo", [this] {
        UndoTableEdit(session_);
        AfterChange();
    });
    // Takes all the key bindings the platform has for undo. The window context keeps them from
    // acting while the main window is the active one.
    undo_->setShortcuts(QKeySequence::Undo);
    undo_->setShortcutContext(Qt::WindowShortcut);
    redo_ = item(edit, "EditorRedo1", "Redo", [this] {
        RedoTableEdit(session_);
        AfterChange();
    });
    redo_->setShortcuts(QKeySequence::Redo);
    redo_->setShortcutContext(Qt::WindowShortcut);
    layout->setMenuBar(bar);

    auto* top = new QHBoxLayout;
    amountRadio_ = new QRadioButton(" Amount", this);
    amountRadio_->setObjectName("RBAmount");
    // Checked before `toggled` is connected, since SelectInfoType uses grids that do not exist yet
    // at this point.
    amountRadio_->setChecked(true);
    costRadio_ = new QRadioButton(" Prices", this);
    costRadio_->setObjectName("RBCost");
    // One switch toggles both buttons and so runs SelectInfoType twice. It reads the buttons
    // afresh each time, so the last run settles on the final choice.
    connect(amountRadio_, &QRadioButton::toggled, this, [this] { SelectInfoType(); });
    connect(costRadio_, &QRadioButton::toggled, this, [this] { SelectInfoType(); });
    top->addWidget(amountRadio_);
    top->addWidget(costRadio_);
    top->addStretch(1);
    auto button = [&](const char* name, const QString& caption, auto action) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, action);
        top->addWidget(b);
        return b;
    };
    button("UpdateBtn", "Update table", [this] {
        ApplyChanges(session_, false);
        AfterChange();
    });
    button("CancelBtn", "Cancel changes", [this] {
        CancelChanges(session_);
        AfterChange();
    });
    // Goes through closeEvent, so ExitTable can still keep the window open.
    button("ExitBtn", "Exit", [this] { close(); });
    layout->addLayout(top);

    rowsModel_ = new ColourRowsModel(session_, this);
    amountModel_ = new TableGridModel(session_, EditGrid::Amount, this);
    costModel_ = new TableGridModel(session_, EditGrid::Cost, this);
    connect(rowsModel_, &ColourRowsModel::edited, this, [this] { AfterChange(); });
    connect(amountModel_, &TableGridModel::edited, this, [this] { AfterChange(); });
    connect(costModel_, &TableGridModel::edited, this, [this] { AfterChange(); });

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    rows_ = GridView(this, "ColourRows", rowsModel_);
    // The bar is hidden but still holds the scroll position, which the links below use to move the
    // rows together with the grids.
    rows_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rows_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The same height as the stone header of the grids, so that the first rows start at the same
    // level.
    rows_->horizontalHeader()->setFixedHeight(StoneHeaderView::kHeight);
    rows_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    rows_->horizontalHeader()->setDefaultAlignment(Qt::AlignBottom | Qt::AlignRight);
    rows_->setColumnWidth(ColourRowsModel::Check, 28);
    rows_->setColumnWidth(ColourRowsModel::Name, 150);
    for (int c : {ColourRowsModel::Red, ColourRowsModel::Green, ColourRowsModel::Blue}) rows_->setColumnWidth(c, 32);
    // Check, name and three colour columns: 28 + 150 + 96 = 274 pixels plus the frame.
    // FitNameColumn replaces this once a table is shown.
    rows_->setFixedWidth(28 + 150 + 3 * 32 + 2 * rows_->frameWidth());
    body->addWidget(rows_);

    grids_ = new QStackedWidget(this);
    amountGrid_ = GridView(grids_, "AmountGrid", amountModel_);
    costGrid_ = GridView(grids_, "CostGrid", costModel_);
    for (QTableView* grid : {amountGrid_, costGrid_}) {
        auto* header = new StoneHeaderView(session_, grid);
        grid->setHorizontalHeader(header);
        header->setDefaultSectionSize(kCellWidth);
        connect(header, &StoneHeaderView::checkClicked, this, [this](int stone) {
            // The new state is the opposite of what the model holds at the click. Both headers
            // work on that one model, so a stone checked over one grid is checked over the other.
            MasterSetCheckBox(session_, stone, !session_.tableEditor.model.StoneChecked(stone));
            AfterChange();
        });
        grids_->addWidget(grid);
        // The colour rows scroll with the grid shown.
        connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, rows_->verticalScrollBar(), &QScrollBar::setValue);
    }
    // The way back, for scrolling that starts in the colour rows. A scroll bar signals only when
    // its value really changes, so the links in both directions come to rest instead of calling
    // each other for ever.
    connect(rows_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        for (QTableView* grid : {amountGrid_, costGrid_}) grid->verticalScrollBar()->setValue(value);
    });
    body->addWidget(grids_, 1);
    layout->addLayout(body, 1);
    ApplyTexts();
    SelectInfoType();
}

// Runs after each change as well as at the start, because the title, the price unit and the undo
// captions depend on the table and on the edits made so far.
void TableEditorWindow::ApplyTexts() {
    const InterfaceTexts& t = session_.texts;
    std::string name = std::filesystem::path(session_.tableFile).filename().string();
    // Drops a dot and a three-letter extension, so "basic.xml" shows as "basic"; a name shorter
    // than four characters stays whole.
    if (name.size() >= 4) name.erase(name.size() - 4);
    setWindowTitle(Text("Tessarium - " + t.Text(TextId::EditorColourTable) + ": " + name));
    // Looks the name up once per widget type. A search for the wrong type gives null, so only the
    // matching kind of widget gets its text.
    auto caption = [&](const char* object, const char* key, const char* fallback) {
        const QString text = Text(t.Window(key, fallback));
        if (auto* b = findChild<QPushButton*>(object)) b->setText(text);
        if (auto* r = findChild<QRadioButton*>(object)) r->setText(" " + text);
        if (auto* a = findChild<QAction*>(object)) a->setText(text);
        if (auto* m = findChild<QMenu*>(object)) m->setTitle(text);
    };
    caption("Table1", "EditorTableMenu", "Table");
    caption("Save1", "EditorSave", "Save");
    caption("Saveas1", "EditorSaveAs", "Save as ...");
    caption("SaveasMinisteck1", "EditorSaveAsMinisteck", "Save as Ministeck");
    caption("Updatetable1", "EditorUpdateTable", "Update table");
    caption("Opentable1", "EditorOpenTable", "Open table");
    caption("EditorEdit1", "EditorEditMenu", "Edit");
    caption("UpdateBtn", "EditorUpdateTable", "Update table");
    caption("CancelBtn", "EditorCancelChanges", "Cancel changes");
    caption("ExitBtn", "EditorExit", "Exit");
    caption("RBAmount", "EditorAmount", "Amount");
    caption("RBCost", "EditorPrices", "Prices");
    // Prices are whole numbers of 1/unity of the currency: the unit is shown, so that 20 reads as 0.20 EUR.
    const int unity = session_.table.unity;
    const QString currency = Text(session_.currency);
    // Adds to the caption set just above, so it must follow that call; otherwise the unit would be
    // appended again at each refresh. A unity of 100 with EUR gives "Prices (1/100 EUR)", a unity
    // of 1 just "Prices (EUR)".
    costRadio_->setText(costRadio_->text() + " (" + (unity > 1 ? QString("1/%1 ").arg(unity) : QString()) + currency + ")");
    const QString undo = Text(t.Window("EditorUndo", "Undo"));
    const QString redo = Text(t.Window("EditorRedo", "Redo"));
    const UndoStack& stack = session_.tableEditor.undo;
    undo_->setText(stack.CanUndo() ? undo + " " + Text(stack.UndoCaption()) : undo);
    redo_->setText(stack.CanRedo() ? redo + " " + Text(stack.RedoCaption()) : redo);
    undo_->setEnabled(stack.CanUndo());
    redo_->setEnabled(stack.CanRedo());
}

void TableEditorWindow::SelectInfoType() {
    amountGrid_->setVisible(amountRadio_->isChecked());
    costGrid_->setVisible(costRadio_->isChecked());
    grids_->setCurrentWidget(costRadio_->isChecked() ? costGrid_ : amountGrid_);
    // The two grids can stand at different offsets, and changing pages sends no scroll signal, so
    // the rows are lined up with the grid now shown.
    rows_->verticalScrollBar()->setValue(
        static_cast<QTableView*>(grids_->currentWidget())->verticalScrollBar()->value());
}

void TableEditorWindow::OpenColorsInterface() {
    // Read before the shell call below, so that the steps after it still know whether this opening
    // began with a build.
    const bool build = !session_.tableEditor.editorBuilt;
    QProgressDialog* progress = nullptr;
    if (build) {
        // The first maximum is one step per cell plus one, 201 for 10 stones and 20 colours, until
        // the callback brings its own. No cancel caption is given, so the dialog has no cancel
        // button.
        progress = new QProgressDialog(Text(session_.texts.Text(TextId::BuildingTableEditor)), QString(), 0,
                                       session_.table.StoneCount() * session_.table.ColourCount() + 1, this);
        progress->setObjectName("EditorProgress");
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
    }
    // The namespace is needed: the bare name would find this member function instead of the
    // shell's. The callback holds the dialog's pointer, which is null without a build, and must
    // not be called after the dialog is deleted below.
    tessarium::OpenColorsInterface(session_, [progress](int done, int maximum) {
        if (!progress) return;
        progress->setMaximum(maximum);
        progress->setValue(done);
    });
    delete progress;
    ShowEditor();
    // Follows ShowEditor, whose fitted name column counts in the width. Opening a table already
    // built skips this, so the window keeps the size and place the user gave it.
    if (build) FitToTable();
    show();
    raise();
    activateWindow();
}

void TableEditorWindow::ShowEditor() {
    const TableEditModel& model = session_.tableEditor.model;
    // A different number of colours or stones changes the shape of the views, so the models show
    // the table anew and the name column is fitted; with the same shape only the cells are
    // refreshed.
    if (model.Colours() != shownColours_ || model.Stones() != shownStones_) {
        rowsModel_->ShowTable();
        amountModel_->ShowTable();
        costModel_->ShowTable();
        shownColours_ = model.Colours();
        shownStones_ = model.Stones();
        FitNameColumn();
    } else {
        rowsModel_->ShowCells();
        amountModel_->ShowCells();
        costModel_->ShowCells();
    }
    // The check boxes sit in the headers, outside the cells the models refresh, so the headers are
    // repainted here. A header paints on its viewport, hence the update goes there.
    for (QTableView* grid : {amountGrid_, costGrid_}) grid->horizontalHeader()->viewport()->update();
    ApplyTexts();
}

void TableEditorWindow::FitNameColumn() {
    // The name column is as wide as the longest name, so no name is cut.
    const QFontMetrics metrics(rows_->font());
    // 140 pixels is the least width, and 16 are added to each name: a name of 120 gives 136 and
    // leaves 140, one of 150 gives 166.
    int widest = 140;
    const TableEditModel& model = session_.tableEditor.model;
    for (int c = 0; c < model.Colours(); ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(model.Name(c))) + 16);
    rows_->setColumnWidth(ColourRowsModel::Name, widest);
    // The view has no visible horizontal scroll bar, so its width must hold all its columns and
    // both frame edges.
    int width = 2 * rows_->frameWidth();
    for (int column = 0; column < ColourRowsModel::ColumnCount; ++column) width += rows_->columnWidth(column);
    rows_->setFixedWidth(width);
}

void TableEditorWindow::FitToTable() {
    const int stones = session_.table.StoneCount();
    const int colours = session_.table.ColourCount();
    const QWidget* owner = parentWidget();
    const QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const int ownerHeight = owner ? owner->height() : area.height();
    const int wanted = rows_->width() + stones * kCellWidth + 40;
    // Two stones ask for 432 and get the least width of 450. The screen limit is applied last and
    // wins over that minimum, so a wide table scrolls instead of leaving the screen.
    const int width = std::min(std::max(450, std::max(wanted, stones * kCellWidth + 366)), area.width() - 20);
    // Here the minimum wins. 20 colours ask for 634, an owner 700 high allows 600, and 600 is
    // taken; a very low owner still gives 240.
    const int height = std::max(240, std::min(ownerHeight - 100, colours * kRowHeight + 214));
    resize(width, height);
    const QRect centre = owner ? owner->frameGeometry() : area;
    // Centred on the owner, but never above the usable screen area, so the title bar stays within
    // reach.
    move(centre.center().x() - width / 2, std::max(area.top(), centre.center().y() - height / 2));
}

// The editor is brought up to date first, then the main window is told. The callback may be empty.
void TableEditorWindow::AfterChange() {
    ShowEditor();
    if (changed_) changed_();
}

// ExitTable decides whether the window may go; when it returns false the window stays open.
// Closing only hides the window, as it is not set to delete itself, so it can be shown again
// later.
void TableEditorWindow::closeEvent(QCloseEvent* event) {
    if (!ExitTable(session_)) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace tessarium::ui
