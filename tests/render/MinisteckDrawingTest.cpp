/*
 * Pins the drawing of Ministeck pieces to exact pixels and the cost and overview texts to exact
 * strings and positions. The drawing tests render into white pictures and probe single pixels, so
 * a shift of one pixel in a fill or an edge shows up. The overview tests fill a colour table and a
 * usage matrix by hand, build the model from them and compare cells, totals and layout. Table
 * entries and usage are indexed by piece kind first and colour second, and the two must stay in
 * step.
 */
#include <gtest/gtest.h>

#include "render/MinisteckDrawing.h"
#include "engine/MinisteckLibrary.h"
#include "render/RenderFixtures.h"

namespace tessarium::testing {
namespace {

TEST(MinisteckDrawing, LShapeFillsThreeSquaresAndOutlinesOnlyTheL) {
    const BrickColour colour = MakeColour("Red", kFill, kLight, kDark);
    Image picture(120, 100, kWhitePixel);
    // Orientation 1: arms right and above. Squares of 20 pixels, the corner square from (39, 39) to (58, 58).
    DrawLShape(picture, 40, 40, 20, 1, colour);
    struct Probe {
        int x, y;
        Argb expected;
        const char* what;
    };
    // With squares of 20 pixels the right arm spans x 59 to 78 and the upper arm y 19 to 38. The
    // probes at 78 and 19 therefore hit the last pixel of the outline, and those at 79 and 18 the
    // first pixel outside it. The two probes on the seams expect fill, because an edge belongs
    // only where the L borders on something else.
    for (const Probe& p : {
             Probe{48, 48, kFill, "corner"}, Probe{68, 48, kFill, "right arm"}, Probe{48, 28, kFill, "upper arm"},
             Probe{68, 28, kWhitePixel, "the square the L leaves out"},
             Probe{48, 39, kFill, "no edge between corner and upper arm"},
             Probe{58, 48, kFill, "no edge between corner and right arm"},
             Probe{39, 48, kLight, "left edge"}, Probe{40, 48, kLight, "left edge, second pixel"},
             Probe{48, 19, kLight, "top of the upper arm"}, Probe{68, 39, kLight, "top of the right arm"},
             Probe{48, 58, kDark, "bottom"}, Probe{48, 57, kDark, "bottom, second pixel"},
             Probe{78, 48, kDark, "right end of the right arm"}, Probe{57, 28, kDark, "right side of the upper arm"},
             Probe{38, 48, kWhitePixel, "left of the L"}, Probe{79, 48, kWhitePixel, "right of the L"},
             Probe{48, 59, kWhitePixel, "below the L"}, Probe{48, 18, kWhitePixel, "above the L"},
         }) {
        EXPECT_EQ(picture.At(p.x, p.y), p.expected) << p.what << " at (" << p.x << ", " << p.y << ")";
    }

    // Every orientation puts its arms where the table of arms says.
    for (int o = 1; o <= 4; ++o) {
        // A fresh picture for each orientation, since arms left over from the previous one would
        // be counted as well.
        Image image(100, 100, kWhitePixel);
        DrawLShape(image, 40, 40, 20, o, colour);
        LArms arms = LShapeArms(o);
        int filled = 0;
        // Walks the 3 x 3 block of squares around the corner; dx and dy count squares, with
        // negative dy pointing up.
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const bool inL = (dx == 0 && dy == 0) || (dx == arms.first.dx && dy == arms.first.dy) ||
                                 (dx == arms.second.dx && dy == arms.second.dy);
                // Samples at 28, 48 and 68, well inside each square, so that the two-pixel edges
                // cannot be mistaken for a missing fill.
                const Argb centre = image.At(48 + 20 * dx, 48 + 20 * dy);
                EXPECT_EQ(centre == kFill, inL) << "orientation " << o << " square " << dx << ", " << dy;
                filled += centre == kFill;
            }
        }
        // The comparison above would still pass if the table named the same square for both arms;
        // the count of three rules that out.
        EXPECT_EQ(filled, 3);
    }
    Image untouched(50, 50, kWhitePixel);
    // Orientation 5 lies outside 1 to 4 and must leave every pixel alone, without falling back to
    // another orientation.
    DrawLShape(untouched, 20, 20, 10, 5, colour);
    for (Argb pixel : untouched.pixels) EXPECT_EQ(pixel, kWhitePixel);
}

