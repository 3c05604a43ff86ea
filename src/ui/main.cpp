#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "ui/MainWindow.h"
#include "ui/ScreenshotTour.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tessarium");
    QApplication::setApplicationDisplayName("Tessarium");

    const QStringList args = QApplication::arguments();
    tessarium::ui::MainWindow window;
    const int screenshot = static_cast<int>(args.indexOf("--screenshot"));
    if (screenshot > 0) {
        if (screenshot + 1 >= args.size()) {
            std::fputs("usage: tessarium --screenshot DIR [PICTURE]\n", stderr);
            return 2;
        }
        const QString picture = screenshot + 2 < args.size() ? args[screenshot + 2] : QString();
        return tessarium::ui::RunScreenshotTour(window, args[screenshot + 1], picture);
    }
    window.show();
    return app.exec();
}
