#include "outputs/Blueprint.h"

#include <gtest/gtest.h>
#include <sys/file.h>

#include <fcntl.h>

#include <iterator>
#include <set>
#include <sstream>

#include "outputs/BlueprintFixtures.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
#include "support/PythonCheck.h"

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
    // The grid fits between the 50-point left and top margins and at least 10 mm (30 points with the outline)
    // of paper at the right and bottom: (595 - 80) / 32 = 16.1, so 32 studs end at 562 of 595 points.
    EXPECT_EQ(BlueprintStudSize(kPaperA4, 32, 32), 16);
    EXPECT_EQ(BlueprintStudSize(kPaperA4, 16, 16), 32);      // 515 / 16 = 32.2
    EXPECT_EQ(BlueprintStudSize(kPaperLetter, 16, 16), 33);  // 532 / 16 = 33.25
    EXPECT_EQ(BlueprintStudSize(kPaperA4, 16, 256), 2);      // the height decides: 762 / 256 = 2.98
    EXPECT_EQ(BlueprintStudSize(kPaperA4, 256, 256), 2);
    EXPECT_EQ(BlueprintStudSize(PaperSize{100, 100}, 36, 36), 1);  // never below 1
    for (PaperSize paper : {kPaperA4, kPaperLetter})
        for (int studs = kBlueprintMinPageStuds; studs <= 96; studs += 2) {
            const int I = BlueprintStudSize(paper, studs, studs);
            EXPECT_LE(kBlueprintMargin + studs * I + 1, paper.width - 28.35) << studs;
            EXPECT_LE(kBlueprintMargin + studs * I + 1, paper.height - 28.35) << studs;
        }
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

    const int I = 16;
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
    // Colours by their place in the list from 1 (as on the pieces), with their own id beside the name.
    EXPECT_NE(key.find("1 = Red (id 1)"), std::string::npos) << key;
    EXPECT_NE(key.find("4 = Yellow (id 4)"), std::string::npos) << key;
    Image keyPage = RenderPage(pdf, 5);
    // Entries two per line from 80 points down: colour 1 on the right of line 0, colour 2 on the left of line 1.
    const int keyTop = 80;
    EXPECT_TRUE(PixelIs(keyPage, kM + 10, keyTop + 10, 200, 30, 30));
    EXPECT_TRUE(PixelIs(keyPage, kM + 340 + 10, keyTop + 10, 30, 160, 60));
    EXPECT_TRUE(PixelIs(keyPage, kM + 10, keyTop + 20 + 10, 20, 60, 200));
    EXPECT_TRUE(PixelIs(keyPage, kM + 340 + 10, keyTop + 20 + 10, 240, 210, 20));
}

