/*
 * Checks the update window against a local HTTP server. ServeVersion publishes a version file,
 * then Check points the session at it, triggers the menu item and returns the window, whose labels
 * and buttons the tests read. The version has to be served before Check, because the request goes
 * out from there.
 */
#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <sstream>

#include "UiTestSupport.h"
#include "shell/UpdateTestServer.h"
#include "ui/UpdateWindow.h"

namespace tessarium::ui::testing {
namespace {

class UpdateWindowTest : public WindowTest {
protected:
    void ServeVersion(const std::string& version) {
        server.Serve("/tessarium/update.ini",
                     {200, "[update]\nversion=" + version + "\narchive=Tessarium-" + version + ".zip\n"});
    }
    UpdateWindow* Check(MainWindow& w) {
        w.session().updateAddress = server.Address("/tessarium/update.ini");
        Find<QAction>("Checkforupdate1")->trigger();
        // Null if the action opened no such window, so callers assert on the result first.
        return w.findChild<UpdateWindow*>("UpdateForm");
    }
    tessarium::testing::LocalHttpServer server;
};

// A newer version on the server: the window shows it and downloads its archive into the chosen file.
TEST_F(UpdateWindowTest, NewerVersionIsShownAndDownloaded) {
    MainWindow& w = Open();
    ServeVersion("99.0.0.1");
    // 70000 bytes is more than 64 KiB, so a download that stopped at that size would fail the
    // comparison below.
    const std::string archive(70000, 'z');
    server.Serve("/tessarium/Tessarium-99.0.0.1.zip", {200, archive});
    UpdateWindow* update = Check(w);
    ASSERT_NE(update, nullptr);
    EXPECT_TRUE(update->isVisible());
    EXPECT_TRUE(update->UpdateAvailable());
    EXPECT_TRUE(update->findChild<QLabel*>("InfoLbl2")->text().contains("99.0.0.1"));
    EXPECT_TRUE(update->findChild<QLabel*>("InfoLbl3")->text().contains("Tessarium-99.0.0.1.zip"));
    auto* download = update->findChild<QPushButton*>("DownloadBtn");
    ASSERT_TRUE(download->isEnabled());

    const std::filesystem::path target = root / "update.zip";
    // Set up before the click, because the file dialog blocks inside mouseClick until this action
    // accepts it.
    OnNextModal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        files->selectFile(QString::fromStdString(target.string()));
        // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(files)->accept();
    });
    QTest::mouseClick(download, Qt::LeftButton);
    // Read as soon as the click returns, so the download has to be complete by then.
    std::ifstream in(target, std::ios::binary);
    std::stringstream body;
    body << in.rdbuf();
    EXPECT_EQ(body.str(), archive);
    EXPECT_EQ(update->findChild<QLabel*>("StatusLbl1")->text(), "Download complete");
}

// The installed version is the newest: nothing to download. Without an address nothing is asked.
TEST_F(UpdateWindowTest, UpToDateAndNotConfigured) {
    MainWindow& w = Open();
    ServeVersion("0.0.0.1");
    UpdateWindow* update = Check(w);
    ASSERT_NE(update, nullptr);
    EXPECT_FALSE(update->UpdateAvailable());
    EXPECT_FALSE(update->findChild<QPushButton*>("DownloadBtn")->isEnabled());
    EXPECT_EQ(update->findChild<QLabel*>("StatusLbl2")->text(), "Your version is up to date");

    // Check would set the address again, so the second round triggers the item directly. An
    // unchanged request count shows that the server was not asked.
    const int requests = server.Requests();
    w.session().updateAddress.clear();
    Find<QAction>("Checkforupdate1")->trigger();
    update = w.findChild<UpdateWindow*>("UpdateForm");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->findChild<QLabel*>("StatusLbl1")->text(), "No update address is configured.");
    EXPECT_EQ(server.Requests(), requests);
}

}  // namespace
}  // namespace tessarium::ui::testing
