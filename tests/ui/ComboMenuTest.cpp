/*
 * Follows the combo command of the BrickLink builder window from the menu item to the pictures and
 * the table it leaves behind. The data files are installed first, then the window is opened, two
 * suitable colours are ticked by mouse, and the session's UI host is swapped for a scripted one
 * while the command runs. The results are read from the disk, the session's table and the messages
 * the scripted host collected.
 */
#include <QAction>
#include <QTableView>
#include <QTest>

#include <filesystem>
#include <vector>

#include "UiTestSupport.h"
#include "model/ComboName.h"
#include "platform/Numeric.h"
#include "support/ScriptedUiHost.h"
#include "ui/BrickLinkBuilderWindow.h"

namespace tessarium::ui::testing {
namespace {

namespace fs = std::filesystem;

// Files already in place are overwritten. A missing source makes copy_file throw, which fails the
// test here and not later at a puzzling place.
void InstallShippedBrickLinkFiles(const fs::path& data) {
    const fs::path settings = data / "Settings";
    fs::create_directories(settings);
    for (const char* name : {kBrickLinkCatalogueFile, kBrickLinkPartsFile, kBrickLinkColoursFile, kBrickLinkPricesFile})
        fs::copy_file(std::string(TESSARIUM_SOURCE_DIR) + "/data/BrickLink/" + name, settings / name,
                      fs::copy_options::overwrite_existing);
}

class ComboMenuTest : public WindowTest {};

// Table > "Create Combo's" in the builder window: with two colours ticked that BrickLink lists as square and as
// round 1 x 1 plate, the folder and name dialogs and the question answered by a scripted host, the four pair
// pictures land in D/T and the combo table becomes the current one.
TEST_F(ComboMenuTest, TheMenuItemMakesTheCombosOfTheTickedColours) {
    // This comes before Open so that the files are there whenever the window reads them.
    InstallShippedBrickLinkFiles(data);
    MainWindow& w = Open();
    Find<QAction>("Bricklinkcolortable1")->trigger();
    Settle();
    auto* builder = w.findChild<BrickLinkBuilderWindow*>("BrickLinkBuilder");
    ASSERT_NE(builder, nullptr);
    Session& s = window->session();
    const BrickLinkData& brickLink = s.bricklink.data;
    const BuilderChoice& choice = builder->Choice();
    const int square = brickLink.FindPart(kSquarePlatePart), round = brickLink.FindPart(kRoundPlatePart);
    ASSERT_GE(square, 0);
    ASSERT_GE(round, 0);
    std::vector<int> rows;
    // A row counts only if both its square and its round plate have an amount that parses as a
    // number. The parsed value itself isn't used, and the search stops at two rows.
    for (int r = 0; r < choice.overview.Colours() && rows.size() < 2; ++r) {
        int amount = 0;
        if (ParseInt(choice.overview.AmountText(brickLink, r, square, choice.kind), amount) &&
            ParseInt(choice.overview.AmountText(brickLink, r, round, choice.kind), amount))
            rows.push_back(r);
    }
    ASSERT_EQ(rows.size(), 2u);
    auto* colours = Find<QTableView>("ColorGrid");
    auto click = [colours](int row) {
        // A row outside the visible part has no clickable place in the viewport, so it is scrolled
        // into view before its rectangle is asked for.
        const QModelIndex index = colours->model()->index(row, 0);
        colours->scrollTo(index);
        QTest::mouseClick(colours->viewport(), Qt::LeftButton, {}, colours->visualRect(index).center());
    };
    // A click toggles a tick. For rows 2 and 5, row 0 is clicked off and both are clicked on; for
    // rows 0 and 3, only row 3 is clicked.
    if (rows[0] != 0) click(0);   // the first colour starts ticked
    for (int r : rows)
        if (r != 0) click(r);
    ASSERT_EQ(choice.TickedRows(), rows);

    auto* item = builder->findChild<QAction*>("CreateCombos1");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Create Combo's");
    ::tessarium::testing::ScriptedUiHost host;
    // The answers must be queued before the trigger. The name serves twice: as the folder for the
    // pictures and as the file name of the table.
    host.folders.push_back((root / "combos").string());
    host.texts.push_back("Menu combos");
    UiHost* before = s.ui;
    s.ui = &host;
    item->trigger();
    Settle();
    // The scripted host is a local object, so the session gets its former host back before this
    // one goes out of scope.
    s.ui = before;

    const fs::path pictures = root / "combos" / "Menu combos";
    int count = 0;
    for (const auto& entry : fs::directory_iterator(pictures)) count += entry.path().extension() == ".bmp";
    // Two colours, each available as square and as round plate, give 2 x 2 = 4 pairs, hence four
    // pictures and four table colours.
    EXPECT_EQ(count, 4);
    EXPECT_EQ(s.tableFile, (fs::path(s.folders.colourTables) / "Menu combos.xml").string());
    EXPECT_EQ(s.table.ColourCount(), 4);
    EXPECT_TRUE(s.table.combo);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text.rfind("New table successfully created", 0), 0u);
}

}  // namespace
}  // namespace tessarium::ui::testing