// A piece that crosses a page edge is drawn on both pages, each clipped to its grid: nothing reaches into the
// margin, and the next page shows the studs the piece covers there.
TEST_F(BlueprintDocumentTest, PieceAcrossThePageEdgeShowsOnBothPages) {
    REQUIRE_PDF_TOOLS();
    ColourTable table = BlueprintTable(FourColours());
    BrickGrid grid;
    grid.Reset(32, 64);
    grid.At(5, 31) = {2, 2, 4};  // a 2 x 4 brick standing on the last row of page (1,1)
    BlueprintInputs in{table, grid, 32, 32, true, "Color"};
    const std::string pdf = Write(in, "edge.pdf");
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "3");
    const int I = 16;
    Image first = RenderPage(pdf, 1), second = RenderPage(pdf, 2);
    EXPECT_TRUE(PixelIs(first, StudX(I, 5), StudY(I, 31), 20, 60, 200));
    EXPECT_TRUE(PixelIs(first, StudX(I, 6), StudY(I, 31), 20, 60, 200));
    for (int k = 32; k <= 34; ++k) EXPECT_TRUE(PixelIs(first, StudX(I, 5), StudY(I, k), 255, 255, 255)) << k;
    for (int k = 32; k <= 34; ++k) {
        EXPECT_TRUE(PixelIs(second, StudX(I, 5), StudY(I, k, 32), 20, 60, 200)) << "row " << k;
        EXPECT_TRUE(PixelIs(second, StudX(I, 6), StudY(I, k, 32), 20, 60, 200)) << "row " << k;
    }
    EXPECT_TRUE(PixelIs(second, StudX(I, 5), StudY(I, 35, 32), 255, 255, 255));
    // Each part is labelled with the colour's number (3) at its top left.
    EXPECT_NE(PageText(pdf, 2).find("3"), std::string::npos);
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
    const int I = 32;
    Image page = RenderPage(pdf, 1);
    EXPECT_TRUE(PixelIs(page, StudX(I, 2), StudY(I, 2), 250, 250, 250, 0));
    EXPECT_TRUE(PixelIs(page, StudX(I, 6), StudY(I, 2), 33, 33, 33, 0));
    // The labels, rendered at 4 pixels a point: dark strokes in the white brick's corner, light strokes in the
    // black one's, and none further into the bricks.
    Image fine = RenderPage(pdf, 1, 288);
    // The white brick's outline is grey, so its bottom edge (at 4 studs + 1 point) shows on the paper.
    EXPECT_TRUE(PixelIs(fine, 4 * (kM + 2 * I), 4 * (kM + 4 * I + 1), 140, 140, 140, 12));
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
    // Stud size 33 on Letter (32 on A4): the last column ends at 50 + 16 x 33 = 578; on A4 it would end at 562.
    EXPECT_TRUE(PixelIs(page, 574, StudY(33, 3), 240, 210, 20));
    EXPECT_TRUE(PixelIs(page, 582, StudY(33, 3), 255, 255, 255));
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
    const int I = 32;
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
    // The key starts at 80 and 35 lines of 20 points fit above the bottom margin, 70 colours a page, so 150
    // colours take 3 pages.
    EXPECT_EQ(doc.pages, 4);
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "4");
    const std::string first = PageText(pdf, 2), second = PageText(pdf, 3), third = PageText(pdf, 4);
    EXPECT_NE(first.find("Tessarium color codes"), std::string::npos);
    EXPECT_NE(first.find("70 = Colour69 (id 70)"), std::string::npos);
    EXPECT_EQ(first.find("71 = Colour70"), std::string::npos);
    EXPECT_EQ(second.find("Tessarium color codes"), std::string::npos);
    EXPECT_NE(second.find("71 = Colour70 (id 71)"), std::string::npos);
    EXPECT_NE(third.find("150 = Colour149 (id 150)"), std::string::npos);
    Image page = RenderPage(pdf, 3);
    EXPECT_TRUE(PixelIs(page, kM + 10, 80 + 10, 70, 185, (70 * 7) % 256));  // colour 70 heads the second page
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
    EXPECT_TRUE(PixelIs(page, StudX(16, 3), StudY(16, 3), 30, 160, 60));
}

