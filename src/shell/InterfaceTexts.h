#pragma once
#include <array>
#include <string>

#include "model/TextIds.h"

namespace tessarium {

constexpr int kInterfaceTextCount = 350;

// The texts of the current language file, after the spacing rules. A text that is missing from the file is
// empty.
class InterfaceTexts {
public:
    // Reads section "interface", keys "1".."350", of a language file and applies the spacing rules. A missing
    // file or section gives empty texts, as the program shows no message for it.
    void Load(const std::string& languageFile);
    void Set(TextId id, const std::string& text);
    const std::string& Text(TextId id) const;
    // The text of key `key` of the language file, for code that walks the keys in file order; a key outside
    // 1..350 gives an empty text.
    const std::string& TextOfKey(int key) const;

private:
    std::array<std::string, kInterfaceTextCount + 1> texts_{};
};

}  // namespace tessarium
