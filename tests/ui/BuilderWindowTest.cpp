/*
 * Drives the builder window and its brick replacement window from a real main window by mouse
 * clicks and dialogs, and checks the outcome in the session's data and in grabbed pictures. The
 * fixture fixes the order of calls: OpenWith loads a picture and sets up the session, Run makes
 * the mosaic, and ShowBuilder then clicks a button that is disabled until a mosaic exists. The
 * Session is shared by the windows and by the free functions called here, so a change made through
 * one is checked through another. Grabs are compared only with grabs made in the same test, not
 * with stored pictures.
 */
#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <tuple>

#include "UiTestSupport.h"
#include "shell/BrickReplacement.h"
#include "shell/PrepCommands.h"
#include "shell/TableCommands.h"
#include "ui/BrickReplaceWindow.h"
#include "ui/BuilderWindow.h"

namespace tessarium::ui::testing {
namespace {

// Saves a picture of `widget` at 1280 x 720 when TESSARIUM_BUILDER_SHOTS names a folder (for looking at it).
void Shot(QWidget* widget, const char* name, bool resize = true) {
    // With the variable unset the function returns before the resize, so a window may go on at
    // either size. Tests that compare pictures therefore grab their reference after calling this
    // or without needing a fixed size.
    const char* folder = std::getenv("TESSARIUM_BUILDER_SHOTS");
    if (folder == nullptr || widget == nullptr) return;
    QDir().mkpath(folder);
    if (resize) widget->resize(1280, 720);
    Settle();
    widget->grab().save(QString(folder) + "/" + name + ".png");
}

class BuilderWindowTest : public WindowTest {
protected:
    // An empty `table` keeps the colour table the window opened with. The checks are EXPECT
    // because this helper returns a value, and ASSERT works only in functions returning void.
    MainWindow& OpenWith(const std::string& table, bool wall = false) {
        MainWindow& w = Open();
        EXPECT_TRUE(w.UsePicture(Photo("rocket.jpg")));
        Session& s = w.session();
        if (!table.empty()) {
            EXPECT_TRUE(ReadTableFile(s, std::string(TESSARIUM_SOURCE_DIR) + "/data/ColourTables/" + table));
            SetLibraryType(s);
        }
        s.controls.studsAcross = 40;
        s.controls.wall = wall;
        // The two controls were written straight into the session, past the widgets, so the window
        // has to be brought in line with it before a run.
        w.SyncFromSession();
        return w;
    }

    void Run(MainWindow& w) {
        // The click on the mosaic button returns only after the run, so a message box raised
        // meanwhile would block the test for good. A timer of interval 0 also fires inside a modal
        // box's own event loop and can answer it from there.
        QTimer pump;
        QObject::connect(&pump, &QTimer::timeout, [] {
            // Messages are accepted; the wall question is answered Yes.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                    yes->click();
                else
                    box->accept();
            }
        });
        pump.start(0);
        QTest::mouseClick(Find<QPushButton>("MosaicBtn"), Qt::LeftButton);
        pump.stop();
        // A failed ASSERT leaves only this helper; the calling test goes on, which is why the
        // tests also check the builder pointer they get next.
        ASSERT_TRUE(w.session().engine.MosaicExists);
    }

