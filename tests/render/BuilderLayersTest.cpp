#include <gtest/gtest.h>

#include <filesystem>

#include "layout/BrickLayout.h"
#include "platform/ImageIO.h"
#include "platform/Numeric.h"
#include "platform/Resample.h"
#include "render/BuilderLayers.h"
#include "render/PictureLayout.h"
#include "render/RenderFixtures.h"
#include "render/ResultRenderer.h"

namespace tessarium::testing {
namespace {

// Three colours; the third is white with a white light edge, so its edge pixels are transparent in its layer.
ColourTable ThreeColourTable() {
    ColourTable table = TwoColourTable();
    table.colours.push_back(MakeColour("White", MakeArgb(255, 255, 255), MakeArgb(255, 255, 255),
                                       MakeArgb(180, 180, 180)));
    return table;
}

void Put(BrickGrid& grid, int i, int j, int colour, int across, int down) { grid.At(i, j) = {colour, across, down}; }

// A 7 x 5 Lego layout: bricks of several sizes in three colours, one 1 x 1 hole left uncovered.
BrickGrid LegoGrid() {
    BrickGrid grid;
    grid.Reset(7, 5);
    Put(grid, 0, 0, 0, 2, 2);
    Put(grid, 2, 0, 1, 4, 1);
    Put(grid, 6, 0, 2, 1, 3);
    Put(grid, 2, 1, 2, 1, 1);
    Put(grid, 3, 1, 0, 3, 2);
    Put(grid, 0, 2, 1, 1, 3);
    Put(grid, 1, 2, 1, 2, 1);
    Put(grid, 1, 3, 0, 4, 2);
    Put(grid, 5, 3, 2, 2, 2);
    Put(grid, 6, 3, 0, 0, 0);
    // (2, 2) stays empty: no brick covers it.
    Put(grid, 3, 3, 0, 0, 0);
    return grid;
}

// A 6 x 5 Ministeck layout with rectangles and two L-shapes (orientations 1 and 3).
BrickGrid MinisteckGrid() {
    BrickGrid grid;
    grid.Reset(6, 5);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 6; ++i) Put(grid, i, j, 1, 1, 1);
    // L with its corner at (1, 1), arms right (2, 1) and above (1, 0).
    Put(grid, 1, 1, 0, kLShapeSpan, 1);
    Put(grid, 2, 1, 0, kLShapeSpan, kLArmRight);
    Put(grid, 1, 0, 0, kLShapeSpan, kLArmAbove);
    // L with its corner at (4, 3), arms below (4, 4) and left (3, 3).
    Put(grid, 4, 3, 2, kLShapeSpan, 3);
    Put(grid, 4, 4, 2, kLShapeSpan, kLArmBelow);
    Put(grid, 3, 3, 2, kLShapeSpan, kLArmLeft);
    Put(grid, 3, 0, 0, 3, 1);
    Put(grid, 4, 0, 0, 0, 0);
    Put(grid, 5, 0, 0, 0, 0);
    Put(grid, 0, 2, 2, 2, 2);
    Put(grid, 1, 2, 0, 0, 0);
    Put(grid, 0, 3, 0, 0, 0);
    Put(grid, 1, 3, 0, 0, 0);
    return grid;
}

struct Case {
    const char* name;
    BuilderKind kind;
    int multiplier;
    float cellRatio;
    bool wall;
    bool ministeck;
};

void ExpectSamePixels(const Image& tile, const Image& full, int x, int y, const std::string& what) {
    int wrong = 0;
    for (int v = 0; v < tile.height && wrong < 5; ++v)
        for (int u = 0; u < tile.width && wrong < 5; ++u) {
            const int bx = x + u, by = y + v;
            if (!full.Contains(bx, by)) continue;
            if (tile.At(u, v) != full.At(bx, by)) {
                ++wrong;
                ADD_FAILURE() << what << ": pixel (" << bx << ", " << by << ") is " << std::hex << tile.At(u, v)
                              << ", the full-size render has " << full.At(bx, by);
            }
        }
}

// Tiles of every builder kind equal the straightforward full-size layers, composed or one layer at a time,
// at offsets that cut bricks and studs anywhere.
TEST(BuilderLayers, TilesEqualTheFullSizeRender) {
    const ColourTable table = ThreeColourTable();
    for (const Case& c : {Case{"Lego, result 20 px per stud", BuilderKind::Bricks, 20, 1.0f, false, false},
                          Case{"Lego, result 6 px per stud", BuilderKind::Bricks, 6, 1.0f, false, false},
                          Case{"wall", BuilderKind::Bricks, 20, 1.2f, true, false},
                          Case{"Ministeck", BuilderKind::Ministeck, 10, 1.0f, false, true},
                          Case{"brick pictures", BuilderKind::Pictures, 11, 1.0f, false, false}}) {
        SCOPED_TRACE(c.name);
        const BrickGrid bricks = c.ministeck ? MinisteckGrid() : LegoGrid();
        BuilderGrid builder;
        BuildBricks(bricks, builder);
        BuilderSource source;
        source.table = &table;
        source.grid = &builder;
        source.kind = c.kind;
        source.multiplier = c.multiplier;
        source.cellRatio = c.cellRatio;
        source.rowPixels = RoundHalfEven(16.0 * c.cellRatio);
        source.wall = c.wall;
        source.colours = {0, 2};  // colour 1 is not checked: no layer, its studs show the background
        if (c.ministeck) source.colours = {0, 1, 2};
        // A picture taller than wide, with a white corner (transparent) and a gradient.
        auto picture = std::make_shared<Image>(5, 9, MakeArgb(10, 20, 30));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 5; ++x) picture->At(x, y) = MakeArgb(20 * x, 25 * y, 90);
        picture->At(0, 0) = MakeArgb(255, 255, 255);
        source.pictures = [picture](int colour, int, int) -> std::shared_ptr<const Image> {
            return colour == 2 ? nullptr : picture;   // colour 2 has no picture: its bricks are skipped
        };

        const BuilderLayerSet layers = CreateBuilderLayers(source);
        ASSERT_EQ(layers.layers.size(), source.colours.size());
        EXPECT_EQ(layers.layers[0].name, "Red");
        const Image full = ComposeLayers(layers);
        const std::vector<bool> onlyFirst{true, false, false};
        const Image fullFirst = ComposeLayers(layers, onlyFirst);

        BuilderTiles tiles(source);
        ASSERT_EQ(tiles.Width(), full.width);
        ASSERT_EQ(tiles.Height(), full.height);
        struct Rect {
            int x, y, w, h;
        };
        for (Rect r : {Rect{0, 0, full.width, full.height}, Rect{0, 0, 17, 9}, Rect{15, 15, 3, 3},
                       Rect{31, 14, 40, 33}, Rect{47, 30, 64, 50}, Rect{full.width - 5, full.height - 7, 5, 7},
                       Rect{1, 1, 1, 1}, Rect{63, 47, 2, 2},
                       // Tiles ending on a stud's edge: Ministeck pieces paint a pixel into the stud above and
                       // left of them.
                       Rect{32, 48, 16, 16}, Rect{0, 0, full.width, 16}, Rect{16, 0, 16, 16},
                       Rect{47, 15, 1, 1}, Rect{15, 15, 1, 1}}) {
            const std::string where = "tile at " + std::to_string(r.x) + ", " + std::to_string(r.y);
            ExpectSamePixels(tiles.Tile(r.x, r.y, r.w, r.h), full, r.x, r.y, where);
            ExpectSamePixels(tiles.Tile(r.x, r.y, r.w, r.h, onlyFirst), fullFirst, r.x, r.y, where + ", one layer");
            ExpectSamePixels(tiles.LayerTile(source.colours.back(), r.x, r.y, r.w, r.h),
                             layers.layers.back().picture, r.x, r.y, where + ", last layer alone");
        }

        // Views at any zoom show the full-size picture's pixels at floor(view * 100 / zoom).
        for (double zoom : {37.5, 50.0, 100.0, 250.0}) {
            const Image view = tiles.View(50, 40, zoom, 7, 3);
            for (int v = 0; v < view.height; ++v)
                for (int u = 0; u < view.width; ++u) {
                    const int bx = static_cast<int>((7 + u) * 100.0 / zoom), by = static_cast<int>((3 + v) * 100.0 / zoom);
                    const Argb expected = full.Contains(bx, by) ? full.At(bx, by) : MakeArgb(255, 255, 255);
                    ASSERT_EQ(view.At(u, v), expected) << "zoom " << zoom << " view pixel " << u << ", " << v;
                }
        }
    }
}

