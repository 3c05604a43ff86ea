/*
 * Turns INI text into an ordered list of sections and entries, with lower-cased lookup indexes
 * beside them, and back into text. Typed readers convert the raw string that Find returns, and
 * typed writers format their value and end in WriteString. The indexes hold positions, not
 * pointers, so the vectors may grow, but removing or reordering elements would require rebuilding
 * them. Parse keeps no comments or unrecognised lines, so loading and then saving a file drops
 * them.
 */
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// Names compare without regard to case: the lower-cased name is the key of the indexes.
std::string Folded(const std::string& name) {
    std::string folded = name;
    // The cast matters: std::tolower is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (char& ch : folded) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return folded;
}

// Also strips the '\r' that getline leaves at the end of a CRLF line.
std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

IniFile IniFile::Load(const std::string& path) {
    // Only a missing file reads as empty; a folder, FIFO or device in its place is refused with the reason.
    if (RegularFileProblem(path) == "does not exist") return {};
    return Parse(ReadWholeFile(path, kMaxTextFileBytes));
}

IniFile IniFile::Parse(const std::string& text) {
    IniFile ini;
    std::istringstream lines(text);
    std::string line;
    // Points into ini.sections_, which may reallocate when a section is added; the same SectionFor
    // call that adds one also replaces this pointer.
    Section* current = nullptr;
    bool first = true;
    while (std::getline(lines, line)) {
        // A UTF-8 byte order mark would otherwise hide the '[' of a header on the first line.
        if (first && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        first = false;
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';') continue;
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            // A lone "[" fails the test above, so the length is at least 2 here. A repeated header
            // returns to the earlier section and adds to it.
            current = &ini.SectionFor(Trim(trimmed.substr(1, trimmed.size() - 2)));
            continue;
        }
        // Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Pairs before the
        // first header are dropped.
        size_t equals = trimmed.find('=');
        if (equals == std::string::npos || current == nullptr) continue;
        std::string key = Trim(trimmed.substr(0, equals));
        std::string value = Trim(trimmed.substr(equals + 1));
        // The first occurrence wins, as with the classic INI access.
        if (current->index.emplace(Folded(key), current->entries.size()).second) {
            current->entries.emplace_back(std::move(key), std::move(value));
        }
    }
    return ini;
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const {
    auto it = sectionIndex_.find(Folded(name));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

// Finds or creates the section, keeping the spelling of its first use. The reference holds only
// until another section is added.
IniFile::Section& IniFile::SectionFor(const std::string& name) {
    auto [it, added] = sectionIndex_.emplace(Folded(name), sections_.size());
    if (added) sections_.push_back(Section{name, {}, {}});
    return sections_[it->second];
}

// Null means the section or key is missing; a key with an empty value gives a pointer to an empty
// string. The pointer refers to stored data, so don't keep it across writes.
const std::string* IniFile::Find(const std::string& section, const std::string& key) const {
    const Section* found = FindSection(section);
    if (!found) return nullptr;
    auto it = found->index.find(Folded(key));
    return it == found->index.end() ? nullptr : &found->entries[it->second].second;
}

bool IniFile::HasSection(const std::string& section) const { return FindSection(section) != nullptr; }

bool IniFile::HasKey(const std::string& section, const std::string& key) const {
    return Find(section, key) != nullptr;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
    const std::string* value = Find(section, key);
    return value ? *value : fallback;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
    const std::string* value = Find(section, key);
    int parsed = 0;
    if (!value) return fallback;
    // Hexadecimal values written as 0x... are accepted too, as the classic INI access does.
    if (value->size() > 2 && (*value)[0] == '0' && ((*value)[1] == 'x' || (*value)[1] == 'X')) {
        char* end = nullptr;
        // Parsing starts after the prefix: "0x1F" gives 31, while "0x1G" stops at 'G' and gives
        // the fallback.
        long hex = std::strtol(value->c_str() + 2, &end, 16);
        return (end && *end == '\0') ? static_cast<int>(hex) : fallback;
    }
    return ParseInt(*value, parsed) ? parsed : fallback;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
    // Text that is not an integer, such as "true", gives the fallback.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double fallback) const {
    const std::string* value = Find(section, key);
    if (!value || value->empty()) return fallback;
    std::string text = *value;
    // "1,5" reads as 1.5, but "1,234.5" becomes "1.234.5", which ParseFloat rejects.
    std::replace(text.begin(), text.end(), ',', '.');  // accept a decimal comma written by other locales
    double parsed = 0;
    return ParseFloat(text, parsed) ? parsed : fallback;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Section& target = SectionFor(section);
    auto [it, added] = target.index.emplace(Folded(key), target.entries.size());
    if (added) {
        target.entries.emplace_back(key, value);
    } else {
        // An existing key keeps its place and original spelling; only the value changes.
        target.entries[it->second].second = value;
    }
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    // Fifteen significant digits write 0.1 as "0.1"; seventeen would give 0.10000000000000001.
    std::string text = Format("%.15g", value);
    WriteString(section, key, text);
}

std::string IniFile::Serialize() const {
    std::string out;
    for (const auto& section : sections_) {
        out += "[" + section.name + "]\n";
        for (const auto& entry : section.entries) out += entry.first + "=" + entry.second + "\n";
        out += "\n";
    }
    return out;
}

void IniFile::Save(const std::string& path) const {
    try {
        WriteFileAtomic(path, Serialize());
    } catch (const PlatformError&) {
        throw PlatformError("Unable to write to " + path);
    }
}

}  // namespace tessarium
