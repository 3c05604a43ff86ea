#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <filesystem>

#include "UiTestSupport.h"
#include "ui/BrickLinkPanel.h"

namespace tessarium::ui::testing {
namespace {

class BrickLinkPanelTest : public WindowTest {
protected:
    BrickLinkPanel* OpenPanel() {
        const std::filesystem::path settings = data / "Settings";
        std::filesystem::create_directories(settings);
        for (const char* name :
             {kBrickLinkCatalogueFile, kBrickLinkPartsFile, kBrickLinkColoursFile, kBrickLinkPricesFile})
            std::filesystem::copy_file(std::string(TESSARIUM_SOURCE_DIR) + "/data/BrickLink/" + name, settings / name);
        MainWindow& w = Open();
        Find<QAction>("ShowBricklinkdata1")->trigger();
        Settle();
        return w.findChild<BrickLinkPanel*>("BrickLinkPanel");
    }
};

// The panel's grids show the lists read at start-up, one row per record: the part-colour list, the colours and
// the used and new halves of the price guide (a used and a new figure of the same record differ in the sample
// data, so a swapped half shows).
TEST_F(BrickLinkPanelTest, GridsShowTheLoadedLists) {
    BrickLinkPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    const BrickLinkData& loaded = window->session().bricklink.data;
    ASSERT_FALSE(loaded.prices.empty());
    struct Case {
        const char* grid;
        size_t rows;
        int column;
        std::string first;   // the cell of the first record in `column`
    };
    const PriceEntry& price = loaded.prices[0];
    const Case cases[] = {
        {"PartsGrid", loaded.partColours.size(), 1, loaded.partColours[0].partId},
        {"ColorGrid", loaded.colours.size(), 2, loaded.colours[0].name},
        {"UsedGrid", loaded.prices.size(), 6, price.usedavg},
        {"NewGrid", loaded.prices.size(), 6, price.newavg},
        {"UsedGrid", loaded.prices.size(), 4, price.usedqty},
        {"NewGrid", loaded.prices.size(), 8, price.newmax},
    };
    for (const Case& c : cases) {
        // The builder window has grids of the same names: look inside the panel.
        auto* grid = panel->findChild<QTableView*>(c.grid);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->model()->rowCount(), static_cast<int>(c.rows)) << c.grid;
        EXPECT_EQ(grid->model()->index(0, 0).data().toInt(), 1) << c.grid;
        EXPECT_EQ(grid->model()->index(0, c.column).data().toString().toStdString(), c.first) << c.grid;
    }
    EXPECT_NE(price.usedavg, price.newavg);
    EXPECT_EQ(panel->findChild<QLabel*>("curcatLbl")->text().toStdString(), window->session().catalogueVersion);
    EXPECT_FALSE(Find<QPushButton>("UpdateDatabaseBtn")->isEnabled());
}

// "Check for update" without an update address shows the error and leaves "Update database" off and the web
// version hidden.
TEST_F(BrickLinkPanelTest, CheckWithoutAddressShowsTheError) {
    BrickLinkPanel* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    window->session().bricklink.updateAddress.clear();
    window->session().view.checkUpdateEnabled = true;
    panel->Refresh();
    auto* check = Find<QPushButton>("CheckUpdateBtn");
    ASSERT_TRUE(check->isEnabled());
    QString shown;
    OnNextModal([&shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    QTest::mouseClick(check, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_FALSE(Find<QPushButton>("UpdateDatabaseBtn")->isEnabled());
    EXPECT_FALSE(Find<QLabel>("webcatLbl")->isVisible());
}

}  // namespace
}  // namespace tessarium::ui::testing
