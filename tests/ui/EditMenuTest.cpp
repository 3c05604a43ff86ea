#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QTest>

#include "UiTestSupport.h"

namespace tessarium::ui::testing {
namespace {

using EditMenuTest = WindowTest;

// The Edit menu shows the step undo and redo would take, enables each only when its command can run, and the
// standard shortcuts run them.
TEST_F(EditMenuTest, UndoAndRedoFollowTheSessionsStack) {
    MainWindow& w = Open();
    ASSERT_NE(w.findChild<QMenu*>("Edit1"), nullptr);
    auto* undo = Find<QAction>("Undo1");
    auto* redo = Find<QAction>("Redo1");
    ASSERT_TRUE(undo && redo);
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    EXPECT_EQ(redo->shortcut(), QKeySequence(QKeySequence::Redo));
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_EQ(redo->text(), "Redo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    int value = 0;
    w.session().undo.Push(MakeUndoStep("Replace R&D brick", [&] { value = 1; }, [&] { value = 0; }));
    ASSERT_EQ(value, 1);
    w.SyncFromSession();
    EXPECT_EQ(undo->text(), "Undo Replace R&&D brick");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo");
    EXPECT_FALSE(redo->isEnabled());

    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keySequence(&w, QKeySequence::Undo);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(undo->text(), "Undo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), "Redo Replace R&&D brick");
    EXPECT_TRUE(redo->isEnabled());

    QTest::keySequence(&w, QKeySequence::Redo);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    undo->trigger();
    EXPECT_EQ(value, 0);
    redo->trigger();
    EXPECT_EQ(value, 1);

    // A run reads the session: no undo until it has ended.
    w.session().engine.Busy = true;
    w.SyncFromSession(false);
    EXPECT_FALSE(undo->isEnabled());
    QTest::keySequence(&w, QKeySequence::Undo);
    EXPECT_EQ(value, 1);
    w.session().engine.Busy = false;
}

}  // namespace
}  // namespace tessarium::ui::testing