    // The result can be null and callers have to assert it. The pointer holds only until the next
    // Run, after which the host reports no window.
    BuilderWindow* ShowBuilder(MainWindow& w) {
        auto* button = Find<QPushButton>("BuilderBtn");
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
        return w.builderHost()->Window();
    }
};

TEST_F(BuilderWindowTest, ShowBuilderBuildsOncePerRunAndShowsAndHidesColours) {
    MainWindow& w = OpenWith("");
    EXPECT_FALSE(Find<QPushButton>("BuilderBtn")->isEnabled()) << "no mosaic yet";
    Run(w);
    BuilderWindow* builder = ShowBuilder(w);
    ASSERT_NE(builder, nullptr);
    EXPECT_TRUE(builder->Built());
    EXPECT_TRUE(builder->isVisible());
    EXPECT_EQ(builder->windowTitle().toStdString(), w.session().view.builderTitle);
    const std::vector<int> colours = BuilderLayerColours(w.session());
    ASSERT_FALSE(colours.empty());
    // The anchored pattern takes names such as ColorBox_0000 and leaves out the "All colors" box,
    // so the count can be compared with the number of layer colours.
    const auto boxes = builder->findChildren<QCheckBox*>(QRegularExpression("^ColorBox_\\d{4}$"));
    EXPECT_EQ(boxes.size(), static_cast<qsizetype>(colours.size()));
    Shot(builder, "lego");

    // A second click only shows the same window.
    builder->hide();
    EXPECT_EQ(ShowBuilder(w), builder);
    EXPECT_TRUE(builder->isVisible());

    // Hiding a colour unchecks "All colors" and changes the view; "All colors" brings every colour back.
    builder->ZoomToNumber(true);
    Settle();
    // This reference is taken after the zoom has settled, so that later differences come from the
    // colours alone. The same zoom must hold until the last comparison with it.
    const QImage all = builder->Viewer()->viewport()->grab().toImage();
    auto* first = builder->findChild<QCheckBox*>("ColorBox_0000");
    ASSERT_NE(first, nullptr);
    first->setChecked(false);
    Settle();
    auto* allColours = builder->findChild<QCheckBox*>("CBAllColors");
    EXPECT_FALSE(allColours->isChecked());
    EXPECT_NE(builder->Viewer()->viewport()->grab().toImage(), all);
    allColours->setChecked(true);
    Settle();
    EXPECT_TRUE(first->isChecked());
    EXPECT_EQ(builder->Viewer()->viewport()->grab().toImage(), all);

    // Zoom: "100%" and "Fit" move the bar.
    QTest::mouseClick(builder->findChild<QPushButton*>("Zoom100Btn"), Qt::LeftButton);
    EXPECT_EQ(builder->findChild<QScrollBar*>("ZoomBar")->value(), 100);
    EXPECT_EQ(builder->Viewer()->Zoom(), 100.0);

    // "Open table" cancelled in its file dialog changes no layout: the builder window stays.
    OnNextModal([](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->reject();
    });
    Find<QAction>("Opentable1")->trigger();
    EXPECT_EQ(w.builderHost()->Window(), builder);

    // A new run makes a new window, built again by the next "Show Builder".
    Run(w);
    EXPECT_EQ(w.builderHost()->Window(), nullptr);
    BuilderWindow* again = ShowBuilder(w);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->Built());
}

// Finds a brick and a colour it may take, picks that colour by its position in the picker, applies
// it and undoes it. Each stage is checked in the layout, in the main window's result picture and
// in the builder's view.
TEST_F(BuilderWindowTest, ReplacingABrickChangesTheLayoutBothViewsAndUndoes) {
    MainWindow& w = OpenWith("");
    Run(w);
    BuilderWindow* builder = ShowBuilder(w);
    ASSERT_NE(builder, nullptr);
    Session& s = w.session();
    builder->ZoomToNumber(false);   // 100 %: a builder pixel per view pixel
    Settle();
    // The first brick of two or more studs.
    int column = -1, row = -1;
    // Both loop conditions test `column`, so the search ends at the first hit, going row by row. A
    // 2 x 1 brick gives 2 and is taken; a 1 x 1 brick gives 1 and is passed over.
    for (int j = 0; j < s.builder.H && column < 0; ++j)
        for (int i = 0; i < s.builder.W && column < 0; ++i)
            if (s.builder.At(i, j).studhor * s.builder.At(i, j).studver > 1) column = i, row = j;
    ASSERT_GE(column, 0);
    const QPoint centre = builder->StudCentre(column, row);
    builder->ShowEditBrick(centre);   // the view is scrolled to the top-left at first
    BrickReplaceWindow* replace = builder->ReplaceWindow();
    replace->show();
    const int oldColour = s.builder.At(column, row).color;
    int newColour = -1;
    const BuilderBrick brick = BrickAt(s, column, row);
    // Not every colour of the table need be offered for this brick, so the first one that is
    // accepted is taken. If none is, -1 remains and the assertion below ends the test.
    for (int c = 0; c < s.table.ColourCount() && newColour < 0; ++c)
        if (c != oldColour && OfferFor(s, brick, c).accepted) newColour = c;
    ASSERT_GE(newColour, 0);
    // The colour plane first; where another colour's circle covers the new one, the grid.
    EXPECT_EQ(replace->PickerMode(), 1);
    auto [px, py] = replace->CurrentPicker().positions[static_cast<size_t>(newColour)];
    if (PickerColourAt(replace->CurrentPicker(), px, py) != newColour) {
        replace->ToggleBtnClick();
        EXPECT_EQ(replace->PickerMode(), 0);
        // A colour has a different place in each picker mode, so the point is read again after the
        // switch. std::tie assigns to the two existing variables.
        std::tie(px, py) = replace->CurrentPicker().positions[static_cast<size_t>(newColour)];
    }
    ASSERT_EQ(PickerColourAt(replace->CurrentPicker(), px, py), newColour);
    replace->SelectNewBrick(px, py);
    EXPECT_EQ(replace->NewColour(), newColour);
    Shot(replace, "replace", false);

    // Both references must be taken before Apply: they show that the replacement changes the
    // pictures and, further down, that undo restores them exactly.
    const PixelBuffer resultBefore = s.resultImage.pixels;
    const QImage viewBefore = builder->Viewer()->viewport()->grab().toImage();
    QTest::mouseClick(replace->findChild<QPushButton*>("ApplyBtn"), Qt::LeftButton);
    Settle();
    EXPECT_EQ(s.builder.At(column, row).color, newColour);
    EXPECT_NE(s.resultImage.pixels, resultBefore) << "the main window's result shows the new colour";
    EXPECT_NE(builder->Viewer()->viewport()->grab().toImage(), viewBefore) << "the builder shows the new colour";
    auto* undo = builder->findChild<QPushButton*>("UndoBtn");
    ASSERT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    Settle();
    EXPECT_EQ(s.builder.At(column, row).color, oldColour);
    EXPECT_EQ(s.resultImage.pixels, resultBefore);
    EXPECT_EQ(builder->Viewer()->viewport()->grab().toImage(), viewBefore);
    EXPECT_TRUE(builder->findChild<QPushButton*>("RedoBtn")->isEnabled());

    // The picker arrows switch between the colour plane and the grid, showing the arrow back.
    const int mode = replace->PickerMode();
    replace->ToggleBtnClick();
    EXPECT_EQ(replace->PickerMode(), 1 - mode);
    // isVisibleTo tells whether the label would show along with its window, so the answer doesn't
    // depend on the window itself being on screen.
    EXPECT_EQ(replace->findChild<QLabel*>("ToggleLbl2")->isVisibleTo(replace), replace->PickerMode() == 0);
}

