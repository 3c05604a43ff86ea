/*
 * Turns the XML elements of a brick table into a `ColourTable` and writes such a table back in two
 * forms. Reading goes through `ReadTableElements`, which checks the table size, allocates the
 * lists and fills colours before stones, because entries find their colour by number.
 * `FinishTableRead` then derives the entry texts and settles the picture state from the count of
 * pictures read. Bad content ends a read by exception, thrown through the `DatasetElements`
 * helpers. Entry children are read by position, so the order in which `WriteEntry` writes them is
 * part of the format.
 */
#include "model/TableFile.h"

#include <algorithm>

#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

std::string JoinPicturePath(const std::string& folder, const std::string& name) {
    // Without this, an empty folder would turn "a.png" into "/a.png", a path from the root.
    if (folder.empty()) return name;
    return folder + "/" + name;
}

// Needs `table.colours` already sized to the number of children, since slots are filled by index
// without a check.
void ReadColours(const DatasetElements& elements, XmlNode set, ColourTable& table) {
    int i = 0;
    for (XmlNode node : set.Children()) {
        // The index advances before the name test, so a slot always matches the child's position
        // in the set. It also makes `i` the one-based position used in the error text below.
        BrickColour& colour = table.colours[i++];
        // A child with another name leaves its slot empty: no name, black, not in the colour list.
        if (node.Name() != "color") continue;
        colour.number = XmlAttributeInteger(node.FirstAttribute());
        const std::string what = "colour " + std::to_string(i) + " of <set>";
        colour.name = elements.Positional(node, 0, what).Text();
        // Keeps the low eight bits, so a component always ends up in 0..255: 300 becomes 44 and -1
        // becomes 255.
        colour.red = elements.Integer(elements.Positional(node, 1, what)) & 255;
        colour.green = elements.Integer(elements.Positional(node, 2, what)) & 255;
        colour.blue = elements.Integer(elements.Positional(node, 3, what)) & 255;
        colour.argb = MakeArgb(colour.red, colour.green, colour.blue);
        colour.enabled = true;
        colour.inUse = true;
    }
}

// Expects `table.stones` and `table.entries` to be sized and the colours to be read.
// `picturesRead` and `missingPictures` are added to, not reset.
void ReadStones(const DatasetElements& elements, XmlNode bricks, bool readPictures, ColourTable& table,
                int& picturesRead, std::vector<std::string>& missingPictures) {
    int s = 0;
    for (XmlNode stoneNode : bricks.Children()) {
        Stone& stone = table.stones[s];
        // The stone's ID and enabled flag do not depend on its entries, so a stone kind without entries
        // keeps its ID too.
        stone.ID = stoneNode.FirstAttribute();
        stone.enabled = true;
        // If several stones carry this ID, the last one is kept as the index.
        if (stone.ID == "L-shape") table.lShapeIndex = s;
        for (XmlNode entryNode : stoneNode.Children()) {
            // The entry's first attribute is the colour's number, not its index.
            // `FindColourByNumber` turns it into the index that addresses the row.
            const int number = XmlAttributeInteger(entryNode.FirstAttribute());
            const std::string what = "an entry of stone \"" + stone.ID + "\"";
            // Size first: it belongs to the stone kind, the last entry read wins.
            stone.width = elements.Integer(elements.Positional(entryNode, 1, what));
            stone.height = elements.Integer(elements.Positional(entryNode, 2, what));
            const int c = FindColourByNumber(table, number);
            if (c < 0) continue;   // a colour the table does not hold: the entry is dropped
            StoneColour& entry = table.Entry(s, c);
            entry.available = true;
            // Positions count from zero in the order name, width, height, cost, amount, file. The
            // name at position 0 is not read here, as the colour set supplies it.
            entry.cost = elements.Integer(elements.Positional(entryNode, 3, what));
            entry.amount = elements.Integer(elements.Positional(entryNode, 4, what));
            if (readPictures) {
                // A missing sixth child reads as an empty picture name.
                XmlNode fileNode = entryNode.ChildAt(5);
                std::string picture = fileNode ? fileNode.Text() : std::string();
                if (picture.empty()) {
                    // An earlier entry with the same colour and size may have stored a picture
                    // under this key. The last entry read decides, so an empty name removes it.
                    table.pictureFiles.erase({c, stone.width, stone.height});
                } else {
                    table.pictureFiles[{c, stone.width, stone.height}] = picture;
                }
                // Nothing in this loop sets the flag back to true, so one entry without a picture
                // settles it for the whole table.
                if (picture.empty() || picture == "No file") table.picturesComplete = false;
                table.largestSide = std::max({table.largestSide, stone.width, stone.height});
                // Counts entries examined for a picture, including those with an empty name.
                // `FinishTableRead` only asks whether the count is zero.
                ++picturesRead;
                // Files are looked up only as long as every picture so far has a name, so the list
                // of missing pictures stops growing after the first gap. A file that isn't found
                // is only reported, quoted and with a trailing comma; the flag stays as it is.
                if (table.picturesComplete) {
                    std::string path = JoinPicturePath(table.folder, picture);
                    if (!FileExists(path)) missingPictures.push_back("\"" + path + "\",");
                }
            } else {
                table.picturesComplete = false;
            }
        }
        ++s;
    }
}

