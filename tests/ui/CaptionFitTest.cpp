#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTextDocument>
#include <QMessageBox>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>

#include "UiTestSupport.h"
#include "shell/Languages.h"
#include "ui/SettingsPages.h"

namespace tessarium::ui::testing {
namespace {

const QRect kScreen(0, 0, 1280, 720);

// The room a caption needs in its widget, and the room it has; 0 and 0 for widgets without a caption of
// their own.
struct CaptionRoom {
    QString text;
    int needed = 0;
    int available = 0;
};

CaptionRoom RoomOf(QWidget* widget) {
    CaptionRoom room;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->wordWrap() || label->text().isEmpty() || Qt::mightBeRichText(label->text())) return room;
        room.text = label->text();
        room.needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
        room.available = label->contentsRect().width() - 2 * label->indent() * (label->indent() > 0);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (group->title().isEmpty()) return room;
        room.text = group->title();
        // The title sits in the frame with some room on either side.
        room.needed = group->fontMetrics().horizontalAdvance(group->title()) + 16;
        room.available = group->width();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().isEmpty()) return room;
        room.text = button->text();
        // The style's own size for the caption (box or frame, padding and text), without a push button's minimum
        // width, which the style adds for short captions.
        QSize hint = button->sizeHint();
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            const int textWidth = push->fontMetrics().horizontalAdvance(push->text());
            hint.setWidth(std::min(hint.width(), textWidth + 12));
        }
        room.needed = hint.width();
        room.available = button->width();
    }
    return room;
}

// Every visible widget of `window`: its caption fits it, and it lies inside the window, which lies inside the
// screen. Failures name the widget, its caption and the language.
void CheckWindow(QWidget* window, const std::string& where) {
    ASSERT_NE(window, nullptr) << where;
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(kScreen.contains(frame)) << where << ": " << window->objectName().toStdString() << " at "
                                         << frame.x() << "," << frame.y() << " " << frame.width() << " x "
                                         << frame.height() << " is not inside the 1280 x 720 screen";
    const QRect inside = window->rect();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || widget->window() != window) continue;
        // Widgets inside a scrolled area only have to fit its content, which scrolls.
        bool scrolled = false;
        for (QWidget* p = widget->parentWidget(); p && p != window; p = p->parentWidget())
            scrolled = scrolled || p->inherits("QAbstractScrollArea") || p->objectName() == "qt_scrollarea_viewport";
        if (scrolled) continue;
        const std::string name = widget->objectName().toStdString() + " (" + widget->metaObject()->className() + ")";
        const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(inside.contains(placed))
            << where << ": " << name << " at " << placed.x() << "," << placed.y() << " " << placed.width() << " x "
            << placed.height() << " lies outside its window (" << inside.width() << " x " << inside.height() << ")";
        // Nor may it stick out of the widget that holds it (a group box, a panel): that part is cut off.
        QWidget* holder = widget->parentWidget();
        if (holder && holder != window) {
            EXPECT_TRUE(holder->rect().contains(widget->geometry()))
                << where << ": " << name << " sticks out of " << holder->objectName().toStdString() << " ("
                << widget->geometry().right() << " > " << holder->rect().right() << " or "
                << widget->geometry().bottom() << " > " << holder->rect().bottom() << ")";
        }
        const CaptionRoom room = RoomOf(widget);
        EXPECT_LE(room.needed, room.available)
            << where << ": the caption \"" << room.text.toStdString() << "\" of " << name << " needs "
            << room.needed << " pixels and has " << room.available;
    }
}

