#include <QAction>
#include <QApplication>
#include <QSpinBox>
#include <QDialog>
#include <QMessageBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "UiTestSupport.h"
#include "ui/ImageConvert.h"
#include "ui/ImageView.h"

namespace tessarium::ui::testing {
namespace {

class MosaicRunTest : public WindowTest {
protected:
    MainWindow& OpenWithPhoto() {
        MainWindow& w = Open();
        photo = Photo("rocket.jpg");
        EXPECT_TRUE(w.UsePicture(photo));
        return w;
    }
    std::filesystem::path ResultJpeg() const { return root / "rocket_result.jpg"; }
    std::string photo;
};

// Create mosaic: the result goes into Img_R, the colour list shows exactly the used colours, the count label
// their number, and the result is saved beside the picture. A colour unchecked before the run takes no part.
TEST_F(MosaicRunTest, CreateMosaicShowsResultChecksAndCount) {
    MainWindow& w = OpenWithPhoto();
    auto* list = Find<QListWidget>("ColorsList");
    const QList<QListWidgetItem*> found = list->findItems("Red", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    const int red = list->row(found[0]);
    // A click on the swatch toggles the check, as in a check list box.
    const QRect rect = list->visualItemRect(list->item(red));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(list->item(red)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(w.session().table.colours[red].inUse);

    QTest::mouseClick(Find<QPushButton>("MosaicBtn"), Qt::LeftButton);

    const Session& s = w.session();
    ASSERT_TRUE(s.engine.MosaicExists);
    auto* view = Find<ImageView>("Img_R");
    ASSERT_TRUE(view->HasPicture());
    EXPECT_EQ(view->PictureSize().width(), s.engine.W * s.engine.Multiplier);
    EXPECT_EQ(FromQImage(view->PictureCopy()).pixels, s.resultImage.pixels);

    int checked = 0;
    for (int i = 0; i < list->count(); ++i) {
        const bool on = list->item(i)->checkState() == Qt::Checked;
        EXPECT_EQ(on, s.colourUsed[static_cast<size_t>(i)] == 1) << i;
        checked += on ? 1 : 0;
    }
    EXPECT_GT(checked, 1);
    EXPECT_EQ(list->item(red)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Find<QLabel>("ColorUsedLbl")->text(), QString::number(checked));
    EXPECT_EQ(Find<QPushButton>("MosaicBtn")->text(), "Create mosaic");
    EXPECT_TRUE(std::filesystem::exists(ResultJpeg()));
    EXPECT_FALSE(Find<QWidget>("ProgGauge")->isVisible());
}

// While the run is active the button is the Cancel button; a click stops the run in the middle of the
// matching pass, nothing is saved, and the button becomes "Create mosaic" again.
TEST_F(MosaicRunTest, CancelThroughTheButtonDuringARun) {
    MainWindow& w = OpenWithPhoto();
    auto* button = Find<QPushButton>("MosaicBtn");
    QString captionWhileRunning;
    bool gaugeShown = false;
    int ticks = 0;
    QTimer pump;
    QStringList messages;
    QObject::connect(&pump, &QTimer::timeout, [&] {
        // A cancelled run may warn that its bricks do not cover every stud.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages << box->text();
            box->accept();
            return;
        }
        if (!w.session().engine.Busy || !captionWhileRunning.isEmpty()) return;
        // Let the matching pass get going before pressing Cancel.
        if (++ticks < 10) return;
        captionWhileRunning = button->text();
        gaugeShown = Find<QWidget>("ProgGauge")->isVisible();
        QTest::mouseClick(button, Qt::LeftButton);
    });
    pump.start(0);
    QTest::mouseClick(button, Qt::LeftButton);
    pump.stop();

    EXPECT_EQ(captionWhileRunning, "Cancel...");
    EXPECT_TRUE(gaugeShown);
    EXPECT_FALSE(w.session().engine.Busy);
    EXPECT_TRUE(w.session().engine.KeepRunning);
    EXPECT_EQ(button->text(), "Create mosaic");
    EXPECT_FALSE(std::filesystem::exists(ResultJpeg()));
    for (const QString& text : messages) EXPECT_TRUE(text.contains("covered")) << text.toStdString();

    // The next run goes through to the end.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(std::filesystem::exists(ResultJpeg()));
}

// Closing the window during a run cancels it; the window closes once the run has returned.
TEST_F(MosaicRunTest, CloseDuringARunWaitsForTheRun) {
    MainWindow& w = OpenWithPhoto();
    bool refused = false;
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
        if (w.session().engine.Busy && !refused) refused = !w.close();
    });
    pump.start(0);
    w.MosaicBtnClick();
    pump.stop();
    EXPECT_TRUE(refused);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.session().engine.Busy);
    EXPECT_TRUE(std::filesystem::exists(data / "Settings" / "LegoConfig.ini"));
}

// "Print special" waits for a mosaic; then its panel shows the page count for the page size and Print writes
// the blueprint beside the picture, opens it and closes the panel's window.
TEST_F(MosaicRunTest, PrintSpecialPanelAfterARun) {
    MainWindow& w = OpenWithPhoto();
    std::vector<std::string> opened;
    w.host().SetShellOpener([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    Find<QAction>("Printspecial1")->trigger();
    EXPECT_EQ(w.findChild<QWidget*>("PrintPopup"), nullptr);

    w.MosaicBtnClick();
    ASSERT_EQ(w.session().engine.W, 48);
    ASSERT_EQ(w.session().engine.H, 32);
    Find<QAction>("Printspecial1")->trigger();
    QWidget* popup = w.findChild<QWidget*>("PrintPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(Find<QLabel>("PagesLbl")->text(), "2");   // 48 / 32 -> 2 across, 32 / 32 -> 1 down
    Find<QSpinBox>("PrintHor")->setValue(16);
    EXPECT_EQ(Find<QLabel>("PagesLbl")->text(), "3");

    QTest::mouseClick(Find<QPushButton>("PrintBtn"), Qt::LeftButton);
    const std::filesystem::path pdf = root / "rocket.pdf";
    EXPECT_TRUE(std::filesystem::exists(pdf));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0]), pdf);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(w.session().printPanel.shown);

    // "Print mosaic" shows the print options for the result.
    QString shown;
    OnNextModal([&](QWidget* dialog) {
        shown = dialog->objectName();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    Find<QAction>("Printmosaic1")->trigger();
    EXPECT_EQ(shown, "TForm5");
}

TEST_F(MosaicRunTest, CreateMosaicWithoutAPictureAsksForOne) {
    MainWindow& w = Open();
    QString message;
    OnNextModal([&](QWidget* dialog) {
        message = dialog->findChild<QLabel*>("qt_msgbox_label") ? dialog->findChild<QLabel*>("qt_msgbox_label")->text()
                                                                : QString("?");
        qobject_cast<QDialog*>(dialog)->accept();
    });
    w.MosaicBtnClick();
    EXPECT_TRUE(message.contains("picture")) << message.toStdString();
    EXPECT_FALSE(w.session().engine.MosaicExists);
}

}  // namespace
}  // namespace tessarium::ui::testing
