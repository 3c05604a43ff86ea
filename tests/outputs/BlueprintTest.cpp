#include "outputs/Blueprint.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>

#include "outputs/BlueprintFixtures.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"

namespace tessarium::testing {
namespace {

// ---- Numbers of the "Print special" panel ---------------------------------------------------------------------

TEST(BlueprintPages, PagesAcrossAndDownAreTheSmallestCountThatHoldsTheMosaic) {
    struct Case {
        int W, H, PH, PV, across, down;
    } cases[] = {
        {64, 48, 32, 32, 2, 2},     // the panel shows 4
        {33, 32, 32, 32, 2, 1},     // the second page column holds one stud column
        {32, 32, 32, 32, 1, 1},     // exactly one page
        {16, 16, 256, 256, 1, 1},   // a page larger than the mosaic
        {0, 0, 32, 32, 1, 1},       // no mosaic still gives one page
        {1296, 1296, 16, 16, 81, 81},
        {1296, 1000, 256, 250, 6, 4},
    };
    for (const Case& c : cases) {
        BlueprintPageCount count = CountBlueprintPages(c.W, c.H, c.PH, c.PV);
        EXPECT_EQ(count.across, c.across) << c.W << " / " << c.PH;
        EXPECT_EQ(count.down, c.down) << c.H << " / " << c.PV;
    }
    EXPECT_EQ(CountBlueprintPages(64, 48, 32, 32).Total(), 4);
    EXPECT_THROW(CountBlueprintPages(64, 48, 0, 32), PlatformError);
    EXPECT_THROW(CountBlueprintPages(64, 48, 32, -2), PlatformError);
}

TEST(BlueprintPages, PagesGoDownEachPageColumnBeforeTheNextColumn) {
    std::vector<BlueprintPage> order = BlueprintPageOrder(CountBlueprintPages(64, 48, 32, 32), 32, 32);
    ASSERT_EQ(order.size(), 4u);
    const int expected[4][4] = {{1, 1, 0, 0}, {1, 2, 0, 32}, {2, 1, 32, 0}, {2, 2, 32, 32}};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(order[p].a, expected[p][0]) << "page " << p + 1;
        EXPECT_EQ(order[p].b, expected[p][1]) << "page " << p + 1;
        EXPECT_EQ(order[p].firstColumn, expected[p][2]) << "page " << p + 1;
        EXPECT_EQ(order[p].firstRow, expected[p][3]) << "page " << p + 1;
    }
}

TEST(BlueprintPages, StudSizeFitsThePageOfTheChosenUnit) {
    EXPECT_EQ(BlueprintPaper(true).width, 595);
    EXPECT_EQ(BlueprintPaper(true).height, 842);
    EXPECT_EQ(BlueprintPaper(false).width, 612);
    EXPECT_EQ(BlueprintPaper(false).height, 792);
    // round(0.9 x min(width / PH, height / PV)), halves to even.
    EXPECT_EQ(BlueprintStudSize(kPaperA4, 32, 32), 17);      // 0.9 x 18.59 = 16.73
    EXPECT_EQ(BlueprintStudSize(kPaperA4, 16, 16), 33);      // 0.9 x 37.19 = 33.47
    EXPECT_EQ(BlueprintStudSize(kPaperLetter, 16, 16), 34);  // 0.9 x 38.25 = 34.43
    EXPECT_EQ(BlueprintStudSize(kPaperA4, 16, 256), 3);      // the height decides: 0.9 x 3.29 = 2.96
    EXPECT_EQ(BlueprintStudSize(kPaperA4, 256, 256), 2);
    EXPECT_EQ(BlueprintStudSize(PaperSize{100, 100}, 36, 36), 2);  // 0.9 x 2.78 = 2.5 -> 2
}

TEST(BlueprintPages, LabelColourFollowsTheLightnessOfTheCappedBrush) {
    EXPECT_EQ(BlueprintCap(255), 250);
    EXPECT_EQ(BlueprintCap(250), 250);
    EXPECT_EQ(BlueprintCap(17), 17);
    EXPECT_TRUE(BlueprintLabelBlack(250, 250, 250));
    EXPECT_FALSE(BlueprintLabelBlack(255, 0, 0));     // lightness exactly 0.5: white
    EXPECT_FALSE(BlueprintLabelBlack(128, 127, 127)); // 0.5 again
    EXPECT_TRUE(BlueprintLabelBlack(128, 128, 128));  // just above
    EXPECT_FALSE(BlueprintLabelBlack(33, 33, 33));
}

TEST(BlueprintPages, FileIsThePictureNameWithPdfInTheResultsFolder) {
    EXPECT_EQ(BlueprintFileName("/res", "/pics/photo.jpg"), "/res/photo.pdf");
    EXPECT_EQ(BlueprintFileName("/res", "/pics/photo.jpeg"), "/res/photo.pdf");
    EXPECT_EQ(BlueprintFileName("/res", "/pics/my.cat.png"), "/res/my.cat.pdf");
    EXPECT_EQ(BlueprintFileName("/res", "photo"), "/res/photo.pdf");
}

// ---- A file held by another program ---------------------------------------------------------------------------

class BlueprintHeld : public PdfTest {};

TEST_F(BlueprintHeld, OnlyAFileThatCannotBeReplacedCountsAsHeld) {
    const std::string pdf = Path("photo.pdf");
    EXPECT_FALSE(BlueprintFileHeld(pdf));                       // missing: a new file is written
    EXPECT_FALSE(BlueprintFileHeld(Path("no-folder/photo.pdf")));
    WriteFileAtomic(pdf, "old");
    EXPECT_FALSE(BlueprintFileHeld(pdf));                       // an ordinary file is replaced

    // Another program holds an exclusive lock on it (a separate open file description, as another process
    // would have).
    int fd = open(pdf.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(BlueprintFileHeld(pdf));
    flock(fd, LOCK_UN);
    EXPECT_FALSE(BlueprintFileHeld(pdf));
    close(fd);

    // Something that is not a file at all.
    std::filesystem::create_directories(Path("folder.pdf"));
    EXPECT_TRUE(BlueprintFileHeld(Path("folder.pdf")));
}

// ---- The document ---------------------------------------------------------------------------------------------

constexpr int kM = kBlueprintMargin;

// Pixel well inside stud (j, k) of a page whose first stud is (fc, fr): three quarters across and down, clear
// of the label in the top-left corner.
int StudX(int I, int j, int fc = 0) { return kM + I * (j - fc) + 3 * I / 4; }
int StudY(int I, int k, int fr = 0) { return kM + I * (k - fr) + 3 * I / 4; }

std::vector<std::tuple<std::string, int, int, int>> FourColours() {
    return {{"Red", 200, 30, 30}, {"Green", 30, 160, 60}, {"Blue", 20, 60, 200}, {"Yellow", 240, 210, 20}};
}

class BlueprintDocumentTest : public PdfTest {
protected:
    std::string Write(const BlueprintInputs& in, const std::string& name, BlueprintDocument* out = nullptr) {
        BlueprintDocument doc = DrawBlueprint(in);
        const std::string path = Path(name);
        WriteFileAtomic(path, doc.pdf);
        if (out) *out = doc;
        return path;
    }
};

// The example of the panel: 64 x 48 studs on pages of 32 x 32 give 4 grid pages, (1,1), (1,2), (2,1), (2,2),
// then the key. Every page column is filled with 2 x 2 bricks of the colour of its page, so the rendered pages
// show which studs each page holds.
TEST_F(BlueprintDocumentTest, SixtyFourByFortyEightOnThirtyTwoStudPages) {
    REQUIRE_PDF_TOOLS();
    ColourTable table = BlueprintTable(FourColours());
    BrickGrid grid;
    grid.Reset(64, 48);
    FillPieces(grid, 0, 0, 32, 32, 2, 2, 0);    // page (1,1)
    FillPieces(grid, 0, 32, 32, 48, 2, 2, 1);   // page (1,2)
    FillPieces(grid, 32, 0, 64, 32, 2, 2, 2);   // page (2,1)
    FillPieces(grid, 32, 32, 64, 48, 2, 2, 3);  // page (2,2)
    BlueprintInputs in{table, grid, 32, 32, true, "Color"};
    BlueprintDocument doc;
    const std::string pdf = Write(in, "mosaic.pdf", &doc);

    EXPECT_TRUE(doc.error.empty()) << doc.error;
    EXPECT_EQ(doc.pages, 5);
    std::string report;
    EXPECT_TRUE(QpdfCheck(pdf, &report)) << report;
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "5");
    EXPECT_EQ(PdfInfo(pdf, "Page size"), "595 x 842 pts (A4)");
    EXPECT_EQ(PdfInfo(pdf, "Title"), "Tessarium document");
    std::string fonts;
    RunCommand("pdffonts " + Quote(pdf), &fonts);
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;

    const int I = 17;
    const char* labels[4] = {"1,1", "1,2", "2,1", "2,2"};
    const int firstColumn[4] = {0, 0, 32, 32}, firstRow[4] = {0, 32, 0, 32};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(labels[p]);
        EXPECT_NE(PageText(pdf, p + 1).find(labels[p]), std::string::npos);
        Image page = RenderPage(pdf, p + 1);
        ASSERT_EQ(page.width, 595);
        ASSERT_EQ(page.height, 842);
        const BrickColour& c = table.colours[p];
        const int fc = firstColumn[p], fr = firstRow[p];
        const int rows = p % 2 == 0 ? 32 : 16;  // the lower pages hold the last 16 rows
        for (int j = fc; j < fc + 32; j += 5)
            for (int k = fr; k < fr + rows; k += 3) EXPECT_TRUE(PixelIs(page, StudX(I, j, fc), StudY(I, k, fr), c.red, c.green, c.blue));
        // Below the last row of the mosaic the lower pages stay white.
        if (rows == 16) { EXPECT_TRUE(PixelIs(page, StudX(I, fc + 4, fc), StudY(I, 50, fr), 255, 255, 255)); }
        // A white line of the outline lies between two bricks (x = M + 2I is where the second brick starts).
        EXPECT_TRUE(PixelIs(page, kM + 2 * I, StudY(I, fr, fr), 255, 255, 255, 40));
    }
    const std::string grid1 = PageText(pdf, 1);
    for (const char* number : {"\n1\n", "\n16\n", "\n32\n"}) EXPECT_NE(grid1.find(number), std::string::npos) << number;

