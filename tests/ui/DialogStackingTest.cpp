#include <QColorDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "UiTestSupport.h"
#include "ui/SettingsPages.h"

namespace tessarium::ui::testing {
namespace {

// Whether `dialog` stays above `window`: it is a window owned (transiently) by `window` or by one of its own
// dialogs, and `window` does not outrank it by staying on top of every window while the dialog does not.
::testing::AssertionResult IsAbove(QWidget* dialog, QWidget* window) {
    if (!dialog || !window) return ::testing::AssertionFailure() << "no dialog or no window";
    bool owned = false;
    for (QWidget* w = dialog->parentWidget(); w; w = w->parentWidget()) owned = owned || w->window() == window;
    if (!owned) {
        return ::testing::AssertionFailure()
               << dialog->metaObject()->className() << " is owned by "
               << (dialog->parentWidget() ? dialog->parentWidget()->window()->objectName().toStdString() : "nobody")
               << ", not by " << window->objectName().toStdString() << " (" << window->windowTitle().toStdString()
               << ")";
    }
    const bool windowOnTop = window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    const bool dialogOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (windowOnTop && !dialogOnTop)
        return ::testing::AssertionFailure() << window->windowTitle().toStdString() << " stays on top of its dialog";
    return ::testing::AssertionSuccess();
}

void Activate(QWidget* window) {
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    Settle();
}

using DialogStackingTest = WindowTest;

// Every settings panel in its popup: a message box the program shows while the popup is the window in use
// opens above the popup, never underneath it.
TEST_F(DialogStackingTest, MessageFromEverySettingsPopupOpensAboveIt) {
    MainWindow& w = Open();
    for (int panel = 0; panel < SettingsPages::Count; ++panel) {
        w.ChangeTab(panel);
        PopupWindow* popup = w.settings().Popup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->isVisible());
        Activate(popup);
        bool checked = false;
        OnNextModal([&](QWidget* dialog) {
            EXPECT_TRUE(IsAbove(dialog, popup)) << "panel " << panel;
            checked = true;
            if (auto* box = qobject_cast<QMessageBox*>(dialog)) box->accept();
            else dialog->close();
        });
        w.host().ShowMessage(MessageKind::Warning, "cannot be opened", MessageButtons::Ok);
        EXPECT_TRUE(checked) << "panel " << panel;
    }
}

// The colour picker behind the filter swatch opens above the Color filters popup it was asked from.
TEST_F(DialogStackingTest, FilterColourPickerOpensAboveThePopup) {
    MainWindow& w = Open();
    w.ChangeTab(SettingsPages::Filters);
    PopupWindow* popup = w.settings().Popup();
    ASSERT_NE(popup, nullptr);
    Activate(popup);
    auto* swatch = Find<QPushButton>("FilterShape");
    ASSERT_NE(swatch, nullptr);
    ASSERT_EQ(swatch->window(), popup);
    ASSERT_TRUE(swatch->isEnabled());
    bool checked = false;
    OnNextModal([&](QWidget* dialog) {
        EXPECT_NE(qobject_cast<QColorDialog*>(dialog), nullptr);
        EXPECT_TRUE(IsAbove(dialog, popup));
        checked = true;
        if (auto* picker = qobject_cast<QDialog*>(dialog)) picker->reject();
    });
    QTest::mouseClick(swatch, Qt::LeftButton);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace tessarium::ui::testing
