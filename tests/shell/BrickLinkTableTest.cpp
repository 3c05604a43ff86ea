/*
 * Tests the way from BrickLink listings to a colour table and from a finished mosaic run to a
 * wanted list. The builder tests fill a BrickLinkData by hand, wrap it in a BrickLinkOverview,
 * build a ColourTable from chosen colours and parts, and in two cases save it and read it back
 * into a session. The session tests work on the fixture's folders: they install the shipped data,
 * load it, read a table, load a picture and run commands, in that order, since each step uses what
 * the former left in the session. Messages gathered by the scripted UI show what a user would have
 * been told.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "model/BrickLinkData.h"
#include "support/BrickLinkListings.h"
#include "outputs/BrickLinkFiles.h"
#include "outputs/WantedList.h"
#include "platform/AtomicFile.h"
#include "shell/BrickLinkCommands.h"
#include "shell/BrickLinkTable.h"
#include "shell/DuploCatalogue.h"
#include "shell/LibraryClassification.h"
#include "shell/PictureCommands.h"
#include "shell/SessionFixture.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

namespace fs = std::filesystem;

// Three colours, three parts (the last a Duplo brick); listings with prices of every kind of trouble.
BrickLinkData BuilderData() {
    BrickLinkData data;
    data.colours = {{1, "White", "FFFFFF", 255, 255, 255}, {11, "Black", "212121", 33, 33, 33},
                    {5, "Red", "B30006", 179, 0, 6}};
    data.catalogue = {{"3024", "Plate", 26, "Plate 1 x 1", 1, 1, 0}, {"3023", "Plate", 26, "Plate 1 x 2", 1, 2, 0},
                      {"3437", "DUPLO, Brick", 417, "Duplo, Brick 2 x 2", 4, 4, 1}};
    struct Listing {
        const char* part;
        int colour;
        const char *qty, *avg;
    };
    // Besides the zero price, the quantity "x" and the empty pair, three cells have no listing at
    // all: 3024 in Red, 3023 in White and 3437 in Black.
    const Listing listings[] = {{"3024", 1, "100", "0.0312"}, {"3024", 11, "50", "0"},  {"3023", 11, "7", "0.055"},
                                {"3023", 5, "x", "0.1"},      {"3437", 5, "3", "0.25"}, {"3437", 1, "", ""}};
    // The two fixed values are the new quantity and new average, so every listing has a new price
    // of 2.5 even where its used price is no good.
    for (const Listing& l : listings) AddListing(data, l.part, l.colour, l.qty, l.avg, "1", "2.5");
    // Index comes after the colours, catalogue and listings are all in; the overviews in these
    // tests are made from indexed data.
    data.Index();
    return data;
}

TEST(BrickLinkTableBuilder, PricesBecomeCostsTimesUnityAndUnusableCellsAreSkipped) {
    const BrickLinkData data = BuilderData();
    const BrickLinkOverview overview(data);
    // Overview cells are addressed by catalogue row, then colour column, and give the listed text
    // unchanged.
    EXPECT_EQ(overview.CostText(data, 0, 0, PriceKind::UsedAverage), "0.0312");
    EXPECT_EQ(overview.AmountText(data, 1, 1, PriceKind::UsedAverage), "7");
    EXPECT_EQ(overview.CostText(data, 2, 0, PriceKind::UsedAverage), "");
    // One priced cell is enough for a row: 3437 has an empty used price in White but 0.25 in Red.
    EXPECT_TRUE(overview.RowHasData(data, 2, PriceKind::UsedAverage));
    // Fails only if Black had new prices and no used ones. The 0.055 of 3023 in Black keeps the
    // second half false.
    EXPECT_FALSE(overview.ColumnHasData(data, 1, PriceKind::NewAverage) &&
                 !overview.ColumnHasData(data, 1, PriceKind::UsedAverage));

    // The first index list picks colours, the second picks parts, and the 100 is the unity that
    // prices are multiplied by.
    const ColourTable table = BuildBrickLinkTable(data, overview, {0, 1, 2}, {0, 1, 2}, PriceKind::UsedAverage, 100);
    // A wrong count ends the test here, before the lines below index into stones and colours.
    ASSERT_EQ(table.ColourCount(), 3);
    ASSERT_EQ(table.StoneCount(), 3);
    EXPECT_TRUE(table.bricklink);
    EXPECT_EQ(table.stones[0].ID, "3024");
    EXPECT_EQ(table.stones[2].ID, "3437");   // the last catalogue entry is a stone kind like any other
    EXPECT_EQ(table.stones[2].width, 4);
    // 0.0312 x 100 rounds to 3.
    EXPECT_TRUE(table.Entry(0, 0).available);
    // Entry takes the stone first and the colour second, both as positions in the built table.
    EXPECT_EQ(table.Entry(0, 0).cost, 3);
    // An amount of 0 means unlimited stock, so the listed quantity of 100 is not taken over as a
    // limit.
    EXPECT_EQ(table.Entry(0, 0).amount, 0);
    // A price of 0 leaves the entry unavailable, but the colour is in the table.
    EXPECT_FALSE(table.Entry(0, 1).available);
    // Black comes in through 3023, which has a usable price there.
    EXPECT_TRUE(table.colours[1].enabled);
    EXPECT_EQ(table.colours[1].number, 11);
    EXPECT_EQ(table.Entry(1, 1).cost, 6);    // 0.055 x 100 = 5.5, halves to even
    // A quantity that is not a whole number: skipped.
    EXPECT_FALSE(table.Entry(1, 2).available);
    // 3437 in Red: 0.25 x 100 = 25.
    EXPECT_EQ(table.Entry(2, 2).cost, 25);
    EXPECT_EQ(table.PictureFile(0, 1, 1), "No file");

    // The same cells by new price: 2.5 x 100 = 250. 3024 in Black is available now, because its
    // zero is only the used price.
    const ColourTable newer = BuildBrickLinkTable(data, overview, {0, 1, 2}, {0, 1, 2}, PriceKind::NewAverage, 100);
    EXPECT_EQ(newer.Entry(0, 0).cost, 250);
    EXPECT_EQ(newer.Entry(0, 1).cost, 250);
}

TEST(BrickLinkTableBuilder, OnlyTickedRowsAndColumnsWithAPriceCount) {
    const BrickLinkData data = BuilderData();
    const BrickLinkOverview overview(data);
    // Nothing ticked gives an empty table rather than a failure.
    const ColourTable empty = BuildBrickLinkTable(data, overview, {}, {}, PriceKind::UsedAverage, 100);
    EXPECT_EQ(empty.ColourCount(), 0);
    EXPECT_EQ(empty.StoneCount(), 0);
    // Red only with the 1 x 1 plate: no price in that cell, so neither becomes part of the table.
    const ColourTable none = BuildBrickLinkTable(data, overview, {2}, {0}, PriceKind::UsedAverage, 100);
    EXPECT_EQ(none.ColourCount(), 0);
    EXPECT_EQ(none.StoneCount(), 0);
    // White is priced through 3024 and Red through 3437, so each ticked row and column has a price
    // and stays.
    const ColourTable some = BuildBrickLinkTable(data, overview, {0, 2}, {0, 2}, PriceKind::UsedAverage, 100);
    ASSERT_EQ(some.ColourCount(), 2);
    EXPECT_EQ(some.colours[0].name, "White");
    EXPECT_EQ(some.colours[1].name, "Red");
    // Positions count within the built table, not the source data: stone 1 is 3437 and colour 1 is
    // Red, although both have index 2 in the data.
    EXPECT_EQ(some.Entry(1, 1).cost, 25);
}

TEST(BrickLinkTableBuilder, ASavedTableReadsBackAsTheCurrentTable) {
    TempFolder folder;
    const BrickLinkData data = BuilderData();
    const BrickLinkOverview overview(data);
    const ColourTable built = BuildBrickLinkTable(data, overview, {0, 1, 2}, {0, 1}, PriceKind::UsedAverage, 100);
    SaveBrickLinkTable(folder.File("t.xml"), built);
    const std::string text = ReadWholeFile(folder.File("t.xml"));
    // The saved text has Windows line ends.
    EXPECT_NE(text.find("\r\n"), std::string::npos);
    // The session keeps only a pointer to the host, so the host is declared first and is destroyed
    // last.
    ScriptedUiHost host;
    Session session;
    session.ui = &host;
    ASSERT_TRUE(ReadTableFile(session, folder.File("t.xml")));
    ASSERT_EQ(session.table.ColourCount(), 2);   // Red has no priced cell with these parts
    EXPECT_EQ(session.table.StoneCount(), 2);
    EXPECT_TRUE(session.table.bricklink);
    EXPECT_EQ(session.table.Entry(0, 0).cost, 3);
    EXPECT_EQ(session.table.Entry(1, 1).cost, 6);
    // The zero-priced cell is still unavailable after the round trip and has not turned into a
    // stone that costs nothing.
    EXPECT_FALSE(session.table.Entry(0, 1).available);
}

TEST(BrickLinkTableBuilder, WritesOnlyWhatTheReaderAcceptsAndNamesWhatItLeftOut) {
    // Parts of sizes a table cannot hold (0 x 0 as part 2458 has in the catalogue, negative, huge) and prices
    // whose cost does not fit the integer cost.
    BrickLinkData data;
    data.colours = {{1, "White", "FFFFFF", 255, 255, 255}, {11, "Black", "212121", 33, 33, 33},
                    {5, "Red", "B30006", 179, 0, 6}};
    data.catalogue = {{"3024", "Plate", 26, "Plate 1 x 1", 1, 1, 0},
                      {"2458", "Brick, Modified", 7, "Brick 1 x 2 with Pin", 0, 0, 0},
                      {"neg", "Plate", 26, "", -3, 2, 0},
                      {"huge", "Plate", 26, "", 2147483647, 1, 0}};
    // 25,000,000 x 100 = 2,500,000,000, above the 2,147,483,647 that a 32-bit int can hold.
    AddListing(data, "3024", 1, "5", "25000000", "", "");
    AddListing(data, "3024", 11, "5", "1e300", "", "");
    AddListing(data, "3024", 5, "5", "0.05", "", "");
    // These parts get a good price in all three colours, so only their size can be the reason for
    // leaving them out.
    for (const char* part : {"2458", "neg", "huge"})
        for (int colour : {1, 11, 5}) AddListing(data, part, colour, "5", "0.10", "", "");
    data.Index();
    const BrickLinkOverview overview(data);
    std::vector<std::string> skipped;
    const ColourTable table =
        BuildBrickLinkTable(data, overview, {0, 1, 2}, {0, 1, 2, 3}, PriceKind::UsedAverage, 100, &skipped);
    ASSERT_EQ(table.StoneCount(), 1);
    EXPECT_EQ(table.stones[0].ID, "3024");
    // White and Black remain as colours although the one stone left, 3024, has no available entry
    // in either.
    ASSERT_EQ(table.ColourCount(), 3);
    EXPECT_FALSE(table.Entry(0, 0).available);   // 25,000,000 x 100 does not fit
    EXPECT_FALSE(table.Entry(0, 1).available);   // 1e300 x 100 neither
    EXPECT_EQ(table.Entry(0, 2).cost, 5);
    const std::string all = [&] {
        std::string text;
        for (const std::string& line : skipped) text += line + "\n";
        return text;
    }();
    // Three parts and two prices make five lines. A part of unusable size is named once, not once
    // for each of its three colours.
    ASSERT_EQ(skipped.size(), 5u) << all;
    for (const char* needle : {"part 2458", "0 x 0", "part neg", "part huge", "3024 in White", "25000000",
                               "3024 in Black", "1e300"})
        EXPECT_NE(all.find(needle), std::string::npos) << needle << " in\n" << all;

    // The written table reads back.
    TempFolder folder;
    SaveBrickLinkTable(folder.File("t.xml"), table);
    ScriptedUiHost host;
    Session session;
    session.ui = &host;
    ASSERT_TRUE(ReadTableFile(session, folder.File("t.xml")));
    EXPECT_EQ(session.table.StoneCount(), 1);
    EXPECT_EQ(session.table.Entry(0, 2).cost, 5);
}

// Adds nothing to SessionTest, whose session, ui and root the tests below use; it only gives them
// a suite name of their own.
class BrickLinkSession : public SessionTest {};

TEST_F(BrickLinkSession, AStoneWithASideOfZeroIsReadButNeverPlaced) {
    // The cheapest stone has no studs: the run never lays it, and without a 1 x 1 the coverage check warns.
    const std::string path = (root / "flat.xml").string();
    // The 0 x 0 stone costs 1 against 50 for the 1 x 2, so a choice by cost alone would favour it.
    WriteFileAtomic(path, R"(<dataset><unity>100</unity><library>Lego</library><folder></folder>
<bricklink>True</bricklink><set><color number="1"><name>White</name><red>255</red><green>255</green><blue>255</blue>
</color><color number="11"><name>Black</name><red>33</red><green>33</green><blue>33</blue></color></set><bricks>
<stone ID="2458"><color number="1"><name>White</name><width>0</width><height>0</height><cost>1</cost>
<amount>0</amount><file>No file</file></color><color number="11"><name>Black</name><width>0</width><height>0</height>
<cost>1</cost><amount>0</amount><file>No file</file></color></stone>
<stone ID="3023"><color number="1"><name>White</name><width>1</width><height>2</height><cost>50</cost><amount>0</amount>
<file>No file</file></color><color number="11"><name>Black</name><width>1</width><height>2</height><cost>50</cost>
<amount>0</amount><file>No file</file></color></stone></bricks></dataset>)");
    // The reader takes a 0 x 0 stone that BuildBrickLinkTable would leave out, so the run itself
    // has to cope with one.
    ASSERT_TRUE(ReadTableFile(session, path));
    ASSERT_EQ(session.table.StoneCount(), 2);
    EXPECT_EQ(session.table.stones[0].width, 0);
    session.sourceFile = Photo("astronaut.png");
    session.controls.studsAcross = 9;
    LoadPicture(session);
    const CommandSet commands = CommandSet::Standard();
    ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
    // Stone 0 is 2458; the sum covers both colours of the table.
    EXPECT_EQ(session.usage.At(0, 0) + session.usage.At(0, 1), 0);
    EXPECT_GT(session.usage.At(1, 0) + session.usage.At(1, 1), 0);
    // A run may show several messages, so all are searched, and for the session's own text rather
    // than a copy of its wording.
    bool warned = false;
    for (const auto& message : ui.messages)
        warned = warned || message.text.find(session.texts.Text(TextId::NotEveryStudCovered)) != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST_F(BrickLinkSession, FirstStartInstallsTheShippedDataAndTheCatalogueDecidesDuplo) {
    // The result is the number of files copied, here the whole set of four.
    EXPECT_EQ(InstallShippedBrickLinkData(session), 4);
    const std::string settings = BrickLinkSettingsFolder(session.folders);
    for (const char* name : {kBrickLinkCatalogueFile, kBrickLinkPartsFile, kBrickLinkColoursFile, kBrickLinkPricesFile})
        EXPECT_TRUE(FileExists(settings + "/" + name)) << name;
    EXPECT_TRUE(LoadBrickLinkData(session));
    EXPECT_EQ(session.bricklink.data.colours.size(), 212u);
    EXPECT_TRUE(session.bricklink.data.samplePrices);
    // FindPart gives a position, so 0 counts as found and a negative value as not found.
    EXPECT_GE(session.bricklink.data.FindPart("3070"), 0);
    EXPECT_TRUE(ui.messages.empty());
    // The shipped Duplo table's stones are all Duplo parts of the loaded catalogue.
    ASSERT_TRUE(ReadTableFile(session, session.folders.program + "/ColourTables/Duplo.xml"));
    // Loading the BrickLink data also fills duploCatalogue, so it must come before the
    // classification.
    const LibraryClass kind = ClassifyLibrary(session.table, session.duploCatalogue);
    EXPECT_TRUE(kind.allDuploParts);
    // A second start keeps what the Settings folder has, even a file the user changed.
    WriteBrickLinkFiles(settings, BrickLinkData{});
    // Files holding an empty data set still make a whole set, so nothing is copied over them.
    EXPECT_EQ(InstallShippedBrickLinkData(session), 0);
    EXPECT_TRUE(LoadBrickLinkData(session));
    // The empty catalogue shows that the user's files were read, and duploCatalogue follows the
    // loaded data instead of keeping its former parts.
    EXPECT_TRUE(session.bricklink.data.catalogue.empty());
    EXPECT_TRUE(session.duploCatalogue.empty());
}

TEST_F(BrickLinkSession, AnUnfinishedFirstStartCopyIsRepeatedAndAFailedOneIsReported) {
    const std::string settings = BrickLinkSettingsFolder(session.folders);
    // An earlier copy stopped after the first file; this one also cannot find the shipped data.
    std::filesystem::create_directories(settings);
    WriteFileAtomic(settings + "/" + kBrickLinkCatalogueFile, ReadWholeFile(session.folders.program + "/BrickLink/" +
                                                                            kBrickLinkCatalogueFile));
    const std::string program = session.folders.program;
    session.folders.program = (root / "no-program").string();
    // The catalogue is already in the Settings folder, yet the copy starts with it again and stops
    // there, with one message instead of one per file.
    EXPECT_EQ(InstallShippedBrickLinkData(session), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("no-program/BrickLink/" + std::string(kBrickLinkCatalogueFile)),
              std::string::npos) << ui.messages[0].text;
    // The next start finds the set not whole and copies all four.
    session.folders.program = program;
    // Four, not three: the file that was already there is copied again with the rest.
    EXPECT_EQ(InstallShippedBrickLinkData(session), 4);
    EXPECT_TRUE(LoadBrickLinkData(session));
    EXPECT_EQ(session.bricklink.data.colours.size(), 212u);
    // Still the one message from the failed start; a copy that succeeds shows none.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(BrickLinkSession, ADamagedFileIsShownAndMissingFilesAreOnlyListed) {
    // Nothing is installed yet, so all four files are missing. Each is noted in readProblems, but
    // no message appears.
    EXPECT_FALSE(LoadBrickLinkData(session));
    EXPECT_EQ(session.bricklink.readProblems.size(), 4u);
    EXPECT_TRUE(ui.messages.empty());
    InstallShippedBrickLinkData(session);
    // Unclosed tags make the colours file unreadable while the other three stay good.
    WriteFileAtomic(BrickLinkSettingsFolder(session.folders) + "/" + kBrickLinkColoursFile, "<colours><colour>");
    EXPECT_FALSE(LoadBrickLinkData(session));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find(kBrickLinkColoursFile), std::string::npos) << ui.messages[0].text;
    // One damaged file makes the load return false but does not hold back the data of the others.
    EXPECT_FALSE(session.bricklink.data.catalogue.empty());
}

TEST_F(BrickLinkSession, TheExportCommandsWriteTheListOfARunIntoTheResultsFolder) {
    const CommandSet commands = CommandSet::Standard();
    // The export needs a finished run; the same check succeeds after CreateMosaic below.
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::ExportWantedList));
    InstallShippedBrickLinkData(session);
    LoadBrickLinkData(session);
    ASSERT_TRUE(ReadTableFile(session, session.folders.program + "/ColourTables/BrickLink_Plates.xml"));
    session.sourceFile = Photo("astronaut.png");
    session.controls.studsAcross = 24;
    LoadPicture(session);
    session.resultBase = (root / "results" / "out_result").string();
    session.resultsFolder = (root / "results").string();
    ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
    ASSERT_TRUE(commands.IsEnabled(session, CommandId::ExportWantedList));
    ASSERT_TRUE(commands.Run(session, CommandId::ExportWantedList).Done());
    // A reference, not a copy, so the comparison with the written file further down uses the rows
    // as the session holds them then.
    const std::vector<WantedRow>& rows = session.bricklink.wantedRows;
    ASSERT_FALSE(rows.empty());
    int amount = 0;
    for (const WantedRow& row : rows) {
        amount += row.amount;
        EXPECT_FALSE(row.maxPrice.empty()) << row.itemId << " " << row.colorId;
    }
    int placed = 0;
    // The usage grid holds one count per stone and colour. Its sum is the number of pieces laid,
    // which the wanted amounts must match, so no row is lost or counted twice.
    for (int count : session.usage.grid.cells) placed += count;
    EXPECT_EQ(amount, placed);
    ASSERT_TRUE(commands.Run(session, CommandId::WriteWantedList).Done());
    const std::string path = (root / "results" / kWantedListFileName).string();
    ASSERT_TRUE(FileExists(path));
    EXPECT_EQ(ReadWholeFile(path), WantedListText(rows));
    // Writing the list also closes the export panel.
    EXPECT_FALSE(session.bricklink.exportPanelShown);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, session.texts.Text(TextId::WantedListWritten));
}

}  // namespace
}  // namespace tessarium::testing
