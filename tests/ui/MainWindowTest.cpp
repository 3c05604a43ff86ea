/*
 * Shows the main window under its own QApplication, then closes it, checking visibility each time.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "ui/MainWindow.h"

namespace {

// QApplication keeps referring to argc and argv, so they must outlive it.
int argc = 1;
char arg0[] = "test_ui";
char* argv[] = {arg0, nullptr};

TEST(MainWindow, OpensAndCloses) {
    QApplication app(argc, argv);
    tessarium::ui::MainWindow window;
    window.show();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.objectName(), "TForm1");
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