// A picture whose long side lies across a brick's short side is turned a quarter clockwise, in the result picture
// and in the builder alike: a landscape picture on a tall brick and a portrait picture on a wide one.
TEST(BuilderLayers, PicturesAreTurnedToTheBrickAlikeInTheResultAndTheBuilder) {
    constexpr Argb kRed = MakeArgb(200, 0, 0), kBlue = MakeArgb(0, 0, 200), kGreen = MakeArgb(0, 160, 0),
                   kYellow = MakeArgb(220, 200, 0);
    TempFolder folder;
    Image landscape(120, 60, kRed);   // left half red, right half blue
    for (int y = 0; y < 60; ++y)
        for (int x = 60; x < 120; ++x) landscape.At(x, y) = kBlue;
    Image portrait(60, 120, kGreen);  // top half green, bottom half yellow
    for (int y = 60; y < 120; ++y)
        for (int x = 0; x < 60; ++x) portrait.At(x, y) = kYellow;
    WritePngFile(landscape, folder.File("red_1.png"));
    WritePngFile(portrait, folder.File("blue_1.png"));
    ColourTable table = TwoColourTable();
    table.pictureFolder = folder.Path();
    table.pictureFiles[{0, 1, 2}] = "red_1.png";
    table.pictureFiles[{1, 1, 2}] = "blue_1.png";

    // A tall brick (1 x 2) of the landscape picture and a wide brick (2 x 1) of the portrait one.
    BrickGrid bricks;
    bricks.Reset(3, 2);
    Put(bricks, 0, 0, 0, 1, 2);
    Put(bricks, 1, 0, 1, 2, 1);
    constexpr int kStud = 16;
    Image result(3 * kStud, 2 * kStud, MakeArgb(255, 255, 255));
    DrawPictureLayout(result, bricks, table, nullptr, kStud, kStud);

    BuilderGrid builder;
    BuildBricks(bricks, builder);
    BuilderSource source;
    source.table = &table;
    source.grid = &builder;
    source.kind = BuilderKind::Pictures;
    source.multiplier = kStud;
    source.colours = {0, 1};
    source.pictures = [&](int colour, int, int) -> std::shared_ptr<const Image> {
        return std::make_shared<Image>(colour == 0 ? landscape : portrait);
    };
    const Image built = ComposeLayers(CreateBuilderLayers(source));

    struct Probe {
        const char* where;
        int x, y;
        Argb expected;
    };
    for (const Probe& p : {Probe{"tall brick, top right", 12, 4, kRed}, Probe{"tall brick, bottom right", 12, 27, kBlue},
                           Probe{"wide brick, top left", 20, 3, kYellow},
                           Probe{"wide brick, bottom right", 43, 12, kGreen}}) {
        SCOPED_TRACE(p.where);
        EXPECT_EQ(Opaque(result.At(p.x, p.y)), p.expected) << "result picture";
        EXPECT_EQ(Opaque(built.At(p.x, p.y)), p.expected) << "builder";
    }
}

