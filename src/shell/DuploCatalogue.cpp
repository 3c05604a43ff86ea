/*
 * Counts, per part number, the catalogue entries whose category marks Duplo. The entries come from
 * pairs in memory, the loaded BrickLink data or a CSV file; the CSV loader splits its lines with
 * SplitCsvLine and passes the pairs to the first overload. The category test lives in
 * IsDuploCategory alone, so the three sources agree on it. No state is kept between calls.
 */
#include "shell/DuploCatalogue.h"

#include <cctype>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}


}  // namespace

bool IsDuploCategory(const std::string& category) {
    // Without a comma, find gives npos and substr keeps the whole text. "DUPLO, Brick" leaves
    // "DUPLO" and matches; "Duplo Brick" leaves 11 characters and fails the length test.
    std::string head = Trimmed(category.substr(0, category.find(',')));
    if (head.size() != 5) return false;
    static const char kDuplo[] = "duplo";
    for (size_t i = 0; i < 5; ++i)
        if (std::tolower(static_cast<unsigned char>(head[i])) != kDuplo[i]) return false;
    return true;
}

DuploCatalogue DuploCatalogueFrom(const std::vector<std::pair<std::string, std::string>>& entries) {
    DuploCatalogue catalogue;
    for (const auto& [part, category] : entries)
        if (IsDuploCategory(category)) ++catalogue[part];
    return catalogue;
}

DuploCatalogue DuploCatalogueFrom(const BrickLinkData& data) {
    DuploCatalogue catalogue;
    for (const CatalogueEntry& entry : data.catalogue)
        if (IsDuploCategory(entry.category)) ++catalogue[entry.partId];
    return catalogue;
}

DuploCatalogue LoadDuploCatalogueCsv(const std::string& path) {
    // The shared reader refuses folders, FIFOs and devices and bounds the size before anything is read.
    std::istringstream in(ReadWholeFile(path, kMaxTextFileBytes));
    std::vector<std::pair<std::string, std::string>> entries;
    std::string line;
    std::vector<std::string> fields;
    bool header = true;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts the header and blank lines too, so the number in the error is the line's position
        // in the file, from 1.
        ++number;
        if (header) {
            header = false;
            continue;
        }
        if (Trimmed(line).empty()) continue;
        if (!SplitCsvLine(line, fields))
            throw PlatformError("Line " + std::to_string(number) + " of \"" + path + "\" has an unclosed quote");
        if (fields.size() < 2) continue;
        // The category stays untrimmed because IsDuploCategory trims it.
        entries.emplace_back(Trimmed(fields[0]), fields[1]);
    }
    return DuploCatalogueFrom(entries);
}

bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            // The doubled quote must be tested before the closing one: "2"" x 4" in quotes then
            // gives 2" x 4 instead of ending at the inner quote.
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == '"') {
            quoted = true;
        } else if (ch == ',') {
            fields.push_back(field);
            field.clear();
        } else if (ch != '\r') {
            field += ch;
        }
    }
    // The last field has no comma after it. An empty line thus gives one empty field, and "a,"
    // gives two.
    fields.push_back(field);
    return !quoted;
}

}  // namespace tessarium
