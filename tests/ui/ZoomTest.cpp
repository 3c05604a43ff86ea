#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QWheelEvent>

#include "UiTestSupport.h"
#include "ui/ImageView.h"

namespace tessarium::ui::testing {
namespace {

class ZoomTest : public WindowTest {
protected:
    MainWindow& OpenWithMosaic() {
        MainWindow& w = Open();
        EXPECT_TRUE(w.UsePicture(Photo("rocket.jpg")));
        w.MosaicBtnClick();
        EXPECT_TRUE(w.session().engine.MosaicExists);
        Settle();
        return w;
    }
    static void Wheel(QWidget* target, QPoint at, int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(at), QPointF(target->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    }
};

// "Fit" and a new result show the whole picture with no scroll bar, for every window size: the picture is as
// large as the view allows in one direction and within it in the other.
TEST_F(ZoomTest, FitShowsTheWholePictureWithoutScrollBars) {
    MainWindow& w = OpenWithMosaic();
    auto* view = Find<ImageView>("Img_R");
    for (QSize size : {QSize(1280, 800), QSize(1000, 700), QSize(1272, 688), QSize(900, 777)}) {
        w.resize(size);
        Settle();
        Find<QPushButton>("Zoom100Btn")->click();
        Find<QPushButton>("FitBtn")->click();
        Settle();
        const QSize picture = view->widget()->size();
        const QSize room = view->viewport()->size();
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << size.width() << " x " << size.height();
        EXPECT_FALSE(view->verticalScrollBar()->isVisible()) << size.width() << " x " << size.height();
        EXPECT_LE(picture.width(), room.width());
        EXPECT_LE(picture.height(), room.height());
        EXPECT_TRUE(picture.width() >= room.width() - 1 || picture.height() >= room.height() - 1)
            << picture.width() << " x " << picture.height() << " in " << room.width() << " x " << room.height();
    }
}

// Ctrl + wheel zooms in and out about the mouse and the zoom is shown; the wheel alone scrolls.
TEST_F(ZoomTest, CtrlWheelZoomsAboutTheMouse) {
    MainWindow& w = OpenWithMosaic();
    (void)w;
    auto* view = Find<ImageView>("Img_R");
    auto* bar = Find<QSlider>("ZoomBar");
    bar->setValue(100);
    Settle();
    QWidget* viewport = view->viewport();
    const QPoint at(viewport->width() / 3, viewport->height() / 3);
    const QPoint pixel = view->PicturePixelAt(at);
    Wheel(viewport, at, 120, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(view->Zoom(), 125);
    EXPECT_EQ(bar->value(), 125);
    EXPECT_TRUE(Find<QLabel>("ZoomLbl")->text().endsWith("125%")) << Find<QLabel>("ZoomLbl")->text().toStdString();
    // The picture pixel under the mouse stays under it (within a pixel of the new scale).
    const QPoint after = view->PicturePixelAt(at);
    EXPECT_LE(std::abs(after.x() - pixel.x()), 1);
    EXPECT_LE(std::abs(after.y() - pixel.y()), 1);

    Wheel(viewport, at, -240, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(view->Zoom(), 80);

    const int zoom = view->Zoom();
    Wheel(viewport, at, -120, Qt::NoModifier);
    Settle();
    EXPECT_EQ(view->Zoom(), zoom);
}

}  // namespace
}  // namespace tessarium::ui::testing
