#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "model/ColourTable.h"
#include "platform/AtomicFile.h"
#include "support/TempFolder.h"

namespace tessarium {
namespace {

ColourTable TableWithStones(std::initializer_list<std::pair<int, int>> sizes) {
    ColourTable table;
    int i = 0;
    for (auto [w, h] : sizes) {
        Stone stone;
        stone.ID = "s" + std::to_string(i++);
        stone.width = w;
        stone.height = h;
        table.stones.push_back(stone);
    }
    return table;
}

TEST(ColourTableModel, StoneBySizeFindsEitherOrientationAndTheLaterOfEqualSizes) {
    ColourTable table = TableWithStones({{2, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 4}});
    // Nothing filled yet: every size reads as "no stone", never as stone 0.
    EXPECT_EQ(table.StoneBySize(2, 2), -1);
    FillStoneBySize(table);
    EXPECT_EQ(table.StoneBySize(2, 2), 0);
    EXPECT_EQ(table.StoneBySize(1, 2), 3);   // 1 x 2 (stone 1) and 2 x 1 (stone 3) share one entry; the later wins
    EXPECT_EQ(table.StoneBySize(2, 1), 3);
    EXPECT_EQ(table.StoneBySize(4, 2), 4);
    EXPECT_EQ(table.StoneBySize(1, 3), -1);  // not in the table
    EXPECT_EQ(table.StoneBySize(70, 1), -1); // out of range
    EXPECT_EQ(table.stoneBySize[1][2], 3);
    EXPECT_EQ(table.stoneBySize[2][1], -1);  // indexed by (shorter, longer) only

    // Refilling after a change starts from scratch.
    table.stones.pop_back();
    FillStoneBySize(table);
    EXPECT_EQ(table.StoneBySize(2, 4), -1);
}

TEST(ColourTableModel, DerivedLookups) {
    ColourTable table = TableWithStones({{1, 1}, {2, 2}, {1, 3}});
    EXPECT_EQ(FindLShapeIndex(table), -1);
    table.stones[1].ID = "L-shape";
    EXPECT_EQ(FindLShapeIndex(table), 1);
    EXPECT_EQ(LargestStoneSide(table), 3);
    EXPECT_EQ(LargestStoneSide(ColourTable{}), 0);

    BrickColour a, b, c;
    a.number = 5; a.name = "Red";
    b.number = 7; b.name = "Blue";
    c.number = 5; c.name = "Red again";
    table.colours = {a, b, c};
    EXPECT_EQ(FindColourByNumber(table, 5), 2);   // numbers may repeat; the last one counts
    EXPECT_EQ(FindColourByNumber(table, 7), 1);
    EXPECT_EQ(FindColourByNumber(table, 9), -1);
    EXPECT_EQ(ColourNameAt(table, 1), "Blue");
    EXPECT_EQ(ColourNameAt(table, 3), "Corrected 1x1 bricks");
    EXPECT_EQ(ColourNameAt(table, 4), "");

    ApplyColourChecks(table, {true, false});
    EXPECT_TRUE(table.colours[0].inUse);
    EXPECT_FALSE(table.colours[1].inUse);
    EXPECT_FALSE(table.colours[2].inUse);   // beyond the list: left as it was

    table.entries.assign(3, std::vector<StoneColour>(3));
    table.pictureFiles[{0, 1, 1}] = "x.bmp";
    table.lShapeIndex = 1;
    table.largestSide = 3;
    FillStoneBySize(table);
    ResetTable(table);
    EXPECT_EQ(table.ColourCount(), 0);
    EXPECT_EQ(table.StoneCount(), 0);
    EXPECT_TRUE(table.entries.empty());
    EXPECT_TRUE(table.pictureFiles.empty());
    EXPECT_EQ(table.lShapeIndex, -1);
    EXPECT_EQ(table.largestSide, 0);
    EXPECT_EQ(table.StoneBySize(1, 1), -1);
}

TEST(ColourTableModel, EntryTextsFollowAvailability) {
    ColourTable table = TableWithStones({{1, 1}});
    table.colours.resize(3);
    table.entries.assign(1, std::vector<StoneColour>(3));
    table.Entry(0, 0) = {true, 12, 0, "stale", "stale"};
    table.Entry(0, 1) = {false, 5, 3, "5", "3"};
    table.Entry(0, 2) = {true, -4, 250, "", ""};
    BuildEntryTexts(table);
    EXPECT_EQ(table.Entry(0, 0).costText, "12");
    EXPECT_EQ(table.Entry(0, 0).amountText, "0");
    EXPECT_EQ(table.Entry(0, 1).costText, "");
    EXPECT_EQ(table.Entry(0, 1).amountText, "");
    EXPECT_EQ(table.Entry(0, 2).costText, "-4");
    EXPECT_EQ(table.Entry(0, 2).amountText, "250");
}

TEST(ColourTableModel, LabelIsBlackAboveHalfLightnessOnly) {
    struct Case {
        int r, g, b;
        bool black;
    };
    const Case cases[] = {
        {255, 0, 0, false},     // lightness exactly 0.5: white
        {0, 255, 0, false},     // likewise
        {127, 128, 128, false}, // (128 + 127) / 510 = 0.5: white
        {128, 128, 128, true},  // 256 / 510 > 0.5
        {255, 1, 0, false},     // largest + smallest = 255: still 0.5
        {255, 1, 1, true},
        {255, 255, 255, true},
        {0, 0, 0, false},
        {33, 33, 33, false},
        {247, 209, 23, true},   // yellow: (247 + 23) / 510 > 0.5
        {0, 87, 166, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabelIsBlack(MakeArgb(c.r, c.g, c.b)), c.black) << c.r << "," << c.g << "," << c.b;
    }
}

// Expected values worked out by hand from the 0..99 HSV scales (see the comments).
TEST(ColourTableModel, ComputeShadesOnTheIntegerHsvScales) {
    struct Case {
        int r, g, b;
        double depth, shade;
        Argb dark, light;
    };
    const Case cases[] = {
        // White: V 99, S 0. f = 0.4: dark V round(59.4) = 59 -> 152; light min(138.6, 99) = 99 -> 255.
        {255, 255, 255, 5, 8, MakeArgb(152, 152, 152), MakeArgb(255, 255, 255)},
        // Red 179,0,6 -> 69,0,2 on 0..99: V 69, S 99, H round(360 - 1.74) = 358. Dark V 41, light V 97;
        // sector 5: (V, p, q) with q = V x 0.0333 -> (41, 0, 1) -> (106, 0, 3) and (97, 0, 3) -> (250, 0, 8).
        {179, 0, 6, 5, 8, MakeArgb(106, 0, 3), MakeArgb(250, 0, 8)},
        // Blue 0,87,166 -> 0,34,64: V 64, S 99, H round(240 - 31.875) = 208. Dark V 38, light V 90;
        // sector 3: (p, q, V), q = V x 0.5333 -> (0, 20, 38) -> (0, 52, 98) and (0, 48, 90) -> (0, 124, 232).
        {0, 87, 166, 5, 8, MakeArgb(0, 52, 98), MakeArgb(0, 124, 232)},
        // Grey 33: 13 on 0..99. f = 0.4: dark round(7.8) = 8 -> 21; light round(18.2) = 18 -> 46.
        {33, 33, 33, 5, 8, MakeArgb(21, 21, 21), MakeArgb(46, 46, 46)},
        // Depth 10, shade 24: f = 2.4, so every dark edge is black and every light edge is at full value.
        {255, 255, 255, 10, 24, MakeArgb(0, 0, 0), MakeArgb(255, 255, 255)},
        {179, 0, 6, 10, 24, MakeArgb(0, 0, 0), MakeArgb(255, 0, 8)},
        // V = 0 gives black bevels whatever the setting.
        {0, 0, 0, 5, 8, MakeArgb(0, 0, 0), MakeArgb(0, 0, 0)},
        {0, 0, 0, 10, 24, MakeArgb(0, 0, 0), MakeArgb(0, 0, 0)},
        // f = 0 keeps the colour on the 0..99 grid: 200 -> 78 -> 201.
        {200, 200, 200, 0, 8, MakeArgb(201, 201, 201), MakeArgb(201, 201, 201)},
    };
    for (const Case& c : cases) {
        Argb dark = 0, light = 0;
        ComputeShade(c.r, c.g, c.b, c.depth, c.shade, dark, light);
        EXPECT_EQ(dark, c.dark) << c.r << "," << c.g << "," << c.b << " f=" << c.depth * c.shade / 100 << std::hex
                                << " got " << dark;
        EXPECT_EQ(light, c.light) << c.r << "," << c.g << "," << c.b << " f=" << c.depth * c.shade / 100 << std::hex
                                  << " got " << light;
    }
}

TEST(ColourTableModel, ComputeShadesCoversEveryColourAndEveryDarkEdgeIsBlackAtFullDepth) {
    ColourTable table;
    for (int i = 0; i < 64; ++i) {
        BrickColour colour;
        colour.red = (i * 37) % 256;
        colour.green = (i * 91) % 256;
        colour.blue = (i * 53) % 256;
        table.colours.push_back(colour);
    }
    ComputeShades(table, 10, 24);
    for (const BrickColour& colour : table.colours) EXPECT_EQ(colour.shadeDark, MakeArgb(0, 0, 0));
    ComputeShades(table, 5, 8);
    for (const BrickColour& colour : table.colours) {
        // The dark edge is not brighter than the colour and the light edge not darker, on the value and up to
        // the steps of the 0..99 scale.
        int value = std::max({colour.red, colour.green, colour.blue});
        EXPECT_LE(std::max({RedOf(colour.shadeDark), GreenOf(colour.shadeDark), BlueOf(colour.shadeDark)}), value + 2);
        EXPECT_GE(std::max({RedOf(colour.shadeLight), GreenOf(colour.shadeLight), BlueOf(colour.shadeLight)}) + 2,
                  value);
    }
}

TEST(BuiltinTable, TextLayoutAndFile) {
    const std::string& text = BuiltinTableText();
    // Declaration over two lines, two-space indentation, empty folder element.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"\n  encoding=\"UTF-8\"?>\n<dataset>\n  <unity>100</unity>\n", 0), 0u);
    EXPECT_NE(text.find("\n  <folder/>\n"), std::string::npos);
    EXPECT_NE(text.find("\n    <color number=\"24\">\n      <name>Purple</name>\n"), std::string::npos);

    const testing::TempFolder temp;
    const std::filesystem::path folder = temp.Path();
    WriteFileAtomic((folder / "EmergencySet.xml").string(), "old content");
    std::string path = WriteBuiltinTable(folder.string());
    EXPECT_EQ(path, (folder / "EmergencySet.xml").string());
    EXPECT_EQ(ReadWholeFile(path), text);   // replaced, not appended
}

}  // namespace
}  // namespace tessarium
