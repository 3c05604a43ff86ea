/*
 * Maintains the colour table's derived data and computes the edge shades for the 3D drawing. The
 * lookup functions scan the table or rebuild parts of it from the stones and entries, so they have
 * to be called again when those change. EntryRow stores the entries sparsely and treats an absent
 * one as the shared empty entry. Shading goes from RGB to a coarse integer HSV, scales the value,
 * and converts back.
 */
#include "model/ColourTable.h"

#include <algorithm>
#include <cmath>

#include "platform/Numeric.h"

namespace tessarium {

void ResetTable(ColourTable& table) {
    table.colours.clear();
    table.stones.clear();
    table.entries.clear();
    table.pictureFiles.clear();
    table.correctedLabel = "Corrected 1x1 bricks";
    table.lShapeIndex = -1;
    table.largestSide = 0;
    table.stoneBySize = EmptyStoneBySize();
}

const StoneColour EntryRow::kEmpty{};

// An empty `value` sets just the size and stores no cells. Otherwise the colours arrive in
// ascending order, so the hint at the end keeps each insertion cheap.
EntryRow::EntryRow(size_t colours, const StoneColour& value) : size_(colours) {
    if (value == kEmpty) return;
    for (size_t c = 0; c < colours; ++c) cells_.emplace_hint(cells_.end(), static_cast<int>(c), value);
}

EntryRow::EntryRow(const std::vector<StoneColour>& entries) : size_(entries.size()) {
    for (size_t c = 0; c < entries.size(); ++c) {
        if (!(entries[c] == kEmpty)) cells_.emplace_hint(cells_.end(), static_cast<int>(c), entries[c]);
    }
}

// Compares by reading through the const access, not by comparing the maps. A row where a non-const
// access has stored an empty entry thus still equals one where that colour was never touched, and
// comparing stores nothing.
bool EntryRow::operator==(const EntryRow& other) const {
    if (size_ != other.size_) return false;
    for (size_t c = 0; c < size_; ++c) {
        if (!((*this)[c] == other[c])) return false;
    }
    return true;
}

void BuildEntryTexts(ColourTable& table) {
    // Entries never set are not available and already have empty texts: only stored ones need the texts.
    for (auto& row : table.entries) {
        for (auto& [colour, entry] : row.Stored()) {
            if (entry.available) {
                entry.costText = std::to_string(entry.cost);
                entry.amountText = std::to_string(entry.amount);
            } else {
                entry.costText.clear();
                entry.amountText.clear();
            }
        }
    }
}

// Sorting the sides makes 1x2 and 2x1 share slot [1][2]. A side of 64 still fits the 65 slots; 65
// is skipped.
void FillStoneBySize(ColourTable& table) {
    table.stoneBySize = EmptyStoneBySize();
    for (int s = 0; s < table.StoneCount(); ++s) {
        const Stone& stone = table.stones[s];
        int shorter = std::min(stone.width, stone.height);
        int longer = std::max(stone.width, stone.height);
        if (shorter < 0 || longer >= kStoneBySizeDim) continue;
        table.stoneBySize[shorter][longer] = s;
    }
}

int FindLShapeIndex(const ColourTable& table) {
    int found = -1;
    for (int s = 0; s < table.StoneCount(); ++s) {
        if (table.stones[s].ID == "L-shape") found = s;
    }
    return found;
}

int LargestStoneSide(const ColourTable& table) {
    int largest = 0;
    for (const Stone& stone : table.stones) largest = std::max({largest, stone.width, stone.height});
    return largest;
}

std::string ColourNameAt(const ColourTable& table, int index) {
    if (index >= 0 && index < table.ColourCount()) return table.colours[index].name;
    if (index == table.ColourCount()) return table.correctedLabel;
    return std::string();
}

int FindColourByNumber(const ColourTable& table, int number) {
    // Walking from the end makes the last of several equal numbers win.
    for (int c = table.ColourCount() - 1; c >= 0; --c) {
        if (table.colours[c].number == number) return c;
    }
    return -1;
}

namespace {

// HSV on the integer scales the stud drawing uses: hue in whole degrees 0..359, saturation and value 0..99.
struct Hsv99 {
    int hue = 0;
    int saturation = 0;
    int value = 0;
};

// Maps 0..255 to 0..99: 255 gives 99, and 128 gives 49.69, rounded to 50.
int ScaleTo99(int channel) { return RoundHalfEven(channel / 255.0 * 99.0); }

Hsv99 RgbToHsv99(int red, int green, int blue) {
    int r = ScaleTo99(red), g = ScaleTo99(green), b = ScaleTo99(blue);
    int largest = std::max({r, g, b});
    int smallest = std::min({r, g, b});
    Hsv99 hsv;
    hsv.value = largest;
    hsv.saturation = largest == 0 ? 0 : (largest - smallest) * 99 / largest;
    if (largest == smallest) return hsv;   // grey: hue is undefined, take 0
    // The usual hexcone hue, rounded to whole degrees.
    double delta = largest - smallest;
    double hue;
    if (r == largest) {
        hue = 60.0 * (g - b) / delta;
    } else if (g == largest) {
        hue = 120.0 + 60.0 * (b - r) / delta;
    } else {
        hue = 240.0 + 60.0 * (r - g) / delta;
    }
    if (hue < 0) hue += 360.0;
    // A hue of 359.5 or more rounds to 360, which the remainder turns back into 0.
    hsv.hue = RoundHalfEven(hue) % 360;
    return hsv;
}

// Back to RGB: the channels come out on the 0..99 scale (rounded to whole steps) and are then scaled to 0..255
// as round(x / 99 x 255).
Argb Hsv99ToArgb(const Hsv99& hsv) {
    double v = hsv.value;
    double channels[3];
    if (hsv.saturation == 0) {
        channels[0] = channels[1] = channels[2] = v;
    } else {
        // The circle has six sectors of 60 degrees, and the sector decides which channel gets v,
        // p, q or t. Hue 358 gives 5.967: sector 5, fraction 0.967.
        double sector = hsv.hue / 60.0;
        int i = static_cast<int>(std::floor(sector)) % 6;
        double fraction = sector - std::floor(sector);
        double s = hsv.saturation / 99.0;
        double p = v * (1.0 - s);
        double q = v * (1.0 - s * fraction);
        double t = v * (1.0 - s * (1.0 - fraction));
        switch (i) {
            case 0: channels[0] = v; channels[1] = t; channels[2] = p; break;
            case 1: channels[0] = q; channels[1] = v; channels[2] = p; break;
            case 2: channels[0] = p; channels[1] = v; channels[2] = t; break;
            case 3: channels[0] = p; channels[1] = q; channels[2] = v; break;
            case 4: channels[0] = t; channels[1] = p; channels[2] = v; break;
            default: channels[0] = v; channels[1] = p; channels[2] = q; break;
        }
    }
    int rgb[3];
    for (int k = 0; k < 3; ++k) {
        int step = std::clamp(RoundHalfEven(channels[k]), 0, 99);
        rgb[k] = std::clamp(RoundHalfEven(step / 99.0 * 255.0), 0, 255);
    }
    return MakeArgb(rgb[0], rgb[1], rgb[2]);
}

}  // namespace

// With depth 50 and shade 40, f is 0.2, so a value of 69 becomes 55 (from 55.2) and 83 (from
// 82.8). For the colour 179, 0, 6 the dark shade is then 142, 0, 5. The clamps matter when f
// exceeds 1 or the lighter value passes 99. Black has value 0, so both its shades stay black.
void ComputeShade(int red, int green, int blue, double depth, double shade, Argb& dark, Argb& light) {
    Hsv99 hsv = RgbToHsv99(red, green, blue);
    double f = depth * shade / 100.0;
    Hsv99 darker = hsv;
    darker.value = std::clamp(RoundHalfEven((1.0 - f) * hsv.value), 0, 99);
    Hsv99 lighter = hsv;
    lighter.value = std::clamp(RoundHalfEven(std::min((1.0 + f) * hsv.value, 99.0)), 0, 99);
    dark = Hsv99ToArgb(darker);
    light = Hsv99ToArgb(lighter);
}

// Starts from the stored red, green and blue, not from the previous shades, so repeated calls do
// not add up.
void ComputeShades(ColourTable& table, double depth, double shade) {
    for (BrickColour& colour : table.colours) {
        ComputeShade(colour.red, colour.green, colour.blue, depth, shade, colour.shadeDark, colour.shadeLight);
    }
}

bool LabelIsBlack(Argb colour) {
    int r = RedOf(colour), g = GreenOf(colour), b = BlueOf(colour);
    // HSL lightness (largest + smallest) / 2 on 0..1 is above 0.5 exactly when largest + smallest > 255.
    return std::max({r, g, b}) + std::min({r, g, b}) > 255;
}

void ApplyColourChecks(ColourTable& table, const std::vector<bool>& checks) {
    // The shorter length bounds the loop, so surplus checks are ignored.
    size_t count = std::min(checks.size(), table.colours.size());
    for (size_t i = 0; i < count; ++i) table.colours[i].inUse = checks[i];
}

}  // namespace tessarium
