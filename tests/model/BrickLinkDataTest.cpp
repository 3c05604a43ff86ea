/*
 * Exercises the reading of the four BrickLink XML files, the lookups over the loaded lists and a
 * few small text helpers. Most tests write short XML documents into a temporary folder, run one
 * list reader or ReadBrickLinkData over them, and check both the records and how damage is
 * reported. The lookup and price tests fill the structures by hand instead. The tests share no
 * state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "model/BrickLinkData.h"
#include "platform/PlatformError.h"
#include "support/TempFolder.h"

namespace tessarium::testing {
namespace {

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a reader opens it. Binary mode keeps the "\r\n" of the test documents unchanged.
void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(BrickLinkDataRead, KeyIsTheFirstAttributeWhateverItsNameAndFieldsAreFoundByName) {
    TempFolder folder;
    // Record element names differ and the fields come in another order; "catalogue" carries an attribute of
    // its own after the key, and the field names are matched without case.
    Write(folder.File("c.xml"),
          "<root>\r\n"
          " <anything number=\"3024\" other=\"x\"><WIDTH>1</WIDTH><length>1</length><category>Plate</category>"
          "<catalogue>26</catalogue><description>Plate 1 x 1</description><height>0,5</height></anything>\r\n"
          " <part id=\"3437\"><category>DUPLO, Brick</category><catalogue>417</catalogue><description>D</description>"
          "<width>4</width><length>4</length><height>1.5</height></part>\r\n"
          "</root>\r\n");
    std::vector<CatalogueEntry> list;
    ReadBrickLinkCatalogue(folder.File("c.xml"), list);
    // ASSERT stops the test here, because the lines below index the list without a bounds check.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].partId, "3024");
    EXPECT_EQ(list[0].category, "Plate");
    EXPECT_EQ(list[0].catalogue, 26);
    EXPECT_EQ(list[0].width, 1);
    EXPECT_EQ(list[0].length, 1);
    EXPECT_EQ(list[1].partId, "3437");
    // A decimal comma reads as the same value as a decimal point.
    EXPECT_DOUBLE_EQ(list[0].height, 0.5);
    EXPECT_DOUBLE_EQ(list[1].height, 1.5);
}

TEST(BrickLinkDataRead, ColoursTakeTheLowByteAndANonNumericKeyReadsAsZero) {
    TempFolder folder;
    Write(folder.File("k.xml"),
          "<c><colour id=\"11\"><name>Black</name><hex>212121</hex><red>33</red><green>33</green><blue>289</blue>"
          "</colour><colour id=\"x\"><name>Odd</name><hex>000000</hex><red>0</red><green>0</green><blue>0</blue>"
          "</colour></c>");
    std::vector<BrickLinkColour> list;
    ReadBrickLinkColours(folder.File("k.xml"), list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].colorId, 11);
    // The file says 289, which does not fit in a byte: 289 - 256 = 33, so the low byte equals the
    // red and green values.
    EXPECT_EQ(list[0].blue, 289 & 0xFF);
    EXPECT_EQ(list[1].colorId, 0);
}

TEST(BrickLinkDataRead, AFieldThatIsNotANumberStopsTheReadAndKeepsTheRecordsBefore) {
    TempFolder folder;
    Write(folder.File("p.xml"),
          "<parts><p id=\"3024\"><color>11</color><offered>5</offered></p>"
          "<p id=\"3023\"><color>eleven</color><offered>5</offered></p>"
          "<p id=\"3022\"><color>1</color><offered>5</offered></p></parts>");
    // Four old entries make the outcomes distinguishable: an untouched list would have 4, an
    // appended one 5, and a read that skipped the bad record 2. Only clearing first and stopping
    // at the bad record leaves 1.
    std::vector<PartColourEntry> list{{"old", 1, 1}, {"old", 2, 2}, {"old", 3, 3}, {"old", 4, 4}};
    try {
        ReadBrickLinkPartColours(folder.File("p.xml"), list);
        FAIL() << "a colour \"eleven\" was accepted";
    } catch (const PlatformError& error) {
        const std::string text = error.what();
        // Records are counted from 1 in the message, so the second <p> is "record 2". The
        // offending text is quoted as well, so that a user can find it in the file.
        EXPECT_NE(text.find("record 2"), std::string::npos) << text;
        EXPECT_NE(text.find("eleven"), std::string::npos) << text;
    }
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].partId, "3024");
}

TEST(BrickLinkDataRead, AnEmptyRootGivesEmptyListsAndNoRootKeepsTheOldOnes) {
    TempFolder folder;
    Write(folder.File("empty.xml"), "<prices/>");
    // Starts with three entries so that an empty result proves the reader cleared the list.
    std::vector<PriceEntry> list(3);
    ReadBrickLinkPrices(folder.File("empty.xml"), list);
    EXPECT_TRUE(list.empty());
    // The elements are never closed, so the document cannot be parsed. The reader has to find this
    // out before it clears the list, or the two entries set up next would be lost.
    Write(folder.File("broken.xml"), "<prices><price id=\"1\">");
    list.resize(2);
    EXPECT_THROW(ReadBrickLinkPrices(folder.File("broken.xml"), list), PlatformError);
    EXPECT_EQ(list.size(), 2u);
}

TEST(BrickLinkDataRead, AllFourFilesWithMissingAndDamagedOnesReported) {
    TempFolder folder;
    Write(folder.File(kBrickLinkCatalogueFile),
          "<catalogue><part id=\"3024\"><category>Plate</category><catalogue>26</catalogue><description/>"
          "<width>1</width><length>1</length><height>0</height></part></catalogue>");
    Write(folder.File(kBrickLinkPartsFile),
          "<parts><part id=\"3024\"><color>11</color><offered>0</offered></part>"
          "<part id=\"3024\"><color>1</color><offered>0</offered></part></parts>");
    // Cut off inside the name, so this file exists but cannot be parsed. It belongs in
    // report.errors, while the prices file, which is not written at all, belongs in
    // report.missing. Neither keeps the other files from loading.
    Write(folder.File(kBrickLinkColoursFile), "<colours><colour id=\"1\"><name>White");
    BrickLinkReadReport report;
    BrickLinkData data = ReadBrickLinkData(folder.Path(), report);
    EXPECT_EQ(data.catalogue.size(), 1u);
    EXPECT_EQ(data.partColours.size(), 2u);
    EXPECT_TRUE(data.colours.empty());
    ASSERT_EQ(report.missing.size(), 1u);
    EXPECT_EQ(report.missing[0], kBrickLinkPricesFile);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find(kBrickLinkColoursFile), std::string::npos) << report.errors[0];
    EXPECT_FALSE(report.Complete());
    // Index is not called here: the data returned by ReadBrickLinkData is already usable for
    // lookups.
    EXPECT_EQ(data.FindPart("3024"), 0);
    EXPECT_EQ(data.FindPart("3023"), -1);
}

// What a program killed while replacing the four files leaves: two files already new, two new ones still
// staged, and the journal naming them (written before the first rename); or, killed while still writing, only
// staged files without a journal. A read sees one whole set either way.
TEST(BrickLinkDataRead, AReplacementCutShortIsFinishedOrDroppedBeforeTheRead) {
    TempFolder folder;
    // The journal holds full paths, so symbolic links are resolved once and the same real folder
    // is used for the journal, the staged names and the read.
    const std::string dir = std::filesystem::canonical(folder.Path()).string();
    auto catalogue = [](const char* category) {
        return std::string("<c><part id=\"3024\"><category>") + category +
               "</category><catalogue>26</catalogue><width>1</width><length>1</length><height>0</height></part></c>";
    };
    auto colours = [](const char* name) {
        return std::string("<k><colour id=\"11\"><name>") + name +
               "</name><red>1</red><green>2</green><blue>3</blue></colour></k>";
    };
    // Complete() needs all four files present and readable. at(0) throws on an empty list, which
    // fails the test instead of reading past the end.
    auto read = [&dir] {
        BrickLinkReadReport report;
        BrickLinkData data = ReadBrickLinkData(dir, report);
        EXPECT_TRUE(report.Complete());
        return std::make_pair(data.catalogue.at(0).category, data.colours.at(0).name);
    };
    // A staged file lies beside its target, named with a leading dot, the target's name and a
    // suffix.
    const std::string stagedCatalogue = dir + "/." + kBrickLinkCatalogueFile + ".tessarium-set-AAAAAA";
    const std::string stagedColours = dir + "/." + kBrickLinkColoursFile + ".tessarium-set-BBBBBB";
    // Each pass writes its whole starting state again, so the second does not depend on what the
    // first left in the targets.
    for (const bool journal : {true, false}) {
        Write(dir + "/" + kBrickLinkCatalogueFile, catalogue("Old"));
        Write(dir + "/" + kBrickLinkColoursFile, colours("Old"));
        // Parts and prices stand for the two files already replaced. An empty root is enough for
        // them to count as read.
        Write(dir + "/" + kBrickLinkPartsFile, "<p/>");
        Write(dir + "/" + kBrickLinkPricesFile, "<v/>");
        Write(stagedCatalogue, catalogue("New"));
        Write(stagedColours, colours("New"));
        if (journal)
            Write(dir + "/.tessarium-set-journal", "tessarium file set 1\n" + stagedCatalogue + "\t" + dir + "/" +
                                                       kBrickLinkCatalogueFile + "\n" + stagedColours + "\t" + dir +
                                                       "/" + kBrickLinkColoursFile + "\n");
        const auto [category, colour] = read();
        EXPECT_EQ(category, journal ? "New" : "Old") << journal;
        EXPECT_EQ(colour, journal ? "New" : "Old") << journal;
        // Nothing of the replacement is left behind.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        // Before the read the folder holds 7 files with a journal (4 targets, 2 staged, the
        // journal) and 6 without. Only the 4 targets may remain.
        EXPECT_EQ(names.size(), 4u) << journal << ": " << ::testing::PrintToString(names);
    }
}

TEST(BrickLinkDataRead, LookupsFindTheFirstRecordWithTheKey) {
    BrickLinkData data;
    data.catalogue = {{"3024", "Plate", 26, "", 1, 1, 0}, {"3024", "Plate", 26, "again", 1, 1, 0}};
    data.colours = {{5, "Red", "B30006", 179, 0, 6}, {5, "Red again", "B30006", 179, 0, 6}};
    data.partColours = {{"3024", 5, 0}, {"3024", 1, 0}};
    data.prices.resize(2);
    data.prices[0].partId = "3024";
    data.prices[0].color = "5";
    data.prices[1].partId = "3024";
    data.prices[1].color = "1";
    // Lists filled by hand have to be indexed before the Find calls, and after the last change to
    // them.
    data.Index();
    EXPECT_EQ(data.FindPart("3024"), 0);
    EXPECT_EQ(data.FindColour(5), 0);
    EXPECT_EQ(data.FindColour(7), -1);
    // Both prices belong to part 3024, so the colour decides. It is stored as text but looked up
    // as a number: 1 matches "1" in the second entry.
    EXPECT_EQ(data.FindPrice("3024", 1), 1);
    EXPECT_EQ(data.FindPrice("3023", 1), -1);
}

TEST(BrickLinkDataRead, PriceKindsPickTheirFieldAndTheQuantityOfTheSameCondition) {
    PriceEntry e;
    // The values 1 to 8 follow the order of PriceKind, so kind k must give the text k + 1; kind 2,
    // for example, gives usedqtyavg, "3". Reordering the enum breaks this test.
    e.usedmin = "1", e.usedavg = "2", e.usedqtyavg = "3", e.usedmax = "4";
    e.newmin = "5", e.newavg = "6", e.newqtyavg = "7", e.newmax = "8";
    e.usedqty = "U", e.newqty = "N";
    for (int k = 0; k < kPriceKindCount; ++k) {
        const auto kind = static_cast<PriceKind>(k);
        EXPECT_EQ(PriceText(e, kind), std::to_string(k + 1)) << PriceKindName(kind);
        // Kinds 0 to 3 are the used prices and 4 to 7 the new ones, and all four of a group share
        // one quantity field.
        EXPECT_EQ(QuantityText(e, kind), k < 4 ? "U" : "N") << PriceKindName(kind);
    }
}

TEST(BrickLinkDataRead, HexColoursOfEitherCase) {
    int r = 0, g = 0, b = 0;
    EXPECT_TRUE(ParseHexColour("10Cb31", r, g, b));
    EXPECT_EQ(r, 0x10);
    EXPECT_EQ(g, 0xCB);
    EXPECT_EQ(b, 0x31);
    // Empty, too short, too long, and two with the right length but a wrong character. The leading
    // space matters because number parsers such as strtol skip it, so " 12345" would pass a length
    // check followed by such a parser.
    for (const char* bad : {"", "12345", "1234567", "GGGGGG", " 12345"}) EXPECT_FALSE(ParseHexColour(bad, r, g, b)) << bad;
}

TEST(BrickLinkDataRead, CataloguePicturesLieInTheCatalogueFolder) {
    // Compares text only; the picture does not have to exist.
    EXPECT_EQ(CataloguePicturePath("/d/VEX/Tessarium", "3024"), "/d/VEX/Tessarium/Catalogue/3024.jpg");
}

}  // namespace
}  // namespace tessarium::testing
