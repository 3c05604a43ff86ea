/*
 * Exercises Ministeck fitting from single steps up to the whole path: filling and joining pieces,
 * the random lay, the complete fit, the count of sets and strips, the table rules and the cost
 * optimiser. A Bench owns the grid, usage matrix and cost that the fitter writes to, and the tests
 * read the results from there. The joins work on pieces already in the grid, so FillSingles or
 * RandomLay has to run before them. LayoutFaults then judges the grid against the mosaic,
 * independently of how the pieces came to lie there.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "render/MinisteckDrawing.h"
#include "layout/LayoutFixtures.h"
#include "layout/MinisteckFitting.h"
#include "layout/MinisteckOptimiser.h"
#include "layout/MinisteckTable.h"
#include "support/RecordingProgress.h"

namespace tessarium::testing {
namespace {

// The five Ministeck kinds (1x1, 1x2, 1x3, 2x2, L-shape) in every colour.
ColourTable MinisteckTable(int colours = 2) {
    // Holds three colours, so `colours` should be 1 to 3: resize cuts the list from the end, and a
    // larger number would add nameless black entries.
    std::vector<ColourSpec> specs{{"White", 250, 250, 250}, {"Red", 200, 20, 20}, {"Blue", 20, 40, 200}};
    specs.resize(static_cast<size_t>(colours));
    // The order gives the kind numbers used throughout the tests: 0 is 1x1, 1 is 1x2, 2 is 1x3, 3
    // is 2x2 and 4 is the L-shape. The last two have the same size, so only the ID tells them
    // apart.
    ColourTable table = MakeTable(specs, {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 2, "L-shape"}});
    for (BrickColour& c : table.colours) {
        c.shadeDark = MakeArgb(c.red / 2, c.green / 2, c.blue / 2);
        c.shadeLight = MakeArgb(255, 255, 255);
    }
    return table;
}

// A fitter over `mosaic` with its own grid, usage, estimate and picture.
struct Bench {
    // Table and mosaic are copied, so each Bench starts fresh even when a test reuses its inputs.
    // The context points at the Bench's own table, so a Bench must not be copied: the copy would
    // still point at the table of the first one.
    explicit Bench(const ColourTable& t, const MosaicGrid& m) : table(t), mosaic(m) {
        grid.Reset(m.width, m.height);
        usage.Reset(t.StoneCount(), t.ColourCount());
        context.table = &table;
        context.Multiplier = 4;
        context.Ministeck = true;
        result.Resize(m.width * 4, m.height * 4, MakeArgb(255, 255, 255));
    }
    // Bundles the Bench's own members, so what a fitter lays shows up in b.grid, b.usage and
    // b.cost after the call.
    MinisteckWork Work() { return MinisteckWork{grid, usage, cost, canvas}; }

    ColourTable table;
    MosaicGrid mosaic;
    BrickGrid grid;
    UsageMatrix usage;
    float cost = 0;
    Image result;
    RenderContext context;
    // Declared last because its initialiser uses result and context, and members are initialised
    // in the order of their declaration.
    MinisteckResultCanvas canvas{result, context};
};

// Each check prints the position, since a failure is reported at the line in this helper and would
// not otherwise tell which stud was wrong.
void ExpectCell(const BrickGrid& grid, int x, int y, int colour, int studhor, int studver) {
    const BrickCell& cell = grid.At(x, y);
    EXPECT_EQ(cell.color, colour) << "(" << x << ", " << y << ")";
    EXPECT_EQ(cell.studhor, studhor) << "(" << x << ", " << y << ")";
    EXPECT_EQ(cell.studver, studver) << "(" << x << ", " << y << ")";
}

// Every stud lies under exactly one piece of its own colour: rectangles from their origin, L-shapes from their
// corner with both arms marked by their direction code. Returns the number of faults (0 = sound).
int LayoutFaults(const BrickGrid& grid, const MosaicGrid& mosaic) {
    std::vector<int> hits(static_cast<size_t>(grid.W) * grid.H, 0);
    int faults = 0;
    // Counts one hit on a stud. A position outside the grid is a fault and returns before the
    // index is used; a stud of another colour is a fault but still counts as hit.
    auto cover = [&](int x, int y, int colour) {
        if (!grid.Contains(x, y)) return ++faults, void();
        ++hits[static_cast<size_t>(y) * grid.W + x];
        if (mosaic.Colour(x, y) != colour) ++faults;
    };
    for (int x = 0; x < grid.W; ++x) {
        for (int y = 0; y < grid.H; ++y) {
            const BrickCell& cell = grid.At(x, y);
            // Only an origin holds a positive size. The other studs of a rectangle hold 0 x 0 and
            // are reached from their origin, so they are passed over here.
            if (cell.studhor > 0 && cell.studver > 0) {
                for (int i = x; i < x + cell.studhor; ++i)
                    for (int j = y; j < y + cell.studver; ++j) cover(i, j, cell.color);
            } else if (IsLShapeCorner(cell)) {
                cover(x, y, cell.color);
                LArms arms = LShapeArms(cell.studver);
                // The arms are followed from the corner, and each must hold the code that the
                // corner's orientation calls for. With orientation 2 at (1, 1) these are (2, 1)
                // with kLArmRight and (1, 2) with kLArmBelow.
                for (const LArm& arm : {arms.first, arms.second}) {
                    const int ax = x + arm.dx, ay = y + arm.dy;
                    if (!grid.Contains(ax, ay) || grid.At(ax, ay).studhor != kLShapeSpan ||
                        grid.At(ax, ay).studver != arm.code) {
                        // A wrong arm gets no hit, so a stud inside the grid that no other piece
                        // covers is counted again below. The result is therefore not a number of
                        // bad pieces; only 0 has a fixed meaning.
                        ++faults;
                        continue;
                    }
                    cover(ax, ay, cell.color);
                }
            }
        }
    }
    // Catches gaps (0 hits) as well as overlaps (2 or more). An arm cell that no corner leads to
    // also ends with 0 hits.
    for (int h : hits)
        if (h != 1) ++faults;
    return faults;
}

TEST(MinisteckMerge, ThreeSinglesAroundAnInnerCornerBecomeOneL) {
    ColourTable table = MinisteckTable();
    MosaicGrid mosaic = MakeMosaic(table, {"1111",
                                           "1001",
                                           "1011",
                                           "1111"});
    Bench b(table, mosaic);
    MinisteckFitter fitter(b.mosaic, b.table, b.Work());
    // Both colours are filled before the join because MergeLShapes takes no colour and goes over
    // the whole grid at once.
    fitter.FillSingles(0);
    fitter.FillSingles(1);
    EXPECT_EQ(b.usage.At(0, 0), 3);
    EXPECT_EQ(b.usage.At(0, 1), 13);
    fitter.MergeLShapes();
    // Corner (1, 1) with arms right and below: orientation 2.
    ExpectCell(b.grid, 1, 1, 0, -2, 2);
    ExpectCell(b.grid, 2, 1, 0, -2, kLArmRight);
    ExpectCell(b.grid, 1, 2, 0, -2, kLArmBelow);
    // The red stud (2, 2) is an inner corner too: orientation 1 finds (2, 1) taken, orientation 2 fits.
    ExpectCell(b.grid, 2, 2, 1, -2, 2);
    ExpectCell(b.grid, 3, 2, 1, -2, kLArmRight);
    ExpectCell(b.grid, 2, 3, 1, -2, kLArmBelow);
    // One L replaces three singles, so white goes from 3 to 0 and red from 13 to 10.
    EXPECT_EQ(b.usage.At(0, 0), 0);
    EXPECT_EQ(b.usage.At(4, 0), 1);
    EXPECT_EQ(b.usage.At(0, 1), 10);
    EXPECT_EQ(b.usage.At(4, 1), 1);
    EXPECT_EQ(b.cost, 0.0f);   // joining does not change the estimate
    EXPECT_EQ(LayoutFaults(b.grid, b.mosaic), 0);
}

TEST(MinisteckMerge, OutermostColumnsAndRowsAreNeverCorners) {
    ColourTable table = MinisteckTable();
    // The white L lies in the top-left corner: its corner stud (0, 0) is on the edge.
    MosaicGrid mosaic = MakeMosaic(table, {"001",
                                           "011",
                                           "111"});
    Bench b(table, mosaic);
    MinisteckFitter fitter(b.mosaic, b.table, b.Work());
    // Red stays unlaid on purpose: its stud (1, 1) is not on the edge and has red neighbours to
    // the right and below, so filling red would offer an L that this test does not want.
    fitter.FillSingles(0);
    fitter.MergeLShapes();
    // Corners and arms both carry a negative studhor, so checking all nine cells rules out every
    // part of an L.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) EXPECT_GE(b.grid.At(x, y).studhor, 0);
    EXPECT_EQ(b.usage.At(0, 0), 3);
    EXPECT_EQ(b.usage.At(4, 0), 0);
}

TEST(MinisteckMerge, NoLWhereTheColourHasNoLShape) {
    ColourTable table = MinisteckTable();
    // Same mosaic as in the first merge test, where the white corner (1, 1) does become an L; the
    // missing kind is the one thing that stops it here.
    table.entries[4][0].available = false;
    MosaicGrid mosaic = MakeMosaic(table, {"1111", "1001", "1011", "1111"});
    Bench b(table, mosaic);
    MinisteckFitter fitter(b.mosaic, b.table, b.Work());
    fitter.FillSingles(0);
    fitter.MergeLShapes();
    ExpectCell(b.grid, 1, 1, 0, 1, 1);
    EXPECT_EQ(b.usage.At(4, 0), 0);
}

TEST(MinisteckMerge, PairsAcrossStartFromColumnOneAndRowOne) {
    ColourTable table = MinisteckTable();
    Bench b(table, UniformMosaic(table, 4, 3, 0));
    MinisteckFitter fitter(b.mosaic, b.table, b.Work());
    fitter.FillSingles(0);
    fitter.MergePairsAcross();
    // Origin columns 1..W-2 outer, rows 1..H-1 inner: (1, 1) and (1, 2) take their right neighbours.
    ExpectCell(b.grid, 1, 1, 0, 2, 1);
    // The stud taken over becomes 0 x 0, which marks it as covered from elsewhere and keeps it
    // from being an origin itself.
    ExpectCell(b.grid, 2, 1, 0, 0, 0);
    ExpectCell(b.grid, 1, 2, 0, 2, 1);
    ExpectCell(b.grid, 2, 2, 0, 0, 0);
    for (int x = 0; x < 4; ++x) ExpectCell(b.grid, x, 0, 0, 1, 1);   // row 0 is never an origin
    ExpectCell(b.grid, 0, 1, 0, 1, 1);                              // nor column 0
    ExpectCell(b.grid, 3, 2, 0, 1, 1);
    // Two pairs take four of the 12 singles, which leaves 8.
    EXPECT_EQ(b.usage.At(0, 0), 8);
    EXPECT_EQ(b.usage.At(1, 0), 2);
    EXPECT_EQ(LayoutFaults(b.grid, b.mosaic), 0);
}

TEST(MinisteckMerge, PairsDownStartFromColumnOneAndRowOne) {
    ColourTable table = MinisteckTable();
    Bench b(table, UniformMosaic(table, 3, 4, 0));
    MinisteckFitter fitter(b.mosaic, b.table, b.Work());
    fitter.FillSingles(0);
    fitter.MergePairsDown();
    // Origin columns 1..W-1 outer, rows 1..H-2 inner.
    ExpectCell(b.grid, 1, 1, 0, 1, 2);
    ExpectCell(b.grid, 1, 2, 0, 0, 0);
    // The last column may start a pair here, unlike in the join across, since a pair going down
    // needs no neighbour to the right.
    ExpectCell(b.grid, 2, 1, 0, 1, 2);
    // Row 3 is left over: the stud above it already belongs to the pair from row 1, and the last
    // row cannot start a pair.
    ExpectCell(b.grid, 1, 3, 0, 1, 1);
    ExpectCell(b.grid, 0, 1, 0, 1, 1);
    EXPECT_EQ(b.usage.At(0, 0), 8);
    EXPECT_EQ(b.usage.At(1, 0), 2);
    EXPECT_EQ(LayoutFaults(b.grid, b.mosaic), 0);
}

TEST(MinisteckMerge, PairsNeedTheOneByTwoInTheColourAndOneColour) {
    ColourTable table = MinisteckTable();
    // White keeps its 1 x 2, so the two refusals have separate causes: (1, 1) fails by its
    // neighbour's colour alone, while (1, 2) and (2, 2) are both red and fail by the missing kind
    // alone.
    table.entries[1][1].available = false;
    MosaicGrid mosaic = MakeMosaic(table, {"0000",
                                           "0010",
                                           "0110"});
    Bench b(table, mosaic);
    MinisteckFitter fitter(b.mosaic, b.table, b.Work());
    fitter.FillSingles(0);
    fitter.FillSingles(1);
    fitter.MergePairsAcross();
    ExpectCell(b.grid, 1, 1, 0, 1, 1);     // its right neighbour is red
    ExpectCell(b.grid, 1, 2, 1, 1, 1);     // red has no 1 x 2
    ExpectCell(b.grid, 2, 1, 1, 1, 1);
    EXPECT_EQ(b.usage.At(1, 0) + b.usage.At(1, 1), 0);
}

// Joins take pieces off the count of the kind that lay there, even when a table holds two 1 x 1 kinds.
TEST(MinisteckMerge, JoinedSinglesComeOffTheirOwnKind) {
    // Kinds 0 and 2 are both 1 x 1 here, and the L-shape is kind 3. The random lay may use either
    // single kind, so a join that always charged one fixed kind could take off pieces which that
    // kind never laid.
    ColourTable table = MakeTable({{"White", 250, 250, 250}}, {{1, 1}, {1, 2}, {1, 1, "1x1b"}, {2, 2, "L-shape"}});
    Bench b(table, UniformMosaic(table, 5, 5, 0));
    MinisteckFitter fitter(b.mosaic, b.table, b.Work());
    MinisteckRandom random(7);
    fitter.RandomLay(0, random);
    fitter.FillSingles(0);
    fitter.MergeLShapes();
    fitter.MergePairsAcross();
    fitter.MergePairsDown();
    for (int k = 0; k < table.StoneCount(); ++k) EXPECT_GE(b.usage.At(k, 0), 0) << "kind " << k;
    EXPECT_EQ(LayoutFaults(b.grid, b.mosaic), 0);
    // Weights each count by the studs its kind covers, 1, 2, 1 and 3. The sum must be the 5 x 5 =
    // 25 studs of the mosaic, whatever the lay drew.
    int studs = b.usage.At(0, 0) + 2 * b.usage.At(1, 0) + b.usage.At(2, 0) + 3 * b.usage.At(3, 0);
    EXPECT_EQ(studs, 25);
}

TEST(MinisteckRandomLay, LaysOnlyOnFreeStudsOfTheColourAndCountsEveryPiece) {
    ColourTable table = MinisteckTable(3);
    SetCost(table, 0, 3);
    SetCost(table, 1, 5);
    SetCost(table, 2, 7);
    SetCost(table, 3, 11);
    std::vector<std::string> rows;
    for (int y = 0; y < 12; ++y) {
        std::string row;
        // Makes blocks 3 wide and 4 high in three colours. The last term is 1 only where x * y
        // leaves 4 when divided by 5, which drops stray studs into the blocks: (2, 2) becomes '1'
        // while (1, 2) stays '0'.
        for (int x = 0; x < 17; ++x) row += static_cast<char>('0' + ((x / 3 + y / 4 + (x * y) % 5 / 4) % 3));
        rows.push_back(row);
    }
    MosaicGrid mosaic = MakeMosaic(table, rows);
    for (uint64_t seed : {1u, 2u, 3u}) {
        Bench b(table, mosaic);
        MinisteckFitter fitter(b.mosaic, b.table, b.Work());
        MinisteckRandom random(seed);
        for (int c = 0; c < 3; ++c) {
            // Coverage is cleared once per colour and not between the two lays, so the second lay
            // has to keep off the pieces of the first.
            fitter.ClearCoverage();
            fitter.RandomLay(c, random);
            fitter.RandomLay(c, random);
            fitter.FillSingles(c);
        }
        EXPECT_EQ(LayoutFaults(b.grid, b.mosaic), 0) << "seed " << seed;
        // The estimate is the table cost of every piece laid, and the counts match the grid.
        float expected = 0;
        std::vector<int> pieces(4, 0);
        for (const BrickCell& cell : b.grid.cells) {
            if (cell.studhor <= 0) continue;
            // Finds the kind from the size alone, in either direction: 1 x 1 is 0, 2 x 2 is 3, a
            // longer side of 2 is 1 and what remains is the 1 x 3, kind 2. This holds because no
            // join has run, so there are no L-shapes.
            int k = cell.studhor == 1 && cell.studver == 1 ? 0 : (cell.studhor == 2 && cell.studver == 2 ? 3 : (std::max(cell.studhor, cell.studver) == 2 ? 1 : 2));
            ++pieces[static_cast<size_t>(k)];
            expected += static_cast<float>(table.Entry(k, cell.color).cost);
        }
        // Exact comparison is fine here, since sums of whole numbers this small have no rounding
        // in a float.
        EXPECT_EQ(b.cost, expected);
        for (int k = 0; k < 4; ++k) {
            int counted = 0;
            for (int c = 0; c < 3; ++c) counted += b.usage.At(k, c);
            EXPECT_EQ(counted, pieces[static_cast<size_t>(k)]) << "kind " << k;
        }
        EXPECT_EQ(b.usage.At(4, 0) + b.usage.At(4, 1) + b.usage.At(4, 2), 0);   // the lay never draws an L
        // FillSingles alone would give a sound layout, so without this check a lay that placed
        // nothing would pass.
        EXPECT_GT(pieces[1] + pieces[2] + pieces[3], 10) << "the lay placed hardly anything";
    }
}

// A colour without any kind the lay can use, or without a one-row kind for the last row, must not hang the draw.
TEST(MinisteckRandomLay, ColoursWithoutUsableKindsEndAndAreStillCovered) {
    struct Case {
        const char* what;
        std::vector<int> available;   // kinds available in colour 0
    };
    for (const Case& k : {Case{"only the L-shape", {4}}, Case{"nothing", {}}, Case{"only 2 x 2 and L", {3, 4}}}) {
        ColourTable table = MinisteckTable(1);
        for (int s = 0; s < 5; ++s) table.entries[s][0].available = false;
        for (int s : k.available) table.entries[static_cast<size_t>(s)][0].available = true;
        Bench b(table, UniformMosaic(table, 9, 7, 0));
        MinisteckFitter fitter(b.mosaic, b.table, b.Work());
        MinisteckRandom random(11);
        fitter.RandomLay(0, random);
        // Singles fill whatever the lay left, even in a colour that does not offer the 1 x 1;
        // otherwise the case "nothing" would end with an empty grid.
        fitter.FillSingles(0);
        EXPECT_EQ(LayoutFaults(b.grid, b.mosaic), 0) << k.what;
        // The height of 7 matters: a 2 x 2 fits in the rows above but not in the last one, where
        // this colour has nothing left to draw.
        if (k.available == std::vector<int>{3, 4}) { EXPECT_GT(b.usage.At(3, 0), 0) << k.what; }
    }
    // A kind with a side of 0 would never move the scan on; it is never drawn.
    ColourTable table = MakeTable({{"White", 250, 250, 250}}, {{1, 0, "bad"}, {1, 1}});
    Bench b(table, UniformMosaic(table, 6, 6, 0));
    MinisteckFitter fitter(b.mosaic, b.table, b.Work());
    MinisteckRandom random(3);
    fitter.RandomLay(0, random);
    fitter.FillSingles(0);
    EXPECT_EQ(LayoutFaults(b.grid, b.mosaic), 0);
    // Kind 0 is the stone with the zero side and the 1 x 1 is kind 1, so a count of 0 shows that
    // neither the lay nor the filling used it.
    EXPECT_EQ(b.usage.At(0, 0), 0);
}

TEST(MinisteckRandom, SeedsRepeatAndClockRunsDiffer) {
    ColourTable table = MinisteckTable(1);
    // The generator is taken by value and each call builds a new Bench, so two runs share no state
    // but the table. On 1024 studs with two lays each, equal layouts from different draws are not
    // to be expected.
    auto lay = [&](MinisteckRandom random) {
        Bench b(table, UniformMosaic(table, 32, 32, 0));
        MinisteckFitter fitter(b.mosaic, b.table, b.Work());
        fitter.RandomLay(0, random);
        fitter.RandomLay(0, random);
        return b.grid.cells;
    };
    // Compares sizes only, which is enough with one colour. It indexes both lists by the length of
    // the first, so both must come from grids of equal size.
    auto same = [](const std::vector<BrickCell>& a, const std::vector<BrickCell>& b) {
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].studhor != b[i].studhor || a[i].studver != b[i].studver) return false;
        return true;
    };
    EXPECT_TRUE(same(lay(MinisteckRandom(42)), lay(MinisteckRandom(42))));
    EXPECT_FALSE(same(lay(MinisteckRandom(42)), lay(MinisteckRandom(43))));
    EXPECT_FALSE(same(lay(MinisteckRandom()), lay(MinisteckRandom())));

    // Next is uniform over 0..n-1 and stays inside it.
    MinisteckRandom random(5);
    random.Reseed();
    std::vector<int> seen(5, 0);
    for (int i = 0; i < 5000; ++i) {
        int v = random.Next(5);
        ASSERT_TRUE(v >= 0 && v < 5);
        ++seen[static_cast<size_t>(v)];
    }
    // Each value is expected 5000 / 5 = 1000 times with a standard deviation of about 28, so a
    // margin of 150 is more than five deviations and hardly ever trips by chance.
    for (int count : seen) EXPECT_NEAR(count, 1000, 150);
}

TEST(MinisteckFit, OptionsDecideLaysAndJoins) {
    ColourTable table = MinisteckTable();
    std::vector<std::string> rows;
    for (int y = 0; y < 16; ++y) rows.push_back(std::string(8, '0') + std::string(8, '1'));
    MosaicGrid mosaic = MakeMosaic(table, rows);
    StudCensus census = Census(mosaic, 2);
    struct Case {
        MinisteckOptions options;
        bool lShapes, pairs;
    };
    // Of the three options, the second allows L-shapes, and either the first or the third allows
    // pairs. The two expectations after each case follow from that.
    for (const Case& k : {Case{{false, false, false}, false, false}, Case{{false, true, false}, true, false},
                          Case{{true, false, false}, false, true}, Case{{false, false, true}, false, true},
                          Case{{true, true, true}, true, true}}) {
        for (uint64_t seed : {1u, 2u, 3u, 4u}) {
            Bench b(table, mosaic);
            MinisteckRandom random(seed);
            MinisteckFitResult fit = FitMinisteck(b.mosaic, census, b.table, k.options, random, b.Work());
            ASSERT_TRUE(fit.completed);
            EXPECT_EQ(LayoutFaults(b.grid, b.mosaic), 0);
            EXPECT_EQ(b.result.width, 16 * 4);
            int ls = b.usage.At(4, 0) + b.usage.At(4, 1);
            // Only the absence of L-shapes is checked. Where they are allowed, the random lay may
            // leave no three singles that form one, so a minimum would depend on the seed.
            if (!k.lShapes) { EXPECT_EQ(ls, 0); }
            if (!k.pairs && !k.lShapes) {
                // Without joins every single piece of the grid is one of the 1 x 1 count.
                int singles = 0;
                for (const BrickCell& cell : b.grid.cells) singles += cell.studhor == 1 && cell.studver == 1;
                EXPECT_EQ(singles, b.usage.At(0, 0) + b.usage.At(0, 1));
            }
        }
    }
}

// Two colours of one RGB are two colours: no piece joins studs of both.
TEST(MinisteckFit, ColoursOfEqualRgbAreFittedApart) {
    ColourTable table = MakeTable({{"White", 255, 255, 255}, {"Pearl White", 255, 255, 255}},
                                  {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 2, "L-shape"}});
    std::vector<std::string> rows;
    // Every third row changes colour at each stud and the others after three, so there are borders
    // everywhere. Comparing argb instead of the colour index would join across them, and
    // LayoutFaults, which compares indices, would report it.
    for (int y = 0; y < 12; ++y) rows.push_back(y % 3 == 0 ? "010101010101" : "000111000111");
    MosaicGrid mosaic = MakeMosaic(table, rows);
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        Bench b(table, mosaic);
        MinisteckRandom random(seed);
        ASSERT_TRUE(FitMinisteck(b.mosaic, Census(mosaic, 2), b.table, {true, true, true}, random, b.Work()).completed);
        EXPECT_EQ(LayoutFaults(b.grid, b.mosaic), 0) << "seed " << seed;
    }
}

TEST(MinisteckFit, CancelStopsAfterTheCurrentColour) {
    ColourTable table = MinisteckTable();
    MosaicGrid mosaic = MakeMosaic(table, {"0011", "0011", "0011", "0011"});
    Bench b(table, mosaic);
    MinisteckRandom random(1);
    testing::RecordingProgress progress;
    // The lambda reads the live count through its reference. The count ends at 1, so the first
    // poll already answers yes, after colour 0 is laid and before colour 1 is begun.
    progress.cancelWhen = [&]() { return progress.polls >= 1; };
    MinisteckFitResult fit = FitMinisteck(b.mosaic, Census(mosaic, 2), b.table, {}, random, b.Work(), progress);
    EXPECT_FALSE(fit.completed);
    EXPECT_EQ(progress.polls, 1);
    EXPECT_EQ(progress.pumps, 0);
    int colour1 = 0;
    for (int k = 0; k < 5; ++k) colour1 += b.usage.At(k, 1);
    EXPECT_EQ(colour1, 0);
    EXPECT_GT(b.usage.At(0, 0) + b.usage.At(1, 0) + b.usage.At(2, 0) + b.usage.At(3, 0), 0);
}

TEST(MinisteckSets, RoundingAndStrips) {
    ColourTable table = MinisteckTable(3);
    // Takes one array per colour with the counts in kind order: 1x1, 1x2, 1x3, 2x2, L-shape. An
    // empty {} is a colour without pieces.
    auto count = [&](std::vector<std::array<int, 5>> perColour) {
        UsageMatrix usage;
        usage.Reset(5, 3);
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 5; ++k) usage.At(k, c) = perColour[static_cast<size_t>(c)][static_cast<size_t>(k)];
        return CountSetsAndStrips(table, usage, 0.15, 0.15);
    };
    // 1 x 2 pieces: 16 / 16 + 0.5 = 1.5 gives 2 sets, 32 (2.5) gives 2, 8 (1.0) gives 1, 0 (0.5) gives 0.
    struct SetCase {
        int pairs, sets;
    };
    // Halves go to the even number, which is why 16 (1.5) and 48 (3.5) round up while 32 (2.5)
    // rounds down. 24 and 40 give exactly 2.0 and 3.0.
    for (SetCase k : {SetCase{16, 2}, SetCase{32, 2}, SetCase{8, 1}, SetCase{0, 0}, SetCase{24, 2}, SetCase{40, 3}, SetCase{48, 4}}) {
        MinisteckCount n = count({{0, k.pairs, 0, 0, 0}, {}, {}});
        EXPECT_EQ(n.sets[0], k.sets) << k.pairs << " pieces 1 x 2";
    }
    // The largest over the kinds decides: 12 pieces 1 x 3 (1.5) give 2; 20 L-shapes (3.0) give 3.
    EXPECT_EQ(count({{0, 8, 12, 0, 20}, {}, {}}).sets[0], 3);
    // Strips: (ones - 3 x sets) / 20 + 0.5, halves to even.
    MinisteckCount n = count({{50, 16, 0, 0, 0}, {5, 0, 0, 0, 0}, {0, 0, 0, 80, 0}});
    EXPECT_EQ(n.sets[0], 2);
    EXPECT_EQ(n.strips[0], 3);      // (50 - 6) / 20 + 0.5 = 2.7
    EXPECT_EQ(n.sets[1], 0);        // single pieces only: no set, but their strip is counted
    EXPECT_EQ(n.strips[1], 1);      // 5 / 20 + 0.5 = 0.75
    EXPECT_EQ(n.sets[2], 10);       // 80 pieces 2 x 2: 10.5 rounds to 10
    EXPECT_EQ(n.strips[2], 0);      // -30 / 20 + 0.5 = -1 is clamped at 0
    // Sets are 2 + 0 + 10 = 12 and strips 3 + 1 + 0 = 4, each at 0.15, so the cost is 2.40.
    EXPECT_NEAR(n.cost, 0.15 * 12 + 0.15 * 4, 1e-5);
    // No pieces at all: nothing to buy.
    MinisteckCount none = count({{}, {}, {}});
    // With no pieces both formulas give 0.5, which rounds to the even 0. Rounding halves up would
    // charge a set and a strip for each unused colour.
    EXPECT_EQ(none.cost, 0.0f);
}

TEST(MinisteckTableRules, FiveKindsInEnabledColoursAtNoCost) {
    ColourTable current = MakeTable({{"White", 255, 255, 255}, {"Black", 33, 33, 33}, {"Red", 179, 0, 6}},
                                    {{2, 2, "3003"}, {1, 1, "3005"}});
    // Only `enabled` is cleared; `inUse` stays true from MakeTable. The availability expected
    // below therefore follows `enabled` alone.
    current.colours[1].enabled = false;
    current.colours[2].number = 5;
    current.unity = 50;
    ColourTable table = MakeMinisteckTable(current);
    ASSERT_EQ(table.StoneCount(), 5);
    const char* ids[] = {"1x1", "1x2", "1x3", "2x2", "L-shape"};
    const int sizes[][2] = {{1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 2}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(table.stones[k].ID, ids[k]);
        EXPECT_EQ(table.stones[k].width, sizes[k][0]);
        EXPECT_EQ(table.stones[k].height, sizes[k][1]);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(table.Entry(k, c).available, c != 1);
            EXPECT_EQ(table.Entry(k, c).cost, 0);
            EXPECT_EQ(table.Entry(k, c).amount, 0);
        }
    }
    EXPECT_EQ(table.lShapeIndex, 4);
    // The 5 set above is replaced by the position in the table counted from 1: index 2 gives 3.
    EXPECT_EQ(table.colours[2].number, 3);
    EXPECT_EQ(table.colours[2].name, "Red");
    EXPECT_EQ(table.library, "Ministeck");
    EXPECT_EQ(table.unity, 50);
    MinisteckKinds kinds = FindMinisteckKinds(table);
    EXPECT_EQ(kinds.single, 0);
    EXPECT_EQ(kinds.pair, 1);
    EXPECT_EQ(kinds.lShape, 4);
}

// ---------------------------------------------------------------------------------------------------------------
// The cost optimiser

// Pieces per kind and colour as the grid holds them (L-shapes counted at their corner).
UsageMatrix CountPieces(const ColourTable& table, const BrickGrid& grid) {
    UsageMatrix counted;
    counted.Reset(table.StoneCount(), table.ColourCount());
    for (const BrickCell& cell : grid.cells) {
        // Arms have a negative studhor and are no corners, so they match neither branch and each L
        // counts once.
        if (IsLShapeCorner(cell)) {
            counted.At(table.lShapeIndex, cell.color) += 1;
        } else if (cell.studhor > 0 && cell.studver > 0) {
            for (int k = 0; k < table.StoneCount(); ++k) {
                const Stone& stone = table.stones[k];
                // The L-shape is listed as 2 x 2, so without this skip a table that names it
                // before the square would count squares as L-shapes.
                if (k == table.lShapeIndex) continue;
                // Either direction matches, so a 1 x 2 counts whether it lies or stands. The first
                // kind of that size takes the piece, so this needs a table without two rectangular
                // kinds of one size.
                if ((stone.height == cell.studhor && stone.width == cell.studver) ||
                    (stone.width == cell.studhor && stone.height == cell.studver)) {
                    counted.At(k, cell.color) += 1;
                    break;
                }
            }
        }
    }
    return counted;
}

// Blobs of three colours, the same for a given seed.
std::vector<std::string> BlobRows(int width, int height, uint32_t seed) {
    // The standard fixes the output of mt19937, and the values are reduced with % instead of a
    // distribution, so a seed gives the same picture on every platform.
    std::mt19937 random(seed);
    std::vector<std::string> rows(static_cast<size_t>(height), std::string(static_cast<size_t>(width), '0'));
    for (int blob = 0; blob < 12; ++blob) {
        const int cx = static_cast<int>(random() % width), cy = static_cast<int>(random() % height);
        const int r = 1 + static_cast<int>(random() % 4);
        const char colour = static_cast<char>('0' + random() % 3);
        // The bounds clip the disc to the picture. Later blobs paint over earlier ones, and a
        // radius of 1 gives a plus of five studs.
        for (int y = std::max(0, cy - r); y < std::min(height, cy + r + 1); ++y)
            for (int x = std::max(0, cx - r); x < std::min(width, cx + r + 1); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = colour;
    }
    return rows;
}

// Every stud covered once by its own colour, the counts match the grid, only kinds the colour offers (the single
// piece aside), and no colour dearer than the random lay left it; for both kinds of pricing.
TEST(MinisteckOptimise, CoversSoundlyWithOfferedKindsAndNeverDearer) {
    ColourTable table = MinisteckTable(3);
    table.Entry(2, 1).available = false;   // Red: no 1 x 3 and no L-shape
    table.Entry(4, 1).available = false;
    // Copied after the two kinds were taken from red, so both tables offer the same kinds and
    // differ only in their costs.
    ColourTable priced = table;
    SetCost(priced, 0, 9);
    SetCost(priced, 1, 10);
    SetCost(priced, 2, 13);
    SetCost(priced, 3, 15);
    SetCost(priced, 4, 12);
    for (const ColourTable* t : {&table, &priced}) {
        const MinisteckPricing pricing{t == &priced, 0.15, 0.15};
        for (uint32_t seed : {1u, 2u, 3u}) {
            for (const MinisteckOptions& options : {MinisteckOptions{false, false, false}, MinisteckOptions{false, true, true}}) {
                Bench b(*t, MakeMosaic(*t, BlobRows(23, 17, seed)));
                MinisteckRandom random(seed);
                ASSERT_TRUE(FitMinisteck(b.mosaic, Census(b.mosaic, 3), b.table, options, random, b.Work()).completed);
                // A copy is needed because OptimiseMinisteck changes b.usage in place.
                const UsageMatrix before = b.usage;
                const MinisteckOptimiseReport report =
                    OptimiseMinisteck(b.mosaic, b.table, pricing, b.grid, b.usage, b.cost);
                EXPECT_EQ(LayoutFaults(b.grid, b.mosaic), 0);
                const UsageMatrix counted = CountPieces(b.table, b.grid);
                long long units = 0;
                for (int c = 0; c < 3; ++c) {
                    for (int k = 0; k < b.table.StoneCount(); ++k) {
                        EXPECT_EQ(counted.At(k, c), b.usage.At(k, c)) << "kind " << k << " colour " << c;
                        units += static_cast<long long>(b.table.Entry(k, c).cost) * b.usage.At(k, c);
                    }
                    auto costOf = [&](const UsageMatrix& u) {
                        return MinisteckColourCost(b.table, c, [&](int k) { return u.At(k, c); }, pricing);
                    };
                    // Checked for each colour, since a total could hide one colour getting dearer
                    // behind the saving in another. The small margin allows for rounding in the
                    // sums.
                    EXPECT_LE(costOf(b.usage), costOf(before) + 1e-9) << "colour " << c;
                }
                EXPECT_EQ(b.usage.At(2, 1) + b.usage.At(4, 1), 0);
                EXPECT_LE(report.optimisedCost, report.greedyCost + 1e-9);
                // Joins leave the estimate of the fit as it was, so it need not equal the table
                // cost of the pieces in the grid. Once a colour has been improved, the cost must
                // be exactly that sum.
                if (report.improvedColours > 0) {
                    EXPECT_EQ(b.cost, static_cast<float>(units));
                }
            }
        }
    }
}

// One colour filling 8 x 8 studs: the random lay leaves single pieces that need strips; the optimised covering
// needs none and at most two sets (one set is the optimum: its rounding lets each kind have one piece less
// than the set holds, which the shares between kinds do not aim at). With piece prices where the 2 x 2 is
// cheapest per stud the block is sixteen 2 x 2 pieces.
TEST(MinisteckOptimise, FindsTheCheapestCoveringOfABlock) {
    const std::vector<std::string> rows(8, std::string(8, '0'));
    ColourTable table = MinisteckTable(1);
    Bench sets(table, MakeMosaic(table, rows));
    MinisteckRandom random(5);
    FitMinisteck(sets.mosaic, Census(sets.mosaic, 1), sets.table, {}, random, sets.Work());
    const MinisteckCount before = CountSetsAndStrips(sets.table, sets.usage, 0.15, 0.15);
    // Makes sure the random lay really leaves strips to save; otherwise the expectation of none
    // afterwards would prove nothing.
    ASSERT_GT(before.strips[0], 0);
    const MinisteckOptimiseReport report =
        OptimiseMinisteck(sets.mosaic, sets.table, {false, 0.15, 0.15}, sets.grid, sets.usage, sets.cost);
    const MinisteckCount count = CountSetsAndStrips(sets.table, sets.usage, 0.15, 0.15);
    EXPECT_EQ(count.strips[0], 0);
    EXPECT_LE(count.sets[0], 2);
    EXPECT_LE(report.optimisedCost, report.greedyCost);
    EXPECT_EQ(LayoutFaults(sets.grid, sets.mosaic), 0);

    // Per stud these prices are 10 for the 1x1, 9 for the 1x2 and the 1x3, 5 for the 2x2 and about
    // 9.3 for the L-shape. The 64 studs divide into 64 / 4 = 16 squares, so no other covering is
    // as cheap.
    ColourTable priced = MinisteckTable(1);
    SetCost(priced, 0, 10);
    SetCost(priced, 1, 18);
    SetCost(priced, 2, 27);
    SetCost(priced, 3, 20);
    SetCost(priced, 4, 28);
    Bench pieces(priced, MakeMosaic(priced, rows));
    FitMinisteck(pieces.mosaic, Census(pieces.mosaic, 1), pieces.table, {}, random, pieces.Work());
    const MinisteckOptimiseReport byPiece =
        OptimiseMinisteck(pieces.mosaic, pieces.table, {true, 0, 0}, pieces.grid, pieces.usage, pieces.cost);
    EXPECT_EQ(pieces.usage.At(3, 0), 16);
    // Table costs count in hundredths of the reported cost: 16 pieces at 20 are 320, reported as
    // 3.20.
    EXPECT_NEAR(byPiece.optimisedCost, 16 * 20 / 100.0, 1e-9);
    EXPECT_EQ(LayoutFaults(pieces.grid, pieces.mosaic), 0);
}

}  // namespace
}  // namespace tessarium::testing
