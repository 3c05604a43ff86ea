/*
 * Checks two links between the windows and the combination outputs: the price kind chosen in the
 * BrickLink builder reaches the session, and saving combo results is refused for a table without
 * plate pairs. Both tests install the BrickLink data before opening the window. The second then
 * loads a picture and a table, makes a mosaic, and collects the message texts to find the refusal.
 */
#include <QAction>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "shell/TableCommands.h"
#include "ui/BrickLinkBuilderWindow.h"

namespace tessarium::ui::testing {
namespace {

// `data` is the data folder of the test, whose Settings folder is created if needed. Existing
// files are replaced, and a failed copy throws.
void InstallPlateData(const std::filesystem::path& data) {
    const std::filesystem::path settings = data / "Settings";
    std::filesystem::create_directories(settings);
    for (const char* name : {kBrickLinkCatalogueFile, kBrickLinkPartsFile, kBrickLinkColoursFile, kBrickLinkPricesFile})
        std::filesystem::copy_file(std::string(TESSARIUM_SOURCE_DIR) + "/data/BrickLink/" + name, settings / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

using ComboOutputsUiTest = WindowTest;

// The builder's price kind is the one the combination outputs price their plates with.
TEST_F(ComboOutputsUiTest, TheBuilderPriceKindIsKeptInTheSession) {
    InstallPlateData(data);
    MainWindow& w = Open();
    EXPECT_EQ(w.session().bricklink.priceKind, PriceKind::UsedAverage);
    Find<QAction>("Bricklinkcolortable1")->trigger();
    Settle();
    auto* kinds = Find<QComboBox>("PriceKind");
    // The enum value is used as the list index, so the entries of the box must stay in the order
    // of PriceKind. Setting the index from code signals the change just as a user's choice would.
    kinds->setCurrentIndex(static_cast<int>(PriceKind::NewMaximum));
    EXPECT_EQ(w.session().bricklink.priceKind, PriceKind::NewMaximum);
}

// "Save Combo results" is off until a run; on a table whose colours are not plate pairs it shows text 340 and
// writes no workbook.
TEST_F(ComboOutputsUiTest, SaveComboResultsAfterARunRefusesAnOrdinaryTable) {
    InstallPlateData(data);
    MainWindow& w = Open();
    Session& s = w.session();
    const std::string picture = Photo("rocket.jpg");
    ASSERT_TRUE(w.UsePicture(picture));
    ASSERT_TRUE(ReadTableFile(s, std::string(TESSARIUM_SOURCE_DIR) + "/data/ColourTables/BrickLink_Plates.xml"));
    // The table was read straight into the session, so everything is marked as changed before the
    // window is synchronised with it.
    s.versions.Raise(Changes::All());
    w.SyncFromSession();
    QAction* save = Find<QAction>("SaveCombodata1");
    EXPECT_FALSE(save->isEnabled());

    // Declared before the timer whose handler writes to it, so it outlives that timer. The handler
    // accepts each box after noting its text, which keeps the run and the save from waiting for a
    // user.
    std::vector<std::string> boxes;
    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->text().toStdString());
            box->accept();
        }
    });
    pump.start(0);
    QTest::mouseClick(Find<QPushButton>("MosaicBtn"), Qt::LeftButton);
    ASSERT_TRUE(s.engine.MosaicExists);
    ASSERT_TRUE(save->isEnabled());
    // Messages from the run are dropped, so a match below can come only from the save command.
    boxes.clear();
    save->trigger();
    Settle();
    pump.stop();
    const std::string text340 = s.texts.Text(TextId::ComboColoursUnresolved);
    bool shown = false;
    // Only the beginning has to match, so the message may go on after the fixed text.
    for (const std::string& text : boxes) shown = shown || text.rfind(text340, 0) == 0;
    EXPECT_TRUE(shown);
    EXPECT_FALSE(s.table.combo);
    // The whole test folder is searched, subfolders included, because a workbook in any of them
    // would mean the refusal came too late.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find("_Combo_"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace tessarium::ui::testing
