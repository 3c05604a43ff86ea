#include "outputs/Dataset.h"

#include <algorithm>
#include <cstdlib>

#include "platform/AtomicFile.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/Xml.h"

namespace tessarium {

namespace {

// The largest mosaic side the size controls allow; a project asking for more is not a project we wrote.
constexpr int kMaxProjectSide = 1296;

// Thrown inside the reader when a mandatory element is missing: reading stops there, but this is not an error
// of the file layer, so it never leaves ReadDataset.
struct MissingElement {
    std::string path;
};

bool IsLegoLibrary(const std::string& library) { return library == "Lego"; }
bool IsMinisteckLibrary(const std::string& library) { return library == "Ministeck"; }

std::string JoinPicturePath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder + "/" + name;
}

// The filter colour is stored as 0x00BBGGRR; the controls hold ARGB.
int ColourToFileValue(Argb colour) { return (BlueOf(colour) << 16) | (GreenOf(colour) << 8) | RedOf(colour); }
Argb ColourFromFileValue(int value) { return MakeArgb(value & 255, (value >> 8) & 255, (value >> 16) & 255); }

class DatasetReader {
public:
    DatasetReader(const XmlDocument& document, DatasetReadContext& context, DatasetReadResult& result)
        : document_(document), context_(context), table_(context.table), result_(result) {}

    void Run() {
        XmlNode root = document_.Root();
        const bool legoSelected = context_.controls.RBLegoLib;
        RejectUnholdableValues(root);

        // From here on the table is replaced.
        ResetTable(table_);
        if (context_.brickGrid) context_.brickGrid->Reset(context_.brickGrid->W, context_.brickGrid->H);
        table_.picturesComplete = true;
        table_.largestSide = 0;

        try {
            ReadTable(root, legoSelected);
            if (XmlNode settings = root.Child("settings")) {
                result_.hasSettings = true;
                ReadSettings(settings);
            }
            if (XmlNode data = root.Child("data")) {
                result_.hasData = true;
                ReadData(data);
            }
        } catch (const MissingElement& missing) {
            result_.mandatoryMissing = true;
            result_.missingElement = missing.path;
        }
        PostRead();
    }

private:
    // ---- helpers --------------------------------------------------------------------------------------------

    [[noreturn]] void ConversionError(const std::string& element, const std::string& value, const char* expected) {
        throw PlatformError("Error in \"" + document_.SourceName() + "\": element <" + element + "> holds \"" +
                            value + "\", which is not " + expected);
    }

    [[noreturn]] void StructureError(const std::string& what) {
        throw PlatformError("Error in \"" + document_.SourceName() + "\": " + what);
    }

    XmlNode Need(XmlNode parent, const char* name, const std::string& parentPath) {
        XmlNode child = parent.Child(name);
        if (!child) throw MissingElement{parentPath + "/" + name};
        return child;
    }

    int Integer(XmlNode node) {
        std::string text = node.Text();
        std::optional<int> value = XmlIntegerValue(text);
        if (!value) ConversionError(node.Name(), text, "an integer");
        return *value;
    }

    bool Boolean(XmlNode node) {
        std::string text = node.Text();
        std::optional<bool> value = XmlBooleanValue(text);
        if (!value) ConversionError(node.Name(), text, "a boolean");
        return *value;
    }

    // The element child at `position` of `parent`, which the format requires.
    XmlNode Positional(XmlNode parent, int position, const std::string& what) {
        XmlNode child = parent.ChildAt(position);
        if (!child) StructureError(what + " has no element at position " + std::to_string(position + 1));
        return child;
    }

    // ---- checks before the table is touched -------------------------------------------------------------

    // The table cannot hold a stone side outside 1..63 (picture slots and the size lookup) or a unity below 1
    // (every price is divided by it). Such a file is refused as a whole, so the previous table stays.
    void RejectUnholdableValues(XmlNode root) {
        if (XmlNode unity = root.Child("unity")) {
            std::optional<int> value = XmlIntegerValue(unity.Text());
            if (value && *value < 1) {
                StructureError("unity is " + std::to_string(*value) + "; it must be greater than 0");
            }
        }
        XmlNode bricks = root.Child("bricks");
        if (!bricks) return;
        for (XmlNode stone : bricks.Children()) {
            for (XmlNode entry : stone.Children()) {
                for (int position : {1, 2}) {
                    XmlNode side = entry.ChildAt(position);
                    if (!side) continue;
                    std::optional<int> value = XmlIntegerValue(side.Text());
                    if (value && (*value < 1 || *value > kMaxStoneSide)) {
                        StructureError("stone \"" + stone.FirstAttribute() + "\" has a side of " +
                                       std::to_string(*value) + " studs; stone sides must be 1.." +
                                       std::to_string(kMaxStoneSide));
                    }
                }
            }
        }
    }