    const std::string key = PageText(pdf, 5);
    EXPECT_NE(key.find("Tessarium color codes"), std::string::npos) << key;
    EXPECT_NE(key.find("0 = Red (color: 1)"), std::string::npos) << key;
    EXPECT_NE(key.find("3 = Yellow (color: 4)"), std::string::npos) << key;
    Image keyPage = RenderPage(pdf, 5);
    // Entries two per line: colour 1 on the right of line 0, colour 2 on the left of line 1.
    EXPECT_TRUE(PixelIs(keyPage, kM + 10, 5 * I + 10, 200, 30, 30));
    EXPECT_TRUE(PixelIs(keyPage, kM + 340 + 10, 5 * I + 10, 30, 160, 60));
    EXPECT_TRUE(PixelIs(keyPage, kM + 10, 5 * I + 20 + 10, 20, 60, 200));
    EXPECT_TRUE(PixelIs(keyPage, kM + 340 + 10, 5 * I + 20 + 10, 240, 210, 20));
}

// A piece is drawn whole on the page of its origin, reaching into the margin, and not on the next page.
TEST_F(BlueprintDocumentTest, PieceAtThePageEdgeRunsIntoTheMarginOfItsOwnPageOnly) {
    REQUIRE_PDF_TOOLS();
    ColourTable table = BlueprintTable(FourColours());
    BrickGrid grid;
    grid.Reset(32, 64);
    grid.At(5, 31) = {2, 2, 4};  // a 2 x 4 brick standing on the last row of page (1,1)
    BlueprintInputs in{table, grid, 32, 32, true, "Color"};
    const std::string pdf = Write(in, "edge.pdf");
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "3");
    const int I = 17;
    Image first = RenderPage(pdf, 1), second = RenderPage(pdf, 2);
    for (int k = 31; k <= 34; ++k) {
        EXPECT_TRUE(PixelIs(first, StudX(I, 5), StudY(I, k), 20, 60, 200)) << "row " << k;
        EXPECT_TRUE(PixelIs(first, StudX(I, 6), StudY(I, k), 20, 60, 200)) << "row " << k;
    }
    EXPECT_TRUE(PixelIs(first, StudX(I, 5), StudY(I, 35), 255, 255, 255));
    for (int k = 32; k <= 34; ++k) EXPECT_TRUE(PixelIs(second, StudX(I, 5), StudY(I, k, 32), 255, 255, 255));
}

