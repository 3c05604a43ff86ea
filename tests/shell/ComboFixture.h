#pragma once
#include <string>
#include <vector>

#include "model/BrickLinkData.h"
#include "support/BrickLinkListings.h"
#include "model/ColourTable.h"
#include "model/EngineState.h"

namespace tessarium::testing {

// Four BrickLink colours (Black twice: the later row is the one a lookup finds), the two plates and a third
// part, with prices of every kind of trouble: a number, a text that is not one, a decimal comma, none.
inline BrickLinkData PlateData(bool withRoundPlate = true) {
    BrickLinkData data;
    data.colours = {{1, "White", "FFFFFF", 255, 255, 255}, {11, "Black", "212121", 33, 33, 33},
                    {5, "Red", "B30006", 179, 0, 6}, {11, "Black", "1B2A34", 27, 42, 52}};
    data.catalogue = {{"3024", "Plate", 26, "Plate 1 x 1", 1, 1, 0}, {"3023", "Plate", 26, "Plate 1 x 2", 1, 2, 0}};
    if (withRoundPlate) data.catalogue.push_back({"4073", "Plate, Round", 21, "Plate, Round 1 x 1", 1, 1, 0});
    struct Listing {
        const char* part;
        int colour;
        const char *usedAvg, *newAvg;
    };
    const Listing listings[] = {{"3024", 1, "0.05", "0.2"}, {"3024", 5, "?", "0.3"}, {"3024", 11, "0.07", "0.4"},
                                {"4073", 1, "0,02", "0.5"}, {"4073", 11, "0.03", "0.6"}, {"4073", 5, "", ""}};
    for (const Listing& l : listings) AddListing(data, l.part, l.colour, "10", l.usedAvg, "10", l.newAvg);
    data.Index();
    return data;
}

// A combination table whose colour c has the 1 x 1 picture names[c] and one 1 x 1 stone kind.
inline ColourTable ComboTable(const std::vector<std::string>& names) {
    ColourTable table;
    table.library = "Lego";
    table.combo = true;
    Stone stone;
    stone.ID = "1x1";
    stone.width = stone.height = 1;
    table.stones.push_back(stone);
    for (size_t c = 0; c < names.size(); ++c) {
        BrickColour colour;
        colour.name = "pair " + std::to_string(c);
        colour.number = static_cast<int>(c) + 1;
        table.colours.push_back(colour);
        table.pictureFiles[{static_cast<int>(c), 1, 1}] = names[c];
    }
    table.entries.emplace_back(names.size());
    FillStoneBySize(table);
    return table;
}

inline UsageMatrix Usage(const std::vector<int>& studs) {
    UsageMatrix usage;
    usage.Reset(1, static_cast<int>(studs.size()));
    for (size_t c = 0; c < studs.size(); ++c) usage.At(0, static_cast<int>(c)) = studs[c];
    return usage;
}

}  // namespace tessarium::testing
