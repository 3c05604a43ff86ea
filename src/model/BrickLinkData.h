#pragma once
#include <string>
#include <unordered_map>
#include <vector>

// The local copy of BrickLink reference data: the parts catalogue, the part-and-colour list, the colour list
// and the price guide. Each lives in an XML file in the Settings folder of the data folder:
//
//   <anyroot>
//     <anyrecord firstattribute="KEY"> <field>text</field> ... </anyrecord>
//     ...
//   </anyroot>
//
// The record element's name is not checked; its key is the value of its first attribute, whatever that is
// called; the fields are child elements found by name (ASCII case ignored). Records keep file order.

namespace tessarium {

inline constexpr const char* kBrickLinkCatalogueFile = "Bricklink_Catalogue.xml";
inline constexpr const char* kBrickLinkPartsFile = "Bricklink_Parts.xml";
inline constexpr const char* kBrickLinkColoursFile = "Bricklink_Colours.xml";
inline constexpr const char* kBrickLinkPricesFile = "Bricklink_Prices.xml";
// The four files, which only ever change together (see platform/FileSet.h).
inline constexpr const char* kBrickLinkDataFiles[] = {kBrickLinkCatalogueFile, kBrickLinkPartsFile,
                                                      kBrickLinkColoursFile, kBrickLinkPricesFile};

struct CatalogueEntry {
    std::string partId;        // BrickLink part number, "3024"
    std::string category;      // category name; a head of "Duplo" (any case) marks Duplo parts
    int catalogue = 0;         // BrickLink's category number
    std::string description;
    int width = 0;             // studs (Lego system studs; Duplo parts are converted when imported)
    int length = 0;
    double height = 0;         // BrickLink's third dimension, as given
};

struct PartColourEntry {
    std::string partId;
    int colorId = 0;
    int offered = 0;           // lots for sale ("Sold lots"); 0 when unknown
};

struct BrickLinkColour {
    int colorId = 0;           // 0 when the key is not a number
    std::string name;
    std::string hex;           // six hexadecimal digits, red green blue
    int red = 0, green = 0, blue = 0;
};

// One price-guide record, values as the text found in the file. Record i describes the same part and colour
// as part-colour entry i.
struct PriceEntry {
    std::string partId;
    std::string color;
    std::string usedlots, newlots, usedqty, newqty, usedmin, newmin, usedavg, newavg, usedqtyavg, newqtyavg,
        usedmax, newmax;
};

// The eight price kinds of the price guide, in the order the colour-table builder lists them.
enum class PriceKind { UsedMinimum, UsedAverage, UsedQtyAverage, UsedMaximum, NewMinimum, NewAverage,
                       NewQtyAverage, NewMaximum };
inline constexpr int kPriceKindCount = 8;
const char* PriceKindName(PriceKind kind);   // "Used Minimum", ...
// The price text of `kind` and the quantity text of the same condition (used or new).
const std::string& PriceText(const PriceEntry& entry, PriceKind kind);
const std::string& QuantityText(const PriceEntry& entry, PriceKind kind);

struct BrickLinkData {
    std::vector<CatalogueEntry> catalogue;
    std::vector<PartColourEntry> partColours;
    std::vector<BrickLinkColour> colours;
    std::vector<PriceEntry> prices;
    // The prices are made-up samples, not market data: the price file's root says kind="sample". Whatever
    // shows these prices says so.
    bool samplePrices = false;

    // Lookups by key: the first record with that key, -1 when there is none. Valid after Index().
    int FindPart(const std::string& partId) const;
    int FindColour(int colorId) const;
    // The price record of a part in a colour: the record at the position of the first part-colour entry with
    // that part and colour when that record names the same pair, else the first price record that does; -1
    // when no record describes the pair.
    int FindPrice(const std::string& partId, int colorId) const;
    // Rebuilds the lookups after the lists were changed.
    void Index();

private:
    std::unordered_map<std::string, int> partIndex_;
    std::unordered_map<int, int> colourIndex_;
    std::unordered_map<std::string, int> priceIndex_;   // "part\tcolor" -> first price record
};

// The folder of the catalogue pictures and the picture of one part: data folder + "/Catalogue/<part>.jpg".
std::string CataloguePicturePath(const std::string& dataFolder, const std::string& partId);

// What reading the four files found. A file that is missing leaves its list empty and is named in `missing`; a
// file that cannot be read or is not well-formed XML, or a field that does not convert, is described in
// `errors` (file name and record) and the records read before the fault stay.
struct BrickLinkReadReport {
    std::vector<std::string> missing;
    std::vector<std::string> errors;
    bool Complete() const { return missing.empty() && errors.empty(); }
};

// Reads one file of each kind into its list, replacing the list. Throws PlatformError naming the file and the
// record when the file cannot be read, is not well-formed, or an integer field is not a whole number; the
// records read before the fault stay in the list. A document without a root element leaves the list as it was.
void ReadBrickLinkCatalogue(const std::string& path, std::vector<CatalogueEntry>& list);
void ReadBrickLinkPartColours(const std::string& path, std::vector<PartColourEntry>& list);
void ReadBrickLinkColours(const std::string& path, std::vector<BrickLinkColour>& list);
// `sample`, when given, is set to whether the price file's root element has kind="sample".
void ReadBrickLinkPrices(const std::string& path, std::vector<PriceEntry>& list, bool* sample = nullptr);

// The words that go with every display of sample prices.
inline constexpr const char* kSamplePricesNote = "sample prices, not market data";

// Reads the four files of `settingsFolder` in the order catalogue, part colours, colours, prices, and indexes
// the result. A replacement of the four files that a killed program left half done is finished first, so the
// files read are always one set.
BrickLinkData ReadBrickLinkData(const std::string& settingsFolder, BrickLinkReadReport& report);

// Six hexadecimal digits (either case) to red, green, blue; false for anything else.
bool ParseHexColour(const std::string& hex, int& red, int& green, int& blue);

}  // namespace tessarium
