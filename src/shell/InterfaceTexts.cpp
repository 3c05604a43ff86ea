#include "shell/InterfaceTexts.h"

#include <algorithm>

#include "platform/IniFile.h"

namespace tessarium {

namespace {

// Captions of check boxes, radio buttons and group boxes are designed with a leading space.
constexpr int kLeadingSpace[] = {4,  11, 12, 13, 14, 15, 16, 17, 19, 20,  21,  22,  23,  24,  25,  26,  27,  28,  29,  30,
                                 31, 33, 34, 35, 36, 37, 38, 39, 46, 54, 59, 97, 98, 208, 267, 268, 269, 271, 293, 316};
// Tab captions carry two spaces in front and one behind.
constexpr int kTabCaption[] = {57, 58, 60, 61, 62};

}  // namespace

void InterfaceTexts::Load(const std::string& languageFile) {
    IniFile ini = IniFile::Load(languageFile);
    for (int k = 1; k <= kInterfaceTextCount; ++k) texts_[k] = ini.ReadString("interface", std::to_string(k), "");
    for (int k : kLeadingSpace) texts_[k] = " " + texts_[k];
    for (int k : kTabCaption) texts_[k] = "  " + texts_[k] + " ";
}

void InterfaceTexts::Set(int number, const std::string& text) {
    if (number >= 1 && number <= kInterfaceTextCount) texts_[number] = text;
}

const std::string& InterfaceTexts::Text(int number) const {
    static const std::string empty;
    return (number >= 1 && number <= kInterfaceTextCount) ? texts_[number] : empty;
}

}  // namespace tessarium
