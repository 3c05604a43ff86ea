#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/PictureLibrary.h"
#include "engine/RankSort.h"
#include "engine/TileMatching.h"
#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "support/TempFolder.h"

namespace tessarium {
namespace {

using testing::TempFolder;

Image Uniform(int w, int h, int r, int g, int b) { return Image(w, h, MakeArgb(r, g, b)); }

// ---- the scan ----------------------------------------------------------------------------------------------------

TEST(PictureLibraryScan, AcceptsPictureNamesWithTheSeparator) {
    struct Case {
        const char* name;
        const char* separator;
        bool accepted;
    } cases[] = {
        {"red_01.jpg", "_", true},
        {"blue_1.bmp", "_", true},
        {"sky.jpg", "_", false},         // no separator
        {"logo_1.png", "_", true},       // PNG is accepted too
        {"a_1.JPG", "_", true},          // extensions in any case
        {"a_1.Jpeg", "_", true},
        {"notes_1.txt", "_", false},
        {"red_1", "_", false},           // no extension
        {"red_1.jpgx", "_", false},
        {"red_1.jp", "_", false},        // a part of an accepted extension is not one
        {"red-1.jpg", "-", true},
        {"red_1.jpg", "-", false},
        {"red_1.jpg", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLibraryPictureName(c.name, c.separator), c.accepted) << c.name << " with '" << c.separator << "'";
}

TEST(PictureLibraryScan, ListsAcceptedFilesByNameAndLeavesFoldersOut) {
    TempFolder folder;
    for (const char* name : {"yellow_2.jpg", "blue_1.bmp", "sky.jpg", "Red_1.png", "blue_0.JPG", "notes_1.txt"})
        WriteFileAtomic(folder.File(name), "x");
    std::filesystem::create_directory(folder.File("green_1.jpg"));
    EXPECT_EQ(ScanPictureFolder(folder.Path(), "_"),
              (std::vector<std::string>{"Red_1.png", "blue_0.JPG", "blue_1.bmp", "yellow_2.jpg"}));
    EXPECT_TRUE(ScanPictureFolder(folder.File("absent"), "_").empty());
}

// ---- block statistics ---------------------------------------------------------------------------------------------

// Red holds the column and green the row, so a block mean is the mean of the sampled positions.
Image Coordinates(int w, int h) {
    Image picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.At(x, y) = MakeArgb(x, y, 0);
    return picture;
}

TEST(PictureLibraryBlocks, BlockGeometryAndSampling) {
    struct Case {
        int w, h;
        int firstRed[3];   // red mean of the blocks of column block 0, 1, 2 (every row block)
        int firstGreen[3];
    } cases[] = {
        // 60: blocks of 19, every 3rd pixel (0, 3, ..., 18): means 9, 28, 47.
        {60, 60, {9, 28, 47}, {9, 28, 47}},
        // 16 (a stud tile): blocks of round(13 / 3) = 4, every pixel: means 1.5, 5.5, 9.5 -> 2, 6, 10 (halves to even).
        {16, 16, {2, 6, 10}, {2, 6, 10}},
        // 90 x 65: blocks of 29 (step round(4.125) = 4: 0..28 -> mean 14) and 21 (step round(3.125) = 3: 0..21 ->
        // mean 9).
        {90, 65, {14, 43, 72}, {9, 30, 51}},
    };
    for (const Case& c : cases) {
        const BlockStatistics stats = MeasureBlocks(Coordinates(c.w, c.h));
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(stats.means.red[i * 3 + j], c.firstRed[i]) << c.w << " x " << c.h << " block " << i << j;
                EXPECT_EQ(stats.means.green[i * 3 + j], c.firstGreen[j]) << c.w << " x " << c.h << " block " << i << j;
            }
        }
    }
}

TEST(PictureLibraryBlocks, RoundsHalvesToEvenOnTheExactSums) {
    // A 16 x 16 tile whose left half is 0 and right half v: every block of the middle column mixes them.
    struct Case {
        int v;
        int middleMean;   // the middle column's blocks: two samples of 0 and two of v per row
        int average;      // round(3 x (0 + middleMean + v) / 9)
    } cases[] = {
        {5, 2, 2},        // 2.5 -> 2; average round(21 / 9) = 2
        {7, 4, 4},        // 3.5 -> 4; average round(33 / 9) = 4
        {9, 4, 4},        // 4.5 -> 4; average round(39 / 9) = 4
    };
    for (const Case& c : cases) {
        Image tile(16, 16, MakeArgb(0, 0, 0));
        for (int y = 0; y < 16; ++y)
            for (int x = 6; x < 16; ++x) tile.At(x, y) = MakeArgb(c.v, 0, 0);
        const BlockStatistics stats = MeasureBlocks(tile);
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(stats.means.red[0 + j], 0);
            EXPECT_EQ(stats.means.red[3 + j], c.middleMean) << c.v;
            EXPECT_EQ(stats.means.red[6 + j], c.v);
        }
        // The key takes the hundredfold means before rounding: (0 + 50 v + 100 v) x 3 / 9 = 50 v.
        EXPECT_EQ(stats.key, 50 * c.v);
        EXPECT_EQ(stats.red, c.average) << c.v;
    }
}

