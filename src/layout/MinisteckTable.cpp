/*
 * Builds the table in two passes, colours first, because each kind's row of entries is sized and
 * switched on from the finished colour list; the lookups and texts derived from both come last.
 */
#include "layout/MinisteckTable.h"

namespace tessarium {

ColourTable MakeMinisteckTable(const ColourTable& current) {
    ColourTable table;
    table.unity = current.unity;
    table.library = "Ministeck";
    table.bricklink = false;
    table.combo = false;

    for (int i = 0; i < current.ColourCount(); ++i) {
        // A copy, so renumbering leaves `current` untouched.
        BrickColour colour = current.colours[i];
        colour.number = i + 1;
        colour.argb = MakeArgb(colour.red, colour.green, colour.blue);
        table.colours.push_back(colour);
    }

    struct Kind {
        const char* id;
        int width, height;
    };
    // Order matters: the L-shape must sit at kMinisteckLShapeIndex, since its 2 x 2 size equals
    // the square's and cannot tell them apart.
    static constexpr Kind kKinds[kMinisteckKindCount] = {
        {"1x1", 1, 1}, {"1x2", 1, 2}, {"1x3", 1, 3}, {"2x2", 2, 2}, {"L-shape", 2, 2}};
    for (const Kind& kind : kKinds) {
        Stone stone;
        stone.ID = kind.id;
        stone.width = kind.width;
        stone.height = kind.height;
        stone.enabled = true;
        table.stones.push_back(stone);
        // One row per kind, indexed by colour position, not by the 1-based number.
        std::vector<StoneColour> entries(table.colours.size());
        for (size_t c = 0; c < entries.size(); ++c) entries[c].available = table.colours[c].enabled;
        table.entries.push_back(entries);
    }
    table.lShapeIndex = kMinisteckLShapeIndex;
    FillStoneBySize(table);
    BuildEntryTexts(table);
    return table;
}

}  // namespace tessarium
