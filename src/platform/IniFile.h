#pragma once
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tessarium {

// An INI file in memory: sections of key=value lines. Section and key names compare without regard to case,
// as the classic INI access does; values are kept raw (no unescaping, one line each). Lines that are neither a
// section header nor a key=value pair are ignored on reading.
class IniFile {
public:
    // Reads `path`; a missing file gives an empty INI (that is not an error for configuration files).
    // Throws PlatformError when the file exists but cannot be read.
    static IniFile Load(const std::string& path);
    static IniFile Parse(const std::string& text);

    bool HasSection(const std::string& section) const;
    bool HasKey(const std::string& section, const std::string& key) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
    int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
    // Booleans are stored as 1 and 0; reading takes any integer, non-zero being true.
    bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;
    double ReadFloat(const std::string& section, const std::string& key, double fallback) const;

    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteFloat(const std::string& section, const std::string& key, double value);

    std::string Serialize() const;
    // Writes the whole file atomically; throws PlatformError "Unable to write to <path>" on failure.
    void Save(const std::string& path) const;

private:
    // Entries keep their file order; the index finds a key (lower-cased) in constant time, so reading a
    // section of n keys costs n steps, not n squared.
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
        std::unordered_map<std::string, size_t> index;
    };
    const Section* FindSection(const std::string& name) const;
    Section& SectionFor(const std::string& name);
    const std::string* Find(const std::string& section, const std::string& key) const;

    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> sectionIndex_;  // lower-cased name -> position in sections_
};

}  // namespace tessarium
