#include "ui/ScreenshotTour.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>

#include "ui/MainWindow.h"
#include "ui/SettingsPages.h"

namespace tessarium::ui {

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(QWidget* widget, const QString& path) {
    if (!widget) return false;
    const bool saved = widget->grab().save(path);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

}  // namespace

int RunScreenshotTour(MainWindow& window, const QString& folder, const QString& picture) {
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tessarium: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    window.show();
    Settle();
    if (!picture.isEmpty() && !window.UsePicture(picture.toStdString())) return 1;
    Settle();
    window.MosaicBtnClick();
    Settle();
    bool ok = Save(&window, QDir(folder).filePath("main.png"));
    SettingsPages& pages = window.settings();
    for (int panel = 0; panel < SettingsPages::Count; ++panel) {
        window.ChangeTab(panel);
        Settle();
        const QString name = QString("panel-%1-%2.png").arg(panel).arg(pages.Page(panel)->objectName());
        ok = Save(pages.Popup(), QDir(folder).filePath(name)) && ok;
    }
    pages.ClosePopup();
    window.PrintSpecialCommand();
    Settle();
    ok = Save(window.findChild<QWidget*>("PrintPopup"), QDir(folder).filePath("print-special.png")) && ok;
    if (auto* popup = window.findChild<QWidget*>("PrintPopup")) popup->close();

    // The same picture as a Ministeck mosaic: the price panel and its button appear.
    if (auto* ministeck = window.findChild<QAbstractButton*>("RBMinisteckLib")) {
        ministeck->click();
        Settle();
        window.MosaicBtnClick();
        Settle();
        ok = Save(&window, QDir(folder).filePath("main-ministeck.png")) && ok;
        window.ChangeTab(SettingsPages::MinisteckPrice);
        Settle();
        ok = Save(pages.Popup(), QDir(folder).filePath("panel-5-ministeck.png")) && ok;
        pages.ClosePopup();
        if (auto* lego = window.findChild<QAbstractButton*>("RBLegoLib")) lego->click();
    }

    window.AboutUs();
    Settle();
    ok = Save(window.findChild<QWidget*>("AboutPopup"), QDir(folder).filePath("about.png")) && ok;
    window.close();
    return ok ? 0 : 1;
}

}  // namespace tessarium::ui
