// The main menu: every item carries its control name. Items of commands run them through the window's command
// table (CommandControls); items whose commands come with later work are shown disabled.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QKeySequence>
#include <QMenuBar>

#include "shell/Languages.h"
#include "shell/RecentPictures.h"
#include "ui/CommandControls.h"
#include "ui/MainWindow.h"

namespace tessarium::ui {

namespace {

// Names the menu and the action that opens it separately, as in "File1" and "File1Action", so that
// each can be found by its own name.
QMenu* Menu(QMenuBar* bar, const char* name, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(name);
    menu->setToolTipsVisible(true);   // a disabled item says what enables it
    menu->menuAction()->setObjectName(QString(name) + "Action");
    return menu;
}

QMenu* SubMenu(QMenu* parent, const char* name, const QString& title) {
    QMenu* menu = parent->addMenu(title);
    menu->setObjectName(name);
    menu->setToolTipsVisible(true);
    menu->menuAction()->setObjectName(QString(name) + "Action");
    return menu;
}

// An item that runs its command; CommandControls connects it by its name.
QAction* Item(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

// An item of the window itself (its look, its own windows).
template <typename F>
QAction* WindowItem(QMenu* menu, const char* name, const QString& caption, QObject* context, F&& handler) {
    QAction* action = Item(menu, name, caption);
    // The context object ends the connection when it is destroyed. The triggered signal carries
    // the checked state, which a handler may take or leave out.
    QObject::connect(action, &QAction::triggered, context, std::forward<F>(handler));
    return action;
}

}  // namespace

// Creates the fixed items first, binds the whole bar to the command table, and then fills the two
// menus whose contents come from the session. Those two bind their own items, so commandControls_
// must exist before this runs.
void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    QMenu* file = Menu(bar, "File1", "File");
    openPictureMenu_ = SubMenu(file, "Openpicture1", "Open picture");
    // Made before ShowRecentPictures runs, which puts each new item into this group.
    recentGroup_ = new QActionGroup(this);
    recentGroup_->setExclusive(true);
    Item(file, "Newpicture1", "New picture");
    Item(file, "Savemosaic1", "Save mosaic");
    file->addSeparator();
    Item(file, "Printmosaic1", "Print mosaic");
    Item(file, "Printspecial1", "Print special");
    Item(file, "Openvideo1", "Open video");
    file->addSeparator();
    WindowItem(file, "Exit1", "Exit", this, [this] { ExitClick(); });

    // Undo and redo of the edits kept on the session's undo stack; the captions name the step (ShowUndoSteps).
    QMenu* edit = Menu(bar, "Edit1", "Edit");
    undoItem_ = Item(edit, "Undo1", "Undo");
    // Takes the platform's standard keys, which can be more than one combination.
    undoItem_->setShortcuts(QKeySequence::Undo);
    redoItem_ = Item(edit, "Redo1", "Redo");
    redoItem_->setShortcuts(QKeySequence::Redo);

    QMenu* table = Menu(bar, "Bricktable1", "Color table");
    Item(table, "Opentable1", "Open table");
    Item(table, "Savetable1", "Save table as ...");
    QMenu* bricklink = SubMenu(table, "Bricklink1", "Bricklink");
    bricklinkMenu_ = bricklink;
    Item(bricklink, "Exportlist1", "Export Bricklink wanted list");
    WindowItem(bricklink, "Bricklinkcolortable1", "Bricklink color table", this, [this] { ShowBrickLinkBuilder(); });
    Item(bricklink, "SaveCombodata1", "Save Combo results");
    WindowItem(bricklink, "ShowBricklinkdata1", "Show Bricklink data", this, [this] { ShowBrickLinkPanel(); });
    Item(table, "Edittable1", "Edit color table");

    QMenu* projects = Menu(bar, "Projects1", "Projects");
    Item(projects, "Openproject1", "Open project");
    Item(projects, "Saveproject1", "Save project");

    QMenu* folders = Menu(bar, "Folders1", "Folders");
    Item(folders, "OpenResultsfolder1", "Open Results folder");
    Item(folders, "OpenSourcefolder1", "Open Source folder");
    Item(folders, "OpenBricksfolder1", "Open Bricks folder");

    QMenu* results = Menu(bar, "Results1", "Results");
    Item(results, "Showmosaic1", "Show saved mosaic");
    Item(results, "Openxls1", "Open saved spreadsheet");

    QMenu* tools = Menu(bar, "Tools1", "Tools");
    WindowItem(tools, "skin1", "Skin", this, [this] { ChangeSkin(); });
    languageMenu_ = SubMenu(tools, "Language1", "Language");
    startMaximizedItem_ =
        WindowItem(tools, "Startmaximized1", "Start maximized", this, [this](bool checked) { SetScreenSize(checked); });
    // Checkable, so a click flips the mark first and the handler receives the new state.
    startMaximizedItem_->setCheckable(true);
    tools->addSeparator();
    Item(tools, "Createmosaic1", "Create mosaic");
    WindowItem(tools, "Checkforupdate1", "Check for update", this, [this] { ShowWebUpdate(); });
    tools->addSeparator();
    WindowItem(tools, "About1", "About", this, [this] { AboutUs(); });
    Item(tools, "help1", "Help");

