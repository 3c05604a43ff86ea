/*
 * Runs a catalogue download through the import, the writing of the four data files and the reading
 * back, and compares the result with known parts, colours, pairs and prices. The RealImport tests
 * share one such round trip, made once before the first of them, and only read from it. The
 * BrickLinkImport tests change single sources or write small ones into a temporary folder, to
 * reach filters, renumbering, limits and refusals. The BrickLinkFilesWrite tests skip the import
 * and hand made-up generations of data to the writer, to check that a failed or killed write does
 * not mix two generations.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/BrickLinkData.h"
#include "outputs/BrickLinkFiles.h"
#include "platform/PlatformError.h"
#include "shell/BrickLinkImport.h"
#include "shell/DuploCatalogue.h"
#include "support/TempFolder.h"

namespace tessarium::testing {
namespace {

// Only joins the path and does not look at the disk, so a misspelt name shows up when the import
// tries to read the file.
std::string Download(const std::string& name) {
    return std::string(TESSARIUM_SOURCE_DIR) + "/tests/data/bricklink/download/" + name;
}

// Returned by value, so a test can swap or clear single sources without touching those of another.
// The parts come from two lists that are imported together.
BrickLinkImportSources RealSources() {
    BrickLinkImportSources sources;
    sources.colours = Download("colors.xml");
    sources.categories = Download("categories.xml");
    sources.parts = {Download("Parts_excerpt.txt"), Download("Parts_supplement.txt")};
    sources.codes = Download("codes.txt");
    sources.prices = Download("prices_sample.csv");
    return sources;
}

// The real catalogue download, imported, written as the four files and read back through the program's reader.
class RealImport : public ::testing::Test {
protected:
    // Runs once for the whole suite, because the import and the round trip are the costly part.
    // The order matters: the files must be written before they are read, and data_ holds what the
    // reader returned, not what the import produced, so a loss in either the writer or the reader
    // makes the tests below fail.
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        BrickLinkImportReport report;
        const BrickLinkData imported = ImportBrickLinkDownload(RealSources(), report);
        report_ = new BrickLinkImportReport(report);
        WriteBrickLinkFiles(folder_->Path(), imported);
        BrickLinkReadReport read;
        data_ = new BrickLinkData(ReadBrickLinkData(folder_->Path(), read));
        // An incomplete reading would make the later expectations fail for reasons that have
        // nothing to do with the import.
        ASSERT_TRUE(read.Complete());
    }
    static void TearDownTestSuite() {
        delete data_;
        delete report_;
        delete folder_;
    }
    // Gives null for an id that is not in the data, so tests assert on the pointer before using
    // it. The pointer leads into data_ and is valid until the suite is torn down.
    static const BrickLinkColour* Colour(int id) {
        const int at = data_->FindColour(id);
        return at < 0 ? nullptr : &data_->colours[at];
    }
    static const CatalogueEntry* Part(const std::string& id) {
        const int at = data_->FindPart(id);
        return at < 0 ? nullptr : &data_->catalogue[at];
    }
    // Looks for the exact pair of part and colour; a part listed only in other colours does not
    // count.
    static bool Listed(const std::string& part, int colour) {
        return std::any_of(data_->partColours.begin(), data_->partColours.end(),
                           [&](const PartColourEntry& e) { return e.partId == part && e.colorId == colour; });
    }

    static TempFolder* folder_;
    // Counts collected during the import itself, such as skipped colours and matched prices, not
    // during the reading back.
    static BrickLinkImportReport* report_;
    // Null until SetUpTestSuite has run; the helpers above use it without a check. The tests share
    // it, so none may change it.
    static BrickLinkData* data_;
};
TempFolder* RealImport::folder_ = nullptr;
BrickLinkImportReport* RealImport::report_ = nullptr;
BrickLinkData* RealImport::data_ = nullptr;

// Id 0 is the one entry without an RGB value. It must be missing from the list and counted as
// skipped, not stored as black.
TEST_F(RealImport, Gives212ColoursWithoutTheOneThatHasNoRgb) {
    EXPECT_EQ(data_->colours.size(), 212u);
    EXPECT_EQ(Colour(0), nullptr);
    EXPECT_EQ(report_->coloursSkipped, 1);
}

TEST_F(RealImport, MixedCaseHexIsUpperCasedAndReadAsRgb) {
    struct Case {
        int id;
        const char* hex;
    };
    // The channels are the pairs of hex digits in order: 10CB31 gives red 16, green 203 and blue
    // 49.
    for (const Case& c : {Case{108, "10CB31"}, Case{124, "AFB5C7"}, Case{101, "B2ADAA"}}) {
        const BrickLinkColour* colour = Colour(c.id);
        ASSERT_NE(colour, nullptr) << c.id;
        EXPECT_EQ(colour->hex, c.hex) << c.id;
        int r = 0, g = 0, b = 0;
        ASSERT_TRUE(ParseHexColour(c.hex, r, g, b));
        EXPECT_EQ(colour->red, r);
        EXPECT_EQ(colour->green, g);
        EXPECT_EQ(colour->blue, b);
    }
}

// Colours are told apart by id and not by RGB: five of them have FFFFFF, and merging equal values
// would lose four.
TEST_F(RealImport, ColoursSharingOneRgbStayApart) {
    std::set<std::string> whites;
    for (const BrickLinkColour& colour : data_->colours)
        if (colour.hex == "FFFFFF") whites.insert(colour.name);
    EXPECT_EQ(whites, (std::set<std::string>{"White", "Pearl White", "Mx White", "Mx Clear", "Satin Trans-Clear"}));
    // The same list as the derived colours.csv of the test data.
    std::ifstream csv(std::string(TESSARIUM_SOURCE_DIR) + "/tests/data/bricklink/colours.csv");
    std::string line;
    // Drops the header row, which has no number for stoi to read.
    std::getline(csv, line);
    int rows = 0;
    while (std::getline(csv, line)) {
        // Takes the id before the first comma and the hex value after the last, so commas within a
        // colour name do no harm.
        const size_t first = line.find(','), last = line.rfind(',');
        const int id = std::stoi(line.substr(0, first));
        const BrickLinkColour* colour = Colour(id);
        ASSERT_NE(colour, nullptr) << line;
        EXPECT_EQ(colour->hex, line.substr(last + 1)) << line;
        ++rows;
    }
    // Together with the size of 212 checked above, this rules out a list that was cut short on
    // either side.
    EXPECT_EQ(rows, 212);
}

TEST_F(RealImport, SizesComeFromTheDimensionsWithUnknownAndFractionalSidesAsZero) {
    struct Case {
        const char* part;
        int width, length;
    };
    for (const Case& c : {Case{"3024", 1, 1}, Case{"3020", 2, 4}, Case{"2431", 1, 4}, Case{"104", 0, 0},
                          Case{"sticker", 0, 0}, Case{"3068", 2, 2}}) {
        const CatalogueEntry* part = Part(c.part);
        ASSERT_NE(part, nullptr) << c.part;
        EXPECT_EQ(part->width, c.width) << c.part;
        EXPECT_EQ(part->length, c.length) << c.part;
    }
}

TEST_F(RealImport, DuploPartsAreRecognisedAndMeasuredInLegoStuds) {
    const CatalogueEntry* brick = Part("3437");
    ASSERT_NE(brick, nullptr);
    EXPECT_EQ(brick->category, "DUPLO, Brick");
    EXPECT_EQ(brick->width, 4);
    EXPECT_EQ(brick->length, 4);
    // A Duplo stud is twice as wide as a Lego stud, so a Duplo brick of 2 x 2 counts as 4 x 4
    // here. The Duplo catalogue must hold such parts and leave out ordinary bricks, plates and
    // tiles.
    const DuploCatalogue duplo = DuploCatalogueFrom(*data_);
    for (const char* part : {"3437", "4066", "4196", "3011"}) EXPECT_EQ(duplo.count(part), 1u) << part;
    for (const char* part : {"3024", "3001", "3068"}) EXPECT_EQ(duplo.count(part), 0u) << part;
    EXPECT_TRUE(Listed("3011", 1));
}

TEST_F(RealImport, RenumberedTilesAreInTheCatalogueWithTheirColours) {
    for (const char* part : {"3068", "3069", "3070"}) {
        const CatalogueEntry* tile = Part(part);
        ASSERT_NE(tile, nullptr) << part;
        EXPECT_EQ(tile->category, "Tile") << part;
        int colours = 0;
        for (const PartColourEntry& e : data_->partColours) colours += e.partId == part ? 1 : 0;
        EXPECT_GT(colours, 50) << part;
    }
    // codes.txt lists 3070 in 68 colours.
    int colours3070 = 0;
    for (const PartColourEntry& e : data_->partColours) colours3070 += e.partId == "3070" ? 1 : 0;
    EXPECT_EQ(colours3070, 68);
}

TEST_F(RealImport, PairsMatchTheDerivedListAndPricesFollowTheirOrder) {
    std::ifstream csv(std::string(TESSARIUM_SOURCE_DIR) + "/tests/data/bricklink/partcolours.csv");
    std::string line;
    std::getline(csv, line);
    // Sets make the comparison independent of the order of the rows in either list.
    std::set<std::pair<std::string, int>> expected, got;
    while (std::getline(csv, line)) {
        const size_t comma = line.find(',');
        expected.emplace(line.substr(0, comma), std::stoi(line.substr(comma + 1)));
    }
    // 87084 (Duplo, Brick 2 x 3, 11 colours) is listed beyond the derived list, for the shipped Duplo table.
    int duplo2x3 = 0;
    for (const PartColourEntry& e : data_->partColours) {
        if (e.partId == "87084") ++duplo2x3;
        else got.emplace(e.partId, e.colorId);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(duplo2x3, 11);
    // The set would swallow a pair listed twice. Adding the 11 pairs of 87084 and comparing with
    // the full length shows that there are no duplicates.
    EXPECT_EQ(got.size() + 11, data_->partColours.size());
    ASSERT_EQ(data_->prices.size(), data_->partColours.size());
    // Prices belong to pairs by position: prices[k] must describe partColours[k]. The colour is
    // text in one record and a number in the other, hence the to_string.
    for (size_t k = 0; k < data_->prices.size(); ++k) {
        ASSERT_EQ(data_->prices[k].partId, data_->partColours[k].partId) << k;
        ASSERT_EQ(data_->prices[k].color, std::to_string(data_->partColours[k].colorId)) << k;
    }
    // Each pair found a row in the price file, so no record here is an empty placeholder.
    EXPECT_EQ(report_->pricesMatched, static_cast<int>(data_->prices.size()));
    // The shipped sample prices say they are made up, and the mark survives the data files.
    EXPECT_TRUE(data_->samplePrices);
    EXPECT_FALSE(data_->prices[0].usedavg.empty());
}

TEST_F(RealImport, PartsXmlAndPartsTxtGiveTheSameCatalogue) {
    // Only the main parts list changes its format; the supplement stays the same text file in both
    // imports. The entries are compared by index, so both formats must also give the same order.
    BrickLinkImportSources sources = RealSources();
    sources.parts = {Download("Parts.subset.xml"), Download("Parts_supplement.txt")};
    sources.prices.clear();
    BrickLinkImportReport report;
    const BrickLinkData fromXml = ImportBrickLinkDownload(sources, report);
    ASSERT_EQ(fromXml.catalogue.size(), data_->catalogue.size());
    for (size_t i = 0; i < fromXml.catalogue.size(); ++i) {
        const CatalogueEntry& a = fromXml.catalogue[i];
        const CatalogueEntry& b = data_->catalogue[i];
        EXPECT_EQ(a.partId, b.partId);
        EXPECT_EQ(a.category, b.category) << a.partId;   // names from categories.xml, decoded
        EXPECT_EQ(a.width, b.width) << a.partId;
        EXPECT_EQ(a.length, b.length) << a.partId;
    }
    EXPECT_EQ(fromXml.partColours.size(), data_->partColours.size());
    // Without a price file every pair still has its (empty) price record.
    ASSERT_EQ(fromXml.prices.size(), fromXml.partColours.size());
    EXPECT_TRUE(fromXml.prices[0].usedavg.empty());
    EXPECT_FALSE(fromXml.samplePrices);
}

TEST(BrickLinkImport, CategoryFilterKeepsWholeHeads) {
    BrickLinkImportSources sources = RealSources();
    // The head of a category is the text before its first comma, so "Tile" also keeps "Tile,
    // Round". The lower-case "duplo" must match DUPLO.
    sources.categoryHeads = {"Plate", "Tile", "duplo"};
    sources.prices.clear();
    BrickLinkImportReport report;
    const BrickLinkData data = ImportBrickLinkDownload(sources, report);
    std::set<std::string> heads;
    for (const CatalogueEntry& e : data.catalogue) heads.insert(e.category.substr(0, e.category.find(',')));
    EXPECT_EQ(heads, (std::set<std::string>{"Plate", "Tile", "DUPLO"}));
    EXPECT_GE(data.FindPart("3024"), 0);
    EXPECT_GE(data.FindPart("4150"), 0);   // Tile, Round
    EXPECT_EQ(data.FindPart("3001"), -1);  // Brick
}

TEST(BrickLinkImport, OldNumbersLandOnTheCurrentPartThroughItsAlternates) {
    TempFolder folder;
    // Each row tests one path: 3070b is an old number that resolves to 3070, the blank line is
    // passed over, "nosuch" resolves to nothing, and the last row has a known part but an unknown
    // colour.
    std::ofstream(folder.File("codes.txt")) << "Item No\tColor\tCode\r\n3070b\tBlack\t1\r\n\r\n3070\tWhite\t2\r\n"
                                               "nosuch\tBlack\t3\r\n3070\tNo Such Colour\t4\r\n";
    // The columns stand in another order than in the small price files below, so they must be
    // found by their header names. The comment line before the header and the quotes around 3070
    // must not get in the way.
    std::ofstream(folder.File("prices.csv")) << "# comment\r\ncolorId,partId,usedavg\r\n11,3070b,0.05\r\n"
                                                "1,\"3070\",0.07\r\n5,3070,0.09\r\n";
    BrickLinkImportSources sources;
    sources.colours = Download("colors.xml");
    sources.parts = {Download("Parts_supplement.txt")};
    sources.codes = folder.File("codes.txt");
    sources.prices = folder.File("prices.csv");
    BrickLinkImportReport report;
    const BrickLinkData data = ImportBrickLinkDownload(sources, report);
    ASSERT_EQ(data.partColours.size(), 2u);
    EXPECT_EQ(data.partColours[0].partId, "3070");
    // White (1) comes before Black (11) although the codes list has Black first, and the prices
    // follow that order: 0.07 was given for colour 1 and 0.05 for colour 11.
    EXPECT_EQ(data.partColours[0].colorId, 1);
    EXPECT_EQ(data.partColours[1].colorId, 11);
    EXPECT_EQ(data.prices[0].usedavg, "0.07");
    EXPECT_EQ(data.prices[1].usedavg, "0.05");
    EXPECT_EQ(report.renumberedItems, 2);     // one codes row, one price row
    EXPECT_EQ(report.unresolvedItems, 1);
    EXPECT_EQ(report.unknownColourNames, 1);
    EXPECT_EQ(report.pricesUnmatched, 1);     // Red 3070 is not a listed pair
}

TEST(BrickLinkImport, NamesAreDecodedOnceMoreAfterTheXmlReader) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    // Numeric references become UTF-8, so &#xE9; gives the two bytes C3 A9. What cannot be decoded
    // stays as written: the code point zero, an unknown name, a surrogate such as D800 and a lone
    // ampersand.
    for (const Case& c : {Case{"Valentine&#39;s Day", "Valentine's Day"},
                          Case{"LEGO Ideas &#40;CUUSOO&#41;", "LEGO Ideas (CUUSOO)"},
                          Case{"DUPLO, Figure Wear & Utensil", "DUPLO, Figure Wear & Utensil"},
                          Case{"a &amp; b", "a & b"}, Case{"&#xE9;t&#233;", "\xC3\xA9t\xC3\xA9"},
                          Case{"&#0; &bogus; &#xD800;", "&#0; &bogus; &#xD800;"}, Case{"&", "&"}}) {
        EXPECT_EQ(DecodeHtmlEntities(c.text), c.decoded) << c.text;
    }
    // In the real categories download.
    BrickLinkImportSources sources = RealSources();
    sources.parts = {Download("Parts.subset.xml")};
    sources.prices.clear();
    BrickLinkImportReport report;
    const BrickLinkData data = ImportBrickLinkDownload(sources, report);
    // A leftover "&#" would mean that a numeric reference reached the catalogue undecoded.
    for (const CatalogueEntry& e : data.catalogue)
        EXPECT_EQ(e.category.find("&#"), std::string::npos) << e.partId << " " << e.category;
}

TEST(BrickLinkImport, MissingOrForeignSourcesAreRefusedWithTheFileNamed) {
    BrickLinkImportSources sources = RealSources();
    sources.codes = Download("colors.xml");   // not a codes list
    BrickLinkImportReport report;
    EXPECT_THROW(ImportBrickLinkDownload(sources, report), PlatformError);
    sources = RealSources();
    // A codes list is tab-separated like a parts list, so it is the missing column that gives it
    // away. The message must name the file, since an import reads several.
    sources.parts = {Download("codes.txt")};  // no "Number" column
    try {
        ImportBrickLinkDownload(sources, report);
        FAIL();
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("codes.txt"), std::string::npos) << error.what();
    }
    sources = RealSources();
    sources.colours = "/nonexistent/colors.xml";
    EXPECT_THROW(ImportBrickLinkDownload(sources, report), PlatformError);
}

// Small sources around the supplement parts list: tiles 3070, 3069, 3068 and two Duplo bricks.
BrickLinkImportSources SmallSources(const TempFolder& folder) {
    // One colour for each tile, which keeps the expected pairs few enough to write out. Each call
    // writes the same codes.txt again, so several sets of sources can share one folder.
    std::ofstream(folder.File("codes.txt")) << "Item No\tColor\tCode\n3070\tBlack\t1\n3069\tWhite\t2\n"
                                               "3068\tRed\t3\n";
    BrickLinkImportSources sources;
    sources.colours = Download("colors.xml");
    sources.parts = {Download("Parts_supplement.txt")};
    sources.codes = folder.File("codes.txt");
    return sources;
}

// Returns the message instead of throwing, so that a test can search it. An import that succeeds
// gives the word "imported", which none of the searched texts match and which reads clearly in a
// failure.
std::string ImportError(const BrickLinkImportSources& sources) {
    BrickLinkImportReport report;
    try {
        ImportBrickLinkDownload(sources, report);
    } catch (const PlatformError& error) {
        return error.what();
    }
    return "imported";
}

TEST(BrickLinkImport, AnImportWithoutPartsIsRefused) {
    TempFolder folder;
    // A header and a blank line: a valid parts list that holds no part.
    std::ofstream(folder.File("Parts.txt")) << "Category ID\tCategory Name\tNumber\tName\r\n\r\n";
    BrickLinkImportSources headerOnly = SmallSources(folder);
    headerOnly.parts = {folder.File("Parts.txt")};
    BrickLinkImportSources typo = SmallSources(folder);
    // Matches no category head, so the filter removes each part of an otherwise good list. The
    // message must repeat the filter, as the parts file itself is not to blame.
    typo.categoryHeads = {"Tiel"};
    for (const BrickLinkImportSources& sources : {headerOnly, typo}) {
        const std::string error = ImportError(sources);
        EXPECT_NE(error.find("No parts were found in \"" + sources.parts[0] + "\""), std::string::npos) << error;
    }
    EXPECT_NE(ImportError(typo).find("categories Tiel"), std::string::npos);
}

TEST(BrickLinkImport, AnAbsurdlyLongLineIsRefusedWithTheFileAndLineNamed) {
    TempFolder folder;
    // One byte over the limit, and made of tabs, so that splitting it would yield a huge number of
    // empty fields.
    const std::string tabs(kMaxImportLineBytes + 1, '\t');
    // One header for the three kinds: tab-separated for the parts and the codes, comma-separated for prices.
    std::ofstream(folder.File("long.txt")) << "Number\tItem No\tColor\t,partId,colorId\n\n" << tabs << "\n";
    for (int source = 0; source < 3; ++source) {
        BrickLinkImportSources sources = SmallSources(folder);
        if (source == 0) sources.parts = {folder.File("long.txt")};
        if (source == 1) sources.codes = folder.File("long.txt");
        if (source == 2) sources.prices = folder.File("long.txt");
        const std::string error = ImportError(sources);
        EXPECT_NE(error.find("Line 3 of \"" + folder.File("long.txt") + "\" is longer than"), std::string::npos)
            << source << ": " << error;
    }
}

TEST(BrickLinkImport, SoldLotsStayInTheRangeOfTheirField) {
    TempFolder folder;
    BrickLinkImportSources sources = SmallSources(folder);
    // Used and new lots are added up. For 3070 the sum 2147483647 + 1 would overflow an int and is
    // held at kMaxSoldLots; for 3069 the -5 counts as 0, which leaves 7; for 3068 it is simply 20
    // + 30 = 50.
    std::ofstream(folder.File("prices.csv")) << "partId,colorId,usedlots,newlots\n3070,11,2147483647,1\n"
                                                "3069,1,-5,7\n3068,5,20,30\n";
    sources.prices = folder.File("prices.csv");
    BrickLinkImportReport report;
    const BrickLinkData data = ImportBrickLinkDownload(sources, report);
    std::map<std::string, int> offered;
    for (const PartColourEntry& e : data.partColours) offered[e.partId] = e.offered;
    EXPECT_EQ(offered, (std::map<std::string, int>{{"3068", 50}, {"3069", 7}, {"3070", kMaxSoldLots}}));
    ASSERT_FALSE(report.notes.empty());
    // The two rows are the one with the excessive count and the one with the negative count.
    EXPECT_NE(report.notes.back().find("2 price rows have lot counts"), std::string::npos) << report.notes.back();
}

// A set of data whose every file says which generation it belongs to; the price file is much the largest.
BrickLinkData Generation(int n) {
    // The mark goes into a text field of each of the four files, so that Generations can tell
    // which write a file came from.
    const std::string mark = "g" + std::to_string(n);
    BrickLinkData data;
    data.catalogue = {{"3024", mark, 26, "Plate 1 x 1", 1, 1, 0}};
    data.colours = {{11, mark, "212121", 33, 33, 33}};
    for (int k = 0; k < 400; ++k) {
        data.partColours.push_back({mark, k, 0});
        PriceEntry price;
        price.partId = mark;
        price.color = std::to_string(k);
        // The long price text makes the price file outgrow the others; the test with the file size
        // limit relies on that.
        price.usedavg = std::string(40, '1');
        data.prices.push_back(price);
    }
    return data;
}

// The generation of each of the four files, catalogue, part colours, colours, prices.
std::vector<std::string> Generations(const std::string& folder) {
    BrickLinkReadReport report;
    const BrickLinkData data = ReadBrickLinkData(folder, report);
    EXPECT_TRUE(report.Complete());
    // An empty result stands for a set that could not be read whole. Callers compare with four
    // marks or check the size, so it fails there too.
    if (!report.Complete() || data.partColours.empty() || data.prices.empty()) return {};
    return {data.catalogue.at(0).category, data.partColours[0].partId, data.colours.at(0).name, data.prices[0].partId};
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

TEST(BrickLinkFilesWrite, AFullDiskOnTheLastFileLeavesTheOldSetWhole) {
    TempFolder folder;
    WriteBrickLinkFiles(folder.Path(), Generation(1));
    // Taken after a good write, so a temporary file left behind by the failed one shows up as an
    // extra name.
    const std::set<std::string> before = Names(folder.Path());
    // Writes beyond 64 KB fail as on a full disk: the three small files fit, the price file does not.
    ASSERT_GT(BrickLinkPricesText(Generation(2)).size(), 65536u);
    // Guards the set-up: if the formats change and the sizes no longer lie on either side of the
    // limit, the test stops here instead of checking something else.
    ASSERT_LT(BrickLinkPartColoursText(Generation(2)).size(), 65536u);
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // Lowers only the soft limit. The hard limit stays, so the old value can be restored without
    // special rights.
    small.rlim_cur = 65536;
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the writer can report.
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    std::string error;
    try {
        WriteBrickLinkFiles(folder.Path(), Generation(2));
    } catch (const PlatformError& e) {
        error = e.what();
    }
    // The limit holds for the whole process, so it is lifted before the results are looked at and
    // before other tests run.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_NE(error.find(kBrickLinkPricesFile), std::string::npos) << error;
    EXPECT_EQ(Generations(folder.Path()), (std::vector<std::string>{"g1", "g1", "g1", "g1"}));
    EXPECT_EQ(Names(folder.Path()), before);
}

TEST(BrickLinkFilesWrite, AKilledWriterLeavesOneWholeSet) {
    TempFolder folder;
    WriteBrickLinkFiles(folder.Path(), Generation(0));
    const std::set<std::string> names = Names(folder.Path());
    // A fixed seed repeats the same delays in each run, though the point a child has reached after
    // its delay still varies.
    std::mt19937 random(7);
    // The counter hides the function of the same name inside the loop, which is why the call below
    // is written ::kill.
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = 1; n < 1000; ++n) WriteBrickLinkFiles(folder.Path(), Generation(n));
            // Leaves without running destructors or the rest of the test program, which belong to
            // the parent. The folder object was copied by fork, and the parent still needs its
            // folder.
            _exit(0);
        }
        // Waits up to 20 milliseconds, so the kills fall at different points: before the first
        // write, within a set or between two sets.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(random)));
        ::kill(child, SIGKILL);
        // Reaps the child and makes sure it has ended before the folder is read; otherwise it
        // might still be changing files.
        waitpid(child, nullptr, 0);
        const std::vector<std::string> read = Generations(folder.Path());
        ASSERT_EQ(read.size(), 4u) << kill;
        // Any generation will do, as long as the four marks are the same: their set then has one
        // element. A mixture such as g3, g3, g3, g2 would give two.
        EXPECT_EQ(std::set<std::string>(read.begin(), read.end()).size(), 1u)
            << kill << ": " << ::testing::PrintToString(read);
        EXPECT_EQ(Names(folder.Path()), names) << kill;
    }
}

TEST(BrickLinkImport, DimensionsTakeWholeSidesSmallerFirst) {
    struct Case {
        const char *x, *y;
        int width, length;
    };
    for (const Case& c : {Case{"4", "2", 2, 4}, Case{"2", "2.3", 0, 0}, Case{"?", "4", 0, 0}, Case{" 6 ", "12", 6, 12},
                          Case{"", "", 0, 0}, Case{"-1", "2", 0, 0}}) {
        // Starting at -1 shows that the function really writes the zeros and does not just leave
        // its outputs alone. One unusable side clears both: "2" and "2.3" give 0 x 0, not 2 x 0.
        int width = -1, length = -1;
        ParseBrickLinkDimensions(c.x, c.y, width, length);
        EXPECT_EQ(width, c.width) << c.x << " x " << c.y;
        EXPECT_EQ(length, c.length) << c.x << " x " << c.y;
    }
}

}  // namespace
}  // namespace tessarium::testing
