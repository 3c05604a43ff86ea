/*
 * Drives the name and file dialogs as a user would, then checks what the session, the widgets and
 * the disk hold. Each dialog test arms a handler with OnNextModal before the call that opens the
 * dialog, since the handler has to answer it before that call returns and the expectations run.
 * The filter conversion is checked apart from this, from a table and without a window.
 */
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QAction>
#include <QSpinBox>
#include <fstream>

#include "UiTestSupport.h"
#include "ui/ImageConvert.h"
#include "ui/ImageView.h"
#include "ui/QtUiHost.h"

namespace tessarium::ui::testing {
namespace {

TEST(QtFileFilter, ConvertsDescriptionPatternPairs) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A pattern is appended in parentheses unless the description already carries it, semicolons
    // between patterns become spaces, and pairs are joined by ";;". A lone "*.png" serves as both
    // description and pattern, and empty input stays empty.
    const Case cases[] = {
        {"Project files (*.xml)|*.xml", "Project files (*.xml)"},
        {"All tabel set files|*.xml", "All tabel set files (*.xml)"},
        {"All (*.bmp;*.jpg)|*.bmp;*.jpg|Bitmap (*.bmp)|*.bmp", "All (*.bmp *.jpg);;Bitmap (*.bmp)"},
        {"Zipped files (*.zip)|*.zip", "Zipped files (*.zip)"},
        {"*.png", "*.png (*.png)"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(QtFileFilter(c.in).toStdString(), c.out) << c.in;
}

using DialogTest = WindowTest;

// "Save project" asks for the name first: Cancel saves nothing, OK saves the project under that name.
TEST_F(DialogTest, ProjectNameDialogCancelledSavesNothing) {
    MainWindow& w = Open();
    const std::filesystem::path projects = data / "Projects";
    QString proposed;
    OnNextModal([&](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        proposed = input->textValue();
        input->reject();
    });
    Find<QAction>("Saveproject1")->trigger();
    EXPECT_EQ(proposed, "MyProject");
    // Passes when the folder is missing or empty; the existence test comes first because is_empty
    // throws on a missing path.
    EXPECT_FALSE(std::filesystem::exists(projects) && !std::filesystem::is_empty(projects));

    OnNextModal([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        input->setTextValue("Mine");
        input->accept();
    });
    Find<QAction>("Saveproject1")->trigger();
    EXPECT_TRUE(std::filesystem::exists(projects / "Mine.xml"));
    (void)w;
}

// "New picture" through the real file dialog: the picture is loaded into the left view and heads the recent
// pictures.
TEST_F(DialogTest, NewPictureFromTheFileDialog) {
    MainWindow& w = Open();
    const std::string photo = Photo("rocket.jpg");
    OnNextModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(QString::fromStdString(photo));
        // QFileDialog declares accept() protected, so the call goes through the public QDialog one
        // and still reaches the override.
        static_cast<QDialog*>(files)->accept();
    });
    Find<QAction>("Newpicture1")->trigger();
    EXPECT_EQ(w.session().sourceFile, photo);
    // Stops the test here if the list is empty, since front() on an empty container is undefined.
    ASSERT_FALSE(w.session().recentPictures.empty());
    EXPECT_EQ(w.session().recentPictures.front(), photo);
    EXPECT_EQ(w.session().engine.PictureWidth, 512);
    EXPECT_NE(w.findChild<QAction*>("Source_01"), nullptr);
}

// A saved project opens through the file dialog with its size and rebuilds the same result from its bricks.
TEST_F(DialogTest, SavedProjectReopensWithItsResult) {
    MainWindow& w = Open();
    ASSERT_TRUE(w.UsePicture(Photo("rocket.jpg")));
    w.MosaicBtnClick();
    ASSERT_TRUE(w.session().engine.MosaicExists);
    // A copy, because reopening the project replaces the session's result image.
    const Image saved = w.session().resultImage;
    OnNextModal([](QWidget* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        ASSERT_NE(input, nullptr);
        input->setTextValue("Roundtrip");
        input->accept();
    });
    Find<QAction>("Saveproject1")->trigger();
    const std::filesystem::path project = data / "Projects" / "Roundtrip.xml";
    ASSERT_TRUE(std::filesystem::exists(project));

    // Moves the size away from the saved 48, so that finding 48 again after the open can only come
    // from the project file.
    Find<QSpinBox>("HorSize")->setValue(64);
    ASSERT_EQ(w.session().controls.studsAcross, 64);
    OnNextModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(QString::fromStdString(project.string()));
        static_cast<QDialog*>(files)->accept();
    });
    Find<QAction>("Openproject1")->trigger();
    EXPECT_EQ(w.session().controls.studsAcross, 48);
    EXPECT_EQ(Find<QSpinBox>("HorSize")->value(), 48);
    // Compares the session's image and the one on screen separately, so a rebuilt result that
    // never reaches the view also fails.
    EXPECT_EQ(w.session().resultImage.pixels, saved.pixels);
    EXPECT_EQ(FromQImage(Find<ImageView>("Img_R")->PictureCopy()).pixels, saved.pixels);
}

// A picture that cannot be read changes neither the current picture nor the recent list.
TEST_F(DialogTest, UnreadablePictureKeepsThePreviousOne) {
    MainWindow& w = Open();
    const std::string photo = Photo("rocket.jpg");
    ASSERT_TRUE(w.UsePicture(photo));
    // The name has a picture's extension but the content is plain text, so reading it must fail.
    // The temporary stream closes at the end of its statement, leaving the text on disk before
    // UsePicture runs.
    const std::filesystem::path broken = root / "broken.jpg";
    { std::ofstream(broken) << "not a picture"; }
    OnNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->accept(); });   // the error message
    EXPECT_FALSE(w.UsePicture(broken.string()));
    EXPECT_EQ(w.session().sourceFile, photo);
    ASSERT_EQ(w.session().recentPictures.size(), 1u);
    EXPECT_EQ(w.session().recentPictures.front(), photo);
}

}  // namespace
}  // namespace tessarium::ui::testing
