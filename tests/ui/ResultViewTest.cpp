#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

#include "UiTestSupport.h"
#include "ui/ImageView.h"

namespace tessarium::ui::testing {
namespace {

class ResultViewTest : public WindowTest {
protected:
    MainWindow& OpenWithMosaic() {
        MainWindow& w = Open();
        w.resize(1200, 800);
        Settle();
        EXPECT_TRUE(w.UsePicture(Photo("rocket.jpg")));
        w.MosaicBtnClick();
        EXPECT_TRUE(w.session().engine.MosaicExists);
        return w;
    }
    static void Mouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
};

TEST_F(ResultViewTest, FitAndHundredPercent) {
    MainWindow& w = OpenWithMosaic();
    auto* view = Find<ImageView>("Img_R");
    auto* bar = Find<QSlider>("ZoomBar");
    EXPECT_EQ(view->Zoom(), view->FitZoom());   // a new result is shown whole
    // The view reads the result where it lies and keeps only its halved levels.
    const Image& result = w.session().resultImage;
    EXPECT_LT(view->HeldBytes(), result.pixels.size() * sizeof(Argb) / 2);
    Find<QPushButton>("Zoom100Btn")->click();
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(view->widget()->width(), w.session().resultImage.width);
    Find<QPushButton>("FitBtn")->click();
    EXPECT_EQ(bar->value(), view->FitZoom());
    bar->setValue(150);
    EXPECT_EQ(view->Zoom(), 150);
}

// Dragging pans by the mouse movement; moving without a button shows the brick under the mouse.
TEST_F(ResultViewTest, PanningAndFollowMe) {
    MainWindow& w = OpenWithMosaic();
    auto* view = Find<ImageView>("Img_R");
    Find<QSlider>("ZoomBar")->setValue(200);
    Settle();
    QWidget* viewport = view->viewport();
    const int startX = view->horizontalScrollBar()->value(), startY = view->verticalScrollBar()->value();
    Mouse(viewport, QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton, Qt::LeftButton);
    Mouse(viewport, QEvent::MouseMove, {260, 270}, Qt::NoButton, Qt::LeftButton);
    Mouse(viewport, QEvent::MouseButtonRelease, {260, 270}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(view->horizontalScrollBar()->value(), startX + 40);
    EXPECT_EQ(view->verticalScrollBar()->value(), startY + 30);

    // The middle of the top-left stud as the view shows it.
    view->horizontalScrollBar()->setValue(0);
    view->verticalScrollBar()->setValue(0);
    Settle();
    const int stud = w.session().engine.Multiplier * 2;   // pixels per stud at 200%
    const QPoint inside = view->PictureOrigin() + QPoint(stud / 2, stud / 2);
    Mouse(viewport, QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton);
    auto* label = Find<QLabel>("BrickLbl");
    EXPECT_TRUE(label->isVisible());
    const Session& s = w.session();
    const std::string colour = s.table.colours[static_cast<size_t>(s.builder.At(0, 0).color)].name;
    EXPECT_TRUE(label->text().startsWith(QString::fromStdString(colour + " at 1 x 1 (")))
        << label->text().toStdString();

    // Without "Show follow-me text" the label stays hidden.
    Find<QWidget>("CBShowLabel")->setProperty("checked", false);
    EXPECT_FALSE(label->isVisible());
}

// A drag on the source view becomes the crop selection, held to the mosaic's aspect and stored with its size.
TEST_F(ResultViewTest, DragOnTheSourceViewSelectsTheCrop) {
    MainWindow& w = Open();
    w.resize(1200, 800);
    Settle();
    ASSERT_TRUE(w.UsePicture(Photo("rocket.jpg")));
    Session& s = w.session();
    s.crop = CropSelection{};
    auto* view = Find<ImageView>("Img_L");
    const QPoint origin = view->PictureOrigin();
    Mouse(view->viewport(), QEvent::MouseButtonPress, origin + QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
    Mouse(view->viewport(), QEvent::MouseMove, origin + QPoint(120, 60), Qt::NoButton, Qt::LeftButton);
    Mouse(view->viewport(), QEvent::MouseButtonRelease, origin + QPoint(120, 60), Qt::LeftButton, Qt::NoButton);
    ASSERT_GT(s.crop.x2, 0);
    EXPECT_EQ(s.crop.W, static_cast<int>(s.controls.studsAcross));
    EXPECT_EQ(s.crop.H, static_cast<int>(s.controls.studsDown));
    const double aspect = static_cast<double>(s.crop.x2 - s.crop.x1) / (s.crop.y2 - s.crop.y1);
    EXPECT_NEAR(aspect, s.controls.studsAcross / s.controls.studsDown, 0.05);
    EXPECT_EQ(view->Selection(), QRect(QPoint(s.crop.x1, s.crop.y1), QPoint(s.crop.x2 - 1, s.crop.y2 - 1)));
}

}  // namespace
}  // namespace tessarium::ui::testing
