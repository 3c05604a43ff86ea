#include <QAction>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "UiTestSupport.h"
#include "shell/BrickLinkCommands.h"
#include "shell/TableCommands.h"
#include "ui/BrickLinkExportWindow.h"

namespace tessarium::ui::testing {
namespace {

// The shipped BrickLink files in the data folder's Settings folder, as a first start leaves them.
void InstallBrickLinkFiles(const std::filesystem::path& data) {
    const std::filesystem::path settings = data / "Settings";
    std::filesystem::create_directories(settings);
    for (const char* name : {kBrickLinkCatalogueFile, kBrickLinkPartsFile, kBrickLinkColoursFile, kBrickLinkPricesFile})
        std::filesystem::copy_file(std::string(TESSARIUM_SOURCE_DIR) + "/data/BrickLink/" + name, settings / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of the n-th <ITEM> of a wanted list (0-based); empty when there are fewer.
std::string Item(const std::string& list, int n) {
    size_t at = 0;
    for (int i = 0; i <= n; ++i) {
        at = list.find("<ITEM>", i == 0 ? 0 : at + 1);
        if (at == std::string::npos) return {};
    }
    return list.substr(at, list.find("</ITEM>", at) - at);
}

class BrickLinkExportTest : public WindowTest {
protected:
    // A small run of the test photo with the shipped BrickLink plate table, every message accepted.
    MainWindow& OpenAndRun() {
        InstallBrickLinkFiles(data);
        MainWindow& w = Open();
        Session& s = w.session();
        EXPECT_FALSE(s.bricklink.data.colours.empty());
        EXPECT_TRUE(w.UsePicture(Photo("rocket.jpg")));
        EXPECT_TRUE(ReadTableFile(s, std::string(TESSARIUM_SOURCE_DIR) + "/data/ColourTables/BrickLink_Plates.xml"));
        s.versions.Raise(Changes::All());
        w.SyncFromSession();
        EXPECT_FALSE(ExportItem()->isEnabled());
        QTimer pump;
        QObject::connect(&pump, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
        });
        pump.start(0);
        QTest::mouseClick(Find<QPushButton>("MosaicBtn"), Qt::LeftButton);
        pump.stop();
        EXPECT_TRUE(s.engine.MosaicExists);
        return w;
    }

    QAction* ExportItem() { return Find<QAction>("Exportlist1"); }
};

// After a run the menu item is on and opens the export panel with one row per part and colour the mosaic used;
// a quantity of 0 is refused with the check's reason and leaves the cell; a price typed with a decimal comma is
// kept with a full stop; "Create Export xml file" writes the list into the results folder with the edited
// cells, closes the panel and the status bar names the file.
TEST_F(BrickLinkExportTest, EditRefuseAndExport) {
    MainWindow& w = OpenAndRun();
    Session& s = w.session();
    ASSERT_TRUE(ExportItem()->isEnabled());
    ExportItem()->trigger();
    Settle();
    auto* panel = w.findChild<BrickLinkExportWindow*>("DockExport");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    auto* copy = Find<QTableView>("CopyGrid");
    auto* grid = Find<QTableView>("ExportGrid");
    const int rows = static_cast<int>(s.bricklink.wantedRows.size());
    ASSERT_GT(rows, 0);
    EXPECT_EQ(copy->model()->rowCount(), rows);
    EXPECT_EQ(grid->model()->rowCount(), rows);
    int total = 0;
    for (int r = 0; r < rows; ++r) total += copy->model()->index(r, 3).data().toInt();
    int placed = 0;
    for (int k = 0; k < s.usage.Stones(); ++k)
        for (int c = 0; c < s.usage.Colours(); ++c) placed += s.usage.At(k, c);
    EXPECT_EQ(total, placed);
    EXPECT_EQ(copy->model()->index(0, 1).data().toString().toStdString(), s.bricklink.wantedRows[0].itemId);

    QAbstractItemModel* model = grid->model();
    const QString amount = model->index(0, 1).data().toString();
    struct Edit {
        int column;
        const char* typed;
        bool taken;
        const char* shown;   // the cell afterwards; null: as before
    };
    const Edit edits[] = {
        {1, "0", false, nullptr},       // quantity below 1
        {1, "many", false, nullptr},
        {0, "1,5", true, "1.5"},        // decimal comma
        {0, "-2", false, nullptr},
        {2, "u", true, "U"},
        {4, "maybe", false, nullptr},
        {3, "for the sky", true, "for the sky"},
    };
    for (const Edit& edit : edits) {
        const QModelIndex cell = model->index(0, edit.column);
        const QString before = cell.data().toString();
        EXPECT_EQ(model->setData(cell, QString(edit.typed), Qt::EditRole), edit.taken) << edit.typed;
        EXPECT_EQ(cell.data().toString(), edit.shown ? QString(edit.shown) : before) << edit.typed;
        EXPECT_EQ(panel->Message().isEmpty(), edit.taken) << edit.typed;
    }
    EXPECT_EQ(model->index(0, 1).data().toString(), amount);

    QTimer pump;
    QObject::connect(&pump, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    pump.start(0);
    QTest::mouseClick(Find<QPushButton>("ExportBtn"), Qt::LeftButton);
    pump.stop();
    Settle();
    EXPECT_EQ(w.findChild<BrickLinkExportWindow*>("DockExport"), nullptr);

    const std::string path = WantedListPath(s);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const std::string list = ReadText(path);
    const std::string first = Item(list, 0);
    EXPECT_NE(first.find("<ITEMID>" + s.bricklink.wantedRows[0].itemId + "</ITEMID>"), std::string::npos) << first;
    EXPECT_NE(first.find("<MAXPRICE>1.5</MAXPRICE>"), std::string::npos) << first;
    EXPECT_NE(first.find("<MINQTY>" + amount.toStdString() + "</MINQTY>"), std::string::npos) << first;
    EXPECT_NE(first.find("<CONDITION>U</CONDITION>"), std::string::npos) << first;
    EXPECT_NE(first.find("<REMARKS>for the sky</REMARKS>"), std::string::npos) << first;
    EXPECT_FALSE(Item(list, rows - 1).empty());
    EXPECT_TRUE(Item(list, rows).empty());
    EXPECT_NE(QString::fromStdString(s.view.activityText).indexOf(kWantedListFileName), -1) << s.view.activityText;
}

}  // namespace
}  // namespace tessarium::ui::testing