TEST(MinisteckDrawing, PiecesOfAGridByColour) {
    ColourTable table = TwoColourTable();
    BrickGrid grid;
    grid.Reset(4, 3);
    // A record starts with the colour index and the size. A width of -2 marks a cell of an L
    // instead, and its third value is then the orientation at the corner or the arm marker on the
    // other two cells.
    grid.At(0, 0) = {1, 2, 1};          // a blue 1 x 2 across
    grid.At(1, 2) = {0, -2, 1};         // a red L: corner (1, 2), arms right and above
    grid.At(2, 2) = {0, -2, kLArmRight};
    grid.At(1, 1) = {0, -2, kLArmAbove};
    RenderContext context;
    context.table = &table;
    context.Ministeck = true;
    // 4 x 3 cells at 16 pixels each give 64 x 48.
    Image all(64, 48, kWhitePixel), red(64, 48, kWhitePixel);
    DrawMinisteckPieces(all, grid, 16, context);
    // The extra argument limits the drawing to one colour index, here 0, so the blue piece has to
    // stay out of this picture.
    DrawMinisteckPieces(red, grid, 16, context, 0);
    const Argb blue = MakeArgb(0, 85, 191);
    // Probes map back to cells by dividing by 16: (12, 8) is cell (0, 0), (20, 40) is cell (1, 2),
    // and (36, 24) is cell (2, 1), the square the L leaves open.
    EXPECT_EQ(all.At(12, 8), blue);
    EXPECT_EQ(all.At(20, 40), kFill);    // the corner square
    EXPECT_EQ(all.At(36, 40), kFill);    // its right arm
    EXPECT_EQ(all.At(20, 24), kFill);    // its upper arm
    EXPECT_EQ(all.At(36, 24), kWhitePixel);
    EXPECT_EQ(red.At(12, 8), kWhitePixel);
    EXPECT_EQ(red.At(20, 40), kFill);
    // While iterating, the whole drawing is skipped, L-shapes and bricks alike.
    context.Iterating = true;
    Image none(64, 48, kWhitePixel);
    DrawMinisteckPieces(none, grid, 16, context);
    for (Argb pixel : none.pixels) EXPECT_EQ(pixel, kWhitePixel);
}

TEST(MinisteckCosts, CostRangeAndLabels) {
    MinisteckRange range = MinisteckCostRange(64, 64, 0.15, 0.15);
    EXPECT_EQ(range.low, 5);     // 4096 / 127 x 0.15 = 4.84
    EXPECT_EQ(range.high, 31);   // 4096 / 20 x 0.15 = 30.72
    EXPECT_EQ(MinisteckCostRangeText("Max cost", range, "EUR"), "Max cost: 5 - 31 EUR");
    EXPECT_EQ(MinisteckZeroEstimateText("Estimated cost", "USD"), "Estimated cost: 0 USD");
    EXPECT_EQ(MinisteckEstimateText("Estimated cost", 1.5f, "EUR"), "Estimated cost: 1.50 EUR");
    // Different prices show which bound uses which: the first goes with the divisor 127, the
    // second with 20. The bounds are not sorted afterwards, so low may come out above high, as
    // here with 6 and 2.
    MinisteckRange other = MinisteckCostRange(48, 32, 0.5, 0.02);
    EXPECT_EQ(other.low, 6);     // 1536 / 127 x 0.5 = 6.05
    EXPECT_EQ(other.high, 2);    // 1536 / 20 x 0.02 = 1.536

    struct PriceCase {
        const char* text;
        double price;
    };
    // A comma counts as the decimal mark and surrounding blanks are ignored. Text that is not a
    // number as a whole gives the default 0.15, so "0.1x" does not become 0.1, and "nan" is
    // refused too. A negative number passes through unchanged.
    for (PriceCase k : {PriceCase{"0.15", 0.15}, PriceCase{"0,20", 0.20}, PriceCase{" 1.5 ", 1.5}, PriceCase{"2", 2.0},
                        PriceCase{"", 0.15}, PriceCase{"abc", 0.15}, PriceCase{"0.1x", 0.15}, PriceCase{"nan", 0.15},
                        PriceCase{"-0.5", -0.5}}) {
        EXPECT_DOUBLE_EQ(MinisteckPrice(k.text), k.price) << '"' << k.text << '"';
    }
}

