#include "shell/BrickLinkImport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <unordered_map>

#include "platform/AtomicFile.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/Xml.h"
#include "shell/DuploCatalogue.h"

namespace tessarium {

namespace {

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string Upper(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

std::string Lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// The lines of a text file, line ends (LF or CR LF) removed.
std::vector<std::string> Lines(const std::string& path) {
    const std::string text = ReadWholeFile(path, kMaxXmlFileBytes);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t end = line.find(separator, start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return fields;
}

// The position of each wanted header name (compared without case and surrounding blanks); -1 when absent.
std::vector<int> Columns(const std::vector<std::string>& header, const std::vector<std::string>& names) {
    std::vector<int> at(names.size(), -1);
    for (size_t n = 0; n < names.size(); ++n)
        for (size_t c = 0; c < header.size(); ++c)
            if (Lower(Trimmed(header[c])) == Lower(names[n])) {
                at[n] = static_cast<int>(c);
                break;
            }
    return at;
}

std::string Field(const std::vector<std::string>& fields, int column) {
    return column >= 0 && column < static_cast<int>(fields.size()) ? fields[column] : std::string();
}

bool EndsWithNoCase(const std::string& path, const char* suffix) {
    const std::string s(suffix);
    return path.size() >= s.size() && Lower(path.substr(path.size() - s.size())) == s;
}

int WholeSide(const std::string& text) {
    double value = 0;
    const std::string t = Trimmed(text);
    if (t.empty() || !ParseFloat(t, value) || value < 0 || value > 1000 || value != std::floor(value)) return 0;
    return static_cast<int>(value);
}

struct RawPart {
    CatalogueEntry entry;
    std::vector<std::string> alternates;
};

void AddPart(RawPart part, const BrickLinkImportSources& sources, std::vector<RawPart>& parts,
             std::set<std::string>& seen) {
    if (part.entry.partId.empty() || seen.count(part.entry.partId)) return;
    if (!sources.categoryHeads.empty() && !CategoryHeadIn(part.entry.category, sources.categoryHeads)) return;
    if (IsDuploCategory(part.entry.category)) {
        part.entry.width *= 2;
        part.entry.length *= 2;
    }
    seen.insert(part.entry.partId);
    parts.push_back(std::move(part));
}

std::vector<std::string> Alternates(const std::string& list) {
    std::vector<std::string> ids;
    for (const std::string& item : Split(list, ',')) {
        std::string id = Trimmed(item);
        if (!id.empty()) ids.push_back(id);
    }
    return ids;
}

void ReadPartsXml(const std::string& path, const std::map<int, std::string>& categories,
                  const BrickLinkImportSources& sources, std::vector<RawPart>& parts, std::set<std::string>& seen) {
    XmlDocument document = XmlDocument::ParseFile(path);
    for (const XmlNode& item : document.Root().Children()) {
        const std::string type = Trimmed(item.Child("ITEMTYPE").Text());
        if (!type.empty() && Upper(type) != "P") continue;
        RawPart part;
        part.entry.partId = Trimmed(item.Child("ITEMID").Text());
        part.entry.description = DecodeHtmlEntities(item.Child("ITEMNAME").Text());
        const std::string category = Trimmed(item.Child("CATEGORY").Text());
        int categoryId = 0;
        if (ParseInt(category, categoryId)) {
            part.entry.catalogue = categoryId;
            auto it = categories.find(categoryId);
            part.entry.category = it != categories.end() ? it->second : category;
        } else {
            part.entry.category = DecodeHtmlEntities(category);
        }
        ParseBrickLinkDimensions(item.Child("ITEMDIMX").Text(), item.Child("ITEMDIMY").Text(), part.entry.width,
                                 part.entry.length);
        double height = 0;
        if (ParseFloat(Trimmed(item.Child("ITEMDIMZ").Text()), height)) part.entry.height = height;
        part.alternates = Alternates(item.Child("ALTITEMIDS").Text());
        AddPart(std::move(part), sources, parts, seen);
    }
}

void ReadPartsText(const std::string& path, const BrickLinkImportSources& sources, std::vector<RawPart>& parts,
                   std::set<std::string>& seen) {
    std::vector<std::string> lines = Lines(path);
    if (lines.empty()) throw PlatformError("\"" + path + "\" is empty: a parts list needs a header line");
    const std::vector<int> at =
        Columns(Split(lines[0], '\t'), {"Category ID", "Category Name", "Number", "Name", "Alternate Item Number",
                                        "Dimensions"});
    if (at[2] < 0)
        throw PlatformError("\"" + path + "\" has no column \"Number\": it is not a BrickLink parts list");
    for (size_t l = 1; l < lines.size(); ++l) {
        if (Trimmed(lines[l]).empty()) continue;
        const std::vector<std::string> f = Split(lines[l], '\t');
        RawPart part;
        part.entry.partId = Trimmed(Field(f, at[2]));
        int categoryId = 0;
        if (ParseInt(Trimmed(Field(f, at[0])), categoryId)) part.entry.catalogue = categoryId;
        part.entry.category = DecodeHtmlEntities(Trimmed(Field(f, at[1])));
        part.entry.description = DecodeHtmlEntities(Field(f, at[3]));
        part.alternates = Alternates(Field(f, at[4]));
        // "X x Y x Z", any side may be "?".
        const std::string dims = Field(f, at[5]);
        std::vector<std::string> sides;
        size_t start = 0;
        while (true) {
            size_t x = dims.find(" x ", start);
            sides.push_back(dims.substr(start, x == std::string::npos ? std::string::npos : x - start));
            if (x == std::string::npos) break;
            start = x + 3;
        }
        if (sides.size() >= 2) ParseBrickLinkDimensions(sides[0], sides[1], part.entry.width, part.entry.length);
        double height = 0;
        if (sides.size() >= 3 && ParseFloat(Trimmed(sides[2]), height)) part.entry.height = height;
        AddPart(std::move(part), sources, parts, seen);
    }
}

std::map<int, std::string> ReadCategories(const std::string& path) {
    std::map<int, std::string> categories;
    if (path.empty()) return categories;
    XmlDocument document = XmlDocument::ParseFile(path);
    for (const XmlNode& item : document.Root().Children()) {
        int id = 0;
        if (ParseInt(Trimmed(item.Child("CATEGORY").Text()), id))
            categories[id] = DecodeHtmlEntities(Trimmed(item.Child("CATEGORYNAME").Text()));
    }
    return categories;
}

std::vector<BrickLinkColour> ReadColours(const std::string& path, BrickLinkImportReport& report) {
    XmlDocument document = XmlDocument::ParseFile(path);
    std::vector<BrickLinkColour> colours;
    for (const XmlNode& item : document.Root().Children()) {
        BrickLinkColour colour;
        if (!ParseInt(Trimmed(item.Child("COLOR").Text()), colour.colorId))
            throw PlatformError("\"" + path + "\": a colour number is \"" + item.Child("COLOR").Text() +
                                "\", not a whole number");
        colour.name = DecodeHtmlEntities(Trimmed(item.Child("COLORNAME").Text()));
        colour.hex = Upper(Trimmed(item.Child("COLORRGB").Text()));
        if (!ParseHexColour(colour.hex, colour.red, colour.green, colour.blue)) {
            ++report.coloursSkipped;
            report.notes.push_back("colour " + std::to_string(colour.colorId) + " \"" + colour.name +
                                   "\" has no RGB value and is left out");
            continue;
        }
        colours.push_back(std::move(colour));
    }
    std::sort(colours.begin(), colours.end(),
              [](const BrickLinkColour& a, const BrickLinkColour& b) { return a.colorId < b.colorId; });
    return colours;
}

// (item number, colour name) rows of the codes file, in file order.
std::vector<std::pair<std::string, std::string>> ReadCodes(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> rows;
    if (EndsWithNoCase(path, ".xml")) {
        XmlDocument document = XmlDocument::ParseFile(path);
        for (const XmlNode& item : document.Root().Children()) {
            if (!item.Child("ITEMID") || !item.Child("COLOR"))
                throw PlatformError("\"" + path + "\" has an item without ITEMID or COLOR: it is not BrickLink's "
                                    "part and colour codes list");
            rows.emplace_back(Trimmed(item.Child("ITEMID").Text()),
                              DecodeHtmlEntities(Trimmed(item.Child("COLOR").Text())));
        }
        return rows;
    }
    std::vector<std::string> lines = Lines(path);
    if (lines.empty()) return rows;
    const std::vector<int> at = Columns(Split(lines[0], '\t'), {"Item No", "Color"});
    if (at[0] < 0 || at[1] < 0)
        throw PlatformError("\"" + path + "\" has no columns \"Item No\" and \"Color\": it is not BrickLink's "
                            "part and colour codes list");
    for (size_t l = 1; l < lines.size(); ++l) {
        if (Trimmed(lines[l]).empty()) continue;
        const std::vector<std::string> f = Split(lines[l], '\t');
        rows.emplace_back(Trimmed(Field(f, at[0])), DecodeHtmlEntities(Trimmed(Field(f, at[1]))));
    }
    return rows;
}

const std::vector<std::string>& PriceFields() {
    static const std::vector<std::string> names = {"usedlots", "newlots", "usedqty", "newqty",
                                                   "usedmin", "newmin",  "usedavg", "newavg",
                                                   "usedqtyavg", "newqtyavg", "usedmax", "newmax"};
    return names;
}

std::string* PriceSlot(PriceEntry& e, size_t field) {
    std::string* slots[] = {&e.usedlots, &e.newlots, &e.usedqty, &e.newqty, &e.usedmin, &e.newmin,
                            &e.usedavg, &e.newavg, &e.usedqtyavg, &e.newqtyavg, &e.usedmax, &e.newmax};
    return slots[field];
}

}  // namespace

std::string DecodeHtmlEntities(const std::string& text) {
    if (text.find('&') == std::string::npos) return text;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        size_t semi = text.find(';', i);
        if (semi == std::string::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        const std::string name = text.substr(i + 1, semi - i - 1);
        long code = -1;
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [hex](char ch) {
                    return hex ? std::isxdigit(static_cast<unsigned char>(ch)) != 0
                               : std::isdigit(static_cast<unsigned char>(ch)) != 0;
                }))
                code = std::strtol(digits.c_str(), nullptr, hex ? 16 : 10);
        } else if (name == "amp") code = '&';
        else if (name == "lt") code = '<';
        else if (name == "gt") code = '>';
        else if (name == "quot") code = '"';
        else if (name == "apos") code = '\'';
        if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += '&';
            continue;
        }
        // UTF-8 of the code point.
        const auto c = static_cast<unsigned long>(code);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        i = semi;
    }
    return out;
}

