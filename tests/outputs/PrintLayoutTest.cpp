#include "outputs/PrintLayout.h"

#include <gtest/gtest.h>

#include "platform/PlatformError.h"

namespace tessarium::testing {
namespace {

// A picture whose every pixel tells where it came from.
Image Coded(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.At(x, y) = MakeArgb(x, y, (x + y) % 256);
    return image;
}

constexpr Argb kWhite = MakeArgb(255, 255, 255);

// ---- The dialog -----------------------------------------------------------------------------------------------

TEST(PrintDialog, PreviewAreaAndSheetOutlineFollowTheOrientation) {
    PreviewArea landscape = PrintPreviewArea(true), portrait = PrintPreviewArea(false);
    EXPECT_EQ(landscape.left, 12);
    EXPECT_EQ(landscape.top, 50);
    EXPECT_EQ(landscape.width, 260);
    EXPECT_EQ(landscape.height, 184);
    EXPECT_EQ(portrait.left, 50);
    EXPECT_EQ(portrait.top, 12);
    EXPECT_EQ(portrait.width, 184);
    EXPECT_EQ(portrait.height, 260);

    OutlineLine p = SheetOutlineFrame(false), l = SheetOutlineFrame(true);
    EXPECT_EQ(std::vector<int>({p.x1, p.y1, p.x2, p.y2}), std::vector<int>({42, 5, 232, 269}));
    EXPECT_EQ(std::vector<int>({l.x1, l.y1, l.x2, l.y2}), std::vector<int>({5, 42, 269, 232}));
}

TEST(PrintDialog, TicksMarkTheSheetBoundariesOnTheFrame) {
    EXPECT_TRUE(SheetOutlineTicks(true, 1).empty());
    EXPECT_TRUE(SheetOutlineTicks(false, 1).empty());
    // Portrait, 2 sheets per side: y = round(262 / 2) + 5 = 136, x = round(190 / 2) + 42 = 137.
    std::vector<OutlineLine> portrait = SheetOutlineTicks(false, 2);
    ASSERT_EQ(portrait.size(), 4u);
    auto v = [](const OutlineLine& t) { return std::vector<int>({t.x1, t.y1, t.x2, t.y2}); };
    EXPECT_EQ(v(portrait[0]), std::vector<int>({37, 136, 41, 136}));
    EXPECT_EQ(v(portrait[1]), std::vector<int>({237, 136, 232, 136}));
    EXPECT_EQ(v(portrait[2]), std::vector<int>({137, 0, 137, 4}));
    EXPECT_EQ(v(portrait[3]), std::vector<int>({137, 274, 137, 269}));
    // Landscape, 3 per side: y = round(d x 190 / 3) + 42 -> 105, 169; x = round(d x 262 / 3) + 5 -> 92, 180.
    std::vector<OutlineLine> landscape = SheetOutlineTicks(true, 3);
    ASSERT_EQ(landscape.size(), 8u);
    EXPECT_EQ(v(landscape[0]), std::vector<int>({0, 105, 4, 105}));
    EXPECT_EQ(v(landscape[2]), std::vector<int>({92, 37, 92, 42}));
    EXPECT_EQ(v(landscape[4]), std::vector<int>({0, 169, 4, 169}));
    EXPECT_EQ(v(landscape[7]), std::vector<int>({180, 237, 180, 232}));
}

TEST(PrintDialog, ScaleBarRangeLabelAndUserScale) {
    // A 520-pixel picture: base scale 0.5, bar 5 .. 50.
    const double base = PrintBaseScale(520);
    EXPECT_DOUBLE_EQ(base, 0.5);
    ScaleBarRange bar = PrintScaleBar(base);
    EXPECT_EQ(bar.minimum, 5);
    EXPECT_EQ(bar.maximum, 50);
    EXPECT_EQ(bar.position, 50);
    EXPECT_EQ(PrintScaleText(bar.maximum, base), "100%");
    EXPECT_EQ(PrintScaleText(25, base), "50%");
    EXPECT_EQ(PrintScaleText(5, base), "10%");
    EXPECT_DOUBLE_EQ(PrintUserScale(false, 25, base), 0.5);
    EXPECT_DOUBLE_EQ(PrintUserScale(true, 25, base), 1.0);   // "Page fill" prints at full size
    EXPECT_DOUBLE_EQ(PrintUserScale(false, 60, base), 1.0);  // never above full size

    // A picture so wide that round(base x 100) would be 0 still gets a bar that prints something.
    ScaleBarRange wide = PrintScaleBar(PrintBaseScale(77760));
    EXPECT_EQ(wide.maximum, 1);
    EXPECT_EQ(wide.minimum, 1);
    EXPECT_GT(PrintUserScale(false, wide.position, PrintBaseScale(77760)), 0);
    EXPECT_THROW(PrintBaseScale(0), PlatformError);
}

// ---- Sheets ---------------------------------------------------------------------------------------------------

// n = 1 with "Page fill": one sheet, the picture scaled to fit the printable page at its top-left.
TEST(PrintSheets, OneSheetPageFillFitsThePictureAtTheTopLeft) {
    PrintRequest r;
    r.pictureWidth = 960;
    r.pictureHeight = 640;
    r.pageWidth = 3300;   // Letter landscape at 300 dpi
    r.pageHeight = 2550;
    PrintPlan plan = PlanPrint(r);
    EXPECT_DOUBLE_EQ(plan.f, 3300.0 / 960);
    EXPECT_EQ(plan.pageImageWidth, 960);
    EXPECT_EQ(plan.pageImageHeight, 742);  // round(2550 / 3.4375) = round(741.8)
    EXPECT_EQ(plan.x0, 0);
    EXPECT_EQ(plan.y0, 0);
    EXPECT_EQ(plan.drawWidth, 960);
    EXPECT_EQ(plan.drawHeight, 640);
    ASSERT_EQ(plan.tiles.size(), 1u);
    const PrintTile& t = plan.tiles[0];
    EXPECT_EQ(std::vector<int>({t.x1, t.y1, t.x2, t.y2}), std::vector<int>({0, 0, 960, 742}));
    EXPECT_EQ(t.deviceWidth, 3300);
    EXPECT_EQ(t.deviceHeight, 2551);  // round(742 x 3.4375) = round(2550.6)
    EXPECT_FALSE(t.newSheetAfter);

    Image page = ComposePageImage(Coded(960, 640), plan);
    EXPECT_EQ(page.At(0, 0), MakeArgb(0, 0, 0));
    EXPECT_EQ(page.At(959, 639), MakeArgb(959 & 255, 639 & 255, (959 + 639) % 256));
    EXPECT_EQ(page.At(0, 640), kWhite);  // the rest of the sheet is white
    EXPECT_EQ(page.At(500, 741), kWhite);
}

TEST(PrintSheets, CentringMovesThePictureAlongTheSideItDoesNotFill) {
    struct Case {
        int SW, SH, PW, PH, x0, y0;
    } cases[] = {
        {960, 640, 3300, 2550, 0, 51},   // wide picture, landscape: (741.8 - 640) / 2 = 50.9 down
        {960, 640, 2550, 3300, 0, 301},  // portrait: (1242.4 - 640) / 2 = 301.2 down
        {400, 800, 3300, 2550, 318, 0},  // tall picture: (1035.3 - 400) / 2 = 317.6 across
        {300, 200, 3000, 2000, 0, 0},    // same aspect as the page: nothing to centre
    };
    for (const Case& c : cases) {
        PrintRequest r;
        r.pictureWidth = c.SW;
        r.pictureHeight = c.SH;
        r.pageWidth = c.PW;
        r.pageHeight = c.PH;
        r.centre = true;
        PrintPlan plan = PlanPrint(r);
        EXPECT_EQ(plan.x0, c.x0) << c.SW << "x" << c.SH << " on " << c.PW << "x" << c.PH;
        EXPECT_EQ(plan.y0, c.y0) << c.SW << "x" << c.SH << " on " << c.PW << "x" << c.PH;
    }
}

// n = 3: nine sheets, column 1 rows 1 to 3, then column 2, then column 3; each shows one ninth of the page image
// enlarged three times, so each fills a sheet.
TEST(PrintSheets, NineSheetsInColumnOrderEachOneNinthEnlargedThreeTimes) {
    PrintRequest r;
    r.pictureWidth = 90;
    r.pictureHeight = 60;
    r.pageWidth = 900;
    r.pageHeight = 600;
    r.sheetsPerSide = 3;
    PrintPlan plan = PlanPrint(r);
    EXPECT_DOUBLE_EQ(plan.f, 10);
    EXPECT_DOUBLE_EQ(plan.q, 30);
    EXPECT_EQ(plan.tileWidth, 30);
    EXPECT_EQ(plan.tileHeight, 20);
    ASSERT_EQ(plan.tiles.size(), 9u);
    const Image picture = Coded(90, 60);
    const Image page = ComposePageImage(picture, plan);
    for (int i = 0; i < 9; ++i) {
        const PrintTile& t = plan.tiles[i];
        SCOPED_TRACE("sheet " + std::to_string(i + 1));
        EXPECT_EQ(t.column, i / 3 + 1);
        EXPECT_EQ(t.row, i % 3 + 1);
        EXPECT_EQ(t.newSheetAfter, i != 8);
        EXPECT_EQ(t.deviceWidth, 900);
        EXPECT_EQ(t.deviceHeight, 600);
        Image tile = CutTile(page, plan, t);
        ASSERT_EQ(tile.width, 30);
        ASSERT_EQ(tile.height, 20);
        for (int y = 0; y < 20; y += 7)
            for (int x = 0; x < 30; x += 7)
                EXPECT_EQ(tile.At(x, y), picture.At(30 * (t.column - 1) + x, 20 * (t.row - 1) + y));
    }
}

// Tiles of a page image that n does not divide: the rectangles meet without gaps or overlaps, and one that is
// a pixel off the tile size is stretched to it.
TEST(PrintSheets, UnevenTilesCoverThePageImageExactly) {
    PrintRequest r;
    r.pictureWidth = 960;
    r.pictureHeight = 640;
    r.pageWidth = 3300;
    r.pageHeight = 2550;
    r.sheetsPerSide = 3;
    PrintPlan plan = PlanPrint(r);
    EXPECT_EQ(plan.tileWidth, 320);
    EXPECT_EQ(plan.tileHeight, 247);        // round(742 / 3) = round(247.3)
    EXPECT_DOUBLE_EQ(plan.q, 3 * 3300.0 / 960);
    const int rowEdges[4] = {0, 247, 495, 742};  // round(742 x b / 3)
    for (const PrintTile& t : plan.tiles) {
        EXPECT_EQ(t.x1, 320 * (t.column - 1));
        EXPECT_EQ(t.x2, 320 * t.column);
        EXPECT_EQ(t.y1, rowEdges[t.row - 1]);
        EXPECT_EQ(t.y2, rowEdges[t.row]);
        EXPECT_EQ(t.deviceWidth, 3300);
        EXPECT_EQ(t.deviceHeight, 2547);    // round(247 x 10.3125)
    }
    // The middle row is 248 pixels high and comes out 247 high.
    Image page = ComposePageImage(Coded(960, 640), plan);
    Image middle = CutTile(page, plan, plan.tiles[1]);
    EXPECT_EQ(middle.width, 320);
    EXPECT_EQ(middle.height, 247);
    EXPECT_EQ(middle.At(0, 0), page.At(0, 247));
}

// The scale bar at half its range without "Page fill": the picture is printed at half size in the middle of
// its full-size box.
TEST(PrintSheets, HalfScalePrintsHalfSizeCentredInItsBox) {
    const double base = PrintBaseScale(520);
    PrintRequest r;
    r.pictureWidth = 520;
    r.pictureHeight = 260;
    r.pageWidth = 1040;
    r.pageHeight = 520;
    r.userScale = PrintUserScale(false, 25, base);
    PrintPlan plan = PlanPrint(r);
    EXPECT_EQ(plan.drawWidth, 260);
    EXPECT_EQ(plan.drawHeight, 130);
    EXPECT_EQ(plan.x0, 130);
    EXPECT_EQ(plan.y0, 65);
    const Image picture = Coded(520, 260);
    Image page = ComposePageImage(picture, plan);
    EXPECT_EQ(page.At(129, 100), kWhite);
    EXPECT_EQ(page.At(130, 64), kWhite);
    EXPECT_EQ(page.At(130, 65), picture.At(1, 1));     // nearest neighbour of the halved picture
    EXPECT_EQ(page.At(389, 194), picture.At(519, 259));
    EXPECT_EQ(page.At(390, 194), kWhite);
    EXPECT_EQ(page.At(389, 195), kWhite);
}

TEST(PrintSheets, BadRequestsAreRefused) {
    PrintRequest good;
    good.pictureWidth = good.pictureHeight = 10;
    good.pageWidth = good.pageHeight = 100;
    EXPECT_NO_THROW(PlanPrint(good));
    auto with = [&](auto change) {
        PrintRequest r = good;
        change(r);
        return r;
    };
    EXPECT_THROW(PlanPrint(with([](PrintRequest& r) { r.pictureWidth = 0; })), PlatformError);
    EXPECT_THROW(PlanPrint(with([](PrintRequest& r) { r.pageHeight = 0; })), PlatformError);
    EXPECT_THROW(PlanPrint(with([](PrintRequest& r) { r.sheetsPerSide = 0; })), PlatformError);
    EXPECT_THROW(PlanPrint(with([](PrintRequest& r) { r.sheetsPerSide = 17; })), PlatformError);
    EXPECT_THROW(PlanPrint(with([](PrintRequest& r) { r.userScale = 0; })), PlatformError);
    EXPECT_NO_THROW(PlanPrint(with([](PrintRequest& r) { r.sheetsPerSide = 16; })));
}

}  // namespace
}  // namespace tessarium::testing
