#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "shell/ProjectCommands.h"
#include "shell/UpdateCheck.h"
#include "ui/ImageView.h"

namespace tessarium::ui::testing {
namespace {

namespace fs = std::filesystem;

// The file named on the command line when the program starts.
class StartFileTest : public WindowTest {
protected:
    // Opens `path` as at start, accepting every message box it shows; returns whether it was opened and
    // keeps the boxes' texts.
    bool OpenAnswering(MainWindow& w, const std::string& path) {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                messages.push_back(box->text().toStdString());
                box->accept();
            }
        });
        answer.start(10);
        const bool opened = w.OpenAtStart(path);
        answer.stop();
        return opened;
    }
    std::vector<std::string> messages;
};

// A picture named relative to the folder the program was started from becomes the source picture, under its
// whole name; no mosaic is made yet.
TEST_F(StartFileTest, APictureNamedFromTheCurrentFolderBecomesTheSource) {
    MainWindow& w = Open();
    const std::string photo = Photo("camera.png");
    const fs::path before = fs::current_path();
    fs::current_path(root);
    const bool opened = OpenAnswering(w, "camera.png");
    fs::current_path(before);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(messages.empty());
    const std::string& source = w.session().sourceFile;
    EXPECT_TRUE(fs::path(source).is_absolute()) << source;
    EXPECT_TRUE(fs::equivalent(source, photo)) << source;
    EXPECT_TRUE(Find<ImageView>("Img_L")->HasPicture());
    EXPECT_FALSE(w.session().engine.MosaicExists);
}

// A project (its extension in any case) is opened and its mosaic made at the project's size, on its picture.
TEST_F(StartFileTest, AProjectIsOpenedAndItsMosaicMade) {
    const std::string project = (root / "Rocket project.XML").string();
    const std::string photo = Photo("rocket.jpg");
    {
        MainWindow& w = Open();
        ASSERT_TRUE(w.UsePicture(photo));
        w.session().controls.studsAcross = 40;
        w.SyncFromSession();
        w.MosaicBtnClick();
        ASSERT_TRUE(w.session().engine.MosaicExists);
        SaveProjectFile(w.session(), project);
        w.close();
    }
    MainWindow& w = Open();
    ASSERT_FALSE(w.session().engine.MosaicExists);
    ASSERT_TRUE(OpenAnswering(w, project));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(w.session().engine.MosaicExists);
    EXPECT_EQ(w.session().engine.W, 40);
    EXPECT_EQ(w.session().sourceFile, photo);
    EXPECT_TRUE(Find<ImageView>("Img_R")->HasPicture());
}

// A file that is neither a picture nor a project, and one that does not exist, are reported and leave the
// window as it was.
TEST_F(StartFileTest, AFileThatCannotBeOpenedIsReportedAndChangesNothing) {
    struct Case {
        const char* name;
        const char* content;  // nullptr: the file does not exist
    };
    MainWindow& w = Open();
    const std::string photo = Photo("rocket.jpg");
    ASSERT_TRUE(w.UsePicture(photo));
    for (const Case& c : {Case{"notes.txt", "not a picture"}, Case{"picture.png", "not a PNG either"},
                          Case{"table.xml", "<dataset><unity>100</unity></dataset>"}, Case{"gone.jpg", nullptr}}) {
        const std::string path = (root / c.name).string();
        if (c.content) std::ofstream(path) << c.content;
        messages.clear();
        EXPECT_FALSE(OpenAnswering(w, path)) << c.name;
        EXPECT_FALSE(messages.empty()) << c.name;
        EXPECT_EQ(w.session().sourceFile, photo) << c.name;
        EXPECT_FALSE(w.session().engine.MosaicExists) << c.name;
    }
}

// "--version" prints the line the About box shows, followed by the whole version.
TEST_F(StartFileTest, VersionLineBeginsWithTheAboutBoxLine) {
    MainWindow& w = Open();
    w.AboutUs();
    Settle();
    auto* about = Find<QWidget>("AboutPopup");
    ASSERT_NE(about, nullptr);
    QString shown;
    for (QLabel* label : about->findChildren<QLabel*>())
        if (label->text().startsWith("Tessarium ")) shown = label->text();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(VersionLine(), shown.toStdString() + " (" + ProgramVersion() + ")");
}

}  // namespace
}  // namespace tessarium::ui::testing
