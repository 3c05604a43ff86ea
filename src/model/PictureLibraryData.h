#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/ColourTable.h"

// The picture library of the photo mosaic as data: the pictures of a folder that passed the scan and the
// measurement, their sizes in units, their groups and 3 x 3 colour layouts, and the library order. Reading and
// measuring the pictures lives in engine/PictureLibrary; this part holds what the colour table, the tile
// matching, the picture layout and the builder share, and derives a colour table from a library.

namespace tessarium {

constexpr int kLibraryBlocks = 3;          // 3 x 3 blocks per picture and per stud tile
constexpr int kLibraryUnitPixels = 60;     // one unit of a library picture; also the smallest accepted side
constexpr int kTilePixels = 16;            // pixels per stud of the tile picture matched against the library

// Rounded 3 x 3 block means of one picture or stud tile, per channel; index column * 3 + row.
struct BlockMeans {
    std::array<int, 9> red{}, green{}, blue{};
    bool operator==(const BlockMeans&) const = default;
};

// One picture of the library.
struct LibraryPicture {
    std::string name;          // file name in the library folder
    int unitsWide = 1;         // min(width, height) div 60: the smaller side is always the width
    int unitsHigh = 1;         // max(width, height) div 60
    std::string group;         // the name up to the first separator: the picture's colour name
    int red = 0, green = 0, blue = 0;   // the picture's own average colour (mean of its nine rounded block means)
    int key = 0;               // the group's key: round(100 x sum of its pictures' red / count)
    Argb colour = MakeArgb(0, 0, 0);    // the group's average colour
    BlockMeans means;          // measured on the top-left 60 x 60 pixels when a side spans more than one unit
};

// The pictures that passed, in the scan's order, and the library order: pictures sorted by key with the
// shared rank sort. order[l] (l = 0..P-1) is a picture index.
struct PictureLibrary {
    std::string folder;
    std::string separator = "_";
    std::vector<LibraryPicture> pictures;
    std::vector<int> order;

    int Size() const { return static_cast<int>(pictures.size()); }
    bool Empty() const { return pictures.empty(); }
};

// The group (colour) name of a picture file name: the part before the first separator; the whole name when
// the separator does not occur or is empty.
std::string LibraryGroupName(const std::string& fileName, const std::string& separator);

// The table colour each picture stands for: the colour named after the picture's group when its RGB equals the
// group colour, else the last colour of `table` whose RGB equals the group colour; -1 when there is none.
// Indexed by picture.
std::vector<int> LibraryColourIndices(const PictureLibrary& library, const ColourTable& table);

// The library picture chosen for each stud by the tile matching, kept for the picture layout and the builder's
// picture layers. Row-major like the other grids; -1 where no picture was chosen.
struct StudPictures {
    int width = 0, height = 0;
    std::vector<int> picture;
    std::string folder;                       // the library folder the indices refer to
    std::vector<std::string> names;           // file name per picture index
    std::vector<std::pair<int, int>> units;   // (unitsWide, unitsHigh) per picture index
    std::vector<int> colours;                 // table colour per picture index (-1: none)

    void Clear() { *this = StudPictures{}; }
    bool Holds(int w, int h) const { return width == w && height == h && !picture.empty(); }
    int At(int x, int y) const { return picture[static_cast<size_t>(y) * width + x]; }
};

// What deriving a table from a library needs besides the library.
struct LibraryDerivation {
    // A new library is being created: every cost becomes 10. Otherwise a re-derivation keeps the cost of an
    // entry whose colour name and stone size the previous table held, and only a cost of 0 becomes 10 (outside
    // BrickLink tables).
    bool newLibrary = false;
    // The part number of the first catalogue part of this size in either orientation; empty (or no function)
    // when the catalogue has none, and the stone kind is then named "<w> x <h>".
    std::function<std::string(int width, int height)> partForSize;
    // Prices for combination pictures ("A+B_C+D_..."): the price of one part in one BrickLink colour, nullopt
    // when the colour is not known; absent while the BrickLink data is not loaded, and then no picture is tested
    // and the table's BrickLink and combo flags stay as they were.
    std::function<std::optional<double>(const std::string& part, int colour)> comboPrice;
    bool comboPartsKnown = false;   // the parts list holds both "3024" and "4073"
};

// Rebuilds `table` from the library: one stone kind per distinct picture size (in picture order), one colour
// per group (in picture order, numbered 1..N, RGB the group's average; a re-derivation of a table holding exactly
// the library's groups, each once, keeps that table's colour order and numbers, so a sorted table stays sorted), every (size, group) pair of a picture
// available, amounts 0, and the picture slot of each (colour, size) holding the last such picture. The colour
// checks are kept when the number of colours is unchanged, otherwise every colour is checked. The table becomes
// a Lego table whose folder and picture folder are the library's, with a complete picture set.
void DeriveTableFromLibrary(ColourTable& table, const PictureLibrary& library, const LibraryDerivation& how);

}  // namespace tessarium