// A 96 x 48 mosaic of bricks up to 4 studs long on A4 pages of 32 x 32 studs: rendered with pdftoppm, every stud
// shows its brick's colour on the page that holds it, bricks crossing page edges included, and nothing is
// drawn into the margins. The same with 64 studs a page, where the labels and numbers get smaller; and the
// absolute stud numbers and one number per colour show in the text.
TEST_F(BlueprintDocumentTest, EveryStudShowsOnceAcrossThePages) {
    REQUIRE_PDF_TOOLS();
    std::vector<std::tuple<std::string, int, int, int>> colours = {
        {"White", 255, 255, 255}, {"Black", 33, 33, 33}, {"Red", 200, 30, 30}, {"Green", 30, 160, 60},
        {"Blue", 20, 60, 200},    {"Yellow", 240, 210, 20}, {"Tan", 222, 198, 156}, {"Grey", 160, 165, 169},
        {"Orange", 250, 120, 0},  {"Lime", 160, 200, 20},   {"Purple", 120, 40, 140}, {"Brown", 100, 60, 30}};
    ColourTable table = BlueprintTable(colours);
    for (int c = 0; c < static_cast<int>(colours.size()); ++c) table.colours[c].number = 100 + c;
    constexpr int W = 96, H = 48;
    BrickGrid grid;
    grid.Reset(W, H);
    std::vector<std::vector<bool>> taken(W, std::vector<bool>(H, false));
    uint32_t seed = 2024;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (taken[x][y]) continue;
            seed = seed * 1664525u + 1013904223u;
            static const int sizes[][2] = {{4, 2}, {2, 4}, {4, 1}, {1, 3}, {2, 2}, {2, 1}, {1, 2}, {1, 1}};
            int pick = static_cast<int>((seed >> 16) % 8);
            auto fits = [&](int w, int h) {
                if (x + w > W || y + h > H) return false;
                for (int i = x; i < x + w; ++i)
                    for (int k = y; k < y + h; ++k)
                        if (taken[i][k]) return false;
                return true;
            };
            while (!fits(sizes[pick][0], sizes[pick][1])) ++pick;
            for (int i = x; i < x + sizes[pick][0]; ++i)
                for (int k = y; k < y + sizes[pick][1]; ++k) taken[i][k] = true;
            grid.At(x, y) = {static_cast<int>((seed >> 8) % colours.size()), sizes[pick][0], sizes[pick][1]};
        }
    // The capped colour every stud must show.
    std::vector<int> studColour(W * H, -1);
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            const BrickCell& cell = grid.At(x, y);
            for (int i = x; i < x + std::max(cell.studhor, 0); ++i)
                for (int k = y; k < y + std::max(cell.studver, 0); ++k) studColour[k * W + i] = cell.color;
        }
    for (int studs : {32, 64}) {
        SCOPED_TRACE(studs);
        BlueprintInputs in{table, grid, studs, studs, true, "Color"};
        BlueprintDocument doc;
        const std::string pdf = Write(in, "mosaic" + std::to_string(studs) + ".pdf", &doc);
        ASSERT_TRUE(doc.error.empty()) << doc.error;
        const BlueprintPageCount count = CountBlueprintPages(W, H, studs, studs);
        std::string json = "{\"W\": " + std::to_string(W) + ", \"H\": " + std::to_string(H) +
                           ", \"PH\": " + std::to_string(studs) + ", \"PV\": " + std::to_string(studs) +
                           ", \"I\": " + std::to_string(BlueprintStudSize(kPaperA4, studs, studs)) +
                           ", \"M\": " + std::to_string(kBlueprintMargin) + ", \"pages\": [";
        bool first = true;
        for (const BlueprintPage& page : BlueprintPageOrder(count, studs, studs)) {
            json += std::string(first ? "" : ", ") + "{\"firstColumn\": " + std::to_string(page.firstColumn) +
                    ", \"firstRow\": " + std::to_string(page.firstRow) + "}";
            first = false;
        }
        json += "], \"studs\": [";
        for (int i = 0; i < W * H; ++i) {
            ASSERT_GE(studColour[i], 0) << "stud " << i << " is not covered";
            const BrickColour& c = table.colours[studColour[i]];
            json += std::string(i ? ", " : "") + "[" + std::to_string(BlueprintCap(c.red)) + ", " +
                    std::to_string(BlueprintCap(c.green)) + ", " + std::to_string(BlueprintCap(c.blue)) + "]";
        }
        json += "]}";
        const std::string expected = Path("expected" + std::to_string(studs) + ".json");
        WriteFileAtomic(expected, json);
        std::string output;
        EXPECT_EQ(RunCheck("check_blueprint_pages.py", Quote(expected) + " " + Quote(pdf) + " " + Quote(dir.string()),
                           output),
                  0)
            << output;
    }
    // Page (3,2) of the 32-stud blueprint counts its studs from column 65 and row 33; the key names Black by
    // its place in the list (2) and its own id.
    std::istringstream page6(PageText(Path("mosaic32.pdf"), 6));
    std::set<std::string> words{std::istream_iterator<std::string>(page6), std::istream_iterator<std::string>()};
    for (const char* number : {"65", "96", "33", "48"}) EXPECT_TRUE(words.count(number)) << number;
    EXPECT_NE(PageText(Path("mosaic32.pdf"), 7).find("2 = Black (id 101)"), std::string::npos);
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
