#include <QImage>
#include <QRect>

#include "UiTestSupport.h"
#include "ui/ImageView.h"

namespace tessarium::ui::testing {
namespace {

// A one-pixel checker: the worst case for a shrunk view, where any sampling shows a moire of black and white.
Image FineChecker(int w, int h) {
    Image picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.At(x, y) = (x + y) % 2 ? MakeArgb(255, 255, 255) : MakeArgb(0, 0, 0);
    return picture;
}

// Every pixel of `seen` a middle grey, or the first that is not. The checker averaged over a view pixel's area
// stays within about a sixth of the middle (a view pixel 1.4 picture pixels wide covers up to 58 % of one
// colour); a sampling filter gives far darker and lighter pixels.
std::string FirstNonGrey(const QImage& seen) {
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x) {
            const int grey = qGray(seen.pixel(x, y));
            if (grey < 100 || grey > 155)
                return "pixel " + std::to_string(x) + ", " + std::to_string(y) + " is " + std::to_string(grey);
        }
    return {};
}

// A zoomable view of a picture that lives elsewhere keeps only its halved levels; shrunk, it is painted from
// the level just above its scale (no moire); at 100 % it shows the picture's own pixels, read where they lie;
// while the picture cannot be read (being redrawn), the half level stands in and the picture is not touched.
TEST(PicturePyramid, ShowsAPictureItDoesNotCopy) {
    TestApplication();
    Image picture = FineChecker(1200, 800);
    const Image* readable = &picture;
    ImageView view(ImageView::Mode::Zoom);
    view.resize(400, 300);
    view.SetPicture(picture, [&readable] { return readable; });
    EXPECT_EQ(view.PictureSize(), QSize(1200, 800));
    EXPECT_LT(view.HeldBytes(), picture.pixels.size() * sizeof(Argb) / 2) << "no copy of the full picture";

    for (int zoom : {20, 33, 45, 70}) {
        view.SetZoom(zoom);
        EXPECT_EQ(FirstNonGrey(view.widget()->grab().toImage()), "") << "zoom " << zoom;
    }

    view.SetZoom(100);
    const QImage full = view.widget()->grab(QRect(0, 0, 40, 30)).toImage();
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            ASSERT_EQ(full.pixel(x, y) & 0xFFFFFF, picture.At(x, y) & 0xFFFFFF) << x << ", " << y;
    EXPECT_EQ(view.PictureCopy().size(), QSize(1200, 800));

    readable = nullptr;
    EXPECT_TRUE(view.PictureCopy().isNull());
    EXPECT_EQ(FirstNonGrey(view.widget()->grab(QRect(0, 0, 40, 30)).toImage()), "");
    // A picture of another size (redrawn at a new size) is not read either.
    Image other(10, 10, MakeArgb(255, 0, 0));
    readable = &other;
    EXPECT_TRUE(view.PictureCopy().isNull());
}

}  // namespace
}  // namespace tessarium::ui::testing
