/*
 * Drives the colour table editor and the two cost forms through a real main window, using mouse
 * clicks, key presses and the item models behind the views. Each test opens a window, brings the
 * session into the needed state, opens the editor or form by its button and then compares what is
 * shown with the session's table. Message boxes would block a test, so a polling helper has to be
 * alive before any step that may raise one. A large generated table goes through a dataset file to
 * check that the editor copes with many colours. Window pictures are saved along the way.
 */
#include <QAbstractItemModel>
#include <QAction>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <tuple>

#include "UiTestSupport.h"
#include "outputs/Dataset.h"
#include "shell/TableCommands.h"
#include "support/BrickLinkColours.h"
#include "ui/LegoCostForm.h"
#include "ui/TableEditorDisplays.h"
#include "ui/TableEditorWindow.h"

namespace tessarium::ui::testing {
namespace {

// Screenshots for a person to look at go to the build folder, so the test writes nothing outside the clone and
// its build.
const char* kShots = TESSARIUM_BIN_DIR "/../shots/editor";

// Accepts every message box that opens while it lives, and remembers their texts.
class MessageAcceptor {
public:
    // A message box runs its own event loop inside the call that opened it, so the test's next
    // line is not reached until the box closes. The timer keeps firing in that inner loop and
    // accepts the box from there. Create the object before the step that may open a box.
    MessageAcceptor() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                box->accept();
            }
        });
        timer_.start(0);
    }
    QStringList texts;

private:
    // Declared after the texts, so it is destroyed first and no timeout can reach a list that is
    // already gone.
    QTimer timer_;
};

// A table of the 212 BrickLink colours of the test data and 40 stone kinds, every third entry missing.
std::string WriteLargeTable(const std::filesystem::path& folder) {
    ColourTable table;
    table.library = "Lego";
    table.bricklink = true;
    table.colours = ::tessarium::testing::ReadBrickLinkColours(std::string(TESSARIUM_SOURCE_DIR) +
                                                             "/tests/data/bricklink/colours.csv");
    // Widths cycle through 1 to 4 while the height grows by one every four stones, so all 40 sizes
    // differ: s = 0 gives 1 x 1, s = 5 gives 2 x 2 and s = 39 gives 4 x 10.
    for (int s = 0; s < 40; ++s) {
        Stone stone;
        stone.width = 1 + s % 4;
        stone.height = 1 + s / 4;
        stone.ID = std::to_string(3000 + s);
        stone.enabled = true;
        table.stones.push_back(stone);
        std::vector<StoneColour> row(table.colours.size());
        // One row per stone, indexed by colour. The gap moves with the stone: stone 0 lacks
        // colours 0, 3, 6 and stone 1 lacks 2, 5, 8. The number stays within 5 to 44 and so is
        // never zero; stone 0 with colour 1 gets 5 + 7 = 12.
        for (size_t c = 0; c < row.size(); ++c)
            if ((c + static_cast<size_t>(s)) % 3 != 0) row[c] = {true, static_cast<int>(5 + (c * 7 + s) % 40), 0, "", ""};
        table.entries.push_back(row);
    }
    BuildEntryTexts(table);
    MainControls controls;
    std::string source;
    BrickGrid grid;
    const std::string path = (folder / "Large.xml").string();
    WriteDatasetLego(path, false, {table, controls, source, grid, 0, 0, false});
    return path;
}

// The window grabbed into a 1280 x 720 picture in the shots folder.
void Shot(QWidget* window, const QString& name) {
    // The folder must exist before saving, as save() does not create it. The grab has the window's
    // current size, so callers resize to 1280 x 720 and settle first.
    std::filesystem::create_directories(kShots);
    EXPECT_TRUE(window->grab().save(QString(kShots) + "/" + name));
}

class TableEditorTest : public WindowTest {
protected:
    // Only an EXPECT can stand here, since a fatal assertion cannot be used in a function that
    // returns a value. Callers therefore check the pointer again before using it.
    TableEditorWindow* OpenEditor(MainWindow& w) {
        QTest::mouseClick(Find<QPushButton>("OpenColorsBtn"), Qt::LeftButton);
        Settle();
        TableEditorWindow* editor = FindTableEditor(&w);
        EXPECT_NE(editor, nullptr);
        return editor;
    }
    static QTableView* Grid(QWidget* editor, const char* name) { return editor->findChild<QTableView*>(name); }
};