// The stud sheet the tiles compute pixel by pixel is the result drawing's stud picture brought to builder scale.
TEST(BuilderLayers, StudSheetIsTheResultDrawingsStudPictureResampled) {
    const ColourTable table = ThreeColourTable();
    const BrickGrid bricks = LegoGrid();
    BuilderGrid builder;
    BuildBricks(bricks, builder);
    for (int m : {6, 16, 20, 23}) {
        SCOPED_TRACE(m);
        // With the bricks left out the result is white multiplied by the stud picture: the stud picture itself.
        RenderContext context;
        context.table = &table;
        context.Multiplier = m;
        context.picturesForLayout = true;
        Image studs;
        DrawResult(studs, bricks, context);
        const Image expected = Resample(studs, 16 * bricks.W, 16 * bricks.H, ResampleFilter::Draft);

        BuilderSource source;
        source.table = &table;
        source.grid = &builder;
        source.multiplier = m;
        source.colours = {1};
        const Image sheet = BuilderStudSheet(source);
        ASSERT_EQ(sheet.width, expected.width);
        ASSERT_EQ(sheet.height, expected.height);
        for (size_t p = 0; p < sheet.pixels.size(); ++p)
            ASSERT_EQ(Opaque(sheet.pixels[p]), Opaque(expected.pixels[p])) << "pixel " << p;
        // A brick of the one layered colour: the tiles multiply that very sheet over it.
        const Image layers = ComposeLayers(CreateLayers(source));
        BuilderTiles tiles(source);
        ExpectSamePixels(tiles.Tile(0, 0, tiles.Width(), tiles.Height()), layers, 0, 0, "whole picture");
    }
}

// A Lego layer: fill capped at 254, edges where the drawing routine puts them, transparency elsewhere.
TEST(BuilderLayers, LegoLayerPixels) {
    const ColourTable table = ThreeColourTable();
    BrickGrid bricks;
    bricks.Reset(3, 2);
    Put(bricks, 0, 0, 2, 2, 1);   // a white 2 x 1 brick: fill 254, white light edge transparent
    Put(bricks, 2, 0, 0, 1, 2);
    BuilderGrid builder;
    BuildBricks(bricks, builder);
    BuilderSource source;
    source.table = &table;
    source.grid = &builder;
    source.wall = true;   // a white sheet: the multiply leaves the drawn pixels as they are
    source.colours = {0, 2};
    const BuilderLayerSet set = CreateLayers(source);
    const Image& red = set.layers[0].picture;
    const Image& white = set.layers[1].picture;
    EXPECT_EQ(white.At(10, 8), MakeArgb(254, 254, 254));
    EXPECT_EQ(AlphaOf(white.At(0, 5)), 0) << "a white edge is transparent";
    EXPECT_EQ(AlphaOf(white.At(5, 0)), 0);
    EXPECT_EQ(white.At(5, 15), MakeArgb(180, 180, 180)) << "dark edge along the bottom";
    EXPECT_EQ(white.At(31, 5), MakeArgb(180, 180, 180)) << "dark edge up the right side";
    EXPECT_EQ(AlphaOf(white.At(33, 5)), 0) << "another colour's brick";
    EXPECT_EQ(red.At(32, 10), kLight) << "light edge on the left";
    EXPECT_EQ(red.At(40, 0), kLight) << "light edge along the top";
    EXPECT_EQ(red.At(47, 0), kLight) << "the top line reaches the last column";
    EXPECT_EQ(red.At(32, 30), kLight) << "the left line starts two rows above the bottom";
    EXPECT_EQ(red.At(32, 31), kDark);
    EXPECT_EQ(red.At(40, 20), kFill);
}

}  // namespace
}  // namespace tessarium::testing
