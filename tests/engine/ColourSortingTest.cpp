/*
 * Checks sorting a colour table in two steps: ColourSortOrder turns the chosen key of each colour
 * into a list of old places in their new order, and ReorderColours applies that list to the table.
 * The first test pins down the keys themselves, the next ones the resulting order, including how
 * equal keys fall. The last two look at what has to move along with a colour and at lists that
 * must be refused. The tables are built in memory, so the expected values can be worked out by
 * hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include <string>
#include <tuple>
#include <vector>

#include "engine/ColourSorting.h"

namespace tessarium {
namespace {

// Numbers count from 1 in list order and stay with the colour, so a test can tell after a sort
// where a colour came from. The table has no stones, entries or pictures until a test adds them.
ColourTable TableOf(const std::vector<std::tuple<std::string, int, int, int>>& colours) {
    ColourTable table;
    int number = 1;
    for (const auto& [name, r, g, b] : colours) {
        BrickColour colour;
        colour.number = number++;
        colour.name = name;
        colour.red = r;
        colour.green = g;
        colour.blue = b;
        colour.argb = MakeArgb(r, g, b);
        colour.enabled = colour.inUse = true;
        table.colours.push_back(colour);
    }
    return table;
}

std::vector<std::string> Names(const ColourTable& table) {
    std::vector<std::string> names;
    for (const BrickColour& colour : table.colours) names.push_back(colour.name);
    return names;
}

// The hue key is in whole degrees and the RGB key is the plain sum of the channels. For (179, 0,
// 6) the hue is 0.9944 of a turn, 357.99 degrees, so 358; the sum is 185; the perceptive value is
// 100 x 89.01 / 255 = 34.9, so 35.
TEST(ColourSortKeys, KeysOfKnownColours) {
    struct Case {
        int r, g, b, hue, rgb, perceptive;
    };
    // Perceptive: round(100 x (0.5 r - 0.418688 g - 0.081312 b) / 255), halves to even.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},           // black: a grey
        {128, 128, 128, 0, 384, 0},   // grey
        {255, 255, 255, 0, 765, 0},   // white
        {255, 0, 0, 0, 255, 50},      // pure red shares hue 0 with the greys
        {0, 255, 0, 120, 255, -42},
        {0, 0, 255, 240, 255, -8},
        {255, 255, 0, 60, 510, 8},
        {0, 255, 255, 180, 510, -50},
        {255, 0, 255, 300, 510, 42},
        {179, 0, 6, 358, 185, 35},    // red just below 360: (0 - 6) / 179 / 6 + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << "," << c.g << "," << c.b);
        EXPECT_EQ(HueSortKey(c.r, c.g, c.b), c.hue);
        EXPECT_EQ(RgbSortKey(c.r, c.g, c.b), c.rgb);
        EXPECT_EQ(PerceptiveSortKey(c.r, c.g, c.b), c.perceptive);
    }
}

// The sums are White 765, Red 185, Black 0, Yellow 479, Blue 253 and Grey 384, all different, so
// no tie rule plays a part here.
TEST(ColourSortOrder, RgbPutsBlackFirstAndWhiteLast) {
    ColourTable table = TableOf({{"White", 255, 255, 255},
                                 {"Red", 179, 0, 6},
                                 {"Black", 0, 0, 0},
                                 {"Yellow", 247, 209, 23},
                                 {"Blue", 0, 87, 166},
                                 {"Grey", 128, 128, 128}});
    ReorderColours(table, ColourSortOrder(table, ColourSortKey::Rgb), false);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"Black", "Red", "Blue", "Grey", "Yellow", "White"}));
}

TEST(ColourSortOrder, EqualKeysStayInTheRankSortOrder) {
    // Four colours: only the gap-1 pass runs, so the greys and red (all hue 0) keep their file order.
    ColourTable table = TableOf({{"Grey", 90, 90, 90}, {"Blue", 0, 0, 255}, {"Red", 255, 0, 0}, {"White", 255, 255, 255}});
    // Each number is an old place: Grey (0), Red (2) and White (3) share hue 0 and come first,
    // Blue (1) with hue 240 goes last.
    EXPECT_EQ(ColourSortOrder(table, ColourSortKey::Hue), (std::vector<int>{0, 2, 3, 1}));
    EXPECT_EQ(ColourSortOrder(table, ColourSortKey::Original), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ColourSortOrder, SortingASortedTableKeepsItsOrder) {
    // Under the RGB key a, b and c all sum to 240, and e and f to 510, so a second sort could
    // shuffle them without breaking the key order.
    ColourTable table = TableOf({{"a", 10, 200, 30}, {"b", 200, 10, 30}, {"c", 30, 10, 200}, {"d", 90, 90, 90},
                                 {"e", 250, 250, 10}, {"f", 10, 250, 250}, {"g", 120, 60, 10}});
    for (ColourSortKey key : {ColourSortKey::Hue, ColourSortKey::Rgb, ColourSortKey::Perceptive}) {
        // A fresh copy for each key, so each sort starts from the file order and not from the
        // result of the previous key.
        ColourTable sorted = table;
        ReorderColours(sorted, ColourSortOrder(sorted, key), false);
        const std::vector<std::string> once = Names(sorted);
        ReorderColours(sorted, ColourSortOrder(sorted, key), false);
        EXPECT_EQ(Names(sorted), once);
        std::vector<int> keys;
        for (const BrickColour& c : sorted.colours) keys.push_back(ColourSortKeyOf(key, c.red, c.green, c.blue));
        // Equal neighbours pass this check, so it cannot see a swap within a tie; the comparison
        // of names above does that.
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    }
}

TEST(ReorderColours, EntriesAndSmallPictureSlotsMoveWithTheirColours) {
    ColourTable table = TableOf({{"White", 255, 255, 255}, {"Black", 0, 0, 0}, {"Red", 255, 0, 0}});
    table.colours[1].enabled = false;
    Stone stone;
    stone.ID = "3003";
    stone.width = stone.height = 2;
    table.stones.push_back(stone);
    // One element per colour, in colour order. Black's element stays at its default, which shows
    // later that an empty entry moves as well.
    std::vector<StoneColour> row(3);
    row[0] = {true, 5, 0, "5", "0"};
    row[2] = {true, 7, 3, "7", "3"};
    table.entries.push_back(row);
    // The first number of the key is the colour's place, so it has to change when the colour
    // moves: White goes from 0 to 2 and Red from 2 to 1.
    table.pictureFiles[{0, 2, 2}] = "white.bmp";
    table.pictureFiles[{2, 2, 2}] = "red.bmp";
    table.pictureFiles[{0, 20, 2}] = "large.bmp";   // slots of 20 and more stay where they are

    ReorderColours(table, ColourSortOrder(table, ColourSortKey::Rgb), true);   // Black, Red, White
    EXPECT_EQ(Names(table), (std::vector<std::string>{"Black", "Red", "White"}));
    EXPECT_FALSE(table.colours[0].enabled);
    // Red was third in the file and keeps its number 3, although it now stands in place 1.
    EXPECT_EQ(table.colours[1].number, 3);
    EXPECT_EQ(table.Entry(0, 0), StoneColour{});
    EXPECT_EQ(table.Entry(0, 1), (StoneColour{true, 7, 3, "7", "3"}));
    EXPECT_EQ(table.Entry(0, 2), (StoneColour{true, 5, 0, "5", "0"}));
    EXPECT_EQ(table.PictureFile(1, 2, 2), "red.bmp");
    EXPECT_EQ(table.PictureFile(2, 2, 2), "white.bmp");
    // White's picture was here before the sort. Black brought none, so the old name must not
    // remain, or Black would show White's picture.
    EXPECT_EQ(table.PictureFile(0, 2, 2), "");
    EXPECT_EQ(table.PictureFile(0, 20, 2), "large.bmp");
}

// {0, 0} uses place 0 twice and loses place 1; {0} is too short. Both must be refused before the
// table is touched, as the unchanged names show.
TEST(ReorderColours, RefusesAnOrderThatIsNoPermutation) {
    ColourTable table = TableOf({{"a", 1, 1, 1}, {"b", 2, 2, 2}});
    EXPECT_THROW(ReorderColours(table, {0, 0}, false), std::invalid_argument);
    EXPECT_THROW(ReorderColours(table, {0}, false), std::invalid_argument);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace tessarium
