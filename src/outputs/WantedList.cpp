/*
 * Builds the rows of a BrickLink wanted list from a mosaic's piece counts, checks the cells a user
 * edits in them, and turns them into the XML upload text. Both fill functions collect the remarks
 * of the old rows first, build new rows through MakeWantedRow and replace the caller's list as
 * their last step. SetWantedCell is the gate for prices, whether typed by the user or computed
 * here. WantedListText then writes what the rows hold and leaves out optional cells that are
 * empty, so the checks have to happen before it.
 */
#include "outputs/WantedList.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "platform/AtomicFile.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/Xml.h"

namespace tessarium {

namespace {

// Text made only of blanks gives an empty string, which SetWantedCell takes as a request to clear
// the cell.
std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A price as BrickLink takes it: digits, at most one separator ("." or ","), at most four decimals, above 0.
bool NormalisePrice(const std::string& text, std::string& price) {
    // The result is built apart and copied to `price` only once every check has passed. "12,50"
    // becomes "12.50", while "1,234.5" is refused because a second separator falls into the last
    // branch.
    std::string out;
    int digitsBefore = 0, digitsAfter = 0;
    bool separator = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            out += ch;
            (separator ? digitsAfter : digitsBefore)++;
        } else if ((ch == '.' || ch == ',') && !separator) {
            separator = true;
            out += '.';
        } else {
            return false;
        }
    }
    if (digitsBefore == 0 && digitsAfter == 0) return false;
    // "5." is refused, whereas ".5" passes and gets its leading zero below.
    if (separator && digitsAfter == 0) return false;
    if (digitsAfter > 4 || digitsBefore > 9) return false;
    if (out.find_first_of("123456789") == std::string::npos) return false;   // 0, 0.00
    if (digitsBefore == 0) out = "0" + out;
    price = out;
    return true;
}

}  // namespace

const char* WantedColumnTitle(WantedColumn column) {
    switch (column) {
        case WantedColumn::MaxPrice: return "MxPrice";
        case WantedColumn::MinQty: return "MinQty";
        case WantedColumn::Condition: return "Cond'n";
        case WantedColumn::Remarks: return "Remarks";
        case WantedColumn::Notify: return "Notify";
    }
    // Reached only for a value outside the enumeration, since the switch handles each named
    // column.
    return "";
}

// Returns a reference into `row`, so the result must not outlive the row, and it shows later edits
// of that cell.
const std::string& WantedCell(const WantedRow& row, WantedColumn column) {
    switch (column) {
        case WantedColumn::MaxPrice: return row.maxPrice;
        case WantedColumn::MinQty: return row.minQty;
        case WantedColumn::Condition: return row.condition;
        case WantedColumn::Remarks: return row.remarks;
        case WantedColumn::Notify: return row.notify;
    }
    return row.remarks;
}

// Works in two stages: the first switch checks the text and puts its normal form in `value`, the
// second stores it. Each refusal returns from the first stage, which is why a rejected entry
// leaves the row untouched. Empty text skips the checks and clears the cell.
bool SetWantedCell(WantedRow& row, WantedColumn column, const std::string& typed, std::string& reason) {
    const std::string text = Trimmed(typed);
    std::string value = text;
    if (!text.empty()) {
        switch (column) {
            case WantedColumn::MaxPrice:
                if (!NormalisePrice(text, value)) {
                    reason = "The maximum price must be a number above 0 with at most four decimals, like 0.25";
                    return false;
                }
                break;
            case WantedColumn::MinQty: {
                int quantity = 0;
                const bool digits = text.find_first_not_of("0123456789") == std::string::npos;
                // The length test comes before ParseInt, so the number parsed has at most seven
                // digits and fits an int.
                if (!digits || text.size() > 7 || !ParseInt(text, quantity) || quantity < 1) {
                    reason = "The quantity must be a whole number from 1 to 9999999";
                    return false;
                }
                // Writing the parsed number back drops leading zeros: "0012" is stored as "12".
                value = std::to_string(quantity);
                break;
            }
            case WantedColumn::Condition:
                // text[0] exists because empty text never gets here. Only the first letter is
                // converted, so the length test below is what refuses a word such as "new". The
                // cast to unsigned char is needed because toupper is undefined for negative
                // values.
                value = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
                if (text.size() != 1 || (value != "N" && value != "U" && value != "X")) {
                    reason = "The condition must be N (new), U (used) or X (either)";
                    return false;
                }
                break;
            case WantedColumn::Notify:
                value = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(text[0]))));
                if (text.size() != 1 || (value != "Y" && value != "N")) {
                    reason = "Notify must be Y or N";
                    return false;
                }
                break;
            case WantedColumn::Remarks:
                // The comparison is made unsigned because bytes from 0x80 up, as in accented
                // letters, would count as negative where char is signed and be refused. A tab
                // inside the text is refused too, while tabs at the ends were already trimmed.
                for (char ch : text)
                    if (static_cast<unsigned char>(ch) < 0x20) {
                        reason = "Remarks cannot hold control characters";
                        return false;
                    }
                if (text.size() > 255) {
                    reason = "Remarks can be at most 255 characters long";
                    return false;
                }
                break;
        }
    }
    switch (column) {
        case WantedColumn::MaxPrice: row.maxPrice = value; break;
        case WantedColumn::MinQty: row.minQty = value; break;
        case WantedColumn::Condition: row.condition = value; break;
        case WantedColumn::Remarks: row.remarks = value; break;
        case WantedColumn::Notify: row.notify = value; break;
    }
    return true;
}

