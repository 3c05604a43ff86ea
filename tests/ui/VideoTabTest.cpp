/*
 * Tests the video tab and the progress window on a real main window. The first test generates a
 * short clip, runs the open command on the session and then compares the widgets with the clip's
 * known properties. The second drives the progress window through the host, from opening to
 * cancelling and closing. Both can save pictures of the result, but no check compares their
 * contents.
 */
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "UiTestSupport.h"
#include "shell/VideoCommands.h"
#include "support/VideoFixtures.h"
#include "ui/PopupWindow.h"
#include "ui/SettingsPages.h"
#include "ui/VideoProgressWindow.h"

namespace tessarium::ui::testing {
namespace {

using VideoTabTest = WindowTest;

// Pictures for a person to look at: written only when TESSARIUM_SHOTS_DIR names a folder. The main window
// with the windows over it, at their places, as one picture.
void SaveShot(QWidget& main, const std::vector<QWidget*>& over, const QString& name) {
    const char* folder = std::getenv("TESSARIUM_SHOTS_DIR");
    if (!folder || !*folder) return;
    QDir().mkpath(folder);
    QPixmap picture = main.grab();
    QPainter painter(&picture);
    for (QWidget* w : over) {
        // Windows that are missing or hidden are left out, so callers may pass a null pointer.
        if (!w || !w->isVisible()) continue;
        // The offset is taken in screen coordinates because a window over the main one has its own
        // origin: one at (300, 200) over a main window at (100, 50) is drawn at (200, 150).
        const QPoint at = w->mapToGlobal(QPoint(0, 0)) - main.mapToGlobal(QPoint(0, 0));
        painter.drawPixmap(at, w->grab());
    }
    // The painter has to let go of the pixmap before it is saved.
    painter.end();
    EXPECT_TRUE(picture.save(QDir(folder).filePath(name)));
}

TEST_F(VideoTabTest, OpenVideoFillsTheTabAndEnablesCreateVideo) {
    MainWindow& w = Open();
    w.FitToArea(QRect(0, 0, 1280, 720));
    Settle();
    Session& s = w.session();
    auto* openItem = Find<QAction>("Openvideo1");
    auto* create = Find<QPushButton>("CreateVidBtn");
    auto* codecs = Find<QComboBox>("CodecBox");
    auto* sizes = Find<QComboBox>("VideoSizeBox");
    // Find only records a failure and still returns null, so the test stops here before using the
    // pointers.
    ASSERT_TRUE(openItem && create && codecs && sizes);
    EXPECT_TRUE(openItem->isEnabled());
    EXPECT_FALSE(create->isEnabled());  // no video yet
    // Every AVI encoder by its description, Microsoft Video 1 chosen at a first start.
    EXPECT_EQ(codecs->count(), static_cast<int>(s.video.codecs.size()));
    EXPECT_EQ(codecs->currentText(), "Microsoft Video 1");
    // The sizes are numbered from 0, so the last of the 15 is item 14, checked below.
    EXPECT_EQ(sizes->count(), 15);
    EXPECT_EQ(sizes->currentText(), "1280 x 720  (16:9)");
    EXPECT_EQ(sizes->itemText(14), "2560 x 1600  (16:10)");

    const std::string clip = (root / "pan.avi").string();
    ::tessarium::testing::MakePanClip(TESSARIUM_SOURCE_DIR "/tests/data/photos/astronaut.png", clip, 100, 128, 72,
                                      "25", "-c:v mpeg4 -q:v 3");
    // The path travels with the command, so no file dialog has to be answered.
    CommandArguments arguments;
    arguments.path = clip;
    ASSERT_TRUE(w.commands().Run(s, CommandId::OpenVideo, arguments).Done());
    // The command works on the session; this call brings the widgets up to date with it. The
    // values below come from the clip: 100 frames of 128 x 72 at 25 frames per second.
    w.SyncFromSession();
    Settle();

    auto* bar = Find<QSlider>("FrameCountBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 25);
    EXPECT_EQ(Find<QLabel>("Label32")->text(), "Frames to extract: 25");
    EXPECT_EQ(Find<QLabel>("FramesLbl")->text(), "100");
    EXPECT_EQ(Find<QLabel>("FrameSizeLbl")->text(), "128 x 72");
    EXPECT_EQ(Find<QLabel>("RateLbl")->text(), "25");
    EXPECT_EQ(Find<QLabel>("VideoFileLbl")->text(), "pan.avi");
    EXPECT_TRUE(create->isEnabled());
    // The bar writes the frames to extract and its label follows.
    bar->setValue(60);
    // Nothing processes events after setValue, so the slider's signal must have updated the
    // session and the label directly.
    EXPECT_EQ(s.panels.frameCount, 60);
    EXPECT_EQ(Find<QLabel>("Label32")->text(), "Frames to extract: 60");
    bar->setValue(25);

    // The tab is brought to the front only for the picture; the checks above do not depend on it.
    w.ChangeTab(SettingsPages::Video);
    Settle();
    SaveShot(w, {w.settings().Popup()}, "video-tab.png");
}

TEST_F(VideoTabTest, TheProgressWindowStaysOnTopCancelsAndKeepsMessagesAboveIt) {
    MainWindow& w = Open();
    w.FitToArea(QRect(0, 0, 1280, 720));
    Settle();
    QtUiHost& host = w.host();
    const Session& s = w.session();
    host.OpenProgressWindow(s.texts.Text(TextId::VideoMosaic), "Press \"Cancel\" to stop the mosaic automation",
                            s.texts.Text(TextId::Cancel), 45);
    // The value counts up to the maximum given at opening: 27 of 45 puts the gauge at 60 percent.
    host.SetProgressWindow(27);
    Settle();
    auto* progress = w.findChild<VideoProgressWindow*>("VideoProgressWindow");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->size(), QSize(450, 110));
    EXPECT_EQ(progress->windowTitle(), "Video mosaic");
    EXPECT_TRUE(progress->windowFlags() & Qt::WindowStaysOnTopHint);
    // With no close button in the title bar, "Cancel" is the button the window offers for
    // stopping.
    EXPECT_FALSE(progress->windowFlags() & Qt::WindowCloseButtonHint);
    auto* gauge = progress->findChild<QProgressBar*>("VideoProgressGauge");
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->maximum(), 45);
    EXPECT_EQ(gauge->value(), 27);
    // A message shown during the automation belongs to the progress window, so it is never hidden under it.
    EXPECT_EQ(host.DialogParent(), progress);
    SaveShot(w, {progress}, "progress-window.png");

    EXPECT_FALSE(host.ProgressWindowCancelled());
    auto* cancel = progress->findChild<QPushButton*>("VideoCancelBtn");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), "Cancel");
    QTest::mouseClick(cancel, Qt::LeftButton);
    // Cancelling sets the flag and hides the window but does not remove it. The flag is read
    // before CloseProgressWindow, while the window still exists.
    EXPECT_TRUE(host.ProgressWindowCancelled());
    EXPECT_FALSE(progress->isVisible());
    host.CloseProgressWindow();
    Settle();
    // The window is gone from the main window's children, so `progress` must not be used from here
    // on. Messages belong to the main window again.
    EXPECT_EQ(w.findChild<VideoProgressWindow*>("VideoProgressWindow"), nullptr);
    EXPECT_EQ(host.DialogParent(), &w);
}

}  // namespace
}  // namespace tessarium::ui::testing
