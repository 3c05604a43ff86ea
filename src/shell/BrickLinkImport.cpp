/*
 * Turns lists downloaded from BrickLink into one BrickLinkData set. The sources are read in the
 * order in which they depend on each other: categories give the parts their names, parts and
 * colours form the tables that turn each code row into a pair of part index and colour id, and
 * prices attach to those pairs. Code and price rows that match nothing are counted in the report,
 * while a file of the wrong shape ends the import with a PlatformError. The result is built in a
 * local value, so an error returns no half-made data, though the report may already hold counts
 * and notes.
 */
#include "shell/BrickLinkImport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_map>

#include "platform/AtomicFile.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/Xml.h"
#include "shell/DuploCatalogue.h"

namespace tessarium {

namespace {

// Text of nothing but blanks gives an empty string. Past that test a non-blank character exists,
// so the search from the end cannot fail.
std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The cast to unsigned char is required: toupper is defined only for that range and EOF, and a
// UTF-8 byte above 127 can be negative as a plain char.
std::string Upper(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// Works byte by byte, so in the "C" locale just the ASCII letters change; names that differ in the
// case of an accented letter stay different.
std::string Lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// A text file read line by line in bounded memory, line ends (LF or CR LF) removed. The file must be a regular
// file within the size bound of the XML sources; a line longer than kMaxImportLineBytes is refused with the file
// and the line named (no BrickLink list has lines of more than a few hundred bytes).
class TextLines {
public:
    // Tests the kind of file before opening it, since opening something like a pipe could block.
    // The buffer holds 65536 bytes, and a line may span several fillings of it.
    explicit TextLines(const std::string& path) : path_(path), buffer_(size_t{1} << 16) {
        if (const std::string problem = RegularFileProblem(path); !problem.empty())
            throw PlatformError("Cannot read \"" + path + "\": it " + problem);
        std::error_code error;
        // When the size cannot be read, file_size returns the largest value of its type, so such a
        // file is refused by this same comparison.
        if (std::filesystem::file_size(path, error) > kMaxXmlFileBytes)
            throw PlatformError("Cannot read \"" + path + "\": it is larger than " +
                                std::to_string(kMaxXmlFileBytes >> 20) + " MB");
        // Binary mode delivers the bytes as stored on each platform; Next removes the line ends
        // itself.
        in_.open(path, std::ios::binary);
        if (!in_) throw PlatformError("Cannot read \"" + path + "\"");
    }

    // The next line, false at the end of the file.
    bool Next(std::string& line) {
        line.clear();
        // Tells the end of the file from a last line without a line end. After "a\n" the next call
        // reads 0 bytes with `any` still false and returns false, so no extra empty line appears.
        bool any = false;
        while (true) {
            if (at_ == end_) {
                // A last block shorter than the buffer sets the stream's fail state although its
                // bytes are valid, so the end is judged by gcount() and a read error by bad().
                in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
                at_ = 0;
                end_ = static_cast<size_t>(in_.gcount());
                if (end_ == 0) {
                    if (in_.bad()) throw PlatformError("Cannot read \"" + path_ + "\"");
                    if (!any) return false;
                    break;   // a last line without a line end
                }
            }
            any = true;
            const char* start = buffer_.data() + at_;
            const void* newline = std::memchr(start, '\n', end_ - at_);
            const size_t length = newline ? static_cast<size_t>(static_cast<const char*>(newline) - start) : end_ - at_;
            // Checked before the append, so `line` stays within the limit even in a file without
            // any line end. number_ counts finished lines, hence the + 1 in the message.
            if (line.size() + length > kMaxImportLineBytes)
                throw PlatformError("Line " + std::to_string(number_ + 1) + " of \"" + path_ + "\" is longer than " +
                                    std::to_string(kMaxImportLineBytes) + " bytes: it is not a BrickLink list");
            line.append(start, length);
            at_ += length;
            if (newline) {
                // Steps over the line feed, which `length` does not include.
                ++at_;
                break;
            }
        }
        ++number_;
        // Done after the pieces are joined, because the CR can be the last byte of one buffer
        // filling and the LF the first of the next.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    // The 1-based number of the line last returned.
    size_t Number() const { return number_; }

private:
    std::string path_;
    std::ifstream in_;
    std::vector<char> buffer_;
    // The bytes from at_ up to end_ are read from the file but not yet handed out; when the two
    // are equal, Next fills the buffer again.
    size_t at_ = 0, end_ = 0, number_ = 0;
};

// Keeps empty fields, so positions still match the header: "a", two tabs and "b" give three fields
// with an empty one in the middle. An empty line gives one empty field.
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
                // The first of several equal headers is taken.
                at[n] = static_cast<int>(c);
                break;
            }
    return at;
}

// A column that the header lacks (-1) and a row shorter than its header both read as empty, so
// callers need no test of their own for optional columns.
std::string Field(const std::vector<std::string>& fields, int column) {
    return column >= 0 && column < static_cast<int>(fields.size()) ? fields[column] : std::string();
}

// Only the path is lowered, so `suffix` has to be given in lower case. The length test comes first
// because the subtraction in substr would wrap around for a path shorter than the suffix.
bool EndsWithNoCase(const std::string& path, const char* suffix) {
    const std::string s(suffix);
    return path.size() >= s.size() && Lower(path.substr(path.size() - s.size())) == s;
}

// A side in whole studs, or 0 for text that gives none: empty, not a number, negative, above 1000
// or with a fraction. A value of 2.0 gives 2 and 1.5 gives 0, so 0 stands for an unknown side.
int WholeSide(const std::string& text) {
    double value = 0;
    const std::string t = Trimmed(text);
    if (t.empty() || !ParseFloat(t, value) || value < 0 || value > 1000 || value != std::floor(value)) return 0;
    return static_cast<int>(value);
}

// A part on its way into the catalogue. The alternates serve only to resolve item numbers of code
// and price rows and are not copied into the result.
struct RawPart {
    CatalogueEntry entry;
    std::vector<std::string> alternates;
};

// Both parts readers hand their rows to this filter. The first accepted record of a part number
// wins, also across files, so the order of sources.parts decides between two lists. An empty
// categoryHeads lets every category through.
void AddPart(RawPart part, const BrickLinkImportSources& sources, std::vector<RawPart>& parts,
             std::set<std::string>& seen) {
    if (part.entry.partId.empty() || seen.count(part.entry.partId)) return;
    if (!sources.categoryHeads.empty() && !CategoryHeadIn(part.entry.category, sources.categoryHeads)) return;
    // A Duplo stud is as wide as two ordinary ones, so a part listed as 2 x 4 is kept as 4 x 8. An
    // unknown size of 0 x 0 stays 0 x 0.
    if (IsDuploCategory(part.entry.category)) {
        part.entry.width *= 2;
        part.entry.length *= 2;
    }
    // Marked only on acceptance: a number turned away for its category can still enter through a
    // later record with a wanted one.
    seen.insert(part.entry.partId);
    parts.push_back(std::move(part));
}

// Empty pieces are dropped, so "a, ,b" gives two numbers and an empty field gives none.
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
        // An item with an empty type counts as a part; items of another type than P are passed
        // over.
        if (!type.empty() && Upper(type) != "P") continue;
        RawPart part;
        part.entry.partId = Trimmed(item.Child("ITEMID").Text());
        part.entry.description = DecodeHtmlEntities(item.Child("ITEMNAME").Text());
        const std::string category = Trimmed(item.Child("CATEGORY").Text());
        int categoryId = 0;
        // A category number is replaced by its name from the category list. If the list does not
        // have it, the number stays as text, and a filter by category name then does not match the
        // part. Text that is no number is taken as the name itself.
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
        // Parsed into a local variable first, so text that is no number leaves the entry's initial
        // height in place.
        if (ParseFloat(Trimmed(item.Child("ITEMDIMZ").Text()), height)) part.entry.height = height;
        part.alternates = Alternates(item.Child("ALTITEMIDS").Text());
        AddPart(std::move(part), sources, parts, seen);
    }
}