// Closing the main window with a brick replacement no project holds asks first: Cancel keeps the window open,
// No closes it.
TEST_F(BuilderWindowTest, ClosingWithUnsavedReplacementsAsksFirst) {
    MainWindow& w = OpenWith("");
    Run(w);
    Session& s = w.session();
    int column = -1, row = -1;
    // Any stud with a positive width will do here, so even a 1 x 1 brick is accepted, unlike in
    // the replacement test above.
    for (int j = 0; j < s.builder.H && column < 0; ++j)
        for (int i = 0; i < s.builder.W && column < 0; ++i)
            if (s.builder.At(i, j).studhor > 0) column = i, row = j;
    ASSERT_GE(column, 0);
    const BuilderBrick brick = BrickAt(s, column, row);
    int newColour = -1;
    for (int c = 0; c < s.table.ColourCount() && newColour < 0; ++c)
        if (c != brick.colour && OfferFor(s, brick, c).accepted) newColour = c;
    ASSERT_GE(newColour, 0);
    // The brick is replaced through the session alone, without a builder window; that is enough to
    // make closing ask.
    ASSERT_TRUE(ReplaceBrick(s, column, row, newColour));

    // Cancel has to come first, because it leaves the window open for the second round, while No
    // closes it.
    for (const auto& [button, closes] : {std::pair{QMessageBox::Cancel, false}, std::pair{QMessageBox::No, true}}) {
        bool asked = false;
        // `button` is a structured binding, which a lambda can't capture by plain name before
        // C++20; the initialiser makes a copy of it.
        OnNextModal([&asked, button = button](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            asked = box->button(QMessageBox::Yes) && box->button(QMessageBox::No) && box->button(QMessageBox::Cancel);
            box->button(button)->click();
        });
        EXPECT_EQ(w.close(), closes);
        EXPECT_TRUE(asked) << "a save / discard / cancel question";
        EXPECT_EQ(w.isVisible(), !closes);
    }
    // The fixture closes the window once more at the end: with the replacement undone it has nothing to ask.
    s.undo.Undo();
    EXPECT_FALSE(UnsavedReplacements(s));
}

TEST_F(BuilderWindowTest, WallAndMinisteckBuildersHaveTheirLayers) {
    struct Case {
        const char* name;
        const char* table;
        bool wall;
        bool edit;
    };
    // The wall case keeps the opening table and must offer the edit button; the Ministeck case
    // loads its own table and must not.
    for (const Case& c : {Case{"wall", "", true, true}, Case{"ministeck", "Ministeck.xml", false, false}}) {
        SCOPED_TRACE(c.name);
        // The window of the previous case is destroyed before OpenWith makes another, so no
        // reference from an earlier round may be used after this.
        window.reset();
        MainWindow& w = OpenWith(c.table, c.wall);
        // A wall run may ask a question, which Run answers with Yes so that the mosaic gets made.
        Run(w);
        BuilderWindow* builder = ShowBuilder(w);
        ASSERT_NE(builder, nullptr);
        EXPECT_TRUE(builder->Built());
        EXPECT_EQ(builder->findChildren<QCheckBox*>(QRegularExpression("^ColorBox_\\d{4}$")).size(),
                  static_cast<qsizetype>(BuilderLayerColours(w.session()).size()));
        EXPECT_EQ(builder->findChild<QPushButton*>("ShowEditBtn")->isVisibleTo(builder), c.edit);
        Shot(builder, c.name);
    }
}

}  // namespace
}  // namespace tessarium::ui::testing