namespace {

// One export row: the part in the colour, the amount, the used price-guide figures of the pair, the used
// average as maximum price (when it is a valid price), the amount as minimum quantity, and the remarks typed
// into an earlier fill of the same part and colour.
WantedRow MakeWantedRow(const std::string& itemId, int colorId, int amount, const BrickLinkData& data,
                        const std::map<std::pair<std::string, int>, std::string>& remarks) {
    WantedRow row;
    row.itemId = itemId;
    row.colorId = colorId;
    row.amount = amount;
    // A negative index means the price guide has no entry for this pair; the six figures then stay
    // empty, and so does the maximum price taken from them.
    const int price = data.FindPrice(row.itemId, row.colorId);
    if (price >= 0) {
        const PriceEntry& p = data.prices[price];
        row.lots = p.usedlots;
        row.qty = p.usedqty;
        row.min = p.usedmin;
        row.avg = p.usedavg;
        row.qtyavg = p.usedqtyavg;
        row.max = p.usedmax;
    }
    std::string reason;
    // An average that is not a valid price, such as one of 0, must not stop the row from being
    // made, so the reason is dropped and the cell left empty.
    if (!SetWantedCell(row, WantedColumn::MaxPrice, row.avg, reason)) row.maxPrice.clear();
    row.minQty = std::to_string(row.amount);
    if (auto it = remarks.find({row.itemId, row.colorId}); it != remarks.end()) row.remarks = it->second;
    return row;
}

// A plate's cost in price units as a price text with a full stop and at most four decimals ("0.05").
std::string PlatePriceText(int cost, int unity) {
    char text[64];
    // A `unity` of 0 or less falls back to 100, which also avoids dividing by zero. Cost 5 at
    // unity 100 prints "0.0500" and is cut to "0.05". One digit is kept after the point, so
    // "1.0000" ends as "1.0", because NormalisePrice refuses a bare "1.".
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(cost) / (unity > 0 ? unity : 100));
    std::string price = text;
    while (price.size() > 1 && price.back() == '0' && price[price.size() - 2] != '.') price.pop_back();
    return price;
}

// Keyed by part and colour rather than by row position, so remarks find their row again when a
// refill changes the order or number of rows. If two rows share a key, the later one's remark
// wins.
std::map<std::pair<std::string, int>, std::string> TypedRemarks(const std::vector<WantedRow>& rows) {
    std::map<std::pair<std::string, int>, std::string> remarks;
    for (const WantedRow& row : rows) remarks[{row.itemId, row.colorId}] = row.remarks;
    return remarks;
}

}  // namespace

// The sets only detect repeats; the vectors keep the names in the order the rows first mention
// them. A part and a colour are checked separately, so one row can add to both lists.
std::string BrickLinkItemsProblem(const std::vector<WantedRow>& rows, const BrickLinkData& data,
                                  const std::map<int, std::string>& colourNames) {
    constexpr size_t kNamed = 6;   // a whole Ministeck or library table would make an unreadable message
    std::vector<std::string> parts, colours;
    std::set<std::string> partsSeen;
    std::set<int> coloursSeen;
    for (const WantedRow& row : rows) {
        if (data.FindPart(row.itemId) < 0 && partsSeen.insert(row.itemId).second)
            parts.push_back("\"" + row.itemId + "\"");
        if (data.FindColour(row.colorId) < 0 && coloursSeen.insert(row.colorId).second) {
            auto name = colourNames.find(row.colorId);
            colours.push_back(std::to_string(row.colorId) +
                              (name == colourNames.end() ? std::string() : " (" + name->second + ")"));
        }
    }
    // Eight unknown parts give six names followed by "and 2 more".
    auto list = [](const std::vector<std::string>& items) {
        std::string text;
        for (size_t i = 0; i < items.size() && i < kNamed; ++i) text += (i ? ", " : "") + items[i];
        if (items.size() > kNamed) text += " and " + std::to_string(items.size() - kNamed) + " more";
        return text;
    };
    std::string problem;
    if (!parts.empty()) problem = "these parts are not in the BrickLink catalogue: " + list(parts);
    if (!colours.empty())
        problem += (problem.empty() ? "" : "; ") + std::string("these colours are not BrickLink colours: ") +
                   list(colours);
    return problem;
}

