#pragma once
#include <array>
#include <string>

namespace tessarium {

constexpr int kInterfaceTextCount = 350;

// The numbered texts of the language file. Text(k) is interface text k after the spacing rules; a text that
// is missing from the file (or a number out of range) is empty.
class InterfaceTexts {
public:
    // Reads section "interface", keys "1".."350", of a language file and applies the spacing rules. A missing
    // file or section gives empty texts, as the program shows no message for it.
    void Load(const std::string& languageFile);
    void Set(int number, const std::string& text);
    const std::string& Text(int number) const;

private:
    std::array<std::string, kInterfaceTextCount + 1> texts_{};
};

}  // namespace tessarium