    // ---- the table ----------------------------------------------------------------------------------------

    void ReadTable(XmlNode root, bool legoSelected) {
        const std::string rootPath = root.Name();
        table_.unity = Integer(Need(root, "unity", rootPath));
        table_.library = Need(root, "library", rootPath).Text();
        table_.folder = Need(root, "folder", rootPath).Text();
        XmlNode bricklink = root.Child("bricklink");
        table_.bricklink = bricklink && XmlHeaderBoolean(bricklink.Text());
        XmlNode combo = root.Child("combo");
        table_.combo = combo && XmlHeaderBoolean(combo.Text());

        XmlNode set = Need(root, "set", rootPath);
        XmlNode bricks = Need(root, "bricks", rootPath);
        const int colourCount = set.ChildCount();
        const int stoneCount = bricks.ChildCount();
        table_.colours.assign(colourCount, BrickColour{});
        table_.stones.assign(stoneCount, Stone{});
        table_.entries.assign(stoneCount, std::vector<StoneColour>(colourCount));

        ReadColours(set);
        ReadStones(bricks, legoSelected);
    }

    void ReadColours(XmlNode set) {
        int i = 0;
        for (XmlNode node : set.Children()) {
            BrickColour& colour = table_.colours[i++];
            // A child with another name leaves its slot empty: no name, black, not in the colour list.
            if (node.Name() != "color") continue;
            colour.number = XmlAttributeInteger(node.FirstAttribute());
            const std::string what = "colour " + std::to_string(i) + " of <set>";
            colour.name = Positional(node, 0, what).Text();
            colour.red = Integer(Positional(node, 1, what)) & 255;
            colour.green = Integer(Positional(node, 2, what)) & 255;
            colour.blue = Integer(Positional(node, 3, what)) & 255;
            colour.argb = MakeArgb(colour.red, colour.green, colour.blue);
            colour.enabled = true;
            colour.inUse = true;
        }
    }

    void ReadStones(XmlNode bricks, bool legoSelected) {
        const bool readPictures = legoSelected || IsLegoLibrary(table_.library);
        int s = 0;
        for (XmlNode stoneNode : bricks.Children()) {
            Stone& stone = table_.stones[s];
            // The stone's ID and enabled flag do not depend on its entries, so a stone kind without entries
            // keeps its ID too.
            stone.ID = stoneNode.FirstAttribute();
            stone.enabled = true;
            if (stone.ID == "L-shape") table_.lShapeIndex = s;
            for (XmlNode entryNode : stoneNode.Children()) {
                const int number = XmlAttributeInteger(entryNode.FirstAttribute());
                const std::string what = "an entry of stone \"" + stone.ID + "\"";
                // Size first: it belongs to the stone kind, the last entry read wins.
                stone.width = Integer(Positional(entryNode, 1, what));
                stone.height = Integer(Positional(entryNode, 2, what));
                const int c = FindColourByNumber(table_, number);
                if (c < 0) continue;   // a colour the table does not hold: the entry is dropped
                StoneColour& entry = table_.Entry(s, c);
                entry.available = true;
                entry.cost = Integer(Positional(entryNode, 3, what));
                entry.amount = Integer(Positional(entryNode, 4, what));
                if (readPictures) {
                    // A missing sixth child reads as an empty picture name.
                    XmlNode fileNode = entryNode.ChildAt(5);
                    std::string picture = fileNode ? fileNode.Text() : std::string();
                    if (picture.empty()) {
                        table_.pictureFiles.erase({c, stone.width, stone.height});
                    } else {
                        table_.pictureFiles[{c, stone.width, stone.height}] = picture;
                    }
                    if (picture.empty() || picture == "No file") table_.picturesComplete = false;
                    table_.largestSide = std::max({table_.largestSide, stone.width, stone.height});
                    ++picturesRead_;
                    if (table_.picturesComplete) {
                        std::string path = JoinPicturePath(table_.folder, picture);
                        if (!FileExists(path)) result_.missingPictures.push_back("\"" + path + "\",");
                    }
                } else {
                    table_.picturesComplete = false;
                }
            }
            ++s;
        }
    }

    // ---- the project --------------------------------------------------------------------------------------