TEST(PictureLibraryBlocks, KeyRoundsTheSumOfRoundedHundredfoldMeans) {
    // Every block the same: key = 100 x mean exactly; and a tile where one block's hundredfold mean is 6.25 x 100.
    EXPECT_EQ(MeasureBlocks(Uniform(60, 60, 37, 1, 2)).key, 3700);
    Image tile(16, 16, MakeArgb(0, 0, 0));
    // Block (0, 0) holds the pixels 0..3 x 0..3: 16 samples, one of them 100 -> mean 6.25, hundredfold 625.
    tile.At(0, 0) = MakeArgb(100, 0, 0);
    const BlockStatistics stats = MeasureBlocks(tile);
    EXPECT_EQ(stats.means.red[0], 6);
    EXPECT_EQ(stats.key, 69);   // round(625 / 9) = round(69.4)
    EXPECT_EQ(stats.red, 1);    // round(6 / 9)
}

// ---- the library ------------------------------------------------------------------------------------------------------

TEST(PictureLibraryBuild, SkipsSmallAndUnreadablePicturesAndAveragesGroups) {
    TempFolder folder;
    WriteBmpFile(Uniform(60, 60, 201, 10, 0), folder.File("red_01.bmp"));
    WritePngFile(Uniform(60, 60, 100, 11, 0), folder.File("red_02.png"));
    // 120 x 60: 1 x 2 units, measured on its top-left 60 x 60 only (the rest is white).
    Image wide = Uniform(120, 60, 255, 255, 255);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) wide.At(x, y) = MakeArgb(0, 0, 200);
    WriteBmpFile(wide, folder.File("blue_01.bmp"));
    WriteBmpFile(Uniform(59, 200, 1, 2, 3), folder.File("thin_01.bmp"));   // below 60 pixels
    WriteBmpFile(Uniform(60, 60, 1, 2, 3), folder.File("sky.bmp"));        // no separator
    WriteFileAtomic(folder.File("broken_01.jpg"), "not a picture");
    WriteBmpFile(Uniform(200, 130, 9, 9, 9), folder.File("gray_01.bmp"));  // 2 x 3 units

    const PictureLibrary library = BuildPictureLibrary(folder.Path(), "_");
    ASSERT_EQ(library.Size(), 4);
    struct Expected {
        const char* name;
        const char* group;
        int wide, high;
        int ownRed;
        Argb colour;
        int key;
    } expected[] = {
        {"blue_01.bmp", "blue", 1, 2, 0, MakeArgb(0, 0, 200), 0},
        {"gray_01.bmp", "gray", 2, 3, 9, MakeArgb(9, 9, 9), 900},
        // The group's red: round((201 + 100) / 2) = round(150.5) = 150; green round(10.5) = 10.
        {"red_01.bmp", "red", 1, 1, 201, MakeArgb(150, 10, 0), 15050},
        {"red_02.png", "red", 1, 1, 100, MakeArgb(150, 10, 0), 15050},
    };
    for (size_t i = 0; i < 4; ++i) {
        const LibraryPicture& p = library.pictures[i];
        EXPECT_EQ(p.name, expected[i].name);
        EXPECT_EQ(p.group, expected[i].group);
        EXPECT_EQ(p.unitsWide, expected[i].wide) << p.name;
        EXPECT_EQ(p.unitsHigh, expected[i].high) << p.name;
        EXPECT_EQ(p.red, expected[i].ownRed) << p.name;
        EXPECT_EQ(p.colour, expected[i].colour) << p.name;
        EXPECT_EQ(p.key, expected[i].key) << p.name;
    }
    // Only the top-left 60 x 60 of the wide picture counts.
    for (int b = 0; b < 9; ++b) {
        EXPECT_EQ(library.pictures[0].means.blue[static_cast<size_t>(b)], 200);
        EXPECT_EQ(library.pictures[0].means.red[static_cast<size_t>(b)], 0);
    }
    // Library order by key: blue (0), gray (900), then the two reds in their order (ties keep order with n <= 4).
    EXPECT_EQ(library.order, (std::vector<int>{0, 1, 2, 3}));
}

