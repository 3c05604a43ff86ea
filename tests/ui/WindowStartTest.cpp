/*
 * Tests how the main window starts, keeps its configuration and reacts to its first commands. Each
 * test begins in fresh folders, so a configuration file found there was written by the test's own
 * window. Widgets and menu items are looked up by object name, which makes those names part of
 * what the tests fix: renaming a control breaks them even if the window looks the same. Results
 * that arrive later are awaited by running the event loop.
 */
#include <QAction>
#include <QCoreApplication>
#include <QThread>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <fstream>
#include <sstream>

#include "UiTestSupport.h"

namespace tessarium::ui::testing {
namespace {

using StartTest = WindowTest;

// The window's controls carry their control names, and the first activation reads the built-in table into the
// colour list (no configuration exists yet).
TEST_F(StartTest, ControlsCarryTheirNamesAndTheBuiltinTableIsListed) {
    MainWindow& w = Open();
    EXPECT_EQ(w.objectName(), "TForm1");
    EXPECT_EQ(w.windowTitle(), "Tessarium");
    // Looked up as plain QWidget, so a control may change its class but not its name. The name is
    // printed on failure, because the loop shares one check.
    for (const char* name : {"Img_L", "Img_R", "ColorsList", "MosaicBtn", "ZoomBar", "FitBtn", "Zoom100Btn",
                             "BrickLbl", "CBShowLabel", "Label22", "ResetColorsBtn", "ControlSizeBtn", "ControlColorBtn",
                             "ControlPrepBtn", "ControlPrefBtn", "MiniCostBtn", "ControlVideoBtn", "ControlLibBtn",
                             "OpenColorsBtn", "CostBtn", "AmountBtn", "BuilderBtn", "StatusPanel", "DatePanel",
                             "ProgGauge", "SizePanel", "CBMetric", "RAMPanel", "Threshold", "TypePanel", "EstLbl",
                             "ColorUsedLbl", "Label18", "PictCols", "LibCols"})
        EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
    for (const char* name : {"Newpicture1", "Savemosaic1", "Printmosaic1", "Printspecial1", "Openvideo1", "Exit1",
                             "Opentable1", "Savetable1", "Exportlist1", "Bricklinkcolortable1", "SaveCombodata1",
                             "ShowBricklinkdata1", "Edittable1", "Openproject1", "Saveproject1", "OpenResultsfolder1",
                             "OpenSourcefolder1", "OpenBricksfolder1", "Showmosaic1", "Openxls1", "skin1",
                             "Startmaximized1", "Createmosaic1", "Checkforupdate1", "About1", "help1"})
        EXPECT_NE(w.findChild<QAction*>(name), nullptr) << name;
    for (const char* name : {"File1", "Openpicture1", "Bricktable1", "Bricklink1", "Projects1", "Folders1",
                             "Results1", "Tools1", "Language1"})
        EXPECT_NE(w.findChild<QMenu*>(name), nullptr) << name;

    auto* list = Find<QListWidget>("ColorsList");
    // Asserted rather than expected, as the lines below read items by index and an empty list
    // would give a null item.
    ASSERT_EQ(list->count(), 8);
    for (int i = 0; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
    // The first row must show the first colour of the session's table.
    EXPECT_EQ(list->item(0)->text().toStdString(), w.session().table.colours[0].name);
    EXPECT_TRUE(Find<QLabel>("StatusPanel")->text().contains("EmergencySet"));
    EXPECT_EQ(Find<QPushButton>("MosaicBtn")->text(), "Create mosaic");
    EXPECT_EQ(Find<QLabel>("Label18")->text(), "Number of colors used:");
    // Startup has to be finished by the time Open returns, since the other tests use the session
    // straight away.
    EXPECT_TRUE(w.session().startupComplete);
    // One item per language file, numbered, with the configured language checked.
    QMenu* languages = Find<QMenu>("Language1");
    ASSERT_GE(languages->actions().size(), 2);
    EXPECT_TRUE(languages->actions()[0]->text().startsWith(" 1.  "));
}

TEST_F(StartTest, ClosingWritesTheConfiguration) {
    MainWindow& w = Open();
    // Set in the session rather than through a control; closing must write it out under the key
    // TilesHorizontal.
    w.session().controls.studsAcross = 64;
    EXPECT_TRUE(w.close());
    // The path lies under the data folder that SetUp passed in TESSARIUM_DATA_DIR.
    std::ifstream in(data / "Settings" / "LegoConfig.ini");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("TilesHorizontal=64"), std::string::npos) << text.str();

    // A second start reads it back.
    MainWindow& again = Open();
    EXPECT_EQ(again.session().controls.studsAcross, 64);
}

// Choosing another language re-labels the window from its file, checks its menu item and is kept in the
// configuration.
TEST_F(StartTest, LanguageItemRelabelsTheWindow) {
    MainWindow& w = Open();
    QMenu* languages = Find<QMenu>("Language1");
    // -1 means not found. The item texts start with a number, so the language is matched at the
    // end of the text, and the assertion stops the test before a negative index is used.
    int deutsch = -1;
    for (int i = 0; i < languages->actions().size(); ++i)
        if (languages->actions()[i]->text().endsWith("Deutsch")) deutsch = i;
    ASSERT_GE(deutsch, 0);
    languages->actions()[deutsch]->trigger();
    // The menu is fetched again by name, so the check does not rely on the old pointer surviving
    // the change of language. The item has to keep its position.
    EXPECT_TRUE(Find<QMenu>("Language1")->actions()[deutsch]->isChecked());
    EXPECT_EQ(Find<QPushButton>("MosaicBtn")->text(), QString::fromUtf8("Mosaik erstellen"));
    EXPECT_EQ(Find<QLabel>("Label18")->text(), QString::fromUtf8("Anzahl verwendeter Farben:"));
    // Tab captions get two leading spaces and one trailing space.
    EXPECT_EQ(Find<QPushButton>("ControlPrefBtn")->text(), QString::fromUtf8("  Einstellungen "));
    EXPECT_EQ(Find<QGroupBox>("GroupBox2")->title(), QString::fromUtf8(" Mosaikgröße"));
    EXPECT_TRUE(w.close());
    std::ifstream in(data / "Settings" / "LegoConfig.ini");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Language=Deutsch"), std::string::npos);
}

// The internet check runs at first activation; without an update address it finds no connection, and its
// result reaches the window through the event loop.
TEST_F(StartTest, InternetCheckResultArrivesOnTheWindowThread) {
    MainWindow& w = Open();
    const Session& s = w.session();
    // Waits at most about two seconds, 200 rounds of 10 ms, and stops as soon as the text arrives.
    // Settle would not be enough, because it does not wait for a result still on its way. If
    // nothing comes, the text stays empty and the comparison below fails.
    for (int i = 0; i < 200 && s.view.internetCheckText.empty(); ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(s.view.internetCheckText, s.texts.Text(TextId::NoInternet));
    // Without a connection the update check must not be offered.
    EXPECT_FALSE(s.view.checkUpdateEnabled);
}

TEST_F(StartTest, HideLeftPanelFoldsTheColumnAndBack) {
    MainWindow& w = Open();
    auto* label = Find<QLabel>("Label22");
    QWidget* column = Find<QWidget>("LeftPanel");
    // Measured before folding, so that the last check can require exactly the same width again.
    const int width = column->width();
    // The same call folds and unfolds: the first leaves a strip 5 pixels wide marked ">", the
    // second restores the column and "<". The widths are read without processing events, so the
    // call has to apply them before it returns.
    w.HideLeftPanel();
    EXPECT_EQ(label->text(), ">");
    EXPECT_EQ(column->width(), 5);
    w.HideLeftPanel();
    EXPECT_EQ(label->text(), "<");
    EXPECT_EQ(column->width(), width);
}

}  // namespace
}  // namespace tessarium::ui::testing