void ReadPartsText(const std::string& path, const BrickLinkImportSources& sources, std::vector<RawPart>& parts,
                   std::set<std::string>& seen) {
    TextLines lines(path);
    std::string line;
    if (!lines.Next(line)) throw PlatformError("\"" + path + "\" is empty: a parts list needs a header line");
    // Columns are found by name, so their order in the file and additional columns do not matter.
    // The indexes at[0] to at[5] follow the order of the names in this call.
    const std::vector<int> at =
        Columns(Split(line, '\t'), {"Category ID", "Category Name", "Number", "Name", "Alternate Item Number",
                                    "Dimensions"});
    // Number is the one column the list cannot do without; the others read as empty when they are
    // absent.
    if (at[2] < 0)
        throw PlatformError("\"" + path + "\" has no column \"Number\": it is not a BrickLink parts list");
    while (lines.Next(line)) {
        if (Trimmed(line).empty()) continue;
        const std::vector<std::string> f = Split(line, '\t');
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
        // Cuts at the three characters " x ", hence the step of 3: "2 x 4 x 1" gives the sides
        // "2", "4" and "1". Text without that separator gives a single side, and the part then
        // keeps its initial size.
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

// An empty path means that no category list was given and yields an empty map. When an id is
// repeated, the last name stays, unlike part numbers, where the first record wins.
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
        // The number is the key of the later part-colour pairs, so one that cannot be read stops
        // the import, whereas a colour without an RGB value is just left out and noted.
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
    // Besides making the order independent of the file, this decides between colours of the same
    // name: the importer's name lookup keeps the first it meets, which is the one with the lower
    // number.
    std::sort(colours.begin(), colours.end(),
              [](const BrickLinkColour& a, const BrickLinkColour& b) { return a.colorId < b.colorId; });
    return colours;
}

// (item number, colour name) rows of the codes file, in file order.
std::vector<std::pair<std::string, std::string>> ReadCodes(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> rows;
    // The extension alone selects the XML form; a file with another ending is read as
    // tab-separated text with a header line.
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
    TextLines lines(path);
    std::string line;
    // An empty text file is not refused: it gives no rows, and the catalogue is then imported
    // without part-colour pairs.
    if (!lines.Next(line)) return rows;
    const std::vector<int> at = Columns(Split(line, '\t'), {"Item No", "Color"});
    if (at[0] < 0 || at[1] < 0)
        throw PlatformError("\"" + path + "\" has no columns \"Item No\" and \"Color\": it is not BrickLink's "
                            "part and colour codes list");
    while (lines.Next(line)) {
        if (Trimmed(line).empty()) continue;
        const std::vector<std::string> f = Split(line, '\t');
        rows.emplace_back(Trimmed(Field(f, at[0])), DecodeHtmlEntities(Trimmed(Field(f, at[1]))));
    }
    return rows;
}

// Header names of the price columns. Their order has to match the slots in PriceSlot, since the
// same index picks the name here and the member there; a field added to one list belongs at the
// same place in the other.
const std::vector<std::string>& PriceFields() {
    static const std::vector<std::string> names = {"usedlots", "newlots", "usedqty", "newqty",
                                                   "usedmin", "newmin",  "usedavg", "newavg",
                                                   "usedqtyavg", "newqtyavg", "usedmax", "newmax"};
    return names;
}

// The pointer leads into `e` and is valid as long as `e` is. `field` is not checked: the loop over
// PriceFields() keeps it within the twelve slots.
std::string* PriceSlot(PriceEntry& e, size_t field) {
    std::string* slots[] = {&e.usedlots, &e.newlots, &e.usedqty, &e.newqty, &e.usedmin, &e.newmin,
                            &e.usedavg, &e.newavg, &e.usedqtyavg, &e.newqtyavg, &e.usedmax, &e.newmax};
    return slots[field];
}

// The sold lots of a price record: used plus new lots, each a whole number from 0 to kMaxSoldLots (an empty
// field counts 0), the sum capped at kMaxSoldLots. A value out of that range counts into `outOfRange`.
int SoldLots(const PriceEntry& entry, int& outOfRange) {
    bool inRange = true;
    // Returns long long so that two counts near the limit of int can be added before the sum is
    // capped.
    auto lots = [&inRange](const std::string& text) -> long long {
        if (text.empty()) return 0;
        int value = 0;
        if (ParseInt(text, value) && value >= 0) return value;
        inRange = false;
        // A number too large for the field still stands for many lots; anything else for none.
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) ? kMaxSoldLots
                                                                                                    : 0;
    };
    long long sum = lots(entry.usedlots) + lots(entry.newlots);
    if (sum > kMaxSoldLots) {
        sum = kMaxSoldLots;
        inRange = false;
    }
    // A record counts once, however many of its values were out of range.
    if (!inRange) ++outOfRange;
    return static_cast<int>(sum);
}

}  // namespace

