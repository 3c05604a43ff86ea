// The main menu: every item carries its control name; items whose commands come with later work are shown
// disabled.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "shell/Languages.h"
#include "shell/RecentPictures.h"
#include "ui/MainWindow.h"

namespace tessarium::ui {

namespace {

QMenu* Menu(QMenuBar* bar, const char* name, const QString& title) {
    QMenu* menu = bar->addMenu(title);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(QString(name) + "Action");
    return menu;
}

QMenu* SubMenu(QMenu* parent, const char* name, const QString& title) {
    QMenu* menu = parent->addMenu(title);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(QString(name) + "Action");
    return menu;
}

template <typename F>
QAction* Item(QMenu* menu, const char* name, const QString& caption, QObject* context, F&& handler) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, context, std::forward<F>(handler));
    return action;
}

QAction* Later(QMenu* menu, const char* name, const QString& caption) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    action->setEnabled(false);
    return action;
}

}  // namespace

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");

    QMenu* file = Menu(bar, "File1", "File");
    openPictureMenu_ = SubMenu(file, "Openpicture1", "Open picture");
    Item(file, "Newpicture1", "New picture", this, [this] { OpenNewPicture(); });
    Item(file, "Savemosaic1", "Save mosaic", this, [this] { SaveFinalMosaic(); });
    file->addSeparator();
    Item(file, "Printmosaic1", "Print mosaic", this, [this] { PrintMosaicCommand(); });
    Item(file, "Printspecial1", "Print special", this, [this] { PrintSpecialCommand(); });
    Later(file, "Openvideo1", "Open video");
    file->addSeparator();
    Item(file, "Exit1", "Exit", this, [this] { ExitClick(); });

    QMenu* table = Menu(bar, "Bricktable1", "Color table");
    Item(table, "Opentable1", "Open table", this, [this] { OpenTableCommand(); });
    Later(table, "Savetable1", "Save table as ...");
    QMenu* bricklink = SubMenu(table, "Bricklink1", "Bricklink");
    Later(bricklink, "Exportlist1", "Export Bricklink wanted list");
    Later(bricklink, "Bricklinkcolortable1", "Bricklink color table");
    Later(bricklink, "SaveCombodata1", "Save Combo results");
    Later(bricklink, "ShowBricklinkdata1", "Show Bricklink data");
    Later(table, "Edittable1", "Edit color table");

    QMenu* projects = Menu(bar, "Projects1", "Projects");
    Item(projects, "Openproject1", "Open project", this, [this] { OpenProjectCommand(); });
    Item(projects, "Saveproject1", "Save project", this, [this] { SaveProjectCommand(); });

    QMenu* folders = Menu(bar, "Folders1", "Folders");
    Item(folders, "OpenResultsfolder1", "Open Results folder", this, [this] { OpenFolders(FolderKind::Results); });
    Item(folders, "OpenSourcefolder1", "Open Source folder", this, [this] { OpenFolders(FolderKind::Sources); });
    Item(folders, "OpenBricksfolder1", "Open Bricks folder", this, [this] { OpenFolders(FolderKind::Bricks); });

    QMenu* results = Menu(bar, "Results1", "Results");
    Item(results, "Showmosaic1", "Show saved mosaic", this, [this] { ShowMosaicResult(); })->setEnabled(false);
    Item(results, "Openxls1", "Open saved spreadsheet", this, [this] { ShowSpreadsheetResult(); })->setEnabled(false);

    QMenu* tools = Menu(bar, "Tools1", "Tools");
    Item(tools, "skin1", "Skin", this, [this] { ChangeSkin(); });
    languageMenu_ = SubMenu(tools, "Language1", "Language");
    QAction* maximized = Item(tools, "Startmaximized1", "Start maximized", this,
                              [this](bool checked) { SetScreenSize(checked); });
    maximized->setCheckable(true);
    tools->addSeparator();
    // The menu item is MosaicApproach itself: while a run is active it does nothing (the button cancels).
    Item(tools, "Createmosaic1", "Create mosaic", this, [this] {
        if (!session_.engine.Busy) MosaicBtnClick();
    });
    Item(tools, "Checkforupdate1", "Check for update", this, [this] { ShowWebUpdate(); });
    tools->addSeparator();
    Item(tools, "About1", "About", this, [this] { AboutUs(); });
    Item(tools, "help1", "Help", this, [this] { ShowHelp(); });

    RebuildRecentMenu();
    RebuildLanguageMenu();
}

void MainWindow::RebuildRecentMenu() {
    openPictureMenu_->clear();
    delete recentGroup_;
    recentGroup_ = new QActionGroup(this);
    recentGroup_->setExclusive(true);
    const std::vector<std::string> captions = RecentPictureCaptions(session_.recentPictures);
    for (size_t i = 0; i < captions.size(); ++i) {
        QAction* action = openPictureMenu_->addAction(QString::fromStdString(captions[i]));
        action->setObjectName(QString("Source_%1").arg(i + 1, 2, 10, QChar('0')));
        action->setCheckable(true);
        action->setChecked(i == 0);
        recentGroup_->addAction(action);
        const int index = static_cast<int>(i);
        connect(action, &QAction::triggered, this, [this, index] { OpenOldPicture(index); });
    }
    openPictureMenu_->setEnabled(!captions.empty() && !session_.engine.Busy);
}

void MainWindow::RebuildLanguageMenu() {
    languageMenu_->clear();
    delete languageGroup_;
    languageGroup_ = new QActionGroup(this);
    languageGroup_->setExclusive(true);
    const std::vector<std::string> captions = LanguageMenuCaptions(session_.languageNames);
    for (size_t i = 0; i < captions.size(); ++i) {
        QAction* action = languageMenu_->addAction(QString::fromStdString(captions[i]));
        action->setObjectName(QString("Language_%1").arg(i + 1));
        action->setCheckable(true);
        action->setChecked(static_cast<int>(i) == session_.languageIndex - 1);
        languageGroup_->addAction(action);
        const int index = static_cast<int>(i);
        connect(action, &QAction::triggered, this, [this, index] { ChangeLanguageItem(index); });
    }
}

}  // namespace tessarium::ui
