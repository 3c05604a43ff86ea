/*
 * Ranks the colours of a table by a number computed from their channels and then carries that
 * ranking through the table. ColourSortOrder turns each colour into a key through ColourSortKeyOf
 * and returns positions without touching the table. ReorderColours takes such an order, checks it,
 * and applies it to the colours, to each entry row and, on request, to the small picture slots.
 * The order maps new position to old index, so the picture step needs its inverse.
 */
#include "engine/ColourSorting.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "engine/RankSort.h"
#include "platform/Numeric.h"

namespace tessarium {

namespace {

// Picture slots below this size move with their colours when a sort re-orders them.
constexpr int kSortedPictureSlots = 20;

}  // namespace

int HueSortKey(int red, int green, int blue) {
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double diff = max - min;
    // Also keeps the divisions below from dividing by zero.
    if (diff == 0) return 0;   // greys
    double hue;
    // Comparing doubles exactly is sound here because max is a copy of one of the three. On a tie
    // the earlier branch wins.
    if (r == max) {
        hue = (g - b) / diff;
    } else if (g == max) {
        hue = (b - r) / diff + 2;
    } else {
        hue = (r - g) / diff + 4;
    }
    hue /= 6;
    // Only the red branch can go negative, when blue exceeds green. For 255, 0, 128 the hue is
    // about -0.084, becomes 0.916 and gives key 330. A red with a trace of blue can therefore
    // reach 360, at the far end from pure red at 0.
    if (hue < 0) hue += 1;
    return RoundHalfEven(360 * hue);
}

int RgbSortKey(int red, int green, int blue) { return red + green + blue; }

int PerceptiveSortKey(int red, int green, int blue) {
    // The weights cancel for greys, so those land on 0; pure red gives 50 and cyan -50.
    const double cr = (0.5 * red - 0.418688 * green - 0.081312 * blue) / 255;
    return RoundHalfEven(100 * cr);
}

int ColourSortKeyOf(ColourSortKey key, int red, int green, int blue) {
    switch (key) {
        case ColourSortKey::Hue:
            return HueSortKey(red, green, blue);
        case ColourSortKey::Rgb:
            return RgbSortKey(red, green, blue);
        case ColourSortKey::Perceptive:
            return PerceptiveSortKey(red, green, blue);
        case ColourSortKey::Original:
            break;
    }
    return 0;
}

std::vector<int> ColourSortOrder(const ColourTable& table, ColourSortKey key) {
    const int n = table.ColourCount();
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    if (key == ColourSortKey::Original || n == 0) return order;
    // RankSort works on 1-based arrays: keys[1..n] and the 1-based colour indices moving with them.
    std::vector<int> keys(static_cast<size_t>(n) + 1, 0);
    std::vector<int> index(static_cast<size_t>(n) + 1, 0);
    for (int i = 1; i <= n; ++i) {
        const BrickColour& colour = table.colours[static_cast<size_t>(i - 1)];
        keys[static_cast<size_t>(i)] = ColourSortKeyOf(key, colour.red, colour.green, colour.blue);
        index[static_cast<size_t>(i)] = i;
    }
    RankSort(keys, index, n);
    // Back to 0-based indices. White, black and red under Rgb have keys 765, 0 and 255, so index
    // ends as 2, 3, 1 and the order is 1, 2, 0.
    for (int p = 0; p < n; ++p) order[static_cast<size_t>(p)] = index[static_cast<size_t>(p) + 1] - 1;
    return order;
}

void ReorderColours(ColourTable& table, const std::vector<int>& order, bool withPictures) {
    const int n = table.ColourCount();
    if (static_cast<int>(order.size()) != n) throw std::invalid_argument("colour order does not match the table");
    // With the length already equal to n, in-range values without repeats must cover every colour
    // once. All checks run before the first write, so a rejected order leaves the table unchanged.
    std::vector<bool> seen(static_cast<size_t>(n), false);
    for (int from : order) {
        if (from < 0 || from >= n || seen[static_cast<size_t>(from)])
            throw std::invalid_argument("colour order is not a permutation");
        seen[static_cast<size_t>(from)] = true;
    }

    std::vector<BrickColour> colours(table.colours.size());
    for (int p = 0; p < n; ++p) colours[static_cast<size_t>(p)] = table.colours[static_cast<size_t>(order[static_cast<size_t>(p)])];
    table.colours = std::move(colours);

    for (EntryRow& row : table.entries) {
        EntryRow sorted(row.size());
        for (int p = 0; p < n; ++p) {
            const StoneColour& entry = std::as_const(row)[static_cast<size_t>(order[static_cast<size_t>(p)])];
            // Entries equal to a default StoneColour are not written; their positions stay as the
            // new row created them.
            if (!(entry == StoneColour{})) sorted[static_cast<size_t>(p)] = entry;
        }
        row = std::move(sorted);
    }

    if (withPictures) {
        // Where each old colour index goes.
        std::vector<int> to(static_cast<size_t>(n));
        // Inverse of order: with order 2, 0, 1 the old colour 2 goes to position 0, so to becomes
        // 1, 2, 0.
        for (int p = 0; p < n; ++p) to[static_cast<size_t>(order[static_cast<size_t>(p)])] = p;
        // A separate map is filled because renaming slots in place could overwrite a picture that
        // has not moved yet. Moved and unmoved slots cannot collide, since a move changes only the
        // colour and keeps it within 0..n-1.
        std::map<std::tuple<int, int, int>, std::string> pictures;
        for (auto& [slot, file] : table.pictureFiles) {
            auto [colour, width, height] = slot;
            const bool moves = colour >= 0 && colour < n && width < kSortedPictureSlots && height < kSortedPictureSlots;
            if (!moves) pictures[slot] = file;
        }
        for (auto& [slot, file] : table.pictureFiles) {
            auto [colour, width, height] = slot;
            if (colour >= 0 && colour < n && width < kSortedPictureSlots && height < kSortedPictureSlots)
                pictures[{to[static_cast<size_t>(colour)], width, height}] = file;
        }
        table.pictureFiles = std::move(pictures);
    }
}

}  // namespace tessarium
