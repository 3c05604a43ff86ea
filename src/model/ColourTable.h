#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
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
    int width = 0;           // studs, 0..63; a stone with a side of 0 is read but never placed
    int height = 0;
    bool enabled = false;
};

// One stone kind in one colour.
struct StoneColour {
    bool available = false;
    int cost = 0;            // price units (see ColourTable::unity)
    int amount = 0;          // pieces that may be placed; 0 or less = unlimited
    std::string costText, amountText;  // as shown and edited; empty when not available

    bool operator==(const StoneColour&) const = default;
};

// One stone kind's entries over the colours. Only entries that differ from the empty StoneColour take
// memory, so a table file declaring thousands of colours and stone kinds costs what its entries hold, not
// colours x stones. Reading an entry that was never set gives the empty entry; writing one through the
// non-const access stores it. References to stored entries stay valid while the row lives.
class EntryRow {
public:
    EntryRow() = default;
    explicit EntryRow(size_t colours) : size_(colours) {}
    // Every colour set to `value` (stored only when it is not the empty entry).
    EntryRow(size_t colours, const StoneColour& value);
    // From a full row, as fixtures and the Ministeck table build them.
    EntryRow(const std::vector<StoneColour>& entries);  // NOLINT: converts implicitly, like the row it replaces

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    StoneColour& operator[](size_t colour) { return cells_[static_cast<int>(colour)]; }
    const StoneColour& operator[](size_t colour) const {
        auto it = cells_.find(static_cast<int>(colour));
        return it == cells_.end() ? kEmpty : it->second;
    }
    // The stored entries only, by colour index in ascending order.
    const std::map<int, StoneColour>& Stored() const { return cells_; }
    std::map<int, StoneColour>& Stored() { return cells_; }

    // Walks every colour in order; the non-const walk stores the entries it visits.
    template <typename Row, typename Value>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = StoneColour;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;
        Iterator() = default;
        Iterator(Row* row, size_t at) : row_(row), at_(at) {}
        Value& operator*() const { return (*row_)[at_]; }
        Value* operator->() const { return &(*row_)[at_]; }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        Row* row_ = nullptr;
        size_t at_ = 0;
    };
    using iterator = Iterator<EntryRow, StoneColour>;
    using const_iterator = Iterator<const EntryRow, const StoneColour>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    bool operator==(const EntryRow& other) const;

private:
    static const StoneColour kEmpty;
    size_t size_ = 0;
    std::map<int, StoneColour> cells_;
};

// Bounds on what a table may declare: the usage and exclusion matrices of a run are colours x stones dense,
// so the product is bounded too. The reader refuses a file beyond them with PlatformError.
constexpr int kMaxTableColours = 4096;
constexpr int kMaxTableStones = 4096;
constexpr int64_t kMaxTableCells = 4'194'304;

constexpr int kMaxStoneSide = 63;     // picture slots are indexed 0..63
constexpr int kStoneBySizeDim = 65;   // stoneBySize is indexed 0..64

using StoneBySizeTable = std::array<std::array<int, kStoneBySizeDim>, kStoneBySizeDim>;

// A stoneBySize table with no stone of any size. -1 marks "no stone", not 0: 0 is a real stone index, and a
// lookup of a size the table does not hold must not silently find stone 0.
constexpr StoneBySizeTable EmptyStoneBySize() {
    StoneBySizeTable table{};
    for (auto& row : table) {
        for (int& cell : row) cell = -1;
    }
    return table;
}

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
    std::vector<EntryRow> entries;   // [stone][colour]
    // Picture file per (colour, width, height); kept sparse because almost every slot is empty.
    std::map<std::tuple<int, int, int>, std::string> pictureFiles;
    std::string correctedLabel = "Corrected 1x1 bricks";
    int lShapeIndex = -1;
    int largestSide = 0;
    // Stone kind index by (shorter side, longer side); -1 where the table has no stone of that size.
    StoneBySizeTable stoneBySize = EmptyStoneBySize();
    bool picturesComplete = false;

    int ColourCount() const { return static_cast<int>(colours.size()); }
    int StoneCount() const { return static_cast<int>(stones.size()); }
    StoneColour& Entry(int stone, int colour) { return entries[stone][colour]; }
    const StoneColour& Entry(int stone, int colour) const { return entries[stone][colour]; }
    std::string PictureFile(int colour, int width, int height) const {
        auto it = pictureFiles.find({colour, width, height});
        return it == pictureFiles.end() ? std::string() : it->second;
    }
    // The stone kind of this size in either orientation; -1 when the table has none (or the size is out of range).
    int StoneBySize(int width, int height) const {
        int shorter = width < height ? width : height;
        int longer = width < height ? height : width;
        if (shorter < 0 || longer >= kStoneBySizeDim) return -1;
        return stoneBySize[shorter][longer];
    }
};

// Empties the table: colours, stones, entries, picture files and the derived lookups. The header values
// (unity, library, flags, folders) are left for the reader to overwrite.
void ResetTable(ColourTable& table);

// For every stone kind and colour: the entry's costText and amountText are the decimal cost and amount when the
// entry is available, both empty otherwise. The Lego writer writes these texts.
void BuildEntryTexts(ColourTable& table);

// Clears stoneBySize and fills it in stone order, so a later stone of equal size overwrites an earlier one.
// Stones with a side outside 0..64 are left out (the reader never lets one in).
void FillStoneBySize(ColourTable& table);

// The index of the stone kind whose ID is "L-shape" (the last one when several are); -1 when there is none.
int FindLShapeIndex(const ColourTable& table);

// The largest width or height over the stone kinds; 0 for a table without stones.
int LargestStoneSide(const ColourTable& table);

// The colour-name list entry `index`: the colour's name for 0..N-1 and correctedLabel for N (one after the
// last colour), as the parts lists use it; empty for other indices.
std::string ColourNameAt(const ColourTable& table, int index);

// The last colour whose number is `number` (colour numbers may repeat); -1 when there is none.
int FindColourByNumber(const ColourTable& table, int number);

// Recomputes shadeDark and shadeLight of every colour for the depth (depthIntensity) and shade (shadeDepth)
// settings: value scaled by (1 - f) and (1 + f), f = depth x shade / 100, hue and saturation kept.
void ComputeShades(ColourTable& table, double depth, double shade);
// The same for one colour; exposed for the table editor's swatches and for tests.
void ComputeShade(int red, int green, int blue, double depth, double shade, Argb& dark, Argb& light);

// The label colour on a swatch: black when the colour's HSL lightness is above 0.5, white otherwise (so a
// lightness of exactly 0.5 is labelled white).
bool LabelIsBlack(Argb colour);

// Sets every colour's inUse (its check in the colour list) from `checks`, item by item; colours beyond the
// list keep their check. Used to restore the colour checks a project stored.
void ApplyColourChecks(ColourTable& table, const std::vector<bool>& checks);

// The built-in table, a complete dataset file: eight colours and four stone kinds (unity 100, Lego, BrickLink
// numbers, every amount 0, every picture "No file").
const std::string& BuiltinTableText();
// The file name of the built-in table in the work folder.
inline constexpr const char* kBuiltinTableFileName = "EmergencySet.xml";
// Writes the built-in table to "EmergencySet.xml" in `workFolder`, replacing the file; returns its path.
std::string WriteBuiltinTable(const std::string& workFolder);

}  // namespace tessarium
