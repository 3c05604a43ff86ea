#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outputs/BlueprintFixtures.h"
#include "outputs/ComboBlueprint.h"
#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "platform/PlatformError.h"

namespace tessarium::testing {
namespace {

// Three BrickLink colours; table colour 0 = White square + Red round, 1 = Red square + Blue round.
ComboPlates TwoPairs() {
    ComboPlates plates;
    plates.colours = {{1, "White", "FFFFFF", 255, 255, 255}, {5, "Red", "C91A09", 201, 26, 9},
                      {7, "Blue", "0055BF", 0, 85, 191}};
    plates.rows.assign(3, ComboRowTotals{});
    ComboPair first;
    first.squareRow = 0;
    first.roundRow = 1;
    ComboPair second;
    second.squareRow = 1;
    second.roundRow = 2;
    plates.pairs = {first, second};
    plates.studs = {0, 0};
    return plates;
}

// W x H plates: colour 1 in the left `split` columns, colour 0 in the others.
BrickGrid Plates(int W, int H, int split) {
    BrickGrid grid;
    grid.Reset(W, H, BrickCell{0, 1, 1});
    for (int x = 0; x < split; ++x)
        for (int y = 0; y < H; ++y) grid.At(x, y).color = 1;
    return grid;
}

using ComboBlueprint = PdfTest;

TEST_F(ComboBlueprint, TwoSeriesOfPagesCountEveryPlateOnceAndShowThePlateColours) {
    REQUIRE_PDF_TOOLS();
    const ComboPlates plates = TwoPairs();
    const BrickGrid grid = Plates(40, 20, 5);   // 2 x 1 pages of 32 studs
    const ComboBlueprintInputs in{plates, grid, 32, 32, true, "Color", "", ""};
    const ComboBlueprintDocument made = DrawComboBlueprint(in);
    ASSERT_TRUE(made.document.error.empty()) << made.document.error;
    const std::string pdf = Path("combo.pdf");
    WriteFileAtomic(pdf, made.document.pdf);
    ASSERT_TRUE(QpdfCheck(pdf));
    EXPECT_EQ(PdfInfo(pdf, "Title"), "Tessarium Combo document");
    EXPECT_EQ(PdfInfo(pdf, "Subject"), "Tessarium Combo PDF print");
    // 2 square pages, 2 round pages, the key, the plates-per-page table.
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "6");
    EXPECT_EQ(made.document.pages, 6);

    // Every stud is one square and one round plate: each series counts W x H plates over its pages.
    ASSERT_EQ(made.counts.size(), 2u);
    for (int m = 0; m < 2; ++m) {
        int total = 0;
        for (const auto& page : made.counts)
            for (int n : page[m]) total += n;
        EXPECT_EQ(total, 40 * 20) << m;
    }
    // Square plates: Red (row 1) in the 5 left columns, White elsewhere; round plates: Blue left, Red elsewhere.
    EXPECT_EQ(made.counts[0][0], (std::vector<int>{27 * 20, 5 * 20, 0}));
    EXPECT_EQ(made.counts[1][0], (std::vector<int>{8 * 20, 0, 0}));
    EXPECT_EQ(made.counts[0][1], (std::vector<int>{0, 27 * 20, 5 * 20}));
    EXPECT_EQ(made.counts[1][1], (std::vector<int>{0, 8 * 20, 0}));

    // The first stud of page 1 is a Red square plate, of page 3 (round series) a Blue round plate; both are
    // labelled with the colour's place in the BrickLink list.
    const Image square = RenderPage(pdf, 1), round = RenderPage(pdf, 3);
    const int I = BlueprintStudSize(kPaperA4, 32, 32);
    EXPECT_TRUE(PixelIs(square, kBlueprintMargin + I / 2, kBlueprintMargin + I - 3, 201, 26, 9));
    EXPECT_TRUE(PixelIs(round, kBlueprintMargin + I / 2, kBlueprintMargin + I - 3, 0, 85, 191));
    EXPECT_NE(PageText(pdf, 1).find("(3024)"), std::string::npos);
    EXPECT_NE(PageText(pdf, 3).find("(4073)"), std::string::npos);
    const std::string key = PageText(pdf, 5);
    EXPECT_NE(key.find("Tessarium color Codes"), std::string::npos);
    EXPECT_NE(key.find("3 = Blue (color: 7)"), std::string::npos);
    const std::string table = PageText(pdf, 6);
    EXPECT_NE(table.find("2 Red (code: 5)"), std::string::npos);
    EXPECT_NE(table.find("540"), std::string::npos);   // White square plates on page 1,1
}

TEST_F(ComboBlueprint, TheCataloguePictureIsDrawnWhenThereAndABoxWithThePartNumberWhenNot) {
    REQUIRE_PDF_TOOLS();
    const std::string picture = Path("3024.png");
    WritePngFile(Image(30, 30, MakeArgb(0, 200, 0)), picture);
    const ComboPlates plates = TwoPairs();
    const BrickGrid grid = Plates(16, 16, 0);
    const ComboBlueprintInputs in{plates, grid, 16, 16, true, "Color", picture, Path("missing.jpg")};
    const ComboBlueprintDocument made = DrawComboBlueprint(in);
    ASSERT_TRUE(made.document.error.empty()) << made.document.error;
    const std::string pdf = Path("pictures.pdf");
    WriteFileAtomic(pdf, made.document.pdf);
    const Image square = RenderPage(pdf, 1), round = RenderPage(pdf, 2);
    EXPECT_TRUE(PixelIs(square, 212, 16, 0, 200, 0));       // the picture, scaled into its box
    EXPECT_TRUE(PixelIs(round, 212, 16, 255, 255, 255));    // no picture: the box stays empty inside
    EXPECT_NE(PageText(pdf, 2).find("4073"), std::string::npos);
}

TEST(ComboBlueprintRefusal, PlatesThatDidNotAllResolveDrawNothing) {
    ComboPlates plates = TwoPairs();
    plates.pairs[1].problem = ComboProblem::UnknownRoundId;
    const BrickGrid grid = Plates(4, 4, 1);
    const ComboBlueprintInputs in{plates, grid, 16, 16, true, "Color", "", ""};
    EXPECT_THROW(DrawComboBlueprint(in), PlatformError);
}

}  // namespace
}  // namespace tessarium::testing
