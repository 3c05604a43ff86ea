/*
 * Checks how a picture library becomes a colour table: picture groups turn into colours, distinct
 * sizes into stone kinds, and a stone and colour pair is available where a picture of both exists.
 * Picture and Library build a small library in memory, and DeriveTableFromLibrary fills a
 * ColourTable from it under the options in a LibraryDerivation. The re-deriving test calls it
 * repeatedly on one table, so later calls there begin with the costs and checks already present.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/PictureLibraryData.h"

namespace tessarium {
namespace {

// The group is cut from the name at the first underscore, so red_01.jpg and red_02.jpg both land
// in group red and later share one colour.
LibraryPicture Picture(const std::string& name, int wide, int high, Argb colour) {
    LibraryPicture picture;
    picture.name = name;
    picture.group = LibraryGroupName(name, "_");
    picture.unitsWide = wide;
    picture.unitsHigh = high;
    picture.colour = colour;
    return picture;
}

// The order in which groups and sizes first appear fixes the expected indexes: red, blue, green
// for the colours and 1 x 1, 1 x 2, 2 x 3 for the stones. Two red 1 x 1 pictures compete for one
// slot.
PictureLibrary Library() {
    PictureLibrary library;
    library.folder = "/pictures";
    const Argb red = MakeArgb(200, 10, 10), blue = MakeArgb(10, 10, 200), green = MakeArgb(10, 200, 10);
    library.pictures = {
        Picture("red_01.jpg", 1, 1, red),  Picture("blue_01.jpg", 1, 2, blue), Picture("red_02.jpg", 1, 1, red),
        Picture("green_1.png", 2, 3, green), Picture("blue_02.jpg", 1, 1, blue), Picture("red_03.jpg", 1, 2, red),
    };
    library.order = {0, 1, 2, 3, 4, 5};
    return library;
}

// A separator is matched as a whole, so two hyphens cut red--1.jpg to red. A name without the
// separator is its own group with the extension kept, as sky.jpg shows.
TEST(LibraryDerivation, GroupNamesEndAtTheFirstSeparator) {
    struct Case {
        const char* name;
        const char* separator;
        const char* group;
    } cases[] = {
        {"red_01.jpg", "_", "red"}, {"dark_red_1.jpg", "_", "dark"}, {"a+b_c+d_x.bmp", "_", "a+b"},
        {"red--1.jpg", "--", "red"}, {"sky.jpg", "_", "sky.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(LibraryGroupName(c.name, c.separator), c.group) << c.name;
}

TEST(LibraryDerivation, StonesColoursEntriesAndPictureSlotsFollowThePictureOrder) {
    ColourTable table;
    table.unity = 100;
    table.bricklink = true;
    LibraryDerivation how;
    how.newLibrary = true;
    // Answers for both orientations of 1 x 2 and returns an empty string for other sizes, in which
    // case the stone gets its size as ID, such as 2 x 3.
    how.partForSize = [](int w, int h) { return (w == 1 && h == 2) || (w == 2 && h == 1) ? std::string("3023") : ""; };
    const PictureLibrary library = Library();
    DeriveTableFromLibrary(table, library, how);

    ASSERT_EQ(table.StoneCount(), 3);
    EXPECT_EQ(table.stones[0].ID, "1 x 1");
    EXPECT_EQ(table.stones[1].ID, "3023");
    EXPECT_EQ(table.stones[2].ID, "2 x 3");
    EXPECT_EQ(table.stones[2].width, 2);
    EXPECT_EQ(table.stones[2].height, 3);
    ASSERT_EQ(table.ColourCount(), 3);
    const char* names[] = {"red", "blue", "green"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(table.colours[static_cast<size_t>(c)].name, names[c]);
        EXPECT_EQ(table.colours[static_cast<size_t>(c)].number, c + 1);
        EXPECT_TRUE(table.colours[static_cast<size_t>(c)].enabled);
        EXPECT_TRUE(table.colours[static_cast<size_t>(c)].inUse);
    }
    EXPECT_EQ(table.colours[1].argb, MakeArgb(10, 10, 200));
    // Available exactly where a picture of that size and group exists; every cost 10 for a new library.
    const bool available[3][3] = {{true, true, false}, {true, true, false}, {false, false, true}};   // [stone][colour]
    for (int s = 0; s < 3; ++s) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(table.Entry(s, c).available, available[s][c]) << s << "," << c;
            if (available[s][c]) {
                EXPECT_EQ(table.Entry(s, c).cost, 10);
                EXPECT_EQ(table.Entry(s, c).costText, "10");
                EXPECT_EQ(table.Entry(s, c).amount, 0);
            }
        }
    }
    // The slot of (colour, size) holds the last picture of that group and size.
    EXPECT_EQ(table.PictureFile(0, 1, 1), "red_02.jpg");
    EXPECT_EQ(table.PictureFile(0, 1, 2), "red_03.jpg");
    EXPECT_EQ(table.PictureFile(1, 1, 2), "blue_01.jpg");
    EXPECT_EQ(table.PictureFile(1, 1, 1), "blue_02.jpg");
    EXPECT_EQ(table.PictureFile(2, 2, 3), "green_1.png");
    EXPECT_TRUE(table.picturesComplete);
    EXPECT_EQ(table.library, "Lego");
    EXPECT_EQ(table.pictureFolder, "/pictures");
    EXPECT_EQ(table.folder, "/pictures");
    // The 1 x 2 stone is found as 2 x 1 too. The test never fills the size lookup itself, so the
    // derivation has to do that.
    EXPECT_EQ(table.StoneBySize(2, 1), 1);
    EXPECT_EQ(table.largestSide, 3);
    EXPECT_TRUE(table.bricklink);   // no combination pricing asked for: the flag stays
}

TEST(LibraryDerivation, ReDerivingKeepsCostsAndChecksWhileTheColoursStay) {
    ColourTable table;
    const PictureLibrary library = Library();
    DeriveTableFromLibrary(table, library, {true, {}, {}, false});
    table.Entry(0, 0).cost = 7;      // red 1 x 1
    table.Entry(1, 1).cost = 0;      // blue 1 x 2: 0 becomes 10 outside BrickLink tables
    table.colours[2].inUse = false;
    // Default options keep the costs already in the table instead of resetting them to 10. There
    // are still three colours, so the cleared check on green stays as well.
    DeriveTableFromLibrary(table, library, {});
    EXPECT_EQ(table.Entry(0, 0).cost, 7);
    EXPECT_EQ(table.Entry(1, 1).cost, 10);
    EXPECT_FALSE(table.colours[2].inUse);

    // A BrickLink table keeps a cost of 0.
    table.bricklink = true;
    // The call before raised this cost to 10, so it must be zeroed again to exercise the BrickLink
    // rule.
    table.Entry(1, 1).cost = 0;
    DeriveTableFromLibrary(table, library, {});
    EXPECT_EQ(table.Entry(1, 1).cost, 0);

    // Another number of colours: the list is rebuilt with every colour checked.
    PictureLibrary fewer = library;
    fewer.pictures.pop_back();
    fewer.pictures.erase(fewer.pictures.begin() + 3);   // no green any more
    // Four pictures remain once red_03.jpg and green_1.png are gone, so order has to shrink with
    // them; indexes 4 and 5 would point past the end.
    fewer.order = {0, 1, 2, 3};
    DeriveTableFromLibrary(table, fewer, {});
    ASSERT_EQ(table.ColourCount(), 2);
    EXPECT_TRUE(table.colours[0].inUse && table.colours[1].inUse);
}

TEST(LibraryDerivation, CombinationPicturesArePricedWhenEveryOneIsKnown) {
    PictureLibrary library;
    library.folder = "/combos";
    library.pictures = {Picture("W+K_1+11_Combo.bmp", 1, 1, MakeArgb(200, 200, 200)),
                        Picture("R+Y_5+3_Combo.bmp", 1, 1, MakeArgb(200, 100, 10))};
    library.pictures[0].group = "W+K";
    library.pictures[1].group = "R+Y";
    library.order = {0, 1};
    struct Case {
        bool partsKnown;
        bool colour3Known;
        bool bricklink;
        int cost;   // of the second picture
    } cases[] = {
        {true, true, true, 35},     // round((0.2 + 0.15) x 100)
        {true, false, false, 10},   // one colour not known: no BrickLink table, cost stays 10
        {false, true, false, 10},
    };
    for (const Case& c : cases) {
        ColourTable table;
        LibraryDerivation how;
        how.newLibrary = true;
        how.comboPartsKnown = c.partsKnown;
        // Colour 3 occurs only in the second picture, 5+3. Withholding its price leaves the first
        // picture fully priced, yet the whole table must then give up BrickLink pricing.
        how.comboPrice = [&c](const std::string& part, int colour) -> std::optional<double> {
            if (colour == 3 && !c.colour3Known) return std::nullopt;
            return part == "3024" ? 0.2 : 0.15;
        };
        DeriveTableFromLibrary(table, library, how);
        EXPECT_TRUE(table.combo);
        EXPECT_EQ(table.bricklink, c.bricklink);
        EXPECT_EQ(table.Entry(0, 1).cost, c.cost);
    }
}

}  // namespace
}  // namespace tessarium
