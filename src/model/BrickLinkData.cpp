/*
 * Turns the BrickLink XML files into vectors of plain records and answers lookups by part, colour
 * and price. ReadBrickLinkData drives the load: it settles the file set, runs the four readers one
 * by one while collecting faults in the report, and builds the indexes last. The readers share
 * ReadRecords, which handles parsing and list replacement, and supply a small lambda that fills
 * one entry through a RecordReader. The lookups return positions in the vectors, so Index() has to
 * run again after a list changes.
 */
#include "model/BrickLinkData.h"

#include <algorithm>

#include "platform/AtomicFile.h"
#include "platform/FileSet.h"
#include "platform/Folders.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/Xml.h"

namespace tessarium {

namespace {

// The record fields of one file, read with the file name and the record number at hand for messages.
class RecordReader {
public:
    // The path is kept by reference, so a reader must not outlive the string it was given;
    // ReadRecords makes a new one for every record inside its loop. The index counts from 0.
    RecordReader(const std::string& path, XmlNode record, size_t index)
        : path_(path), record_(record), index_(index) {}

    std::string Text(std::string_view name) const { return record_.Child(name).Text(); }

    // An empty optional from XmlIntegerValue ends in Fail, which does not return, so the
    // dereference below is reached only with a value.
    int Integer(std::string_view name) const {
        std::string text = Text(name);
        std::optional<int> value = XmlIntegerValue(text);
        if (!value) Fail(name, text, "a whole number");
        return *value;
    }

    // A real number written with "," or "." as decimal separator; an empty field reads as 0.
    double Real(std::string_view name) const {
        // The text as found is kept apart from the cleaned copy, so that a message quotes what the
        // file really says.
        std::string text = Text(name);
        std::string trimmed;
        // Blanks are dropped wherever they stand, not just at the ends, and a comma counts as the
        // decimal mark: "1 234,5" becomes "1234.5", while "1,234" becomes "1.234".
        for (char ch : text)
            if (ch != ' ' && ch != '\t' && ch != '\r' && ch != '\n') trimmed += ch == ',' ? '.' : ch;
        if (trimmed.empty()) return 0;
        double value = 0;
        if (!ParseFloat(trimmed, value)) Fail(name, text, "a number");
        return value;
    }

private:
    // Builds the one message form for field faults. For index 2 and a bad width it reads:
    // "Bricklink_Catalogue.xml", record 3 ("3024"): the field "width" is "abc", not a whole
    // number.
    [[noreturn]] void Fail(std::string_view name, const std::string& text, const char* expected) const {
        throw PlatformError("\"" + FileNameWithoutFolder(path_) + "\", record " + std::to_string(index_ + 1) +
                            " (\"" + record_.FirstAttribute() + "\"): the field \"" + std::string(name) +
                            "\" is \"" + text + "\", not " + expected);
    }

    const std::string& path_;
    XmlNode record_;
    size_t index_;
};

// The shared shape of the four readers: parse, then one record per child element of the root, in order.
// The list is replaced as soon as the document has a root, so a faulty record leaves the ones before it.
template <typename Entry, typename Fill>
void ReadRecords(const std::string& path, std::vector<Entry>& list, Fill fill, bool* sample = nullptr) {
    // Parsing comes before list.clear(), so an exception from here leaves the caller's old list
    // untouched.
    XmlDocument document = XmlDocument::ParseFile(path);
    XmlNode root = document.Root();
    if (!root) return;
    // Set ahead of the records, so the flag holds even when a later record throws. The comparison
    // is exact: "Sample" or a missing attribute gives false. Without a root the flag keeps its
    // earlier value.
    if (sample) *sample = root.Attribute("kind").value_or("") == "sample";
    std::vector<XmlNode> records = root.Children();
    list.clear();
    list.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        RecordReader reader(path, records[i], i);
        // A fresh entry is filled completely before it joins the list, so a record that throws
        // halfway adds nothing.
        Entry entry;
        fill(records[i].FirstAttribute(), reader, entry);
        list.push_back(std::move(entry));
    }
}

// The tab keeps the two parts distinct: without it, part "30" in colour "241" and part "3024" in
// colour "1" would both give "30241".
std::string PriceKey(const std::string& partId, const std::string& color) { return partId + '\t' + color; }

int HexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

}  // namespace