TEST(MinisteckCosts, BaseplateItemsByLibraryAndUnit) {
    // The first argument selects the Ministeck plates, the second centimetres instead of inches.
    EXPECT_EQ(BaseplateItems(false, true), (std::vector<std::string>{"32 x 32 (25 x 25 cm)", "48 x 48 (38 x 38 cm)"}));
    EXPECT_EQ(BaseplateItems(false, false),
              (std::vector<std::string>{"32 x 32 (10 x 10 inch)", "48 x 48 (15 x 15 inch)"}));
    EXPECT_EQ(BaseplateItems(true, true),
              (std::vector<std::string>{"16 x 16 (6.7 x 6.7 cm)", "16 x 32 (6.7 x 13.3 cm)", "32 x 32 (13.3 x 13.3 cm)",
                                        "32 x 64 (13.3 x 26.7 cm)"}));
    EXPECT_EQ(BaseplateItems(true, false),
              (std::vector<std::string>{"16 x 16 (2.6 x 2.6 inch)", "16 x 32 (2.6 x 5.2 inch)",
                                        "32 x 32 (5.2 x 5.2 inch)", "32 x 64 (5.2 x 10.5 inch)"}));
    LibraryTypeLayout lego = LibraryTypeFor(false, true), mini = LibraryTypeFor(true, true);
    EXPECT_FALSE(lego.ministeckPricesVisible);
    EXPECT_TRUE(lego.CB3DChecked && lego.studs3DEnabled && lego.pictureLibraryEnabled && lego.builderEditVisible);
    EXPECT_FALSE(lego.costTabVisible);
    EXPECT_TRUE(mini.ministeckPricesVisible && mini.costTabVisible);
    // Joined with "or", so a single control left on is enough to fail.
    EXPECT_FALSE(mini.CB3DChecked || mini.studs3DEnabled || mini.pictureLibraryEnabled || mini.builderEditVisible);
}

TEST(MinisteckCosts, OverviewCellsTotalsAndPlaces) {
    ColourTable table = TwoColourTable();
    table.unity = 100;
    const int sizes[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 2}};
    // The last two kinds are both 2 x 2; only the ID and lShapeIndex tell the L from the square
    // piece.
    for (int k = 0; k < 5; ++k) {
        Stone stone;
        stone.ID = k == 4 ? "L-shape" : std::to_string(sizes[k][0]) + "x" + std::to_string(sizes[k][1]);
        stone.width = sizes[k][0];
        stone.height = sizes[k][1];
        table.stones.push_back(stone);
        std::vector<StoneColour> entries(2);
        for (StoneColour& e : entries) {
            e.available = true;
            // Costs are whole numbers in units of 1 / unity, so 10 with a unity of 100 means 0.10
            // per piece.
            e.cost = 10 * (k + 1);
        }
        table.entries.push_back(entries);
    }
    table.lShapeIndex = 4;
    table.entries[2][1].available = false;
    UsageMatrix usage;
    usage.Reset(5, 2);
    usage.At(0, 0) = 7;
    usage.At(1, 0) = 12;
    usage.At(3, 0) = 150;
    usage.At(2, 1) = 4;    // not available in Blue: shown as a dash
    usage.At(4, 1) = 3;

    MinisteckOverviewModel amount = BuildMinisteckOverview(table, usage, false, "Ministeck cost", "Ministeck pieces",
                                                           "L-shape");
    EXPECT_EQ(amount.title, "Tessarium - Ministeck pieces");
    EXPECT_EQ(amount.clientWidth, 5 * 42 + 256);
    EXPECT_EQ(amount.clientHeight, 2 * 20 + 130);
    // Counts are padded on the left to three characters. A dash stands both for a piece that is
    // not used, as in cell (2, 0), and for one not available in that colour, as in cell (2, 1).
    EXPECT_EQ(amount.Cell(0, 0).text, "  7");
    EXPECT_EQ(amount.Cell(1, 0).text, " 12");
    EXPECT_EQ(amount.Cell(3, 0).text, "150");
    EXPECT_EQ(amount.Cell(2, 0).text, "   -");
    EXPECT_EQ(amount.Cell(2, 1).text, "   -");
    EXPECT_EQ(amount.Cell(4, 1).text, "  3");
    EXPECT_EQ(amount.Cell(4, 1).left, 4 * 42 + 200);
    EXPECT_EQ(amount.Cell(4, 1).top, 20 + 87);
    EXPECT_EQ(amount.rowTotals[0].text, "169");
    // The 4 pieces entered for the unavailable kind are left out: the row gives 3, not 7, and
    // their column gives 0.
    EXPECT_EQ(amount.rowTotals[1].text, "  3");
    EXPECT_EQ(amount.rowTotals[0].left, 5 * 42 + 200);
    EXPECT_EQ(amount.columnTotals[3].text, "150");
    EXPECT_EQ(amount.columnTotals[2].text, "  0");
    EXPECT_EQ(amount.columnTotals[2].top, 2 * 20 + 97);
    EXPECT_EQ(amount.pieces[1].picture, "Mini1x2");
    EXPECT_EQ(amount.pieces[1].pictureLeft, 42 - 5 + 210);
    EXPECT_EQ(amount.pieces[1].caption, "1 x 2");
    EXPECT_EQ(amount.pieces[1].captionTop, 58 - 24);
    EXPECT_EQ(amount.pieces[4].picture, "MiniImg");
    EXPECT_EQ(amount.pieces[4].pictureLeft, 4 * 42 + 200);
    EXPECT_EQ(amount.pieces[4].caption, "L-shape");
    EXPECT_EQ(amount.colours[1].text, "  Blue");
    EXPECT_EQ(amount.colours[1].top, 20 + 85);
    EXPECT_FALSE(amount.colours[1].blackText);

    // Same usage, but the third argument turns counts into money with two decimals.
    MinisteckOverviewModel cost = BuildMinisteckOverview(table, usage, true, "Ministeck cost", "Ministeck pieces",
                                                         "L-shape");
    EXPECT_EQ(cost.title, "Tessarium - Ministeck cost");
    EXPECT_EQ(cost.Cell(0, 0).text, "0.70");    // 7 x 10 / 100
    EXPECT_EQ(cost.Cell(3, 0).text, "60.00");   // 150 x 40 / 100
    EXPECT_EQ(cost.rowTotals[0].text, "63.10"); // 0.70 + 2.40 + 60.00
    // 3 L-shapes x 50 / 100.
    EXPECT_EQ(cost.columnTotals[4].text, "1.50");
}

