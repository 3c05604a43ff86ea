/*
 * Holds the interface texts of one language file in two stores: numbered texts in an array indexed
 * by their INI key, and named window texts in a map. Load fills both and adds the caption spacing;
 * the lookups then read them without touching the file. A numbered lookup outside the key range
 * gives an empty text, while a named one gives the caller's fallback.
 */
#include "shell/InterfaceTexts.h"

#include <algorithm>

#include "platform/IniFile.h"

namespace tessarium {

namespace {

// Captions of check boxes, radio buttons and group boxes get a leading space, which keeps them clear of the
// box or the frame; the language files cannot hold it, as INI values are trimmed.
constexpr TextId kLeadingSpace[] = {
    TextId::MinimizeUseOf1x1, TextId::IncludeHueFactor, TextId::ApplyPhotoFilter, TextId::SaveOutputAsExcel,
    TextId::SaveResultAutomatically, TextId::Apply, TextId::AutomaticCrop, TextId::ShowBrickIn3D, TextId::FullColour,
    TextId::DitherMix, TextId::Grayscale, TextId::BlackAndWhiteAuto, TextId::BlackAndWhiteMax,
    TextId::DitheredTwoColours, TextId::FloydSteinberg, TextId::SaveEachColourAsBitmap, TextId::RotateSource,
    TextId::DitherMethod, TextId::BrickedLikeAWall, TextId::Dithered, TextId::UsePicturesForLayout,
    TextId::MosaicSize, TextId::ResultPicture, TextId::Saving, TextId::ColourWeights, TextId::MatchingAccuracy,
    TextId::PictureLibrary, TextId::AutomaticVerticalSize, TextId::ColourTable, TextId::ColourSorting, TextId::Hue,
    TextId::OptimizeForCost, TextId::UseLShapes, TextId::ShowGuidelines, TextId::ShowFollowMeText,
    TextId::LibraryType, TextId::PrintSpecial, TextId::Perceptive, TextId::OriginalOrder, TextId::PreserveSharpEdges};
// Tab captions carry two spaces in front and one behind.
constexpr TextId kTabCaption[] = {TextId::Preferences, TextId::ColourFilters, TextId::ColourMatching, TextId::Hidden,
                                  TextId::PictureLibraryTab};

// The enum value serves as both the INI key and the array index, so renumbering TextId would shift
// the texts.
int Key(TextId id) { return static_cast<int>(id); }

}  // namespace

void InterfaceTexts::Load(const std::string& languageFile) {
    IniFile ini = IniFile::Load(languageFile);
    // Keys start at 1, so element 0 stays unused and the array has one element more than there are
    // texts. The spacing loops must come after this one, which overwrites every numbered text;
    // that also keeps spaces from piling up on a second Load.
    for (int k = 1; k <= kInterfaceTextCount; ++k) texts_[k] = ini.ReadString("interface", std::to_string(k), "");
    for (TextId id : kLeadingSpace) texts_[Key(id)] = " " + texts_[Key(id)];
    for (TextId id : kTabCaption) texts_[Key(id)] = "  " + texts_[Key(id)] + " ";
    // Drops the previous language's names, which would otherwise show where the new file lacks
    // them.
    window_.clear();
    if (ini.HasSection("window")) {
        for (const char* name : kWindowTextNames) {
            if (ini.HasKey("window", name)) window_[name] = ini.ReadString("window", name, "");
        }
    }
}

std::string InterfaceTexts::Window(const std::string& name, const std::string& fallback) const {
    auto found = window_.find(name);
    // An entry that is present but empty also gives the fallback.
    return found == window_.end() || found->second.empty() ? fallback : found->second;
}

void InterfaceTexts::Set(TextId id, const std::string& text) {
    if (Key(id) >= 1 && Key(id) <= kInterfaceTextCount) texts_[Key(id)] = text;
}

const std::string& InterfaceTexts::Text(TextId id) const { return TextOfKey(Key(id)); }

const std::string& InterfaceTexts::TextOfKey(int key) const {
    // Static because a reference to it is returned and must outlive the call.
    static const std::string empty;
    return (key >= 1 && key <= kInterfaceTextCount) ? texts_[key] : empty;
}

}  // namespace tessarium