TEST_F(BlueprintDocumentTest, WhiteBrickIsFilledWith250AndLabelledBlackDarkBrickWhite) {
    REQUIRE_PDF_TOOLS();
    ColourTable table = BlueprintTable({{"White", 255, 255, 255}, {"Black", 33, 33, 33}});
    BrickGrid grid;
    grid.Reset(16, 16);
    grid.At(0, 0) = {0, 4, 4};
    grid.At(4, 0) = {1, 4, 4};
    BlueprintInputs in{table, grid, 16, 16, true, "Color"};
    const std::string pdf = Write(in, "white.pdf");
    const int I = 33;
    Image page = RenderPage(pdf, 1);
    EXPECT_TRUE(PixelIs(page, StudX(I, 2), StudY(I, 2), 250, 250, 250, 0));
    EXPECT_TRUE(PixelIs(page, StudX(I, 6), StudY(I, 2), 33, 33, 33, 0));
    // The labels, rendered at 4 pixels a point: dark strokes in the white brick's corner, light strokes in the
    // black one's, and none further into the bricks.
    Image fine = RenderPage(pdf, 1, 288);
    auto count = [&](int x0, bool dark) {
        int n = 0;
        for (int y = 4 * (kM + 2); y < 4 * (kM + 14); ++y)
            for (int x = 4 * (x0 + 2); x < 4 * (x0 + 10); ++x) {
                const int red = RedOf(fine.At(x, y));
                if (dark ? red < 100 : red > 200) ++n;
            }
        return n;
    };
    EXPECT_GT(count(kM, true), 40);
    EXPECT_GT(count(kM + 4 * I, false), 40);
    EXPECT_EQ(count(kM + 12, true), 0);
    EXPECT_EQ(count(kM + 4 * I + 12, false), 0);
}

