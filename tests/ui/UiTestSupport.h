#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/TempFolder.h"
#include "ui/MainWindow.h"

namespace tessarium::ui::testing {

// The test program's one QApplication, created before the first test and destroyed after the last.
QApplication& TestApplication();

// A main window whose work and data folders are fresh temporary folders, as the program has them at its first
// start (no configuration yet). The folders are removed when the test ends.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates and shows the window (creation and first activation).
    MainWindow& Open();
    // A copy of a test photo in the test's own folder, as results are saved beside the picture.
    std::string Photo(const std::string& name);

    template <typename T>
    T* Find(const char* name) {
        T* object = window->findChild<T*>(name);
        EXPECT_NE(object, nullptr) << name;
        return object;
    }

    ::tessarium::testing::TempFolder temp;
    std::filesystem::path root, work, data;
    std::unique_ptr<MainWindow> window;
};

// Runs `action` on the next modal dialog once it is shown (polling, because exec() does not return until the
// dialog is closed). Gives up after about five seconds.
void OnNextModal(std::function<void(QWidget*)> action);

// Processes pending events a few times.
void Settle();

}  // namespace tessarium::ui::testing