// Works in one pass and does not look again at what it has decoded: "&amp;lt;" becomes "&lt;" and
// not "<". For an unknown or malformed entity just the '&' is copied, and the characters after it
// follow as ordinary text, so nothing is lost.
std::string DecodeHtmlEntities(const std::string& text) {
    if (text.find('&') == std::string::npos) return text;
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        size_t semi = text.find(';', i);
        // Limits the name to nine characters, so an '&' in running text does not pair up with a
        // semicolon far behind it.
        if (semi == std::string::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        const std::string name = text.substr(i + 1, semi - i - 1);
        long code = -1;
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string digits = name.substr(hex ? 2 : 1);
            // strtol by itself would accept a sign or leading blanks and stop at the first wrong
            // character, so the digits are checked beforehand. The limit on the name leaves at
            // most eight of them, which fit into a long.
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
        // The code is still -1 for an unknown name. Zero would put a NUL into the text, and
        // surrogates and values above 0x10FFFF are not valid code points for UTF-8.
        if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += '&';
            continue;
        }
        // UTF-8 of the code point.
        const auto c = static_cast<unsigned long>(code);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // For "&#233;" the code is 0xE9: the upper bits give 0xC0 | 3 = 0xC3 and the lower six
            // 0x80 | 0x29 = 0xA9, the two bytes of an e with an acute accent.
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
        // Moves to the semicolon; the loop's own increment then steps past it.
        i = semi;
    }
    return out;
}

