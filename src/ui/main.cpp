#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "shell/UpdateCheck.h"
#include "ui/MainWindow.h"
#include "ui/ScreenshotTour.h"

namespace {

constexpr const char* kUsage =
    "usage: tessarium [FILE]               FILE: a picture or a project to open at start\n"
    "       tessarium --version\n"
    "       tessarium --screenshot DIR [PICTURE]\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before Qt starts, so it works without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", tessarium::VersionLine().c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessarium");
    QApplication::setApplicationDisplayName("Tessarium");
    QApplication::setApplicationVersion(QString::fromStdString(tessarium::ProgramVersion()));
    QApplication::setDesktopFileName("tessarium");

    const QStringList args = QApplication::arguments();
    const int screenshot = static_cast<int>(args.indexOf("--screenshot"));
    QString startFile;
    if (screenshot < 0) {
        // Qt has taken its own options out of the arguments; what is left is at most the file to open.
        const QStringList rest = args.mid(1);
        if (rest.size() > 1 || (rest.size() == 1 && rest[0].startsWith('-'))) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (!rest.isEmpty()) startFile = rest[0];
    }

    tessarium::ui::MainWindow window;
    if (screenshot > 0) {
        if (screenshot + 1 >= args.size()) {
            std::fputs("usage: tessarium --screenshot DIR [PICTURE]\n", stderr);
            return 2;
        }
        const QString picture = screenshot + 2 < args.size() ? args[screenshot + 2] : QString();
        return tessarium::ui::RunScreenshotTour(window, args[screenshot + 1], picture);
    }
    window.show();
    // Once the message loop runs, so the window is up (started and drawn) before the file is read and, for a
    // project, the mosaic is made.
    if (!startFile.isEmpty())
        QTimer::singleShot(0, &window, [&window, startFile] { (void)window.OpenAtStart(startFile.toStdString()); });
    return app.exec();
}