TEST_F(BlueprintDocumentTest, InchesGiveUsLetterWithTheStudSizeOfLetter) {
    REQUIRE_PDF_TOOLS();
    ColourTable table = BlueprintTable(FourColours());
    BrickGrid grid;
    grid.Reset(16, 16);
    FillPieces(grid, 0, 0, 16, 16, 1, 1, 3);
    BlueprintInputs in{table, grid, 16, 16, false, "Color"};
    const std::string pdf = Write(in, "letter.pdf");
    EXPECT_EQ(PdfInfo(pdf, "Page size"), "612 x 792 pts (letter)");
    Image page = RenderPage(pdf, 1);
    // Stud size 34 on Letter (33 on A4): the last column ends at 50 + 16 x 34 = 594; on A4 it would end at 578.
    EXPECT_TRUE(PixelIs(page, 590, StudY(34, 3), 240, 210, 20));
    EXPECT_TRUE(PixelIs(page, 600, StudY(34, 3), 255, 255, 255));
}

// Ministeck L-shapes: each is drawn from its corner as one piece over its three studs; the fourth stud of its
// 2 x 2 square stays empty, and the arm cells are not drawn again.
TEST_F(BlueprintDocumentTest, MinisteckLShapesCoverTheirThreeStuds) {
    REQUIRE_PDF_TOOLS();
    ColourTable table = BlueprintTable(FourColours());
    BrickGrid grid;
    grid.Reset(16, 16);
    // Corner, orientation, and the arms with their direction codes (5 above, 6 below, 7 left, 8 right).
    struct L {
        int x, y, o;
        int ax, ay, acode, bx, by, bcode;
        int emptyX, emptyY;
    } shapes[] = {
        {2, 2, 1, 3, 2, 8, 2, 1, 5, 3, 1},     // right and above
        {6, 2, 2, 7, 2, 8, 6, 3, 6, 7, 3},     // right and below
        {11, 2, 3, 11, 3, 6, 10, 2, 7, 10, 3}, // below and left
        {3, 8, 4, 3, 7, 5, 2, 8, 7, 2, 7},     // above and left
    };
    int colour = 0;
    for (const L& l : shapes) {
        grid.At(l.x, l.y) = {colour, -2, l.o};
        grid.At(l.ax, l.ay) = {colour, -2, l.acode};
        grid.At(l.bx, l.by) = {colour, -2, l.bcode};
        ++colour;
    }
    grid.At(8, 8) = {1, 1, 2};  // a 1 x 2 piece beside them
    BlueprintInputs in{table, grid, 16, 16, true, "Color"};
    BlueprintDocument doc;
    const std::string pdf = Write(in, "ministeck.pdf", &doc);
    EXPECT_TRUE(doc.error.empty()) << doc.error;
    std::string report;
    EXPECT_TRUE(QpdfCheck(pdf, &report)) << report;
    const int I = 33;
    Image page = RenderPage(pdf, 1);
    colour = 0;
    for (const L& l : shapes) {
        SCOPED_TRACE("orientation " + std::to_string(l.o));
        const BrickColour& c = table.colours[colour++];
        // Centres of the studs (clear of the label, which sits at the corner's top-left).
        for (auto [x, y] : {std::pair{l.x, l.y}, {l.ax, l.ay}, {l.bx, l.by}})
            EXPECT_TRUE(PixelIs(page, kM + I * x + I / 2 + 5, kM + I * y + I / 2 + 5, c.red, c.green, c.blue));
        EXPECT_TRUE(PixelIs(page, kM + I * l.emptyX + I / 2, kM + I * l.emptyY + I / 2, 255, 255, 255));
    }
    EXPECT_TRUE(PixelIs(page, StudX(I, 8), StudY(I, 9), 30, 160, 60));
}

