#include <QAction>
#include <QSlider>

#include "UiTestSupport.h"
#include "ui/ImageView.h"

namespace tessarium::ui::testing {
namespace {

using RedrawTest = WindowTest;

// The views are handed a picture only when the version of what they show moved on: a sync or a command that
// changes no picture leaves both alone, a run redraws the result once, a colour adjustment only the source.
TEST_F(RedrawTest, ViewsRedrawOnlyWhatMovedOn) {
    MainWindow& w = Open();
    std::vector<std::string> opened;
    w.host().SetShellOpener([&](const std::string& target) {
        opened.push_back(target);
        return true;
    });
    ASSERT_TRUE(w.UsePicture(Photo("rocket.jpg")));
    auto* source = Find<ImageView>("Img_L");
    auto* result = Find<ImageView>("Img_R");
    ASSERT_TRUE(source->HasPicture());
    int sourceSet = source->PicturesSet(), resultSet = result->PicturesSet();

    auto changeNothing = [&] {
        w.SyncFromSession();
        Find<QAction>("OpenResultsfolder1")->trigger();
        Find<QAction>("OpenSourcefolder1")->trigger();
    };
    changeNothing();
    EXPECT_EQ(opened.size(), 2u) << "the folder commands ran";
    EXPECT_EQ(source->PicturesSet(), sourceSet);
    EXPECT_EQ(result->PicturesSet(), resultSet);

    w.MosaicBtnClick();
    ASSERT_TRUE(w.session().engine.MosaicExists);
    EXPECT_EQ(result->PicturesSet(), resultSet + 1);
    resultSet = result->PicturesSet();
    sourceSet = source->PicturesSet();

    changeNothing();
    EXPECT_EQ(source->PicturesSet(), sourceSet);
    EXPECT_EQ(result->PicturesSet(), resultSet);

    Find<QSlider>("ContrastBar")->setValue(8);
    EXPECT_EQ(source->PicturesSet(), sourceSet + 1);
    EXPECT_EQ(result->PicturesSet(), resultSet);
}

}  // namespace
}  // namespace tessarium::ui::testing
