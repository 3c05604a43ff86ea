/*
 * Builds colour tables and pictures for matching tests. Colours, either handmade or read from the
 * BrickLink file, go through TableOf, which adds simple stones and a full grid of entries.
 * MixedPicture then draws pixels partly from such a table, so that exact hits and ties turn up
 * next to arbitrary colours.
 */
#pragma once
#include "support/BrickLinkColours.h"
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "platform/Image.h"

namespace tessarium::testing {

// The separate channels and argb are filled from the same values and must stay in step. The colour
// is always enabled; only inUse is up to the caller.
inline BrickColour Colour(const std::string& name, int r, int g, int b, bool inUse = true) {
    BrickColour c;
    c.name = name;
    c.red = r;
    c.green = g;
    c.blue = b;
    c.argb = MakeArgb(r, g, b);
    c.enabled = true;
    c.inUse = inUse;
    return c;
}

inline ColourTable TableOf(const std::vector<BrickColour>& colours, int stones = 1) {
    ColourTable table;
    table.colours = colours;
    for (int s = 0; s < stones; ++s) {
        Stone stone;
        stone.ID = "stone" + std::to_string(s);
        stone.width = 1;
        // Stones are one wide and 1, 2, 3 and so on high, so no two have the same size.
        stone.height = s + 1;
        stone.enabled = true;
        table.stones.push_back(stone);
    }
    // One row per stone and one default entry per colour, so every stone and colour index pair is
    // valid.
    table.entries.assign(static_cast<size_t>(stones), std::vector<StoneColour>(colours.size()));
    return table;
}

// The BrickLink colours (colorId,name,hex; real data with 17 RGB values shared by several colours), the
// first `limit` rows in file order.
inline ColourTable BrickLinkTable(int limit = 1000) {
    return TableOf(ReadBrickLinkColours(std::string(TESSARIUM_TEST_DIR) + "/data/bricklink/colours.csv", limit));
}

// A picture whose pixels are partly exact table colours (so twins tie) and partly random, with many repeats.
inline Image MixedPicture(int w, int h, const ColourTable& table, unsigned seed) {
    std::mt19937 random(seed);
    Image picture(w, h);
    for (Argb& p : picture.pixels) {
        // Kinds 0 and 1 get about a quarter of the pixels each, and free colours the other half.
        const unsigned kind = random() % 4;
        // An empty table falls through to the free colours, which avoids a modulo by zero.
        if (kind == 0 && table.ColourCount() > 0) {
            const BrickColour& c = table.colours[random() % table.colours.size()];
            p = MakeArgb(c.red, c.green, c.blue);
        } else if (kind == 1) {
            // Channels of 0, 85, 170 or 255 allow only 64 colours, so repeats are frequent.
            p = MakeArgb(static_cast<int>(random() % 4) * 85, static_cast<int>(random() % 4) * 85,
                         static_cast<int>(random() % 4) * 85);
        } else {
            p = MakeArgb(static_cast<int>(random() % 256), static_cast<int>(random() % 256),
                         static_cast<int>(random() % 256));
        }
    }
    return picture;
}

}  // namespace tessarium::testing