bool FillSingleExportGrid(std::vector<WantedRow>& rows, const ColourTable& table, const UsageMatrix& usage,
                          const BrickLinkData& data, bool mosaicExists) {
    if (!mosaicExists) return false;
    // Must be read before `rows` is replaced at the end, or the typed remarks would be lost.
    const auto remarks = TypedRemarks(rows);
    std::vector<WantedRow> filled;
    std::map<int, std::string> colourNames;
    // The table and the usage matrix may differ in size; taking the smaller count on each axis
    // keeps the indices valid in both.
    const int stones = std::min(table.StoneCount(), usage.Stones());
    const int colours = std::min(table.ColourCount(), usage.Colours());
    for (int s = 0; s < stones; ++s) {
        for (int c = 0; c < colours; ++c) {
            if (usage.At(s, c) <= 0) continue;
            filled.push_back(MakeWantedRow(table.stones[s].ID, table.colours[c].number, usage.At(s, c), data, remarks));
            // emplace keeps the first name when several table colours share one BrickLink number.
            colourNames.emplace(table.colours[c].number, table.colours[c].name);
        }
    }
    // BrickLink refuses a list naming anything it does not know, so such a list is not made at all.
    if (const std::string problem = BrickLinkItemsProblem(filled, data, colourNames); !problem.empty())
        throw PlatformError("No BrickLink wanted list can be made of this mosaic, since its colour table is not "
                            "made of BrickLink parts and colours: " + problem + ".");
    // Comes after the check that may throw, so a refused table leaves the caller's rows as they
    // were.
    rows = std::move(filled);
    return true;
}

void FillComboExportGrid(std::vector<WantedRow>& rows, const ComboPlates& plates, const BrickLinkData& data) {
    const auto remarks = TypedRemarks(rows);
    const std::vector<int> used = plates.UsedRows();
    std::vector<WantedRow> filled;
    // The kind is the outer loop so that all square plates come before the first round one.
    for (PlateKind kind : {PlateKind::Square, PlateKind::Round}) {
        const bool round = kind == PlateKind::Round;
        for (int r : used) {
            const int64_t amount = plates.rows[r].Amount(round);
            // A colour in use may have plates of one kind only, and then gets no row for the
            // other.
            if (amount <= 0) continue;
            WantedRow row =
                MakeWantedRow(PlatePart(kind), plates.colours[r].colorId, static_cast<int>(amount), data, remarks);
            std::string reason;
            const std::string price = PlatePriceText(plates.rows[r].PlateCost(round), plates.unity);
            // MakeWantedRow has already set the used average as maximum price. The plate's own
            // cost replaces it, and when that cost is no valid price, such as 0, the cell is
            // cleared so that the average does not stay behind.
            if (!SetWantedCell(row, WantedColumn::MaxPrice, price, reason))
                row.maxPrice.clear();
            filled.push_back(std::move(row));
        }
    }
    rows = std::move(filled);
}

std::string WantedListText(const std::vector<WantedRow>& rows) {
    std::string out = "<INVENTORY>\r\n";
    // Appends one element to `out`. Only the text is escaped, since the element names are fixed
    // words from this function.
    auto element = [&out](const char* name, const std::string& text) {
        out += "    <";
        out += name;
        out += '>';
        out += XmlEscape(text);
        out += "</";
        out += name;
        out += ">\r\n";
    };
    for (const WantedRow& row : rows) {
        out += "  <ITEM>\r\n";
        element("ITEMTYPE", "P");
        element("ITEMID", row.itemId);
        element("COLOR", std::to_string(row.colorId));
        // From here on an empty cell drops its whole element, while the three elements above are
        // written for every row.
        if (!row.maxPrice.empty()) element("MAXPRICE", row.maxPrice);
        if (!row.minQty.empty()) element("MINQTY", row.minQty);
        if (!row.condition.empty()) element("CONDITION", row.condition);
        if (!row.remarks.empty()) element("REMARKS", row.remarks);
        if (!row.notify.empty()) element("NOTIFY", row.notify);
        out += "  </ITEM>\r\n";
    }
    out += "</INVENTORY>\r\n";
    return out;
}

void WriteWantedList(const std::string& path, const std::vector<WantedRow>& rows) {
    // The full text is built before the file is touched.
    WriteFileAtomic(path, WantedListText(rows));
}

}  // namespace tessarium