// The shorter side becomes the width, so "4" by "2" and "2" by "4" both give 2 x 4. One unknown
// side sets both to 0, so a half-known size is never stored.
void ParseBrickLinkDimensions(const std::string& x, const std::string& y, int& width, int& length) {
    const int a = WholeSide(x), b = WholeSide(y);
    if (a == 0 || b == 0) {
        width = length = 0;
        return;
    }
    width = std::min(a, b);
    length = std::max(a, b);
}

// Just the text before the first comma counts, so "Brick, Modified" belongs to the head "Brick".
// Without a comma, find gives npos and substr takes the whole text.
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
    // Shared by the readers of all parts files, so a part found in two lists enters once.
    std::set<std::string> seen;
    for (const std::string& path : sources.parts) {
        if (EndsWithNoCase(path, ".xml")) ReadPartsXml(path, categories, sources, parts, seen);
        else ReadPartsText(path, sources, parts, seen);
    }
    // An empty catalogue would replace the user's data with nothing: a typing error in the category list or a
    // parts list without rows is refused instead.
    if (parts.empty()) {
        std::string files;
        for (const std::string& path : sources.parts) files += (files.empty() ? "\"" : ", \"") + path + "\"";
        std::string heads;
        for (const std::string& head : sources.categoryHeads) heads += (heads.empty() ? "" : ", ") + head;
        throw PlatformError("No parts were found in " + files +
                            (heads.empty() ? std::string() : " in the categories " + heads) +
                            ": an empty catalogue is not imported");
    }
    if (data.colours.empty())
        throw PlatformError("No colours with an RGB value were found in \"" + sources.colours +
                            "\": an empty colour list is not imported");

    // Item numbers to catalogue parts: the part's own number, then alternates that name one part only.
    std::unordered_map<std::string, int> byNumber, byAlternate;
    std::set<std::string> ambiguous;
    // From here on `parts` must keep its order: the indexes stored in these maps, in `pairs` and
    // in `priced` point into it.
    for (size_t p = 0; p < parts.size(); ++p) {
        byNumber.emplace(parts[p].entry.partId, static_cast<int>(p));
        for (const std::string& alternate : parts[p].alternates) {
            auto [it, added] = byAlternate.emplace(alternate, static_cast<int>(p));
            // A part that lists the same alternate twice is not ambiguous; a number claimed by two
            // different parts is, and then it resolves to neither.
            if (!added && it->second != static_cast<int>(p)) ambiguous.insert(alternate);
        }
    }
    // Gives the index into `parts`, or -1. A part's own number goes before another part's claim to
    // it as an alternate. The ambiguous numbers are tested before byAlternate, because that map
    // still holds the first part that claimed them.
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

    // The exact spelling is tried first and the lowered one after it, so two names that differ in
    // case alone remain distinct as long as the codes spell them exactly.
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
        // The report counts each such row, while unknownNames holds a name once, so a colour
        // missing from the list gives one note and not one per part.
        if (colorId < 0) {
            ++report.unknownColourNames;
            unknownNames.insert(colourName);
            continue;
        }
        if (renumbered) ++report.renumberedItems;
        // The set answers whether a pair is new, and the vector holds the rows. A part listed in
        // one colour under both its own and an alternate number gives a single pair.
        if (pairSeen.insert({part, colorId}).second) pairs.emplace_back(part, colorId);
    }
    for (const std::string& name : unknownNames)
        report.notes.push_back("the codes name a colour \"" + name + "\" that the colour list does not have");
    // Pairs grouped by part in catalogue order, colours ascending within a part.
    std::stable_sort(pairs.begin(), pairs.end());

    for (const RawPart& part : parts) data.catalogue.push_back(part.entry);
    // Row k of partColours belongs to pairs[k]; the price loop at the end relies on this.
    for (const auto& [part, colorId] : pairs) data.partColours.push_back({parts[part].entry.partId, colorId, 0});

    // Prices: one record per part-colour pair, in the same order; a pair without a price row gets empty values.
    std::map<std::pair<int, int>, PriceEntry> priced;
    // Prices are optional: without a file, each pair still gets a price record, with just its part
    // number and colour filled in.
    if (!sources.prices.empty()) {
        TextLines lines(sources.prices);
        std::string line;
        bool headerFound = false;
        while (lines.Next(line)) {
            const std::string trimmed = Trimmed(line);
            if (!trimmed.empty() && trimmed[0] != '#') {
                headerFound = true;
                break;
            }
            // Reached by blank lines and '#' lines above the header, so the mark is looked for
            // there and not among the price rows.
            if (line.find("SYNTHETIC") != std::string::npos) data.samplePrices = true;
        }
        if (!headerFound) throw PlatformError("\"" + sources.prices + "\" has no header line");
        std::vector<std::string> header;
        // `line` still holds the header at which the loop above stopped.
        SplitCsvLine(line, header);
        std::vector<std::string> wanted = {"partId", "colorId"};
        // The two keys come first in `wanted`, so price field n is found at at[n + 2].
        wanted.insert(wanted.end(), PriceFields().begin(), PriceFields().end());
        const std::vector<int> at = Columns(header, wanted);
        if (at[0] < 0 || at[1] < 0)
            throw PlatformError("\"" + sources.prices + "\" needs the columns partId and colorId in its header");
        std::vector<std::string> f;
        while (lines.Next(line)) {
            const std::string trimmed = Trimmed(line);
            if (trimmed.empty() || trimmed[0] == '#') continue;
            if (!SplitCsvLine(line, f))
                throw PlatformError("Line " + std::to_string(lines.Number()) + " of \"" + sources.prices +
                                    "\" has an unclosed quote");
            bool renumbered = false;
            const int part = resolve(Trimmed(Field(f, at[0])), renumbered);
            int colorId = 0;
            // The tests depend on their order: colorId holds the row's number only once ParseInt
            // has succeeded. A price for a pair that the codes do not list is dropped, which keeps
            // the price records one to one with the pairs.
            if (part < 0 || !ParseInt(Trimmed(Field(f, at[1])), colorId) || !pairSeen.count({part, colorId})) {
                ++report.pricesUnmatched;
                continue;
            }
            // Adds to the same count as the code rows above, so the figure covers both files.
            if (renumbered) ++report.renumberedItems;
            PriceEntry entry;
            for (size_t n = 0; n < PriceFields().size(); ++n) *PriceSlot(entry, n) = Trimmed(Field(f, at[n + 2]));
            // emplace keeps the first row of a pair. When one row uses the part's own number and
            // another an alternate, their order in the file decides.
            priced.emplace(std::make_pair(part, colorId), std::move(entry));
        }
    }
    int lotsOutOfRange = 0;
    for (size_t k = 0; k < pairs.size(); ++k) {
        PriceEntry entry;
        if (auto it = priced.find(pairs[k]); it != priced.end()) {
            entry = it->second;
            ++report.pricesMatched;
            data.partColours[k].offered = SoldLots(entry, lotsOutOfRange);
        }
        // Set after the copy and taken from the pair, so the record carries the catalogue's part
        // number even when the price row used an alternate.
        entry.partId = data.partColours[k].partId;
        entry.color = std::to_string(data.partColours[k].colorId);
        data.prices.push_back(std::move(entry));
    }
    if (lotsOutOfRange > 0)
        report.notes.push_back(std::to_string(lotsOutOfRange) + " price rows have lot counts that are not whole "
                               "numbers from 0 to " + std::to_string(kMaxSoldLots) +
                               " or add up to more; their sold lots are capped at that range");
    if (report.unresolvedItems > 0)
        report.notes.push_back(std::to_string(report.unresolvedItems) +
                               " code rows name parts that are not in the parts list read (left out)");
    // Comes last, when colours, catalogue, pairs and prices are all in place.
    data.Index();
    return data;
}

}  // namespace tessarium