// The names must stand in the order of the PriceKind enumerators, because the enumerator's number
// is the array index. There is no range check, so `kind` has to be one of the eight.
const char* PriceKindName(PriceKind kind) {
    static const char* const kNames[kPriceKindCount] = {"Used Minimum", "Used Average", "Used Qty Average",
                                                        "Used Maximum", "New Minimum",  "New Average",
                                                        "New Qty Average", "New Maximum"};
    return kNames[static_cast<int>(kind)];
}

// Returns a reference into `e`, valid as long as the entry lives and the string is not replaced.
// The last return serves values outside the enumeration.
const std::string& PriceText(const PriceEntry& e, PriceKind kind) {
    switch (kind) {
        case PriceKind::UsedMinimum: return e.usedmin;
        case PriceKind::UsedAverage: return e.usedavg;
        case PriceKind::UsedQtyAverage: return e.usedqtyavg;
        case PriceKind::UsedMaximum: return e.usedmax;
        case PriceKind::NewMinimum: return e.newmin;
        case PriceKind::NewAverage: return e.newavg;
        case PriceKind::NewQtyAverage: return e.newqtyavg;
        case PriceKind::NewMaximum: return e.newmax;
    }
    return e.usedavg;
}

// Relies on the four used kinds coming first in PriceKind: UsedMaximum is 3 and gives usedqty,
// NewMinimum is 4 and gives newqty. Reordering the enumeration would break this.
const std::string& QuantityText(const PriceEntry& e, PriceKind kind) {
    return static_cast<int>(kind) < 4 ? e.usedqty : e.newqty;
}

int BrickLinkData::FindPart(const std::string& partId) const {
    auto it = partIndex_.find(partId);
    return it == partIndex_.end() ? -1 : it->second;
}

int BrickLinkData::FindColour(int colorId) const {
    auto it = colourIndex_.find(colorId);
    return it == colourIndex_.end() ? -1 : it->second;
}

// Colours are compared as text here. The number 11 is looked up as "11", so a price record must
// spell its colour the same way, without leading zeros or blanks.
int BrickLinkData::FindPrice(const std::string& partId, int colorId) const {
    auto it = priceIndex_.find(PriceKey(partId, std::to_string(colorId)));
    return it == priceIndex_.end() ? -1 : it->second;
}

// emplace does not overwrite an existing key, which is what makes the first of several equal
// records win. For the same reason the maps are emptied first; otherwise positions from an earlier
// state of the lists would survive.
void BrickLinkData::Index() {
    partIndex_.clear();
    colourIndex_.clear();
    priceIndex_.clear();
    for (size_t i = 0; i < catalogue.size(); ++i) partIndex_.emplace(catalogue[i].partId, static_cast<int>(i));
    for (size_t i = 0; i < colours.size(); ++i) colourIndex_.emplace(colours[i].colorId, static_cast<int>(i));
    for (size_t i = 0; i < prices.size(); ++i) priceIndex_.emplace(PriceKey(prices[i].partId, prices[i].color),
                                                                   static_cast<int>(i));
}

std::string CataloguePicturePath(const std::string& dataFolder, const std::string& partId) {
    return JoinPath(JoinPath(dataFolder, "Catalogue"), partId + ".jpg");
}

// Fields are converted in the order written, and the first bad one ends the whole read: with a
// faulty "catalogue", the width of that record and all later records go unread.
void ReadBrickLinkCatalogue(const std::string& path, std::vector<CatalogueEntry>& list) {
    ReadRecords(path, list, [](const std::string& key, const RecordReader& r, CatalogueEntry& e) {
        e.partId = key;
        e.category = r.Text("category");
        e.catalogue = r.Integer("catalogue");
        e.description = r.Text("description");
        e.width = r.Integer("width");
        e.length = r.Integer("length");
        e.height = r.Real("height");
    });
}