TEST_F(TableEditorTest, EditorShowsTheTableAndCommitsItsEdits) {
    MainWindow& w = Open();
    ASSERT_TRUE(Find<QPushButton>("OpenColorsBtn")->isEnabled());
    TableEditorWindow* editor = OpenEditor(w);
    ASSERT_NE(editor, nullptr);
    Session& s = w.session();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->windowTitle().startsWith("Tessarium - "));
    QTableView* amount = Grid(editor, "AmountGrid");
    QTableView* cost = Grid(editor, "CostGrid");
    QTableView* rows = Grid(editor, "ColourRows");
    ASSERT_TRUE(amount && cost && rows);
    // Grid rows are colours and columns are stone kinds.
    EXPECT_EQ(cost->model()->rowCount(), s.table.ColourCount());
    EXPECT_EQ(cost->model()->columnCount(), s.table.StoneCount());
    EXPECT_EQ(cost->model()->index(0, 0).data().toString(), QString::number(s.table.Entry(0, 0).cost));
    // In the colour list, column 1 holds the name and column 0 carries the check mark that is
    // toggled further down.
    EXPECT_EQ(rows->model()->index(1, 1).data().toString(), QString::fromStdString(s.table.colours[1].name));
    EXPECT_TRUE(amount->isVisible());
    EXPECT_FALSE(cost->isVisible());
    QTest::mouseClick(editor->findChild<QRadioButton*>("RBCost"), Qt::LeftButton);
    EXPECT_TRUE(cost->isVisible());
    EXPECT_FALSE(amount->isVisible());

    // An edit through the view: 0 is refused with the cost message and becomes 10; text is refused.
    MessageAcceptor messages;
    EXPECT_TRUE(cost->model()->setData(cost->model()->index(2, 1), "0"));
    EXPECT_EQ(cost->model()->index(2, 1).data().toString(), "10");
    EXPECT_FALSE(cost->model()->setData(cost->model()->index(2, 1), "cheap"));
    EXPECT_EQ(cost->model()->index(2, 1).data().toString(), "10");
    // Unchecking a colour empties its cells in both grids and its check in the colour list.
    EXPECT_TRUE(rows->model()->setData(rows->model()->index(3, 0), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(amount->model()->index(3, 0).data().toString(), "");
    EXPECT_FALSE(s.table.colours[3].inUse);
    // Undo inside the editor takes the check back.
    QAction* undo = editor->findChild<QAction*>("EditorUndo1");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    // One undo takes back just the last step, the unchecking. The cost of 10 entered before it
    // must survive, as the check after the update expects.
    undo->trigger();
    EXPECT_TRUE(s.table.colours[3].inUse);
    EXPECT_EQ(amount->model()->index(3, 0).data().toString(), "0");

    QTest::mouseClick(editor->findChild<QPushButton*>("UpdateBtn"), Qt::LeftButton);
    Settle();
    // The entry is addressed stone first, colour second, the reverse of the model's row and
    // column: index(2, 1) above is Entry(1, 2) here.
    EXPECT_EQ(s.table.Entry(1, 2).cost, 10);
    // Fatal, because front() and back() below need a list that is not empty.
    ASSERT_GE(messages.texts.size(), 2);
    EXPECT_EQ(messages.texts.front(), "The value for \"Cost\" cannot be zero");
    EXPECT_TRUE(messages.texts.contains("The value must be a whole number."));
    EXPECT_EQ(messages.texts.back(), QString::fromStdString(s.texts.Text(TextId::ColourTableUpdated)));

    editor->resize(1280, 720);
    Settle();
    Shot(editor, "editor-builtin.png");
    QTest::mouseClick(editor->findChild<QPushButton*>("ExitBtn"), Qt::LeftButton);
    Settle();
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(TableEditorTest, LargeTableOpensAsItemViews) {
    MainWindow& w = Open();
    Session& s = w.session();
    ASSERT_TRUE(ReadTableFile(s, WriteLargeTable(root)));
    ASSERT_EQ(s.table.ColourCount(), 212);
    ASSERT_EQ(s.table.StoneCount(), 40);
    // The table was loaded straight into the session, so the window is brought up to date before
    // its button opens the editor.
    w.SyncFromSession();
    QElapsedTimer clock;
    clock.start();
    TableEditorWindow* editor = OpenEditor(w);
    const qint64 openMs = clock.elapsed();
    ASSERT_NE(editor, nullptr);
    // The time is printed for information; no limit is checked.
    std::printf("editor with 212 colours x 40 stone kinds opened in %lld ms\n", static_cast<long long>(openMs));
    QTableView* amount = Grid(editor, "AmountGrid");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->model()->rowCount(), 212);
    EXPECT_EQ(amount->model()->columnCount(), 40);
    // No widget per cell or per colour: a handful of views, not thousands of children.
    EXPECT_LT(editor->findChildren<QWidget*>().size(), 200);
    editor->resize(1280, 720);
    Settle();
    Shot(editor, "editor-212-colours.png");
    // The colour rows scroll with the grid.
    amount->verticalScrollBar()->setValue(amount->verticalScrollBar()->maximum());
    Settle();
    EXPECT_EQ(Grid(editor, "ColourRows")->verticalScrollBar()->value(), amount->verticalScrollBar()->value());
    Shot(editor, "editor-212-colours-scrolled.png");
}

TEST_F(TableEditorTest, LegoCostFormsAfterARun) {
    MainWindow& w = Open();
    ASSERT_TRUE(w.UsePicture(Photo("rocket.jpg")));
    Session& s = w.session();
    // Set before the run, because the forms opened afterwards are expected to hold guides.
    s.controls.guidelines = true;
    {
        MessageAcceptor messages;
        QTest::mouseClick(Find<QPushButton>("MosaicBtn"), Qt::LeftButton);
    }
    ASSERT_TRUE(s.engine.MosaicExists);
    ASSERT_TRUE(Find<QPushButton>("CostBtn")->isEnabled());
    w.resize(1280, 720);
    Settle();
    // Both forms are of the same window class and are told apart by object name.
    for (auto [button, name, file] : {std::tuple{"CostBtn", "LegoCostForm", "cost-form.png"},
                                      {"AmountBtn", "LegoAmountForm", "amount-form.png"}}) {
        QTest::mouseClick(Find<QPushButton>(button), Qt::LeftButton);
        Settle();
        auto* form = w.findChild<LegoCostFormWindow*>(name);
        ASSERT_NE(form, nullptr) << name;
        int usedStones = 0;
        for (int flag : s.stoneUsed) usedStones += flag;
        // Each stone kind in use takes a 40 pixel column beside a fixed 256 pixels, so five kinds
        // give 456.
        EXPECT_EQ(form->width(), usedStones * 40 + 256);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_FALSE(form->Model().guides.empty());
        // The form drawn over the main window, as a person sees it.
        QPixmap screen = w.grab().scaled(1280, 720);
        QPainter painter(&screen);
        // Centred, but a form taller than 720 is held at the top edge: a height of 900 would give
        // -90 and becomes 0.
        painter.drawPixmap((1280 - form->width()) / 2, std::max(0, (720 - form->height()) / 2), form->grab());
        painter.end();
        std::filesystem::create_directories(kShots);
        EXPECT_TRUE(screen.save(QString(kShots) + "/" + file));
        // Escape closes the form, as it closes a dialog.
        QPointer<LegoCostFormWindow> closing(form);
        QTest::keyClick(form, Qt::Key_Escape);
        Settle();
        EXPECT_TRUE(closing.isNull() || !closing->isVisible()) << name;
    }
}

TEST_F(TableEditorTest, CaptionsComeFromTheLanguageFile) {
    MainWindow& w = Open();
    Session& s = w.session();
    // Loaded before the editor is opened, so that its captions are built from the German texts.
    s.texts.Load(std::string(TESSARIUM_SOURCE_DIR) + "/data/Languages/Deutsch.lan");
    TableEditorWindow* editor = OpenEditor(w);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QPushButton*>("UpdateBtn")->text(), "Tabelle aktualisieren");
    // The price unit follows the caption: the table's prices are hundredths of the currency.
    EXPECT_EQ(s.table.unity, 100);
    EXPECT_EQ(editor->findChild<QRadioButton*>("RBCost")->text(), " Preise (1/100 EUR)");
    EXPECT_TRUE(editor->windowTitle().startsWith(
        "Tessarium - " + QString::fromStdString(s.texts.Text(TextId::EditorColourTable)) + ": "));
    // With an empty text the title check above could pass without proving that a caption was
    // found.
    EXPECT_FALSE(s.texts.Text(TextId::EditorColourTable).empty());
}

}  // namespace
}  // namespace tessarium::ui::testing