// A key longer than one page continues on the next page, so every colour of a large table is listed.
TEST_F(BlueprintDocumentTest, KeyOfManyColoursContinuesOnFurtherPages) {
    REQUIRE_PDF_TOOLS();
    std::vector<std::tuple<std::string, int, int, int>> colours;
    for (int c = 0; c < 150; ++c) colours.emplace_back("Colour" + std::to_string(c), c, 255 - c, (c * 7) % 256);
    ColourTable table = BlueprintTable(colours);
    BrickGrid grid;
    grid.Reset(16, 16);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 16; ++y) grid.At(x, y) = {(x * 16 + y) % 150, 1, 1};
    BlueprintInputs in{table, grid, 32, 32, true, "Color"};
    BlueprintDocument doc;
    const std::string pdf = Write(in, "key.pdf", &doc);
    // 17-point studs: the key starts at 85 and 35 lines of 20 points fit above the bottom margin, 70 colours a
    // page, so 150 colours take 3 pages.
    EXPECT_EQ(doc.pages, 4);
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "4");
    const std::string first = PageText(pdf, 2), second = PageText(pdf, 3), third = PageText(pdf, 4);
    EXPECT_NE(first.find("Tessarium color codes"), std::string::npos);
    EXPECT_NE(first.find("69 = Colour69 (color: 70)"), std::string::npos);
    EXPECT_EQ(first.find("70 = Colour70"), std::string::npos);
    EXPECT_EQ(second.find("Tessarium color codes"), std::string::npos);
    EXPECT_NE(second.find("70 = Colour70 (color: 71)"), std::string::npos);
    EXPECT_NE(third.find("149 = Colour149 (color: 150)"), std::string::npos);
    Image page = RenderPage(pdf, 3);
    EXPECT_TRUE(PixelIs(page, kM + 10, 85 + 10, 70, 185, (70 * 7) % 256));  // colour 70 heads the second page
}

// A cell naming a colour the table does not hold stops the drawing; what was drawn is kept as a readable
// document and the error says where.
TEST_F(BlueprintDocumentTest, UnknownColourKeepsThePagesDrawnSoFar) {
    REQUIRE_PDF_TOOLS();
    ColourTable table = BlueprintTable(FourColours());
    BrickGrid grid;
    grid.Reset(64, 32);
    FillPieces(grid, 0, 0, 64, 32, 2, 2, 1);
    grid.At(40, 4) = {9, 2, 2};
    BlueprintInputs in{table, grid, 32, 32, true, "Color"};
    BlueprintDocument doc;
    const std::string pdf = Write(in, "broken.pdf", &doc);
    EXPECT_NE(doc.error.find("column 41, row 5"), std::string::npos) << doc.error;
    EXPECT_EQ(doc.pages, 2);
    std::string report;
    EXPECT_TRUE(QpdfCheck(pdf, &report)) << report;
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
    Image page = RenderPage(pdf, 1);
    EXPECT_TRUE(PixelIs(page, StudX(17, 3), StudY(17, 3), 30, 160, 60));
}

TEST_F(BlueprintDocumentTest, PageSizeBelowOneStudIsRefused) {
    ColourTable table = BlueprintTable(FourColours());
    BrickGrid grid;
    grid.Reset(16, 16);
    BlueprintInputs in{table, grid, 0, 32, true, "Color"};
    EXPECT_THROW(DrawBlueprint(in), PlatformError);
}

}  // namespace
}  // namespace tessarium::testing
