#pragma once
#include <array>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "platform/Image.h"

namespace tessarium {

// One brick colour of the table.
struct BrickColour {
    int number = 0;          // the colour's identifier (BrickLink colour number in BrickLink tables)
    std::string name;
    int red = 0, green = 0, blue = 0;
    Argb argb = MakeArgb(0, 0, 0);
    bool enabled = false;    // belongs to the table; only enabled colours are written to a file
    bool inUse = false;      // the colour's check in the colour list; matching uses checked colours only
    Argb shadeDark = MakeArgb(0, 0, 0);   // edge colours of the 3D drawing, from ComputeShades
    Argb shadeLight = MakeArgb(0, 0, 0);
};

// One stone kind (a brick or plate size, or a Ministeck piece).
struct Stone {
    std::string ID;          // part number, "L-shape", or "<w>x<h>" for Ministeck pieces
    int width = 0;           // studs, 1..63
    int height = 0;
    bool enabled = false;
};

// One stone kind in one colour.
struct StoneColour {
    bool available = false;
    int cost = 0;            // price units (see ColourTable::unity)
    int amount = 0;          // pieces that may be placed; 0 or less = unlimited
    std::string costText, amountText;  // as shown and edited; empty when not available
};

constexpr int kMaxStoneSide = 63;     // picture slots are indexed 0..63
constexpr int kStoneBySizeDim = 65;   // stoneBySize is indexed 0..64

// The one current colour table. Colours and stone kinds keep their file order; their 0-based positions are
// the colour and stone indices that every other structure uses.
struct ColourTable {
    int unity = 100;
    std::string library;     // "Lego" or "Ministeck" as stored in the file
    bool bricklink = false;
    bool combo = false;
    std::string folder;
    std::string pictureFolder;
    std::vector<BrickColour> colours;
    std::vector<Stone> stones;
    std::vector<std::vector<StoneColour>> entries;   // [stone][colour]
    // Picture file per (colour, width, height); kept sparse because almost every slot is empty.
    std::map<std::tuple<int, int, int>, std::string> pictureFiles;
    std::string correctedLabel = "Corrected 1x1 bricks";
    int lShapeIndex = -1;
    int largestSide = 0;
    // Stone kind index by (shorter side, longer side); -1 where the table has no stone of that size.
    std::array<std::array<int, kStoneBySizeDim>, kStoneBySizeDim> stoneBySize{};
    bool picturesComplete = false;

    int ColourCount() const { return static_cast<int>(colours.size()); }
    int StoneCount() const { return static_cast<int>(stones.size()); }
    StoneColour& Entry(int stone, int colour) { return entries[stone][colour]; }
    const StoneColour& Entry(int stone, int colour) const { return entries[stone][colour]; }
    std::string PictureFile(int colour, int width, int height) const {
        auto it = pictureFiles.find({colour, width, height});
        return it == pictureFiles.end() ? std::string() : it->second;
    }
};

}  // namespace tessarium
