#pragma once
#include <cstddef>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "model/BrickLinkData.h"

namespace tessarium {

// Turns BrickLink's "Catalog Download" files into the program's BrickLink data (model/BrickLinkData.h):
//   colours     colors.xml (CATALOG/ITEM: COLOR, COLORNAME, COLORRGB); a colour without six hex digits of RGB
//               (colour 0, "(Not Applicable)") is left out; hex is upper-cased; colours sharing one RGB stay
//               apart, each under its own number.
//   categories  categories.xml (CATEGORY, CATEGORYNAME), needed to name the categories of Parts.xml.
//   parts       Parts.xml (ITEM: ITEMTYPE, ITEMID, ITEMNAME, CATEGORY, ITEMDIMX/Y/Z, ALTITEMIDS) or Parts.txt
//               (tab-separated with a header: Category ID, Category Name, Number, Name, Alternate Item Number,
//               Weight, Dimensions "X x Y x Z"); several parts files may be given and are read in turn (a part
//               number read before wins). Width and length are the smaller and larger of X and Y; "?" or a
//               fractional side gives 0. Duplo parts are measured in Duplo studs, which are two Lego studs:
//               their sides are doubled.
//   codes       codes.txt (tab-separated: Item No, Color (name), Code) or codes.xml (CODES/ITEM: ITEMID, COLOR):
//               which parts exist in which colours. Colours are named, so they are found by name.
//   prices      optional CSV with a header line; columns partId and colorId are required, the others are the
//               price-guide fields by their data-file names, any subset in any order: usedlots, newlots, usedqty,
//               newqty, usedmin, newmin, usedavg, newavg, usedqtyavg, newqtyavg, usedmax, newmax. Prices use a
//               full stop as decimal separator. Lines starting with "#" are comments; a comment holding the
//               word "SYNTHETIC" marks the prices as made-up samples (BrickLinkData::samplePrices).
// Item numbers in codes and prices that are not catalogue numbers are looked up among the catalogue's
// alternate numbers (BrickLink renumbers parts and keeps old numbers as alternates), so an entry under an old
// number lands on the current part.
// Text read from BrickLink may carry HTML character references inside the XML text ("&#40;", "&#39;"): names
// are decoded once more after the XML reader.
// Every reader accepts CR LF line ends and skips blank lines. Text lists are read line by line in bounded
// memory; a line longer than kMaxImportLineBytes is refused with the file and line named.
// An import that finds no parts (or no colours) is refused: it would replace the data with an empty catalogue.
// Sold lots are used plus new lots of the price row, each a whole number from 0 to kMaxSoldLots; values out of
// range and sums above it are capped, with a note.
inline constexpr size_t kMaxImportLineBytes = size_t{1} << 16;
inline constexpr int kMaxSoldLots = std::numeric_limits<int>::max();
struct BrickLinkImportSources {
    std::string colours;
    std::string categories;             // optional; without it Parts.xml categories stay numbers
    std::vector<std::string> parts;
    std::string codes;
    std::string prices;                 // optional
    // Category heads to keep (the text before the first comma, ASCII case ignored: "Plate" keeps "Plate" and
    // "Plate, Round"); empty keeps every category.
    std::vector<std::string> categoryHeads;
};

struct BrickLinkImportReport {
    int coloursSkipped = 0;             // colours without RGB
    int unknownColourNames = 0;         // codes rows whose colour name is not in the colour list
    int unresolvedItems = 0;            // codes rows whose item is neither a catalogue nor an alternate number
    int renumberedItems = 0;            // codes or price rows found through an alternate number
    int pricesMatched = 0;              // part-colour pairs that received a price record
    int pricesUnmatched = 0;            // price rows for no listed part-colour pair
    std::vector<std::string> notes;     // one line per thing worth telling the user
};

// Reads the sources and builds the data (indexed). Throws PlatformError naming the file when a source cannot
// be read or is not in its format.
BrickLinkData ImportBrickLinkDownload(const BrickLinkImportSources& sources, BrickLinkImportReport& report);

// Resolves character references (&#NN; &#xHH;) and the five named XML entities; anything else is kept.
std::string DecodeHtmlEntities(const std::string& text);

// "2 x 4 x 0" -> 2, 4 (smaller first); a missing or fractional side gives 0.
void ParseBrickLinkDimensions(const std::string& x, const std::string& y, int& width, int& length);

// Whether `category`'s head (text before the first comma, trimmed) equals one of `heads`, ASCII case ignored.
bool CategoryHeadIn(const std::string& category, const std::vector<std::string>& heads);

}  // namespace tessarium