void WriteColourSet(XmlWriter& xml, const ColourTable& table) {
    const std::string count = std::to_string(table.ColourCount());
    xml.Open("set", {{"number", count}});
    for (const BrickColour& colour : table.colours) {
        // Leaving out disabled colours moves the later ones forward in the file.
        // `WrittenColourIndices` gives the resulting positions.
        if (!colour.enabled) continue;
        const std::string number = std::to_string(colour.number);
        xml.Open("color", {{"number", number}});
        xml.Element("name", colour.name);
        xml.Element("red", colour.red);
        xml.Element("green", colour.green);
        xml.Element("blue", colour.blue);
        xml.Close();
    }
    xml.Close();
}

// `ReadStones` finds these children by position, so a new element can only go after the file
// element. Cost and amount arrive as text because one writer passes stored texts and the other
// converts numbers.
void WriteEntry(XmlWriter& xml, const BrickColour& colour, int width, int height, const std::string& cost,
                const std::string& amount, const std::string& file) {
    const std::string number = std::to_string(colour.number);
    xml.Open("color", {{"number", number}});
    xml.Element("name", colour.name);
    xml.Element("width", width);
    xml.Element("height", height);
    xml.Element("cost", cost);
    xml.Element("amount", amount);
    xml.Element("file", file);
    xml.Close();
}

}  // namespace

// ---- reading --------------------------------------------------------------------------------------------------

void DatasetElements::ConversionError(const std::string& element, const std::string& value,
                                      const char* expected) const {
    // Has to leave by exception: `Integer` and `Boolean` dereference their optional right after
    // calling it.
    throw PlatformError("Error in \"" + document_.SourceName() + "\": element <" + element + "> holds \"" + value +
                        "\", which is not " + expected);
}

void DatasetElements::StructureError(const std::string& what) const {
    throw PlatformError("Error in \"" + document_.SourceName() + "\": " + what);
}

// Throws a type of its own, so a caller can tell an absent element from a malformed one. The path
// in it is built from the parent's, with a slash before the name.
XmlNode DatasetElements::Need(XmlNode parent, const char* name, const std::string& parentPath) const {
    XmlNode child = parent.Child(name);
    if (!child) throw MissingDatasetElement{parentPath + "/" + name};
    return child;
}

int DatasetElements::Integer(XmlNode node) const {
    std::string text = node.Text();
    std::optional<int> value = XmlIntegerValue(text);
    if (!value) ConversionError(node.Name(), text, "an integer");
    return *value;
}

bool DatasetElements::Boolean(XmlNode node) const {
    std::string text = node.Text();
    std::optional<bool> value = XmlBooleanValue(text);
    if (!value) ConversionError(node.Name(), text, "a boolean");
    return *value;
}

// `position` counts from zero while the message counts from one: a missing position 3 is reported
// as position 4.
XmlNode DatasetElements::Positional(XmlNode parent, int position, const std::string& what) const {
    XmlNode child = parent.ChildAt(position);
    if (!child) StructureError(what + " has no element at position " + std::to_string(position + 1));
    return child;
}