void ReadBrickLinkPartColours(const std::string& path, std::vector<PartColourEntry>& list) {
    ReadRecords(path, list, [](const std::string& key, const RecordReader& r, PartColourEntry& e) {
        e.partId = key;
        e.colorId = r.Integer("color");
        e.offered = r.Integer("offered");
    });
}

void ReadBrickLinkColours(const std::string& path, std::vector<BrickLinkColour>& list) {
    ReadRecords(path, list, [](const std::string& key, const RecordReader& r, BrickLinkColour& e) {
        // Unlike the numeric fields below, a key that is not a number does not throw but gives 0.
        e.colorId = XmlAttributeInteger(key);
        e.name = r.Text("name");
        e.hex = r.Text("hex");
        // The low eight bits, as a byte holds them.
        e.red = r.Integer("red") & 0xFF;
        e.green = r.Integer("green") & 0xFF;
        e.blue = r.Integer("blue") & 0xFF;
    });
}

// All fields stay text, so no field of a price record can fail to convert; what can throw is
// reading the file itself.
void ReadBrickLinkPrices(const std::string& path, std::vector<PriceEntry>& list, bool* sample) {
    ReadRecords(path, list, [](const std::string& key, const RecordReader& r, PriceEntry& e) {
        e.partId = key;
        e.color = r.Text("color");
        e.usedlots = r.Text("usedlots");
        e.newlots = r.Text("newlots");
        e.usedqty = r.Text("usedqty");
        e.newqty = r.Text("newqty");
        e.usedmin = r.Text("usedmin");
        e.newmin = r.Text("newmin");
        e.usedavg = r.Text("usedavg");
        e.newavg = r.Text("newavg");
        e.usedqtyavg = r.Text("usedqtyavg");
        e.newqtyavg = r.Text("newqtyavg");
        e.usedmax = r.Text("usedmax");
        e.newmax = r.Text("newmax");
    }, sample);
}

BrickLinkData ReadBrickLinkData(const std::string& settingsFolder, BrickLinkReadReport& report) {
    // Must come before the first file is opened, or the lists could mix files of an old and a new
    // set.
    RecoverFileSet(settingsFolder);
    BrickLinkData data;
    // Generic in reader and list, since the four lists have different element types. One file's
    // failure does not stop the others from being read.
    auto readOne = [&](const char* name, auto reader, auto& list) {
        const std::string path = JoinPath(settingsFolder, name);
        // A file counts as missing only on this exact problem text. Any other problem falls
        // through to the reader, whose exception then lands in `errors`; rewording the text in
        // RegularFileProblem would affect this test.
        if (!FileExists(path) && RegularFileProblem(path) == "does not exist") {
            report.missing.push_back(name);
            return;
        }
        try {
            reader(path, list);
        } catch (const PlatformError& error) {
            report.errors.push_back(error.what());
        }
    };
    readOne(kBrickLinkCatalogueFile, ReadBrickLinkCatalogue, data.catalogue);
    readOne(kBrickLinkPartsFile, ReadBrickLinkPartColours, data.partColours);
    readOne(kBrickLinkColoursFile, ReadBrickLinkColours, data.colours);
    // The lambda binds the sample flag, because readOne calls its reader with just a path and a
    // list.
    readOne(kBrickLinkPricesFile,
            [&data](const std::string& path, std::vector<PriceEntry>& list) {
                ReadBrickLinkPrices(path, list, &data.samplePrices);
            },
            data.prices);
    // Runs even after errors, so the records of a partly read list can be found too.
    data.Index();
    return data;
}

// The digits go to a local array first, so the outputs stay unchanged when false is returned.
// "B30006" gives 11 * 16 + 3 = 179, 0 and 6; "#B30006" has seven characters and is refused.
bool ParseHexColour(const std::string& hex, int& red, int& green, int& blue) {
    if (hex.size() != 6) return false;
    int digits[6];
    for (int i = 0; i < 6; ++i)
        if ((digits[i] = HexDigit(hex[i])) < 0) return false;
    red = digits[0] * 16 + digits[1];
    green = digits[2] * 16 + digits[3];
    blue = digits[4] * 16 + digits[5];
    return true;
}

}  // namespace tessarium