TEST(PictureLibraryBuild, OrderIsTheRankSortOfTheKeys) {
    // Nine groups whose keys repeat: with more than four entries the shell sort is not stable, and the library
    // order must be what the rank sort makes of the keys, ties included.
    TempFolder folder;
    const int reds[] = {50, 10, 50, 10, 30, 10, 50, 30, 10};
    std::vector<int> keys{0}, numbers{0};
    for (int i = 0; i < 9; ++i) {
        const std::string name = "g" + std::to_string(i) + "_1.bmp";
        WriteBmpFile(Uniform(60, 60, reds[i], 0, 0), folder.File(name));
        keys.push_back(reds[i] * 100);
        numbers.push_back(i + 1);
    }
    const PictureLibrary library = BuildPictureLibrary(folder.Path(), "_");
    ASSERT_EQ(library.Size(), 9);
    RankSort(keys, numbers, 9);
    std::vector<int> expected;
    for (int l = 1; l <= 9; ++l) expected.push_back(numbers[static_cast<size_t>(l)] - 1);
    EXPECT_EQ(library.order, expected);
    // The shell sort does reorder the equal keys here: the test would pass with a stable sort otherwise.
    std::vector<int> stable(9);
    for (int i = 0; i < 9; ++i) stable[static_cast<size_t>(i)] = i;
    std::stable_sort(stable.begin(), stable.end(), [&](int a, int b) { return reds[a] < reds[b]; });
    EXPECT_NE(library.order, stable);
}

TEST(PictureLibraryBuild, CacheReadsAgainOnlyWhenTheFolderChanges) {
    TempFolder folder;
    WriteBmpFile(Uniform(60, 60, 10, 20, 30), folder.File("a_1.bmp"));
    PictureLibraryCache cache;
    EXPECT_EQ(cache.Get(folder.Path(), "_").Size(), 1);
    EXPECT_EQ(cache.Get(folder.Path(), "_").Size(), 1);
    EXPECT_EQ(cache.Reads(), 1);
    WriteBmpFile(Uniform(60, 60, 10, 20, 30), folder.File("b_1.bmp"));   // a new name
    EXPECT_EQ(cache.Get(folder.Path(), "_").Size(), 2);
    EXPECT_EQ(cache.Reads(), 2);
    WriteBmpFile(Uniform(90, 90, 10, 20, 30), folder.File("b_1.bmp"));   // another size
    cache.Get(folder.Path(), "_");
    EXPECT_EQ(cache.Reads(), 3);
    EXPECT_EQ(cache.Get(folder.Path(), "-").Size(), 0);                  // another separator
    EXPECT_EQ(cache.Reads(), 4);
    // Same size, a new modification time.
    cache.Get(folder.Path(), "_");
    const int before = cache.Reads();
    std::filesystem::last_write_time(folder.File("a_1.bmp"),
                                     std::filesystem::last_write_time(folder.File("a_1.bmp")) + std::chrono::seconds(5));
    cache.Get(folder.Path(), "_");
    EXPECT_EQ(cache.Reads(), before + 1);
}

// ---- tile matching -----------------------------------------------------------------------------------------------

// A library built in memory: picture i has the given means, group "g<colour>" and that group's colour.
struct SyntheticLibrary {
    PictureLibrary library;
    ColourTable table;
};

