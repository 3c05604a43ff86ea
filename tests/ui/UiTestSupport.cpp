/*
 * Gives the window tests one shared QApplication and separate temporary folders. TestApplication
 * creates the application on first use. SetUp passes the folders to the program through
 * environment variables, so a window is opened only after it has run. TearDown closes and destroys
 * the window while those folders still exist.
 */
#include "UiTestSupport.h"

#include <fstream>
#include <string>

namespace tessarium::ui::testing {

namespace {

// QApplication keeps references to argc and argv, so both live at namespace scope and outlast it.
int argc = 1;
char arg0[] = "test_ui";
char* argv[] = {arg0, nullptr};
QApplication* application = nullptr;

// Creates the one QApplication for the whole test program.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TestApplication(); }
    void TearDown() override {
        delete application;
        application = nullptr;
    }
};

// Registered during static initialisation, before the tests run; GoogleTest owns and deletes the
// object.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

QApplication& TestApplication() {
    if (!application) {
        // The 0 keeps a platform the caller has already set; only plain "offscreen" gets the
        // screen file below.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // The off-screen platform's own screen is 800 x 600; the tests show the window on a 1600 x 1000 desktop,
        // where it opens at its full 1280 x 800.
        if (std::string(std::getenv("QT_QPA_PLATFORM")) == "offscreen") {
            static ::tessarium::testing::TempFolder configFolder;
            const std::string config = configFolder.File("screen.json");
            std::ofstream(config) << R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1600,)"
                                  << R"( "height": 1000, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
            setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str(), 1);
        }
        application = new QApplication(argc, argv);
        QApplication::setApplicationName("Tessarium");
    }
    return *application;
}

void WindowTest::SetUp() {
    TestApplication();
    root = temp.Path();
    work = root / "work";
    data = root / "data";
    std::filesystem::create_directories(data);
    setenv("TESSARIUM_WORK_DIR", work.c_str(), 1);
    setenv("TESSARIUM_DATA_DIR", data.c_str(), 1);
}

void WindowTest::TearDown() {
    if (window) window->close();
    window.reset();
    Settle();
}

MainWindow& WindowTest::Open() {
    // On a second call the new window is built before the assignment destroys the old one, which
    // ends references to the old one.
    window = std::make_unique<MainWindow>();
    window->show();
    Settle();
    return *window;
}

std::string WindowTest::Photo(const std::string& name) {
    std::filesystem::path copy = root / name;
    if (!std::filesystem::exists(copy))
        std::filesystem::copy_file(std::string(TESSARIUM_SOURCE_DIR) + "/tests/data/photos/" + name, copy);
    return copy.string();
}

void OnNextModal(std::function<void(QWidget*)> action) {
    auto* timer = new QTimer();
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal) {
            // Stopped before the action runs: the action may process events, and a further tick
            // would run it again.
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal dialog appeared";
        }
    });
    timer->start(10);
}

void Settle() {
    // Handling one event can queue another, hence several passes. None of them waits for a timer
    // that is not yet due or for another thread.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace tessarium::ui::testing