    void ReadSettings(XmlNode settings) {
        const std::string path = "settings";
        MainControls& c = context_.controls;
        context_.sourcePicture = Need(settings, "sourcefile", path).Text();
        c.HorSize = Integer(Need(settings, "horsize", path));
        c.VerSize = Integer(Need(settings, "versize", path));
        c.CBAutoCrop = Boolean(Need(settings, "autocrop", path));
        c.CBFilter = Boolean(Need(settings, "applyfilter", path));
        c.FilterBar = Integer(Need(settings, "filteramount", path));
        c.FilterFXBox = Integer(Need(settings, "filtertype", path));
        c.FilterColour = ColourFromFileValue(Integer(Need(settings, "filtercolor", path)));
        c.CB3D = Boolean(Need(settings, "3Ddepth", path));
        c.DepthSpin = Integer(Need(settings, "depth", path));
        c.MultSpin = Integer(Need(settings, "multiplier", path));
        // The Ministeck writer leaves sharpedges out; such a project keeps CBSharp as it is and goes on with
        // the rest of its settings, which follow in the same order.
        if (XmlNode sharp = settings.Child("sharpedges")) {
            c.CBSharp = Boolean(sharp);
        } else if (!IsMinisteckLibrary(table_.library)) {
            throw MissingElement{path + "/sharpedges"};
        }
        c.RBFullColor = Boolean(Need(settings, "fullcolor", path));
        c.RBGrayScale = Boolean(Need(settings, "grayscale", path));
        c.RBColorDither = Boolean(Need(settings, "dither", path));
        c.RBTypeOne = Boolean(Need(settings, "typeone", path));
        c.RBTypeTwo = Boolean(Need(settings, "typetwo", path));
        c.RBTypeThree = Boolean(Need(settings, "typethree", path));
        c.GrayEngineBox = Integer(Need(settings, "grayengine", path));
        c.ColorDitherBox = Integer(Need(settings, "ditherengine", path));
        c.MixBar = Integer(Need(settings, "dithermix", path));
        c.RedSpin = Integer(Need(settings, "redweight", path));
        c.GreenSpin = Integer(Need(settings, "greenweight", path));
        c.BlueSpin = Integer(Need(settings, "blueweight", path));
        XmlNode active = Need(settings, "activecolors", path);
        for (XmlNode check : active.Children("color")) result_.activeColours.push_back(Boolean(check));

        const int w = RoundHalfEven(c.HorSize);
        const int h = RoundHalfEven(c.VerSize);
        const int maxW = std::max(kMaxProjectSide, RoundHalfEven(c.HorMax));
        const int maxH = std::max(kMaxProjectSide, RoundHalfEven(c.VerMax));
        if (w < 1 || w > maxW || h < 1 || h > maxH) {
            StructureError("the mosaic size " + std::to_string(w) + " x " + std::to_string(h) +
                           " is outside 1.." + std::to_string(maxW) + " x 1.." + std::to_string(maxH));
        }
        context_.projectGrid.Reset(w, h);
        if (context_.brickGrid) context_.brickGrid->Reset(w, h);
    }

    void ReadData(XmlNode data) {
        BrickGrid& grid = context_.projectGrid;
        grid.Reset(grid.W, grid.H);
        for (XmlNode ver : data.Children("ver")) {
            const int y = XmlAttributeInteger(ver.Attribute("column").value_or(""));
            for (XmlNode hor : ver.Children("hor")) {
                const int x = XmlAttributeInteger(hor.Attribute("row").value_or(""));
                const std::string path = "data/ver/hor";
                BrickCell cell;
                cell.color = Integer(Need(hor, "color", path));
                cell.studhor = Integer(Need(hor, "studhor", path));
                cell.studver = Integer(Need(hor, "studver", path));
                // Cells outside the mosaic are skipped; so are cells that name no colour of the table or a span
                // no stone can have, since the layout code indexes the table and the size lookup with them.
                if (!grid.Contains(x, y)) continue;
                if (cell.color < 0 || cell.color >= table_.ColourCount()) continue;
                if (std::abs(cell.studhor) > kMaxStoneSide || std::abs(cell.studver) > kMaxStoneSide) continue;
                grid.At(x, y) = cell;
            }
        }
    }

    // ---- after the read -----------------------------------------------------------------------------------

