/*
 * Turns the BrickLink records held in memory into four XML texts and puts them on disk as one set.
 * Each text function walks its own list of the data with a fresh writer and touches no file, so it
 * can be called alone. WriteBrickLinkFiles hands the four texts to a FileSetReplacement, while
 * ReplaceBrickLinkFiles fills the same kind of set from the files of another folder. Both finish
 * with Commit, which has to come after the last file has been handed over.
 */
#include "outputs/BrickLinkFiles.h"

#include <charconv>

#include "platform/FileSet.h"
#include "platform/Folders.h"
#include "platform/Xml.h"

namespace tessarium {

namespace {

// The four texts share these options. A change of the line end here must be matched in the search
// text of BrickLinkPricesText, which spells out CR LF.
XmlWriteOptions FileOptions() {
    XmlWriteOptions options;
    options.lineEnd = "\r\n";
    return options;
}

}  // namespace

std::string BrickLinkHeightText(double height) {
    // to_chars ignores the locale, so 9.6 gives "9.6" even where the user's language writes a
    // comma. It adds no terminating zero, which is why the string is built from the start and end
    // pointers. The buffer is longer than the shortest form of a double needs, so "0" is only a
    // fallback.
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, height);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

std::string BrickLinkCatalogueText(const BrickLinkData& data) {
    XmlWriter xml(FileOptions());
    xml.Open("catalogue");
    for (const CatalogueEntry& e : data.catalogue) {
        xml.Open("part", {{"id", e.partId}});
        xml.Element("category", e.category);
        xml.Element("catalogue", e.catalogue);
        xml.Element("description", e.description);
        xml.Element("width", e.width);
        xml.Element("length", e.length);
        xml.Element("height", BrickLinkHeightText(e.height));
        xml.Close();
    }
    xml.Close();
    return xml.Document();
}

std::string BrickLinkPartColoursText(const BrickLinkData& data) {
    XmlWriter xml(FileOptions());
    xml.Open("parts");
    for (const PartColourEntry& e : data.partColours) {
        xml.Open("part", {{"id", e.partId}});
        xml.Element("color", e.colorId);
        xml.Element("offered", e.offered);
        xml.Close();
    }
    xml.Close();
    return xml.Document();
}

std::string BrickLinkColoursText(const BrickLinkData& data) {
    XmlWriter xml(FileOptions());
    xml.Open("colours");
    for (const BrickLinkColour& e : data.colours) {
        const std::string id = std::to_string(e.colorId);
        xml.Open("colour", {{"id", id}});
        xml.Element("name", e.name);
        xml.Element("hex", e.hex);
        xml.Element("red", e.red);
        xml.Element("green", e.green);
        xml.Element("blue", e.blue);
        xml.Close();
    }
    xml.Close();
    return xml.Document();
}

std::string BrickLinkPricesText(const BrickLinkData& data) {
    XmlWriter xml(FileOptions());
    if (data.samplePrices) xml.Open("prices", {{"kind", "sample"}});
    else xml.Open("prices");
    for (const PriceEntry& e : data.prices) {
        xml.Open("price", {{"id", e.partId}});
        xml.Element("color", e.color);
        xml.Element("usedlots", e.usedlots);
        xml.Element("newlots", e.newlots);
        xml.Element("usedqty", e.usedqty);
        xml.Element("newqty", e.newqty);
        xml.Element("usedmin", e.usedmin);
        xml.Element("newmin", e.newmin);
        xml.Element("usedavg", e.usedavg);
        xml.Element("newavg", e.newavg);
        xml.Element("usedqtyavg", e.usedqtyavg);
        xml.Element("newqtyavg", e.newqtyavg);
        xml.Element("usedmax", e.usedmax);
        xml.Element("newmax", e.newmax);
        xml.Close();
    }
    xml.Close();
    std::string text = xml.Document();
    if (data.samplePrices) {
        // Said in the file too, for anyone who opens it.
        const std::string root = "<prices kind=\"sample\">\r\n";
        // The search text must match the writer's output exactly, quotes and line end included. If
        // it is not found, the text is returned without the remark, and only the kind attribute
        // marks the prices as samples.
        const size_t at = text.find(root);
        if (at != std::string::npos)
            text.insert(at + root.size(), "  <!-- SYNTHETIC sample prices, not market data -->\r\n");
    }
    return text;
}

void WriteBrickLinkFiles(const std::string& folder, const BrickLinkData& data) {
    FileSetReplacement set(folder);
    set.Write(kBrickLinkCatalogueFile, BrickLinkCatalogueText(data));
    set.Write(kBrickLinkPartsFile, BrickLinkPartColoursText(data));
    set.Write(kBrickLinkColoursFile, BrickLinkColoursText(data));
    set.Write(kBrickLinkPricesFile, BrickLinkPricesText(data));
    set.Commit();
}

void ReplaceBrickLinkFiles(const std::string& sourceFolder, const std::string& folder, bool move) {
    FileSetReplacement set(folder);
    for (const char* name : kBrickLinkDataFiles) {
        if (move) set.MoveFrom(name, JoinPath(sourceFolder, name));
        else set.CopyFrom(name, JoinPath(sourceFolder, name));
    }
    set.Commit();
}

}  // namespace tessarium
