#include <QAction>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <filesystem>
#include <set>

#include "UiTestSupport.h"
#include "shell/TableCommands.h"
#include "ui/BrickLinkBuilderWindow.h"

namespace tessarium::ui::testing {
namespace {

void InstallBrickLinkFiles(const std::filesystem::path& data) {
    const std::filesystem::path settings = data / "Settings";
    std::filesystem::create_directories(settings);
    for (const char* name : {kBrickLinkCatalogueFile, kBrickLinkPartsFile, kBrickLinkColoursFile, kBrickLinkPricesFile})
        std::filesystem::copy_file(std::string(TESSARIUM_SOURCE_DIR) + "/data/BrickLink/" + name, settings / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

// A click on a cell of a grid, scrolled into view first, as the user makes it.
void ClickCell(QTableView* view, int row, int column) {
    const QModelIndex index = view->model()->index(row, column);
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

class BrickLinkBuilderTest : public WindowTest {
protected:
    BrickLinkBuilderWindow* OpenBuilder() {
        InstallBrickLinkFiles(data);
        MainWindow& w = Open();
        auto* item = Find<QAction>("Bricklinkcolortable1");
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        Settle();
        auto* builder = w.findChild<BrickLinkBuilderWindow*>("BrickLinkBuilder");
        EXPECT_NE(builder, nullptr);
        return builder;
    }
};

// Two colours and two parts ticked with clicks (the first colour and part, ticked at the start, unticked): the
// count line counts the listed pairs among them; "Create colour table" asks for a name, saves the table into
// the colour tables folder and makes it current; the file read again holds the two parts as stone kinds and the
// two colours, each available entry costing the used average price times the unity. "Copy from current" after
// unticking everything ticks exactly those parts and colours again.
TEST_F(BrickLinkBuilderTest, TickCreateSaveAndReadBack) {
    BrickLinkBuilderWindow* builder = OpenBuilder();
    ASSERT_NE(builder, nullptr);
    EXPECT_TRUE(builder->isVisible());
    const Session& s = window->session();
    const BrickLinkData& brickLink = s.bricklink.data;
    const BuilderChoice& choice = builder->Choice();
    ASSERT_EQ(choice.overview.Colours(), static_cast<int>(brickLink.colours.size()));
    ASSERT_EQ(choice.overview.Parts(), static_cast<int>(brickLink.catalogue.size()));

    // Crosses mark exactly the colours and parts with nothing to buy; the first colour and part start ticked.
    for (int r = 0; r < choice.overview.Colours(); ++r)
        EXPECT_EQ(choice.rowMarks[static_cast<size_t>(r)],
                  r == 0 ? BuilderChoice::Mark::Ticked
                         : choice.overview.RowHasData(brickLink, r, choice.kind) ? BuilderChoice::Mark::None
                                                                                : BuilderChoice::Mark::Crossed)
            << r;
    for (int c = 0; c < choice.overview.Parts(); ++c)
        EXPECT_EQ(choice.columnMarks[static_cast<size_t>(c)],
                  c == 0 ? BuilderChoice::Mark::Ticked
                         : choice.overview.ColumnHasData(brickLink, c, choice.kind) ? BuilderChoice::Mark::None
                                                                                   : BuilderChoice::Mark::Crossed)
            << c;

    const int plate = brickLink.FindPart("3024"), brick = brickLink.FindPart("3023");
    ASSERT_GE(plate, 0);
    ASSERT_GE(brick, 0);
    std::vector<int> rows;
    for (int r = 1; r < choice.overview.Colours() && rows.size() < 2; ++r)
        if (!choice.overview.CostText(brickLink, r, plate, choice.kind).empty() &&
            !choice.overview.CostText(brickLink, r, brick, choice.kind).empty())
            rows.push_back(r);
    ASSERT_EQ(rows.size(), 2u);

    auto* colours = Find<QTableView>("ColorGrid");
    auto* parts = Find<QTableView>("PartsGrid");
    ClickCell(colours, 0, 0);   // the first colour starts ticked
    if (plate != 0 && brick != 0) ClickCell(parts, BuilderPartsModel::kTickRow, 0);
    for (int r : rows) ClickCell(colours, r, 0);
    for (int c : {plate, brick})
        if (c != 0) ClickCell(parts, BuilderPartsModel::kTickRow, c);
    std::vector<int> columns = {std::min(plate, brick), std::max(plate, brick)};
    EXPECT_EQ(choice.TickedRows(), rows);
    EXPECT_EQ(choice.TickedColumns(), columns);
    EXPECT_TRUE(builder->CountLine().startsWith(QString::number(choice.TickedPairs()) + "  (2 ")) << builder->CountLine().toStdString();
    EXPECT_GE(choice.TickedPairs(), 1);

    OnNextModal([](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(input, nullptr);
        input->setTextValue("Two plates");
        input->accept();
    });
    QTest::mouseClick(Find<QPushButton>("CreateBtn"), Qt::LeftButton);
    Settle();
    const std::filesystem::path path = std::filesystem::path(s.folders.colourTables) / "Two plates.xml";
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(s.tableFile, path.string());

    DatasetCopy copy;
    ASSERT_TRUE(ReadDatasetCopy(window->session(), path.string(), copy));
    const ColourTable& table = copy.table;
    ASSERT_EQ(table.StoneCount(), 2);
    ASSERT_EQ(table.ColourCount(), 2);
    int available = 0;
    for (int k = 0; k < 2; ++k) {
        const CatalogueEntry& part = brickLink.catalogue[static_cast<size_t>(columns[static_cast<size_t>(k)])];
        EXPECT_EQ(table.stones[static_cast<size_t>(k)].ID, part.partId);
        EXPECT_EQ(table.stones[static_cast<size_t>(k)].width, part.width);
        for (int c = 0; c < 2; ++c) {
            const BrickLinkColour& colour = brickLink.colours[static_cast<size_t>(rows[static_cast<size_t>(c)])];
            EXPECT_EQ(table.colours[static_cast<size_t>(c)].number, colour.colorId);
            EXPECT_EQ(table.colours[static_cast<size_t>(c)].name, colour.name);
            const std::string price =
                choice.overview.CostText(brickLink, rows[static_cast<size_t>(c)], columns[static_cast<size_t>(k)], choice.kind);
            const StoneColour& entry = table.Entry(k, c);
            if (!entry.available) continue;
            ++available;
            EXPECT_EQ(entry.cost, static_cast<int>(std::lround(std::stod(price) * table.unity))) << price;
        }
    }
    EXPECT_GE(available, 1);
    EXPECT_EQ(window->session().table.StoneCount(), 2);

    // Untick everything, then take the ticks from the current table.
    for (int r : rows) ClickCell(colours, r, 0);
    for (int c : columns) ClickCell(parts, BuilderPartsModel::kTickRow, c);
    EXPECT_TRUE(choice.TickedRows().empty());
    EXPECT_TRUE(choice.TickedColumns().empty());
    QTest::mouseClick(Find<QPushButton>("SyncBtn"), Qt::LeftButton);
    EXPECT_EQ(choice.TickedRows(), rows);
    EXPECT_EQ(choice.TickedColumns(), columns);
}

}  // namespace
}  // namespace tessarium::ui::testing