// Only counts children, so it can run before any list is allocated. A missing set or bricks
// element counts as 0 and passes; `Need` reports it later in `ReadTableElements`.
void RejectUnholdableTableSize(const DatasetElements& elements, XmlNode root) {
    XmlNode set = root.Child("set");
    XmlNode bricks = root.Child("bricks");
    // 64-bit counts keep the product below from overflowing int.
    const int64_t colours = set ? set.ChildCount() : 0;
    const int64_t stones = bricks ? bricks.ChildCount() : 0;
    if (colours > kMaxTableColours) {
        elements.StructureError("the table has " + std::to_string(colours) + " colours; at most " +
                                std::to_string(kMaxTableColours) + " are supported");
    }
    if (stones > kMaxTableStones) {
        elements.StructureError("the table has " + std::to_string(stones) + " stone kinds; at most " +
                                std::to_string(kMaxTableStones) + " are supported");
    }
    if (colours * stones > kMaxTableCells) {
        elements.StructureError("the table has " + std::to_string(colours) + " colours and " +
                                std::to_string(stones) + " stone kinds; at most " + std::to_string(kMaxTableCells) +
                                " combinations of a colour and a stone kind are supported");
    }
}

// Looks for numbers that parse but lie outside the supported range. A missing element or a text
// that isn't a number passes here, since `Integer` and `Positional` report those during the read.
// `ReadTableElements` itself repeats only the size check, so the ranges are checked only where
// this function is called.
void RejectUnholdableTableValues(const DatasetElements& elements, XmlNode root) {
    RejectUnholdableTableSize(elements, root);
    if (XmlNode unity = root.Child("unity")) {
        std::optional<int> value = XmlIntegerValue(unity.Text());
        if (value && *value < 1) {
            elements.StructureError("unity is " + std::to_string(*value) + "; it must be greater than 0");
        }
    }
    XmlNode bricks = root.Child("bricks");
    if (!bricks) return;
    for (XmlNode stone : bricks.Children()) {
        for (XmlNode entry : stone.Children()) {
            // Positions 1 and 2 are the width and height, the same ones `ReadStones` reads.
            for (int position : {1, 2}) {
                XmlNode side = entry.ChildAt(position);
                if (!side) continue;
                std::optional<int> value = XmlIntegerValue(side.Text());
                // A side of 0 is held (such a stone is never placed); a negative or larger side is not.
                if (value && (*value < 0 || *value > kMaxStoneSide)) {
                    elements.StructureError("stone \"" + stone.FirstAttribute() + "\" has a side of " +
                                            std::to_string(*value) + " studs; stone sides must be 0.." +
                                            std::to_string(kMaxStoneSide));
                }
            }
        }
    }
}

// Fills `table` as it goes, so an exception leaves it partly filled. The picture map and the
// largest side are only added to, which means a table used before would carry its old values
// along.
void ReadTableElements(const DatasetElements& elements, XmlNode root, bool readPictures, ColourTable& table,
                       int& picturesRead, std::vector<std::string>& missingPictures) {
    const std::string rootPath = root.Name();
    table.unity = elements.Integer(elements.Need(root, "unity", rootPath));
    table.library = elements.Need(root, "library", rootPath).Text();
    table.folder = elements.Need(root, "folder", rootPath).Text();
    XmlNode bricklink = root.Child("bricklink");
    // An absent element reads as false, unlike the ones fetched through `Need`. The same holds for
    // combo below.
    table.bricklink = bricklink && XmlHeaderBoolean(bricklink.Text());
    XmlNode combo = root.Child("combo");
    table.combo = combo && XmlHeaderBoolean(combo.Text());

    XmlNode set = elements.Need(root, "set", rootPath);
    XmlNode bricks = elements.Need(root, "bricks", rootPath);
    // Must come before the `assign` calls, so that an oversized table is refused before memory is
    // taken for it.
    RejectUnholdableTableSize(elements, root);
    const int colourCount = set.ChildCount();
    const int stoneCount = bricks.ChildCount();
    table.colours.assign(colourCount, BrickColour{});
    table.stones.assign(stoneCount, Stone{});
    // Rows start empty: only the entries the file holds are stored.
    table.entries.assign(stoneCount, EntryRow(static_cast<size_t>(colourCount)));

    // Colours go first: an entry whose colour number isn't in the table yet would be dropped by
    // `ReadStones`.
    ReadColours(elements, set, table);
    // The library name can switch picture reading on even when the caller didn't ask for it.
    ReadStones(elements, bricks, readPictures || IsLegoLibrary(table.library), table, picturesRead,
               missingPictures);
}