// Two kinds of the same size (a brick and a plate 1 x 2) are told apart by their IDs; the grand total sums the
// row totals; with a table that prices no piece and the pieces bought in sets and strips, the cost cells show
// dashes and the rows and grand total the sets and strips.
TEST(MinisteckCosts, OverviewCaptionsAndGrandTotal) {
    ColourTable table = TwoColourTable();
    table.unity = 100;
    const char* ids[] = {"3005", "3004", "3023"};
    const int sizes[][2] = {{1, 1}, {1, 2}, {1, 2}};
    for (int k = 0; k < 3; ++k) {
        Stone stone;
        stone.ID = ids[k];
        stone.width = sizes[k][0];
        stone.height = sizes[k][1];
        table.stones.push_back(stone);
        std::vector<StoneColour> entries(2);
        for (StoneColour& e : entries) {
            e.available = true;
            e.cost = 5 * (k + 1);
        }
        table.entries.push_back(entries);
    }
    UsageMatrix usage;
    usage.Reset(3, 2);
    usage.At(0, 0) = 4;
    usage.At(1, 0) = 2;
    usage.At(2, 1) = 10;
    // One entry per colour: red takes 1 set and 3 strips, blue 2 sets and no strips. The last two
    // numbers of the cost inputs are the price of a set and of a strip.
    const std::vector<int> sets = {1, 2}, strips = {3, 0};
    const MosaicCostInputs costs{table, usage, true, sets, strips, 2.0, 0.5};
    MinisteckOverviewModel priced = BuildMinisteckOverview(table, usage, true, "Cost", "Pieces", "L", &costs);
    // A size is used as the caption only while a single kind has it; both 1 x 2 pieces fall back
    // to their IDs.
    EXPECT_EQ(priced.pieces[0].caption, "1 x 1");
    EXPECT_EQ(priced.pieces[1].caption, "3004");
    EXPECT_EQ(priced.pieces[2].caption, "3023");
    // Sets and strips are passed in here as well but add nothing as long as the pieces themselves
    // have prices.
    EXPECT_EQ(priced.grandTotal.text, "1.90");   // 4 x 0.05 + 2 x 0.10 + 10 x 0.15
    EXPECT_EQ(priced.grandTotal.left, 3 * 42 + 200);
    EXPECT_DOUBLE_EQ(MosaicCost(costs), 1.9);

    // Changes the table after the cost inputs were built. They must refer to this table rather
    // than hold a copy, or the total of 7.5 expected below would still be 1.9.
    for (auto& row : table.entries)
        for (StoneColour& e : row) e.cost = 0;
    MinisteckOverviewModel bought = BuildMinisteckOverview(table, usage, true, "Cost", "Pieces", "L", &costs);
    EXPECT_EQ(bought.Cell(0, 0).text, "   -");
    EXPECT_EQ(bought.rowTotals[0].text, "3.50");  // 1 set at 2 + 3 strips at 0.5
    // 2 sets at 2 and no strips.
    EXPECT_EQ(bought.rowTotals[1].text, "4.00");
    EXPECT_EQ(bought.grandTotal.text, "7.50");
    EXPECT_DOUBLE_EQ(MosaicCost(costs), 7.5);
    // The same table for Lego prices nothing.
    const MosaicCostInputs lego{table, usage, false, sets, strips, 2.0, 0.5};
    EXPECT_EQ(MosaicCostBasis(table, usage, false), CostBasis::Unpriced);
    EXPECT_DOUBLE_EQ(MosaicCost(lego), 0);
}

}  // namespace
}  // namespace tessarium::testing
