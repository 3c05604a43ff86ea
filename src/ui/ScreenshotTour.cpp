#include "ui/ScreenshotTour.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>
#include <QMessageBox>
#include <QPushButton>
#include <QPixmap>
#include <QSpinBox>
#include <QTimer>
#include <cstdio>

#include "ui/MainWindow.h"
#include "ui/SettingsPages.h"
#include "ui/Skins.h"

namespace tessarium::ui {

namespace {

void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(QWidget* widget, const QString& path) {
    if (!widget) return false;
    if (auto* main = qobject_cast<QMainWindow*>(widget)) {
        // What sets the window's smallest width, for windows that come out wider than their screen.
        std::printf("%s: %d x %d, smallest %d (central %d, status bar %d)\n", qPrintable(QFileInfo(path).fileName()),
                    main->width(), main->height(), main->minimumSizeHint().width(),
                    main->centralWidget() ? main->centralWidget()->minimumSizeHint().width() : 0,
                    main->statusBar() ? main->statusBar()->minimumSizeHint().width() : 0);
        if (main->statusBar()) {
            for (QWidget* part : main->statusBar()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (part->isVisible())
                    std::printf("  %s %d\n", qPrintable(part->objectName()), part->minimumSizeHint().width());
        }
    }
    const bool saved = widget->grab().save(path);
    std::fprintf(saved ? stdout : stderr, "%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// Runs `action` while any question box it shows is answered Yes; the first box is saved as `name` in `folder`.
template <typename Action>
void AnsweringYes(const QDir& folder, const QString& name, Action action) {
    bool saved = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (!saved) Save(box, folder.filePath(name));
        saved = true;
        box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
    });
    answer.start(50);
    action();
    Settle();
    answer.stop();
}

}  // namespace

namespace {

// Switches the window to the language of that name through its Language menu; false when there is none.
bool UseLanguage(MainWindow& window, const std::string& language) {
    const auto& names = window.session().languageNames;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != language) continue;
        if (auto* item = window.findChild<QAction*>(QString("Language_%1").arg(i + 1))) {
            item->trigger();
            Settle();
            return true;
        }
    }
    return false;
}

// The main window, each settings panel, Print special, the Ministeck cost overview and About, with `prefix`
// before each file name.
bool TourWindows(MainWindow& window, const QDir& folder, const QString& prefix) {
    window.MosaicBtnClick();
    Settle();
    bool ok = Save(&window, folder.filePath(prefix + "main.png"));
    SettingsPages& pages = window.settings();
    for (int panel = 0; panel < SettingsPages::Count; ++panel) {
        window.ChangeTab(panel);
        Settle();
        const QString name = QString("%1panel-%2-%3.png").arg(prefix).arg(panel).arg(pages.Page(panel)->objectName());
        ok = Save(pages.Popup(), folder.filePath(name)) && ok;
    }
    pages.ClosePopup();
    window.PrintSpecialCommand();
    Settle();
    ok = Save(window.findChild<QWidget*>("PrintPopup"), folder.filePath(prefix + "print-special.png")) && ok;
    if (auto* popup = window.findChild<QWidget*>("PrintPopup")) popup->close();

    // The same picture as a Ministeck mosaic: the price panel and its button appear, and the cost overview.
    if (auto* ministeck = window.findChild<QAbstractButton*>("RBMinisteckLib")) {
        // Choosing Ministeck offers the Ministeck colour table; the tour takes it.
        AnsweringYes(folder, prefix + "table-question.png", [ministeck] { ministeck->click(); });
        AnsweringYes(folder, prefix + "ministeck-run-message.png", [&window] { window.MosaicBtnClick(); });
        ok = Save(&window, folder.filePath(prefix + "main-ministeck.png")) && ok;
        window.ChangeTab(SettingsPages::MinisteckPrice);
        Settle();
        ok = Save(pages.Popup(), folder.filePath(prefix + "panel-5-ministeck.png")) && ok;
        pages.ClosePopup();
        window.ShowCostForm(true);
        Settle();
        QWidget* overview = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->objectName() == "MinisteckOverview") overview = top;
        }
        ok = Save(overview, folder.filePath(prefix + "cost-overview.png")) && ok;
        if (overview) overview->close();
        if (auto* lego = window.findChild<QAbstractButton*>("RBLegoLib"))
            AnsweringYes(folder, prefix + "table-question-lego.png", [lego] { lego->click(); });
    }

    // The dark skin: every swatch of the colour list keeps a visible edge, black on the dark list included.
    ApplySkin(4);
    Settle();
    ok = Save(&window, folder.filePath(prefix + "main-dark.png")) && ok;
    ApplySkin(window.session().skinIndex);
    Settle();

    window.AboutUs();
    Settle();
    ok = Save(window.findChild<QWidget*>("AboutPopup"), folder.filePath(prefix + "about.png")) && ok;
    if (auto* about = window.findChild<QWidget*>("AboutPopup")) about->close();
    return ok;
}

// A large run: the window 1.5 seconds into it (still answering, with the phase in the status bar), then a
// Cancel click and the window after the run.
bool TourLargeRun(MainWindow& window, const QDir& folder, const QString& prefix) {
    auto* across = window.findChild<QSpinBox*>("HorSize");
    if (!across) return false;
    across->setValue(1296);
    Settle();
    // The question before a mosaic many times the last one: shown, then answered Yes.
    bool asked = false;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &window, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // The question first; then any warning the cancelled run shows is taken as read.
        if (!asked) Save(box, folder.filePath(prefix + "large-run-question.png"));
        asked = true;
        box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
    });
    answer.start(50);
    bool grabbed = false;
    QTimer::singleShot(1500, &window, [&] {
        grabbed = Save(&window, folder.filePath(prefix + "large-run.png"));
        window.MosaicBtnClick();   // Cancel
    });
    window.MosaicBtnClick();
    Settle();
    answer.stop();
    const bool ok = Save(&window, folder.filePath(prefix + "large-run-cancelled.png"));
    across->setValue(128);
    Settle();
    return grabbed && ok;
}

}  // namespace

int RunScreenshotTour(MainWindow& window, const QString& folder, const QString& picture) {
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "tessarium: cannot create %s\n", qPrintable(folder));
        return 1;
    }
    const QDir dir(folder);
    window.show();
    // The smallest screen the window is made for.
    window.FitToArea(QRect(0, 0, 1280, 720));
    Settle();
    if (!picture.isEmpty() && !window.UsePicture(picture.toStdString())) return 1;
    Settle();
    bool ok = TourWindows(window, dir, "");
    ok = TourLargeRun(window, dir, "") && ok;
    if (UseLanguage(window, "Deutsch")) {
        ok = TourWindows(window, dir, "de-") && ok;
        ok = TourLargeRun(window, dir, "de-") && ok;
    }
    window.close();
    return ok ? 0 : 1;
}

}  // namespace tessarium::ui
