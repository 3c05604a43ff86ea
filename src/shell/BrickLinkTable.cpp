/*
 * Joins part-colour listings, catalogue, colours and prices into a grid of colour rows and
 * catalogue columns, then turns chosen rows and columns into a colour table that can be saved as
 * XML. The grid holds only indices into the data, so its queries must be given the same, unchanged
 * data it was built from. The table builder judges a cell by the grid's cost and amount texts for
 * one price kind, where an empty text means there is nothing to use. Parts, and colours after
 * them, are numbered first, because the table is sized from those counts before it is filled.
 */
#include "shell/BrickLinkTable.h"

#include <set>

#include "platform/Numeric.h"
#include "platform/Xml.h"
#include "model/TableFile.h"

namespace tessarium {

BrickLinkOverview::BrickLinkOverview(const BrickLinkData& data)
    : colours_(static_cast<int>(data.colours.size())), parts_(static_cast<int>(data.catalogue.size())) {
    for (size_t k = 0; k < data.partColours.size(); ++k) {
        const PartColourEntry& entry = data.partColours[k];
        const int column = data.FindPart(entry.partId);
        const int row = data.FindColour(entry.colorId);
        // A listing whose part or colour is unknown gets no cell; a negative index must not become
        // a key.
        if (column < 0 || row < 0) continue;
        // The record at the listing's position describes it; a shorter or reordered price file is looked up.
        int record = -1;
        if (k < data.prices.size() && data.prices[k].partId == entry.partId &&
            data.prices[k].color == std::to_string(entry.colorId))
            record = static_cast<int>(k);
        else
            record = data.FindPrice(entry.partId, entry.colorId);
        // A listed pair without a price is stored too, with record -1. emplace keeps the first
        // cell when a pair is listed twice.
        cells_.emplace(std::make_pair(row, column), record);
    }
}

// Gives -1 both for a pair that is not listed and for a listed one without a price, so callers
// need one test before indexing the prices.
int BrickLinkOverview::Record(int row, int column) const {
    auto it = cells_.find({row, column});
    return it == cells_.end() ? -1 : it->second;
}

std::string BrickLinkOverview::CostText(const BrickLinkData& data, int row, int column, PriceKind kind) const {
    const int record = Record(row, column);
    return record < 0 ? std::string() : PriceText(data.prices[record], kind);
}

std::string BrickLinkOverview::AmountText(const BrickLinkData& data, int row, int column, PriceKind kind) const {
    const int record = Record(row, column);
    return record < 0 ? std::string() : QuantityText(data.prices[record], kind);
}

bool BrickLinkOverview::RowHasData(const BrickLinkData& data, int row, PriceKind kind) const {
    // Keys sort by row, then column, so the row's cells lie together: start at its first cell and
    // stop at the next row.
    for (auto it = cells_.lower_bound({row, 0}); it != cells_.end() && it->first.first == row; ++it)
        if (it->second >= 0 && !QuantityText(data.prices[it->second], kind).empty()) return true;
    return false;
}

bool BrickLinkOverview::ColumnHasData(const BrickLinkData& data, int column, PriceKind kind) const {
    // A column's cells are scattered over the rows, so this walks the whole map until one fits.
    for (const auto& [cell, record] : cells_)
        if (cell.second == column && record >= 0 && !QuantityText(data.prices[record], kind).empty()) return true;
    return false;
}

ColourTable BuildBrickLinkTable(const BrickLinkData& data, const BrickLinkOverview& overview,
                                const std::vector<int>& rows, const std::vector<int>& columns, PriceKind kind,
                                int unity, std::vector<std::string>* skipped) {
    auto note = [skipped](const std::string& line) {
        if (skipped) skipped->push_back(line);
    };
    auto hasCost = [&](int r, int c) { return !overview.CostText(data, r, c, kind).empty(); };
    // Parts without a size the table can hold take no part at all: as stone kinds the reader would refuse the
    // file (or, for a side of 0, never place them).
    std::vector<int> usable;
    for (int c : columns) {
        // The size comes from the first catalogue entry of the part number, as the stone kind takes it.
        const int first = data.FindPart(data.catalogue[c].partId);
        const CatalogueEntry& part = data.catalogue[first < 0 ? c : first];
        if (part.width >= 1 && part.width <= kMaxStoneSide && part.length >= 1 && part.length <= kMaxStoneSide) {
            usable.push_back(c);
        } else {
            note("part " + part.partId + " was left out: its size in the catalogue, " + std::to_string(part.width) +
                 " x " + std::to_string(part.length) + " studs, is not a usable stone size (1 to " +
                 std::to_string(kMaxStoneSide) + " studs a side)");
        }
    }
    std::map<int, int> stoneOf, colourOf;
    for (int c : usable)
        for (int r : rows)
            if (hasCost(r, c)) {
                // The new number is the map's size before insertion. With usable parts 7 and 3,
                // both priced, 7 becomes stone 0 and 3 becomes stone 1, although the map later
                // iterates 3 first.
                stoneOf.emplace(c, static_cast<int>(stoneOf.size()));
                break;
            }
    // A second pass with the loops swapped numbers the colours in the order of the given rows, not
    // in the order in which parts happen to meet them.
    for (int r : rows)
        for (int c : usable)
            if (hasCost(r, c)) {
                colourOf.emplace(r, static_cast<int>(colourOf.size()));
                break;
            }

    ColourTable table;
    table.unity = unity;
    table.library = "Lego";
    table.bricklink = true;
    table.colours.resize(colourOf.size());
    table.stones.resize(stoneOf.size());
    table.entries.assign(stoneOf.size(), EntryRow(colourOf.size()));
    for (const auto& [c, s] : stoneOf) {
        for (const auto& [r, n] : colourOf) {
            const std::string amountText = overview.AmountText(data, r, c, kind);
            const std::string priceText = overview.CostText(data, r, c, kind);
            int amount = 0;
            double price = 0;
            // The amount serves only as a test: a pair whose quantity or price is not a number is
            // passed over.
            if (!ParseInt(amountText, amount) || !ParseFloat(priceText, price)) continue;
            // Takes the same first catalogue entry as the size check above, so the stone gets the
            // size that was checked.
            const int part = data.FindPart(data.catalogue[c].partId);
            if (part < 0) continue;
            const BrickLinkColour& bl = data.colours[r];
            BrickColour& colour = table.colours[n];
            colour.enabled = true;
            colour.inUse = true;
            colour.number = bl.colorId;
            colour.name = bl.name;
            colour.red = bl.red;
            colour.green = bl.green;
            colour.blue = bl.blue;
            colour.argb = MakeArgb(static_cast<uint8_t>(bl.red), static_cast<uint8_t>(bl.green),
                                   static_cast<uint8_t>(bl.blue));
            Stone& stone = table.stones[s];
            stone.ID = data.catalogue[part].partId;
            stone.width = data.catalogue[part].width;
            stone.height = data.catalogue[part].length;
            stone.enabled = true;
            // Prices are scaled to whole cost units: 0.05 at a unity of 1000 gives 50.
            const double cost = price * unity;
            // Tested before rounding, so an oversized cost never reaches the entry; a cost exactly
            // at the limit is accepted. A price of 0 leaves the entry as it was created, without a
            // note.
            if (price > 0 && cost > kMaxBrickLinkCost) {
                note("part " + stone.ID + " in " + bl.name + " was left out: its price " + priceText + " times " +
                     std::to_string(unity) + " is more than the " + Format("%.0f", kMaxBrickLinkCost) +
                     " price units a cost can hold");
            } else if (price > 0) {
                StoneColour& entry = table.Entry(s, n);
                entry.cost = RoundHalfEven(cost);
                entry.amount = 0;
                entry.available = true;
            }
            // Keyed by colour and size, not by part, so two parts of one size share a record in
            // each colour. It is set even when the price was 0 or too high.
            table.pictureFiles[{n, stone.width, stone.height}] = "No file";
        }
    }
    // These steps work on the finished table, so they must follow the loops that fill stones and
    // entries.
    BuildEntryTexts(table);
    FillStoneBySize(table);
    table.largestSide = LargestStoneSide(table);
    return table;
}

void SaveBrickLinkTable(const std::string& path, const ColourTable& table) {
    XmlWriteOptions options;
    options.lineEnd = "\r\n";
    XmlWriter xml(options);
    xml.Open("dataset");
    WriteLegoTableElements(xml, table);
    xml.Close();
    xml.Save(path);
}

// Returns colour rows in ascending order, or none when the part is not in the catalogue. Prices
// play no role here.
std::vector<int> CommonPlateColourRows(const BrickLinkData& data, const BrickLinkOverview& overview,
                                       const std::string& part) {
    static const char* const kSpecial[] = {"Trans", "Glitter", "Chrome", "Metallic", "Pearl", "Satin", "Opal",
                                           "Speckle", "Glow", "Mx ", "Modulex", "Flat Silver", "Reddish Gold",
                                           "Copper", "Bionicle", "Fabuland", "Light Gold"};
    std::vector<int> rows;
    const int column = data.FindPart(part);
    if (column < 0) return rows;
    for (int r = 0; r < overview.Colours(); ++r) {
        const std::string& name = data.colours[r].name;
        bool special = false;
        // Matches only at the start of the name and with exact case: "Trans-Red" is dropped by
        // "Trans", while "Red" stays.
        for (const char* prefix : kSpecial)
            if (name.rfind(prefix, 0) == 0) special = true;
        if (!special && overview.Listed(r, column)) rows.push_back(r);
    }
    return rows;
}

}  // namespace tessarium