void FinishTableRead(ColourTable& table, int picturesRead) {
    // A table without a single picture read (no entries, not a Lego table, or a read that stopped early) has no
    // complete picture set.
    if (picturesRead == 0) table.picturesComplete = false;
    // `WriteLegoTableElements` leaves out entries without a cost text, so a table that skipped
    // this step would be written without its entries.
    BuildEntryTexts(table);
    FillStoneBySize(table);
    // Deriving a table from its picture library is not part of reading: a table with a complete picture set is
    // taken as written, with its folder as the picture folder in use.
    if (table.picturesComplete) table.pictureFolder = table.folder;
}

// ---- writing --------------------------------------------------------------------------------------------------

std::vector<int> WrittenColourIndices(const ColourTable& table) {
    std::vector<int> indices(table.colours.size(), -1);
    int next = 0;
    for (size_t c = 0; c < table.colours.size(); ++c) {
        if (table.colours[c].enabled) indices[c] = next++;
    }
    return indices;
}

void WriteLegoTableElements(XmlWriter& xml, const ColourTable& table) {
    xml.Element("unity", table.unity);
    xml.Element("library", "Lego");
    // Writes the picture folder in use, not `table.folder`. After a read, `FinishTableRead` makes
    // the two equal only when the picture set is complete.
    xml.Element("folder", table.pictureFolder);
    xml.Element("bricklink", XmlBooleanText(table.bricklink));
    xml.Element("combo", XmlBooleanText(table.combo));
    WriteColourSet(xml, table);
    xml.Open("bricks");
    for (int s = 0; s < table.StoneCount(); ++s) {
        const Stone& stone = table.stones[s];
        if (!stone.enabled) continue;
        xml.Open("stone", {{"ID", stone.ID}});
        // Entries never set have no texts: only the stored ones, in colour order, can be written.
        for (const auto& [c, entry] : table.entries[s].Stored()) {
            // The cost text decides whether an entry is written; the available flag isn't
            // consulted. The index test comes first because `table.colours[c]` is used below and a
            // row may hold indices past the colour list.
            if (c >= table.ColourCount() || entry.costText.empty()) continue;
            WriteEntry(xml, table.colours[c], stone.width, stone.height, entry.costText, entry.amountText,
                       table.PictureFile(c, stone.width, stone.height));
        }
        xml.Close();
    }
    xml.Close();
}

// Unlike the other writer, it goes by the available flag and the numbers, so it needs no entry
// texts and doesn't look at the stone's enabled flag. There is no combo element, which reads back
// as false.
void WriteMinisteckTableElements(XmlWriter& xml, const ColourTable& table) {
    xml.Element("unity", table.unity);
    xml.Element("library", "Ministeck");
    xml.Element("bricklink", XmlBooleanText(false));
    xml.Element("folder", table.pictureFolder);
    WriteColourSet(xml, table);
    xml.Open("bricks");
    for (int s = 0; s < table.StoneCount(); ++s) {
        // The row is scanned before the stone element is opened, so a stone kind with nothing
        // available leaves no empty element behind.
        bool anyAvailable = false;
        for (const auto& [c, entry] : table.entries[s].Stored()) {
            anyAvailable = anyAvailable || (c < table.ColourCount() && entry.available);
        }
        if (!anyAvailable) continue;
        const Stone& stone = table.stones[s];
        const bool lShape = s == table.lShapeIndex;
        // The L-shape is always written as 2 by 2 under its fixed ID, which is how `ReadStones`
        // recognises it. Other stones get an ID made from their size, such as "2x1", whatever
        // `stone.ID` holds.
        const int width = lShape ? 2 : stone.width;
        const int height = lShape ? 2 : stone.height;
        const std::string id = lShape ? std::string("L-shape") : std::to_string(width) + "x" + std::to_string(height);
        xml.Open("stone", {{"ID", id}});
        for (const auto& [c, entry] : table.entries[s].Stored()) {
            // Repeats the scan's test for each entry, because one available colour is enough to
            // open the stone while its other entries may be unavailable.
            if (c >= table.ColourCount() || !entry.available) continue;
            WriteEntry(xml, table.colours[c], width, height, std::to_string(entry.cost), std::to_string(entry.amount),
                       "No file");
        }
        xml.Close();
    }
    xml.Close();
}

}  // namespace tessarium
