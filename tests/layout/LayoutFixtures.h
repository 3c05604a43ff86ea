/*
 * Builds small colour tables, mosaics and exclusion matrices in memory for the layout tests.
 * MakeTable comes first, because the mosaic makers look up the argb of each stud in that table, so
 * a colour index used in a mosaic must exist there. Tests then change costs or availability in the
 * returned table and hand it to the fitter with the mosaic. Census and NoExclusions derive the
 * remaining fitter inputs from that mosaic and table.
 */
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "model/EngineState.h"
#include "model/MosaicGrid.h"
#include "model/BrickGrid.h"

namespace tessarium::testing {

struct ColourSpec {
    std::string name;
    int r, g, b;
};

struct StoneSpec {
    int width, height;
    std::string ID = "";
};

// A table with every stone available in every colour at cost 0 and unlimited amount; tests set costs,
// availability and amounts afterwards. stoneBySize is filled as the reader does (-1 where no stone).
inline ColourTable MakeTable(const std::vector<ColourSpec>& colours, const std::vector<StoneSpec>& stones) {
    ColourTable table;
    for (const ColourSpec& entry : colours) {
        BrickColour c;
        c.name = entry.name;
        c.red = entry.r;
        c.green = entry.g;
        c.blue = entry.b;
        c.argb = MakeArgb(entry.r, entry.g, entry.b);
        c.enabled = c.inUse = true;
        table.colours.push_back(c);
    }
    for (const StoneSpec& entry : stones) {
        Stone s;
        s.width = entry.width;
        s.height = entry.height;
        // An empty ID becomes the size, so {1, 2} is named "1x2". The L kind is recognised by the
        // exact ID "L-shape" alone, whatever its size.
        s.ID = entry.ID.empty() ? std::to_string(entry.width) + "x" + std::to_string(entry.height) : entry.ID;
        s.enabled = true;
        if (s.ID == "L-shape") table.lShapeIndex = static_cast<int>(table.stones.size());
        table.stones.push_back(s);
    }
    table.entries.assign(stones.size(), std::vector<StoneColour>(colours.size()));
    for (auto& row : table.entries)
        for (StoneColour& e : row) e.available = true;
    for (auto& row : table.stoneBySize) row.fill(-1);
    for (int s = 0; s < table.StoneCount(); ++s) {
        int w = table.stones[s].width, h = table.stones[s].height;
        // The smaller side is the first index, so a 1 x 2 and a 2 x 1 share one slot and the later
        // stone wins: a 2 x 2 followed by an L-shape of 2 x 2 leaves the L-shape in slot [2][2].
        if (w >= 0 && h >= 0 && w < kStoneBySizeDim && h < kStoneBySizeDim)
            table.stoneBySize[std::min(w, h)][std::max(w, h)] = s;
    }
    return table;
}

inline void SetCost(ColourTable& table, int stone, int cost) {
    for (StoneColour& e : table.entries[stone]) e.cost = cost;
}

// A mosaic from rows of characters: '0'..'9' is the colour index, '.' an unmatched stud (-1).
inline MosaicGrid MakeMosaic(const ColourTable& table, const std::vector<std::string>& rows) {
    MosaicGrid grid;
    // The first row sets the width, so there must be at least one row and no later row may be
    // shorter.
    grid.Reset(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x) {
            char ch = rows[y][x];
            if (ch == '.') continue;
            int c = ch - '0';
            grid.Set(x, y, c, table.colours[c].argb);
        }
    }
    return grid;
}

inline MosaicGrid UniformMosaic(const ColourTable& table, int w, int h, int c) {
    MosaicGrid grid;
    grid.Reset(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) grid.Set(x, y, c, table.colours[c].argb);
    return grid;
}

// Studs per colour index.
inline StudCensus Census(const MosaicGrid& grid, int colours) {
    StudCensus census(colours, 0);
    for (int c : grid.colour)
        if (c >= 0) ++census[c];
    return census;
}

inline ExclusionMatrix NoExclusions(const ColourTable& table) {
    ExclusionMatrix m;
    m.Reset(table.StoneCount(), table.ColourCount());
    return m;
}

}  // namespace tessarium::testing