    commandControls_->Bind(bar);
    ShowRecentPictures();
    RebuildLanguageMenu();
}

void MainWindow::ShowMenus() {
    // Captions are renewed only when the language differs from the one they were written in.
    // ShowUndoSteps follows, because its texts join a word in the session's language with the name
    // of a step.
    if (session_.language != captionsLanguage_) ApplyCaptions();
    ShowLanguage();
    ShowRecentPictures();
    ShowUndoSteps();
    bricklinkMenu_->setEnabled(session_.view.bricklinkMenuEnabled);
    // setChecked does not emit triggered, so showing the state here does not run SetScreenSize
    // again.
    startMaximizedItem_->setChecked(session_.startMaximized);
}

void MainWindow::ShowUndoSteps() {
    // "Undo" alone when there is no step; an ampersand of a step's caption is shown, not taken as a mnemonic.
    auto caption = [this](const char* name, const std::string& step) {
        QString text = QString::fromStdString(session_.texts.Window(name, name));
        // Only the step's own ampersands are doubled: with the word "Undo" a step "Crop & turn"
        // gives "Undo Crop && turn", which the menu shows with a single one.
        if (!step.empty()) text += " " + QString::fromStdString(step).replace("&", "&&");
        return text;
    };
    undoItem_->setText(caption(WindowText::Undo, session_.undo.UndoCaption()));
    redoItem_->setText(caption(WindowText::Redo, session_.undo.RedoCaption()));
}

void MainWindow::ShowRecentPictures() {
    // An unchanged list needs no work, but an empty menu is still filled, since at the start the
    // two lists can be equal before any item was made.
    if (session_.recentPictures == shownRecentPictures_ && !openPictureMenu_->actions().isEmpty()) return;
    shownRecentPictures_ = session_.recentPictures;
    // The items are reused in place: the item that ran the command showing this list must not be deleted
    // while its signal is being delivered.
    const std::vector<std::string> captions = RecentPictureCaptions(session_.recentPictures);
    // A snapshot of the items from before this call. Going from three captions to five reuses
    // items 0 to 2 and appends two; going from five to three reuses three and drops items 3 and 4
    // below.
    QList<QAction*> items = openPictureMenu_->actions();
    for (size_t i = 0; i < captions.size(); ++i) {
        QAction* action = nullptr;
        if (i < static_cast<size_t>(items.size())) {
            action = items[static_cast<qsizetype>(i)];
        } else {
            action = openPictureMenu_->addAction(QString());
            // Names follow the position, not the picture: Source_01, Source_02 and so on. A reused
            // item therefore keeps its name when its caption changes.
            action->setObjectName(QString("Source_%1").arg(i + 1, 2, 10, QChar('0')));
            action->setCheckable(true);
            recentGroup_->addAction(action);
        }
        action->setText(QString::fromStdString(captions[i]));
        // The first entry is the marked one. Choosing another item moves the mark there, and this
        // puts it back on top once the list has changed.
        action->setChecked(i == 0);
    }
    for (qsizetype i = static_cast<qsizetype>(captions.size()); i < items.size(); ++i) {
        openPictureMenu_->removeAction(items[i]);
        // Taken out of the menu at once but deleted only when control is back in the event loop,
        // as this item may be the one whose signal is still running.
        items[i]->deleteLater();
    }
    // Items added above came after the bar was bound, so they get their commands here.
    commandControls_->Bind(openPictureMenu_);
}

void MainWindow::RebuildLanguageMenu() {
    // clear() deletes the items the menu owns right away, unlike the recent pictures, so this must
    // not be called from within the signal of one of them.
    languageMenu_->clear();
    delete languageGroup_;
    languageGroup_ = new QActionGroup(this);
    languageGroup_->setExclusive(true);
    const std::vector<std::string> captions = LanguageMenuCaptions(session_.languageNames);
    for (size_t i = 0; i < captions.size(); ++i) {
        QAction* action = languageMenu_->addAction(QString::fromStdString(captions[i]));
        // Numbered from 1 without padding, so the first is Language_1, in the order of the
        // captions.
        action->setObjectName(QString("Language_%1").arg(i + 1));
        action->setCheckable(true);
        languageGroup_->addAction(action);
    }
    commandControls_->Bind(languageMenu_);
    ShowLanguage();
}

void MainWindow::ShowLanguage() {
    const QList<QAction*> items = languageMenu_->actions();
    // The session counts languages from 1 and the menu from 0: index 3 marks item 2, and index 0
    // matches no item.
    for (qsizetype i = 0; i < items.size(); ++i) items[i]->setChecked(i == session_.languageIndex - 1);
}

}  // namespace tessarium::ui