// Runs the mosaic command of `w` and checks the window at every turn of the message loop while the run goes
// on (the gauge and the phase texts show): it must neither be nor have to be wider than the screen, since a
// panel that asks for more room widens the window at once and it does not narrow again by itself. With
// `cancelAfter` > 0 the run is cancelled at that turn with the gauge showing. Questions are answered Yes and
// warnings taken as read.
void RunWatched(MainWindow& w, const std::string& where, int cancelAfter) {
    const int room = w.width();
    int turns = 0, widest = 0, widestNeeded = 0;
    bool cancelled = false;
    std::string widestWhen;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (box->button(QMessageBox::Yes)) box->button(QMessageBox::Yes)->click();
            else box->accept();
            return;
        }
        if (!w.session().engine.Busy) return;
        ++turns;
        const int width = w.frameGeometry().width();
        const int needed = w.minimumSizeHint().width();
        if (width > widest || needed > widestNeeded) {
            widestWhen = w.session().view.activityText + (w.session().view.gaugeVisible ? " (gauge shown)" : "");
        }
        widest = std::max(widest, width);
        widestNeeded = std::max(widestNeeded, needed);
        if (cancelAfter > 0 && !cancelled && turns >= cancelAfter && w.session().view.gaugeVisible) {
            cancelled = true;
            w.MosaicBtnClick();
        }
    });
    watch.start();
    w.MosaicBtnClick();
    Settle();
    watch.stop();
    EXPECT_GT(turns, 0) << where << ": the run never let the message loop turn";
    if (cancelAfter > 0) {
        EXPECT_TRUE(cancelled) << where << ": the run ended before its gauge showed";
    }
    EXPECT_LE(widest, kScreen.width()) << where << ": the window grew to " << widest << " pixels at \""
                                       << widestWhen << "\"";
    EXPECT_LE(widestNeeded, room) << where << ": the window needed " << widestNeeded << " of its " << room
                                  << " pixels at \"" << widestWhen << "\"";
}

class CaptionFitTest : public WindowTest, public ::testing::WithParamInterface<const char*> {};

// Every window and popup of the program at 1280 x 720, in every shipped language: captions show whole and
// nothing lies off the screen or outside its window.
TEST_P(CaptionFitTest, EveryCaptionFitsAt1280x720) {
    MainWindow& w = Open();
    const std::string language = GetParam();
    const auto& names = w.session().languageNames;
    const auto found = std::find(names.begin(), names.end(), language);
    ASSERT_NE(found, names.end()) << language;
    const QString item = QString("Language_%1").arg(found - names.begin() + 1);
    auto* action = w.findChild<QAction*>(item);
    ASSERT_NE(action, nullptr) << item.toStdString();
    // Every settings panel is shown (and so sized and placed) in the language the window starts in before the
    // switch: the switch has to measure their captions and place their popups again.
    for (int panel = 0; panel < SettingsPages::Count; ++panel) {
        w.ChangeTab(panel);
        Settle();
    }
    w.settings().ClosePopup();
    Settle();
    action->trigger();
    ASSERT_EQ(w.session().language, language);
    w.FitToArea(kScreen);
    Settle();
    CheckWindow(&w, language + " main window");

    // With a mosaic made (the status bar names the files it saved) and with the gauge of a run showing.
    ASSERT_TRUE(w.UsePicture(Photo("rocket.jpg")));
    w.FitToArea(kScreen);
    Settle();
    RunWatched(w, language + " small run", 0);
    Settle();
    ASSERT_FALSE(w.session().view.activityText.empty());
    w.FitToArea(kScreen);
    Settle();
    CheckWindow(&w, language + " main window after a run");
    w.session().view.gaugeVisible = true;
    w.SyncFromSession(false);
    Settle();
    CheckWindow(&w, language + " main window during a run");
    w.session().view.gaugeVisible = false;
    w.SyncFromSession(false);

    // A large mosaic (long size and memory texts), cancelled while its gauge and phase show, with the folder
    // button of the last run's files still in the status bar when it starts.
    auto* across = w.findChild<QSpinBox*>("HorSize");
    ASSERT_NE(across, nullptr);
    const int smallAcross = across->value();
    across->setValue(1296);
    Settle();
    CheckWindow(&w, language + " main window before a large run");
    RunWatched(w, language + " large run", 5);
    Settle();
    CheckWindow(&w, language + " main window after a cancelled large run");
    across->setValue(smallAcross);
    Settle();

    SettingsPages& pages = w.settings();
    for (int panel = 0; panel < SettingsPages::Count; ++panel) {
        w.ChangeTab(panel);
        Settle();
        CheckWindow(pages.Popup(), language + " panel " + pages.Page(panel)->objectName().toStdString());
    }
    pages.ClosePopup();
    w.AboutUs();
    Settle();
    CheckWindow(w.findChild<QWidget*>("AboutPopup"), language + " About");
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionFitTest, ::testing::Values("English", "Deutsch"));

}  // namespace
}  // namespace tessarium::ui::testing