SyntheticLibrary MakeLibrary(std::mt19937& random, int pictures, int groups, int spread) {
    SyntheticLibrary s;
    std::uniform_int_distribution<int> base(0, 255), offset(-spread, spread), group(0, groups - 1);
    for (int g = 0; g < groups; ++g) {
        BrickColour colour;
        colour.number = g + 1;
        colour.name = "g" + std::to_string(g);
        colour.red = g * 7;
        colour.green = 255 - g * 3;
        colour.blue = g;
        colour.argb = MakeArgb(colour.red, colour.green, colour.blue);
        colour.enabled = colour.inUse = true;
        s.table.colours.push_back(colour);
    }
    std::vector<int> keys{0}, numbers{0};
    for (int p = 0; p < pictures; ++p) {
        LibraryPicture picture;
        picture.name = "p" + std::to_string(p) + "_1.jpg";
        const int g = group(random);
        picture.group = "g" + std::to_string(g);
        picture.colour = s.table.colours[static_cast<size_t>(g)].argb;
        const int r = base(random), gr = base(random), b = base(random);
        for (size_t k = 0; k < 9; ++k) {
            picture.means.red[k] = std::clamp(r + offset(random), 0, 255);
            picture.means.green[k] = std::clamp(gr + offset(random), 0, 255);
            picture.means.blue[k] = std::clamp(b + offset(random), 0, 255);
        }
        picture.key = g * 10;
        s.library.pictures.push_back(picture);
        keys.push_back(picture.key);
        numbers.push_back(p + 1);
    }
    // Copies of earlier pictures make exact ties.
    for (int p = 0; p < pictures / 4; ++p) {
        LibraryPicture copy = s.library.pictures[static_cast<size_t>(p * 3 % pictures)];
        copy.name = "copy" + std::to_string(p) + "_1.jpg";
        s.library.pictures.push_back(copy);
        keys.push_back(copy.key);
        numbers.push_back(static_cast<int>(s.library.pictures.size()));
    }
    const int n = s.library.Size();
    RankSort(keys, numbers, n);
    for (int l = 1; l <= n; ++l) s.library.order.push_back(numbers[static_cast<size_t>(l)] - 1);
    return s;
}

Image RandomPicture(std::mt19937& random, int w, int h, int levels) {
    std::uniform_int_distribution<int> value(0, levels - 1);
    Image picture(w, h);
    const int step = 255 / std::max(1, levels - 1);
    for (Argb& pixel : picture.pixels) pixel = MakeArgb(value(random) * step, value(random) * step, value(random) * step);
    return picture;
}

TEST(TileMatching, TileMeansOfTheDraftEnlargementAreThePixel) {
    std::mt19937 random(7);
    const Image picture = RandomPicture(random, 5, 4, 256);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            const BlockMeans means = LiteralTileMeans(picture, x, y);
            const Argb pixel = picture.At(x, y);
            for (size_t b = 0; b < 9; ++b) {
                EXPECT_EQ(means.red[b], RedOf(pixel));
                EXPECT_EQ(means.green[b], GreenOf(pixel));
                EXPECT_EQ(means.blue[b], BlueOf(pixel));
            }
        }
    }
}

TEST(TileMatching, FastSearchEqualsBruteForceIncludingTiesAndTheWalk) {
    struct Case {
        int pictures, groups, spread, levels;
        int uncheckEvery;   // every k-th colour unchecked (0: none)
    } cases[] = {
        {40, 6, 20, 4, 0},      // few pixel levels and copies of pictures: many exact ties
        {300, 12, 3, 3, 0},     // nearly flat pictures, coarse pixels: ties between different pictures
        {300, 12, 40, 256, 3},  // unchecked colours: the walk goes past the first ranked candidates
        {5, 9, 10, 3, 2},       // fewer pictures than colours, half of them unchecked: the walk ends at the last
        {200, 1, 15, 5, 0},     // one colour: the first ranked always wins
        {60, 4, 8, 4, 1},       // every colour unchecked: the N-th ranked wins
    };
    std::mt19937 random(12345);
    for (const Case& c : cases) {
        SyntheticLibrary s = MakeLibrary(random, c.pictures, c.groups, c.spread);
        if (c.uncheckEvery > 0)
            for (size_t g = 0; g < s.table.colours.size(); g += static_cast<size_t>(c.uncheckEvery))
                s.table.colours[g].inUse = false;
        const Image picture = RandomPicture(random, 37, 23, c.levels);
        MosaicGrid fast, brute;
        StudPictures fastStuds, bruteStuds;
        MatchTiles(picture, s.library, s.table, fast, fastStuds);
        MatchTilesBruteForce(picture, s.library, s.table, brute, bruteStuds);
        EXPECT_EQ(fastStuds.picture, bruteStuds.picture) << c.pictures << " pictures, " << c.groups << " colours";
        EXPECT_EQ(fast.colour, brute.colour);
        EXPECT_EQ(fast.rgb, brute.rgb);
    }
}

