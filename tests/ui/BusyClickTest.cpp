#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "UiTestSupport.h"

namespace tessarium::ui::testing {
namespace {

// Passes everything to the window's own host and counts the runs (a run shows the gauge when it starts); a hook
// runs when a run shows its gauge, sets a progress value or hides the gauge at its end.
class WatchingHost : public UiHost {
public:
    explicit WatchingHost(UiHost& inner) : inner_(inner) {}

    Answer ShowMessage(MessageKind kind, const std::string& text, MessageButtons buttons) override {
        return inner_.ShowMessage(kind, text, buttons);
    }
    bool AskText(const std::string& caption, const std::string& prompt, std::string& value) override {
        return inner_.AskText(caption, prompt, value);
    }
    bool ChooseOpenFile(const FileDialogRequest& request, std::string& path) override {
        return inner_.ChooseOpenFile(request, path);
    }
    bool ChooseSaveFile(const FileDialogRequest& request, std::string& path) override {
        return inner_.ChooseSaveFile(request, path);
    }
    void ShowProgress(bool visible) override {
        inner_.ShowProgress(visible);
        if (visible) ++runs;
        if (!visible && onRunEnd) onRunEnd();
    }
    void SetProgress(int maximum, int value) override {
        inner_.SetProgress(maximum, value);
        if (onProgress) onProgress();
    }
    void Pump() override { inner_.Pump(); }
    bool ShellOpen(const std::string& target) override { return inner_.ShellOpen(target); }

    int runs = 0;
    std::function<void()> onRunEnd;
    std::function<void()> onProgress;

private:
    UiHost& inner_;
};

// A click as the window system queues it: a press and a release posted to the widget, delivered only when the
// message loop next turns.
void QueueClick(QWidget* widget) {
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(widget, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

class BusyClickTest : public WindowTest {
protected:
    MainWindow& OpenWithPhoto() {
        MainWindow& w = Open();
        EXPECT_TRUE(w.UsePicture(Photo("rocket.jpg")));
        host = std::make_unique<WatchingHost>(w.host());
        w.session().ui = host.get();
        return w;
    }
    void TearDown() override {
        if (window) window->session().ui = &window->host();
        WindowTest::TearDown();
    }
    std::unique_ptr<WatchingHost> host;
};

// A click on the mosaic button that is still queued when the run ends (the run was busy in a step that let no
// event through) was a Cancel meant for the busy window: it starts no second run.
TEST_F(BusyClickTest, ClickQueuedAtTheEndOfARunStartsNothing) {
    MainWindow& w = OpenWithPhoto();
    auto* button = Find<QPushButton>("MosaicBtn");
    bool queued = false;
    host->onRunEnd = [&] {
        if (queued) return;
        queued = true;
        QueueClick(button);
    };
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(queued);
    QTest::qWait(200);
    Settle();
    EXPECT_EQ(host->runs, 1);
    EXPECT_FALSE(w.session().engine.Busy);
    EXPECT_EQ(button->text(), "Create mosaic");
}

// A click queued while the run is busy reaches the button at the run's next turn of the message loop: it
// cancels that run, the status bar says so, and nothing starts after it.
TEST_F(BusyClickTest, ClickQueuedDuringARunCancelsItAndStartsNothing) {
    MainWindow& w = OpenWithPhoto();
    auto* button = Find<QPushButton>("MosaicBtn");
    bool queued = false;
    host->onProgress = [&] {
        if (queued || !w.session().engine.Busy || !w.session().view.mosaicButtonCancels) return;
        queued = true;
        QueueClick(button);
    };
    // A cancelled run may warn that its bricks do not cover every stud.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    closer.start(20);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(queued);
    QTest::qWait(200);
    Settle();
    closer.stop();
    EXPECT_EQ(host->runs, 1);
    EXPECT_EQ(w.session().view.activityText.rfind("Cancelled", 0), 0u) << w.session().view.activityText;
    EXPECT_TRUE(Find<QLabel>("ActivityPanel")->text().startsWith("Cancelled"));
    EXPECT_EQ(button->text(), "Create mosaic");
}

}  // namespace
}  // namespace tessarium::ui::testing