void ParseBrickLinkDimensions(const std::string& x, const std::string& y, int& width, int& length) {
    const int a = WholeSide(x), b = WholeSide(y);
    if (a == 0 || b == 0) {
        width = length = 0;
        return;
    }
    width = std::min(a, b);
    length = std::max(a, b);
}

bool CategoryHeadIn(const std::string& category, const std::vector<std::string>& heads) {
    const std::string head = Lower(Trimmed(category.substr(0, category.find(','))));
    for (const std::string& wanted : heads)
        if (Lower(Trimmed(wanted)) == head) return true;
    return false;
}

BrickLinkData ImportBrickLinkDownload(const BrickLinkImportSources& sources, BrickLinkImportReport& report) {
    if (sources.colours.empty()) throw PlatformError("The BrickLink import needs the colour list (colors.xml)");
    if (sources.parts.empty()) throw PlatformError("The BrickLink import needs a parts list (Parts.xml or Parts.txt)");
    if (sources.codes.empty()) throw PlatformError("The BrickLink import needs the part and colour codes (codes.txt)");

    BrickLinkData data;
    data.colours = ReadColours(sources.colours, report);
    const std::map<int, std::string> categories = ReadCategories(sources.categories);

    std::vector<RawPart> parts;
    std::set<std::string> seen;
    for (const std::string& path : sources.parts) {
        if (EndsWithNoCase(path, ".xml")) ReadPartsXml(path, categories, sources, parts, seen);
        else ReadPartsText(path, sources, parts, seen);
    }

    // Item numbers to catalogue parts: the part's own number, then alternates that name one part only.
    std::unordered_map<std::string, int> byNumber, byAlternate;
    std::set<std::string> ambiguous;
    for (size_t p = 0; p < parts.size(); ++p) {
        byNumber.emplace(parts[p].entry.partId, static_cast<int>(p));
        for (const std::string& alternate : parts[p].alternates) {
            auto [it, added] = byAlternate.emplace(alternate, static_cast<int>(p));
            if (!added && it->second != static_cast<int>(p)) ambiguous.insert(alternate);
        }
    }
    auto resolve = [&](const std::string& item, bool& renumbered) -> int {
        renumbered = false;
        if (auto it = byNumber.find(item); it != byNumber.end()) return it->second;
        if (ambiguous.count(item)) return -1;
        if (auto it = byAlternate.find(item); it != byAlternate.end()) {
            renumbered = true;
            return it->second;
        }
        return -1;
    };

    std::unordered_map<std::string, int> colourByName, colourByLowerName;
    for (const BrickLinkColour& colour : data.colours) {
        colourByName.emplace(colour.name, colour.colorId);
        colourByLowerName.emplace(Lower(colour.name), colour.colorId);
    }

    // Distinct part-colour pairs in the order the codes list them.
    std::set<std::pair<int, int>> pairSeen;
    std::vector<std::pair<int, int>> pairs;   // (part index, colour id)
    std::set<std::string> unknownNames;
    for (const auto& [item, colourName] : ReadCodes(sources.codes)) {
        bool renumbered = false;
        const int part = resolve(item, renumbered);
        if (part < 0) {
            ++report.unresolvedItems;
            continue;
        }
        int colorId = -1;
        if (auto it = colourByName.find(colourName); it != colourByName.end()) colorId = it->second;
        else if (auto lower = colourByLowerName.find(Lower(colourName)); lower != colourByLowerName.end())
            colorId = lower->second;
        if (colorId < 0) {
            ++report.unknownColourNames;
            unknownNames.insert(colourName);
            continue;
        }
        if (renumbered) ++report.renumberedItems;
        if (pairSeen.insert({part, colorId}).second) pairs.emplace_back(part, colorId);
    }
    for (const std::string& name : unknownNames)
        report.notes.push_back("the codes name a colour \"" + name + "\" that the colour list does not have");
    // Pairs grouped by part in catalogue order, colours ascending within a part.
    std::stable_sort(pairs.begin(), pairs.end());

    for (const RawPart& part : parts) data.catalogue.push_back(part.entry);
    for (const auto& [part, colorId] : pairs) data.partColours.push_back({parts[part].entry.partId, colorId, 0});

    // Prices: one record per part-colour pair, in the same order; a pair without a price row gets empty values.
    std::map<std::pair<int, int>, PriceEntry> priced;
    if (!sources.prices.empty()) {
        std::vector<std::string> lines = Lines(sources.prices);
        size_t l = 0;
        while (l < lines.size() && (Trimmed(lines[l]).empty() || Trimmed(lines[l])[0] == '#')) {
            if (lines[l].find("SYNTHETIC") != std::string::npos) data.samplePrices = true;
            ++l;
        }
        if (l == lines.size()) throw PlatformError("\"" + sources.prices + "\" has no header line");
        std::vector<std::string> header;
        SplitCsvLine(lines[l], header);
        std::vector<std::string> wanted = {"partId", "colorId"};
        wanted.insert(wanted.end(), PriceFields().begin(), PriceFields().end());
        const std::vector<int> at = Columns(header, wanted);
        if (at[0] < 0 || at[1] < 0)
            throw PlatformError("\"" + sources.prices + "\" needs the columns partId and colorId in its header");
        std::vector<std::string> f;
        for (++l; l < lines.size(); ++l) {
            const std::string line = Trimmed(lines[l]);
            if (line.empty() || line[0] == '#') continue;
            if (!SplitCsvLine(lines[l], f))
                throw PlatformError("Line " + std::to_string(l + 1) + " of \"" + sources.prices +
                                    "\" has an unclosed quote");
            bool renumbered = false;
            const int part = resolve(Trimmed(Field(f, at[0])), renumbered);
            int colorId = 0;
            if (part < 0 || !ParseInt(Trimmed(Field(f, at[1])), colorId) || !pairSeen.count({part, colorId})) {
                ++report.pricesUnmatched;
                continue;
            }
            if (renumbered) ++report.renumberedItems;
            PriceEntry entry;
            for (size_t n = 0; n < PriceFields().size(); ++n) *PriceSlot(entry, n) = Trimmed(Field(f, at[n + 2]));
            priced.emplace(std::make_pair(part, colorId), std::move(entry));
        }
    }
    for (size_t k = 0; k < pairs.size(); ++k) {
        PriceEntry entry;
        if (auto it = priced.find(pairs[k]); it != priced.end()) {
            entry = it->second;
            ++report.pricesMatched;
            int used = 0, fresh = 0;
            const bool hasUsed = ParseInt(entry.usedlots, used), hasNew = ParseInt(entry.newlots, fresh);
            data.partColours[k].offered = (hasUsed ? used : 0) + (hasNew ? fresh : 0);
        }
        entry.partId = data.partColours[k].partId;
        entry.color = std::to_string(data.partColours[k].colorId);
        data.prices.push_back(std::move(entry));
    }
    if (report.unresolvedItems > 0)
        report.notes.push_back(std::to_string(report.unresolvedItems) +
                               " code rows name parts that are not in the parts list read (left out)");
    data.Index();
    return data;
}

}  // namespace tessarium
