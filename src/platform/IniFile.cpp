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

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

}  // namespace

IniFile IniFile::Load(const std::string& path) {
    if (!FileExists(path)) return {};
    return Parse(ReadWholeFile(path));
}

IniFile IniFile::Parse(const std::string& text) {
    IniFile ini;
    std::istringstream lines(text);
    std::string line;
    Section* current = nullptr;
    bool first = true;
    while (std::getline(lines, line)) {
        if (first && line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        first = false;
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == ';') continue;
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            current = &ini.SectionFor(Trim(trimmed.substr(1, trimmed.size() - 2)));
            continue;
        }
        size_t equals = trimmed.find('=');
        if (equals == std::string::npos || current == nullptr) continue;
        std::string key = Trim(trimmed.substr(0, equals));
        std::string value = Trim(trimmed.substr(equals + 1));
        bool replaced = false;
        for (auto& entry : current->entries) {
            if (EqualNoCase(entry.first, key)) {
                replaced = true;  // the first occurrence wins, as with the classic INI access
                break;
            }
        }
        if (!replaced) current->entries.emplace_back(key, value);
    }
    return ini;
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const {
    for (const auto& section : sections_)
        if (EqualNoCase(section.name, name)) return &section;
    return nullptr;
}

IniFile::Section& IniFile::SectionFor(const std::string& name) {
    for (auto& section : sections_)
        if (EqualNoCase(section.name, name)) return section;
    sections_.push_back(Section{name, {}});
    return sections_.back();
}

const std::string* IniFile::Find(const std::string& section, const std::string& key) const {
    const Section* found = FindSection(section);
    if (!found) return nullptr;
    for (const auto& entry : found->entries)
        if (EqualNoCase(entry.first, key)) return &entry.second;
    return nullptr;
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
        long hex = std::strtol(value->c_str() + 2, &end, 16);
        return (end && *end == '\0') ? static_cast<int>(hex) : fallback;
    }
    return ParseInt(*value, parsed) ? parsed : fallback;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const std::string& section, const std::string& key, double fallback) const {
    const std::string* value = Find(section, key);
    if (!value || value->empty()) return fallback;
    std::string text = *value;
    std::replace(text.begin(), text.end(), ',', '.');  // accept a decimal comma written by other locales
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    return (end && *end == '\0') ? parsed : fallback;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Section& target = SectionFor(section);
    for (auto& entry : target.entries) {
        if (EqualNoCase(entry.first, key)) {
            entry.second = value;
            return;
        }
    }
    target.entries.emplace_back(key, value);
}

void IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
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
