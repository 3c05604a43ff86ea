#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/BrickLinkData.h"
#include "model/ColourTable.h"

namespace tessarium {

// The colour-table builder's matrix: BrickLink colours (rows, in the order of the colour list) against
// catalogue parts (columns, in catalogue order). A cell exists where BrickLink lists the part in the colour; it
// refers to the price record of that listing (the record at the listing's position in the part-colour list).
class BrickLinkOverview {
public:
    BrickLinkOverview() = default;
    explicit BrickLinkOverview(const BrickLinkData& data);

    int Colours() const { return colours_; }
    int Parts() const { return parts_; }
    // The price record of the cell; -1 when BrickLink does not list the part in that colour or has no record.
    int Record(int row, int column) const;
    bool Listed(int row, int column) const { return cells_.count({row, column}) > 0; }
    // Cell texts of the price kind: the price and the quantity of the same condition; empty where there is none.
    std::string CostText(const BrickLinkData& data, int row, int column, PriceKind kind) const;
    std::string AmountText(const BrickLinkData& data, int row, int column, PriceKind kind) const;
    // Rows (colours) and columns (parts) with at least one listed cell whose quantity text is not empty: the
    // others get a cross in the tick columns.
    bool RowHasData(const BrickLinkData& data, int row, PriceKind kind) const;
    bool ColumnHasData(const BrickLinkData& data, int column, PriceKind kind) const;
    const std::map<std::pair<int, int>, int>& Cells() const { return cells_; }

private:
    int colours_ = 0, parts_ = 0;
    std::map<std::pair<int, int>, int> cells_;   // (row, column) -> price record or -1
};

// Builds a Lego colour table from ticked colours (rows) and parts (columns):
//  - a ticked part becomes a stone kind when at least one ticked colour has a price text in it, a ticked colour
//    becomes a table colour when at least one ticked part has a price text in it, both in matrix order;
//  - an entry is filled where the quantity text is a whole number and the price converts: the colour takes its
//    number, name and RGB from the BrickLink colour, the stone kind its ID and size (width, length) from the
//    catalogue; a price above 0 makes the entry available at round(price x unity) price units with no amount
//    limit; a price of 0 or less leaves it unavailable. Each filled entry's picture slot is "No file".
// The table has the BrickLink flag set and its entry texts built. `rows` and `columns` are sorted and without
// repeats by the caller.
// The table holds only what the table reader accepts: a part whose catalogue size is not 1..63 studs on both
// sides (such as a part listed with 0 x 0) is no stone kind at all, and a price whose cost would not fit the
// integer cost (above kMaxBrickLinkCost price units) leaves its entry unavailable. Each is named in `skipped`
// (when given), one line each, for the caller to show.
ColourTable BuildBrickLinkTable(const BrickLinkData& data, const BrickLinkOverview& overview,
                                const std::vector<int>& rows, const std::vector<int>& columns, PriceKind kind,
                                int unity, std::vector<std::string>* skipped = nullptr);

// The largest cost of one piece the builder writes, in price units: what the table's integer cost holds.
inline constexpr double kMaxBrickLinkCost = 2147483647.0;

// Writes a built table as a Lego table file (UTF-8, CR LF), replacing `path`. Throws PlatformError.
void SaveBrickLinkTable(const std::string& path, const ColourTable& table);

// Colours that suit a mosaic of plates: opaque, plain colours (names not starting with Trans, Glitter, Chrome,
// Metallic, Pearl, Satin, Opal, Speckle, Glow, Mx, Modulex or "Flat Silver") in which BrickLink lists `part`.
// Row indices in colour-list order.
std::vector<int> CommonPlateColourRows(const BrickLinkData& data, const BrickLinkOverview& overview,
                                       const std::string& part);

}  // namespace tessarium
