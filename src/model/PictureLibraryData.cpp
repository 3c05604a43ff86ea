#include "model/PictureLibraryData.h"

#include <algorithm>
#include <map>

#include "model/ComboName.h"
#include "platform/Numeric.h"

namespace tessarium {

std::string LibraryGroupName(const std::string& fileName, const std::string& separator) {
    if (separator.empty()) return fileName;
    const size_t at = fileName.find(separator);
    return at == std::string::npos ? fileName : fileName.substr(0, at);
}

std::vector<int> LibraryColourIndices(const PictureLibrary& library, const ColourTable& table) {
    std::vector<int> indices(library.pictures.size(), -1);
    for (size_t p = 0; p < library.pictures.size(); ++p) {
        const LibraryPicture& picture = library.pictures[p];
        for (int c = table.ColourCount() - 1; c >= 0; --c) {
            const BrickColour& colour = table.colours[static_cast<size_t>(c)];
            if (colour.argb != picture.colour) continue;
            if (indices[p] < 0) indices[p] = c;
            // Two groups may average to the same colour (two combination pairs often do); a picture stays with
            // the colour of its own group, whose name the picture carries, and that name is what the outputs
            // read a combination's plates from.
            if (colour.name == picture.group) {
                indices[p] = c;
                break;
            }
        }
    }
    return indices;
}

namespace {

// Puts `colours` (one per group, in picture order) into the order of the previous table when that table holds
// exactly the same group names, each once; otherwise leaves them in picture order.
void KeepPreviousColourOrder(std::vector<BrickColour>& colours, std::map<std::string, int>& colourOfGroup,
                             const ColourTable& previous) {
    if (previous.colours.size() != colours.size()) return;
    std::vector<BrickColour> ordered;
    ordered.reserve(colours.size());
    std::map<std::string, int> position;
    for (const BrickColour& earlier : previous.colours) {
        auto it = colourOfGroup.find(earlier.name);
        if (it == colourOfGroup.end() || position.count(earlier.name)) return;
        position[earlier.name] = static_cast<int>(ordered.size());
        ordered.push_back(colours[static_cast<size_t>(it->second)]);
        ordered.back().number = earlier.number;
    }
    colours = std::move(ordered);
    colourOfGroup = std::move(position);
}

}  // namespace

void DeriveTableFromLibrary(ColourTable& table, const PictureLibrary& library, const LibraryDerivation& how) {
    const ColourTable previous = table;

    // Stone kinds: one per distinct size, in picture order.
    std::vector<Stone> stones;
    std::map<std::pair<int, int>, int> stoneOfSize;
    for (const LibraryPicture& picture : library.pictures) {
        const std::pair<int, int> size{picture.unitsWide, picture.unitsHigh};
        if (stoneOfSize.count(size)) continue;
        Stone stone;
        stone.width = picture.unitsWide;
        stone.height = picture.unitsHigh;
        stone.enabled = true;
        if (how.partForSize) stone.ID = how.partForSize(stone.width, stone.height);
        if (stone.ID.empty()) stone.ID = std::to_string(stone.width) + " x " + std::to_string(stone.height);
        stoneOfSize[size] = static_cast<int>(stones.size());
        stones.push_back(stone);
    }

    // Colours: one per group, in picture order, numbered from 1, with the group's average colour.
    std::vector<BrickColour> colours;
    std::map<std::string, int> colourOfGroup;
    for (const LibraryPicture& picture : library.pictures) {
        if (colourOfGroup.count(picture.group)) continue;
        BrickColour colour;
        colour.number = static_cast<int>(colours.size()) + 1;
        colour.name = picture.group;
        colour.red = RedOf(picture.colour);
        colour.green = GreenOf(picture.colour);
        colour.blue = BlueOf(picture.colour);
        colour.argb = MakeArgb(colour.red, colour.green, colour.blue);
        colour.enabled = true;
        colour.inUse = true;
        colourOfGroup[picture.group] = static_cast<int>(colours.size());
        colours.push_back(colour);
    }
    // A re-derivation of a table that holds the library's groups in another order (a sorted table read back)
    // keeps that order and its colour numbers: colour indices of the table, its file and stored bricks stay valid.
    if (!how.newLibrary) KeepPreviousColourOrder(colours, colourOfGroup, previous);
    // The colour list keeps its checks when it keeps its length; otherwise it is rebuilt with every colour checked.
    if (colours.size() == previous.colours.size()) {
        for (size_t c = 0; c < colours.size(); ++c) colours[c].inUse = previous.colours[c].inUse;
    }

    // The previous table's costs by colour name and stone size, kept by a re-derivation.
    std::map<std::tuple<std::string, int, int>, int> previousCost;
    if (!how.newLibrary) {
        for (int s = 0; s < previous.StoneCount(); ++s) {
            const Stone& stone = previous.stones[static_cast<size_t>(s)];
            for (const auto& [c, entry] : previous.entries[static_cast<size_t>(s)].Stored()) {
                if (c < 0 || c >= previous.ColourCount() || !entry.available) continue;
                previousCost[{previous.colours[static_cast<size_t>(c)].name, stone.width, stone.height}] = entry.cost;
            }
        }
    }

    ResetTable(table);
    table.library = "Lego";
    table.folder = library.folder;
    table.pictureFolder = library.folder;
    table.colours = std::move(colours);
    table.stones = std::move(stones);
    table.entries.assign(table.stones.size(), EntryRow(table.colours.size()));

    // Entries: the stone kind of each picture's size in the colour of its group.
    for (const LibraryPicture& picture : library.pictures) {
        const int s = stoneOfSize[{picture.unitsWide, picture.unitsHigh}];
        const int c = colourOfGroup[picture.group];
        StoneColour& entry = table.Entry(s, c);
        if (entry.available) continue;
        entry.available = true;
        entry.amount = 0;
        if (how.newLibrary) {
            entry.cost = 10;
        } else {
            auto it = previousCost.find({picture.group, picture.unitsWide, picture.unitsHigh});
            entry.cost = it == previousCost.end() ? 0 : it->second;
            if (!table.bricklink && entry.cost == 0) entry.cost = 10;
        }
    }

    // Pictures: the slot of (colour, size) holds the last picture of that colour and size, the colour being the
    // picture's own group when it has the group colour, else the last one whose RGB equals the group colour.
    const std::vector<int> pictureColour = LibraryColourIndices(library, table);
    for (size_t p = 0; p < library.pictures.size(); ++p) {
        const LibraryPicture& picture = library.pictures[p];
        if (pictureColour[p] < 0) continue;
        table.pictureFiles[{pictureColour[p], picture.unitsWide, picture.unitsHigh}] = picture.name;
    }

    // Combination pictures: priced from the BrickLink data once it is loaded.
    if (how.comboPrice && !library.pictures.empty()) {
        bool allPassed = true;
        bool lastIsCombo = false;
        for (size_t p = 0; p < library.pictures.size(); ++p) {
            const LibraryPicture& picture = library.pictures[p];
            const std::optional<ComboIds> ids = ReadComboIds(picture.name);
            lastIsCombo = ids.has_value();
            bool passed = false;
            if (lastIsCombo && how.comboPartsKnown) {
                const std::optional<double> square = how.comboPrice(kSquarePlatePart, ids->square);
                const std::optional<double> round = how.comboPrice(kRoundPlatePart, ids->round);
                if (square && round && pictureColour[p] >= 0) {
                    passed = true;
                    const int s = stoneOfSize[{picture.unitsWide, picture.unitsHigh}];
                    table.Entry(s, pictureColour[p]).cost =
                        ComboPlateCost(*square, table.unity) + ComboPlateCost(*round, table.unity);
                }
            }
            allPassed = allPassed && passed;
        }
        table.combo = lastIsCombo;
        table.bricklink = allPassed;
    }

    table.picturesComplete = true;
    table.lShapeIndex = -1;
    table.largestSide = LargestStoneSide(table);
    FillStoneBySize(table);
    BuildEntryTexts(table);
}

}  // namespace tessarium