    void PostRead() {
        // A table without a single picture read (no entries, not a Lego table, or a read that stopped early)
        // has no complete picture set.
        if (picturesRead_ == 0) table_.picturesComplete = false;
        BuildEntryTexts(table_);
        FillStoneBySize(table_);
        MainControls& c = context_.controls;
        if (IsLegoLibrary(table_.library)) {
            c.RBLegoLib = true;
            c.RBMinisteckLib = false;
            result_.library = LibrarySelection::Lego;
        } else if (IsMinisteckLibrary(table_.library)) {
            c.RBLegoLib = false;
            c.RBMinisteckLib = true;
            result_.library = LibrarySelection::Ministeck;
        }
        // Deriving a table from its picture library is not part of reading yet: a table with a complete
        // picture set is taken as written, with its folder as the picture folder in use.
        if (table_.picturesComplete) {
            table_.pictureFolder = table_.folder;
        } else {
            c.RBMosaic = false;
            c.RBUsePict = false;
        }
    }

    const XmlDocument& document_;
    DatasetReadContext& context_;
    ColourTable& table_;
    DatasetReadResult& result_;
    int picturesRead_ = 0;
};

// ---- writing --------------------------------------------------------------------------------------------------

// Positions of the colours in the written set: only enabled colours are written, so a project's colour indices
// (activecolors, the data block) are renumbered to match what a reader will see; -1 for a colour not written.
std::vector<int> WrittenColourIndices(const ColourTable& table) {
    std::vector<int> indices(table.colours.size(), -1);
    int next = 0;
    for (size_t c = 0; c < table.colours.size(); ++c) {
        if (table.colours[c].enabled) indices[c] = next++;
    }
    return indices;
}

void WriteColourSet(XmlWriter& xml, const ColourTable& table) {
    const std::string count = std::to_string(table.ColourCount());
    xml.Open("set", {{"number", count}});
    for (const BrickColour& colour : table.colours) {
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

void WriteProject(XmlWriter& xml, const DatasetWriteContext& context, bool withSharpEdges) {
    const ColourTable& table = context.table;
    const MainControls& c = context.controls;
    const std::vector<int> written = WrittenColourIndices(table);

    xml.Open("settings");
    xml.Element("sourcefile", context.sourcePicture);
    xml.Element("horsize", RoundHalfEven(c.HorSize));
    xml.Element("versize", RoundHalfEven(c.VerSize));
    xml.Element("autocrop", XmlBooleanText(c.CBAutoCrop));
    xml.Element("applyfilter", XmlBooleanText(c.CBFilter));
    xml.Element("filteramount", c.FilterBar);
    xml.Element("filtertype", c.FilterFXBox);
    xml.Element("filtercolor", ColourToFileValue(c.FilterColour));
    xml.Element("3Ddepth", XmlBooleanText(c.CB3D));
    xml.Element("depth", RoundHalfEven(c.DepthSpin));
    xml.Element("multiplier", RoundHalfEven(c.MultSpin));
    if (withSharpEdges) xml.Element("sharpedges", XmlBooleanText(c.CBSharp));
    xml.Element("fullcolor", XmlBooleanText(c.RBFullColor));
    xml.Element("grayscale", XmlBooleanText(c.RBGrayScale));
    xml.Element("dither", XmlBooleanText(c.RBColorDither));
    xml.Element("typeone", XmlBooleanText(c.RBTypeOne));
    xml.Element("typetwo", XmlBooleanText(c.RBTypeTwo));
    xml.Element("typethree", XmlBooleanText(c.RBTypeThree));
    xml.Element("grayengine", c.GrayEngineBox);
    xml.Element("ditherengine", c.ColorDitherBox);
    xml.Element("dithermix", c.MixBar);
    xml.Element("redweight", RoundHalfEven(c.RedSpin));
    xml.Element("greenweight", RoundHalfEven(c.GreenSpin));
    xml.Element("blueweight", RoundHalfEven(c.BlueSpin));
    xml.Open("activecolors");
    for (size_t i = 0; i < table.colours.size(); ++i) {
        if (written[i] >= 0) xml.Element("color", XmlBooleanText(table.colours[i].inUse));
    }
    xml.Close();
    xml.Close();

    if (!context.mosaicExists) return;
    const BrickGrid& grid = context.brickGrid;
    xml.Open("data");
    for (int y = 0; y < context.H; ++y) {
        const std::string column = std::to_string(y);
        xml.Open("ver", {{"column", column}});
        for (int x = 0; x < context.W; ++x) {
            if (!grid.Contains(x, y)) continue;
            const BrickCell& cell = grid.At(x, y);
            if (cell.studhor <= 0 || cell.studver <= 0) continue;
            // A piece in a colour that is not written cannot be stored: its index would name another colour.
            if (cell.color < 0 || cell.color >= static_cast<int>(written.size()) || written[cell.color] < 0) continue;
            const std::string row = std::to_string(x);
            xml.Open("hor", {{"row", row}});
            xml.Element("color", written[cell.color]);
            xml.Element("studhor", cell.studhor);
            xml.Element("studver", cell.studver);
            xml.Close();
        }
        xml.Close();
    }
    xml.Close();
}

}  // namespace

void ReadDatasetDocument(const XmlDocument& document, DatasetReadContext& context, DatasetReadResult& result) {
    result = DatasetReadResult{};
    DatasetReader(document, context, result).Run();
}

void ReadDataset(const std::string& path, DatasetReadContext& context, DatasetReadResult& result) {
    // Parse before touching anything: a file that cannot be read leaves the previous table in place.
    XmlDocument document = XmlDocument::ParseFile(path);
    ReadDatasetDocument(document, context, result);
}

DatasetReadResult ReadDataset(const std::string& path, DatasetReadContext& context) {
    DatasetReadResult result;
    ReadDataset(path, context, result);
    return result;
}

std::string DatasetLegoText(bool withProject, const DatasetWriteContext& context) {
    const ColourTable& table = context.table;
    XmlWriter xml;
    xml.Open("dataset");
    xml.Element("unity", table.unity);
    xml.Element("library", "Lego");
    xml.Element("folder", table.pictureFolder);
    xml.Element("bricklink", XmlBooleanText(table.bricklink));
    xml.Element("combo", XmlBooleanText(table.combo));
    WriteColourSet(xml, table);
    xml.Open("bricks");
    for (int s = 0; s < table.StoneCount(); ++s) {
        const Stone& stone = table.stones[s];
        if (!stone.enabled) continue;
        xml.Open("stone", {{"ID", stone.ID}});
        for (int c = 0; c < table.ColourCount(); ++c) {
            const StoneColour& entry = table.Entry(s, c);
            if (entry.costText.empty()) continue;
            WriteEntry(xml, table.colours[c], stone.width, stone.height, entry.costText, entry.amountText,
                       table.PictureFile(c, stone.width, stone.height));
        }
        xml.Close();
    }
    xml.Close();
    if (withProject) WriteProject(xml, context, true);
    xml.Close();
    return xml.Document();
}

std::string DatasetMinisteckText(bool withProject, const DatasetWriteContext& context) {
    const ColourTable& table = context.table;
    XmlWriter xml;
    xml.Open("dataset");
    xml.Element("unity", table.unity);
    xml.Element("library", "Ministeck");
    xml.Element("bricklink", XmlBooleanText(false));
    xml.Element("folder", table.pictureFolder);
    WriteColourSet(xml, table);
    xml.Open("bricks");
    for (int s = 0; s < table.StoneCount(); ++s) {
        bool anyAvailable = false;
        for (int c = 0; c < table.ColourCount() && !anyAvailable; ++c) anyAvailable = table.Entry(s, c).available;
        if (!anyAvailable) continue;
        const Stone& stone = table.stones[s];
        const bool lShape = s == table.lShapeIndex;
        const int width = lShape ? 2 : stone.width;
        const int height = lShape ? 2 : stone.height;
        const std::string id = lShape ? std::string("L-shape") : std::to_string(width) + "x" + std::to_string(height);
        xml.Open("stone", {{"ID", id}});
        for (int c = 0; c < table.ColourCount(); ++c) {
            const StoneColour& entry = table.Entry(s, c);
            if (!entry.available) continue;
            WriteEntry(xml, table.colours[c], width, height, std::to_string(entry.cost), std::to_string(entry.amount),
                       "No file");
        }
        xml.Close();
    }
    xml.Close();
    if (withProject) WriteProject(xml, context, false);
    xml.Close();
    return xml.Document();
}

void WriteDatasetLego(const std::string& path, bool withProject, const DatasetWriteContext& context) {
    WriteFileAtomic(path, DatasetLegoText(withProject, context));
}

void WriteDatasetMinisteck(const std::string& path, bool withProject, const DatasetWriteContext& context) {
    WriteFileAtomic(path, DatasetMinisteckText(withProject, context));
}

void SaveDataset(const std::string& path, bool withProject, const DatasetWriteContext& context) {
    if (context.controls.RBLegoLib) {
        WriteDatasetLego(path, withProject, context);
    } else if (context.controls.RBMinisteckLib) {
        WriteDatasetMinisteck(path, withProject, context);
    } else {
        throw PlatformError("Cannot save \"" + path + "\": no library type (Lego or Ministeck) is selected");
    }
}

}  // namespace tessarium