TEST(TileMatching, TiesGoToTheEarlierPictureAndUncheckedColoursArePassed) {
    // Three pictures of equal layout: with at most four candidates the earliest in library order wins.
    ColourTable table;
    for (int g = 0; g < 3; ++g) {
        BrickColour colour;
        colour.name = "g" + std::to_string(g);
        colour.red = 10 * g;
        colour.argb = MakeArgb(colour.red, 0, 0);
        colour.enabled = colour.inUse = true;
        table.colours.push_back(colour);
    }
    PictureLibrary library;
    for (int p = 0; p < 3; ++p) {
        LibraryPicture picture;
        picture.name = "g" + std::to_string(p) + "_1.jpg";
        picture.group = "g" + std::to_string(p);
        picture.colour = table.colours[static_cast<size_t>(p)].argb;
        picture.means.red.fill(100);
        library.pictures.push_back(picture);
    }
    library.order = {2, 0, 1};
    const Image pixel(1, 1, MakeArgb(90, 0, 0));
    struct Case {
        std::vector<bool> checked;
        int picture;
    } cases[] = {
        {{true, true, true}, 2},     // the first in library order
        {{true, true, false}, 0},    // its colour unchecked: the next ranked
        {{false, true, false}, 1},
        // No walked candidate (N - 1 = 2 of them) qualifies: the N-th ranked wins.
        {{false, false, false}, 1},
        {{true, false, false}, 0},
    };
    for (const Case& c : cases) {
        for (size_t g = 0; g < 3; ++g) table.colours[g].inUse = c.checked[g];
        MosaicGrid grid;
        StudPictures studs;
        MatchTiles(pixel, library, table, grid, studs);
        EXPECT_EQ(studs.picture[0], c.picture);
        EXPECT_EQ(grid.colour[0], c.picture);
        EXPECT_EQ(grid.rgb[0], table.colours[static_cast<size_t>(c.picture)].argb);
    }
}

// A group holds any number of pictures: when the best-ranked pictures all belong to an unchecked colour, and more
// of them than the table has colours, the stud still gets the best picture of a checked colour.
TEST(TileMatching, OnlyCheckedColoursAppearWhenAGroupHoldsManyPictures) {
    ColourTable table;
    for (int g = 0; g < 2; ++g) {
        BrickColour colour;
        colour.name = g == 0 ? "red" : "blue";
        colour.red = g == 0 ? 200 : 0;
        colour.blue = g == 0 ? 0 : 200;
        colour.argb = MakeArgb(colour.red, 0, colour.blue);
        colour.enabled = true;
        colour.inUse = g == 1;   // red is switched off
        table.colours.push_back(colour);
    }
    PictureLibrary library;
    // Four red pictures close to the stud, one blue picture far from it.
    for (int p = 0; p < 5; ++p) {
        LibraryPicture picture;
        const bool red = p < 4;
        picture.group = red ? "red" : "blue";
        picture.name = picture.group + "_" + std::to_string(p) + ".jpg";
        picture.colour = table.colours[red ? 0 : 1].argb;
        picture.means.red.fill(red ? 190 + p : 0);
        picture.means.blue.fill(red ? 0 : 200);
        library.pictures.push_back(picture);
        library.order.push_back(p);
    }
    const Image studs(3, 2, MakeArgb(195, 0, 0));
    MosaicGrid fast, brute;
    StudPictures fastStuds, bruteStuds;
    MatchTiles(studs, library, table, fast, fastStuds);
    MatchTilesBruteForce(studs, library, table, brute, bruteStuds);
    for (const MosaicGrid* grid : {&fast, &brute})
        for (size_t i = 0; i < grid->colour.size(); ++i) {
            EXPECT_EQ(grid->colour[i], 1) << "stud " << i;
            EXPECT_EQ(grid->rgb[i], table.colours[1].argb) << "stud " << i;
        }
    EXPECT_EQ(fastStuds.picture, std::vector<int>(6, 4));
    EXPECT_EQ(bruteStuds.picture, std::vector<int>(6, 4));
}

}  // namespace
}  // namespace tessarium
