#include "outputs/Dataset.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "model/TableFile.h"
#include "platform/Blend.h"
#include "platform/AtomicFile.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/Xml.h"

namespace tessarium {

namespace {

// The largest mosaic side the size controls allow; a project asking for more is not a project we wrote.
constexpr int kMaxProjectSide = 1296;
// The output size multiplier's control holds at most 60 pixels per stud.
constexpr int kLargestMultiplier = 60;

// Thrown inside the reader when a mandatory element is missing: reading stops there, but this is not an error
// of the file layer, so it never leaves ReadDataset.
using MissingElement = MissingDatasetElement;

// The filter colour is stored as 0x00BBGGRR; the controls hold ARGB.
int ColourToFileValue(Argb colour) { return (BlueOf(colour) << 16) | (GreenOf(colour) << 8) | RedOf(colour); }
Argb ColourFromFileValue(int value) { return MakeArgb(value & 255, (value >> 8) & 255, (value >> 16) & 255); }

class DatasetReader {
public:
    DatasetReader(const XmlDocument& document, DatasetReadContext& context, DatasetReadResult& result)
        : document_(document), elements_(document), context_(context), table_(context.table), result_(result) {}

    void Run() {
        XmlNode root = document_.Root();
        const bool legoSelected = (context_.controls.library == Library::Lego);
        RejectUnholdableTableValues(elements_, root);
        RejectSettingsOutsideTheirControls(root);

        // From here on the table is replaced.
        result_.tableReplaced = true;
        ResetTable(table_);
        if (context_.brickGrid) context_.brickGrid->Reset(context_.brickGrid->W, context_.brickGrid->H);
        table_.picturesComplete = true;
        table_.largestSide = 0;

        try {
            ReadTableElements(elements_, root, legoSelected, table_, picturesRead_, result_.missingPictures);
            if (XmlNode settings = root.Child("settings")) {
                result_.hasSettings = true;
                ReadSettings(settings);
            }
            // A data block without a single brick restores nothing: it counts as no data block.
            if (XmlNode data = root.Child("data")) ReadData(data);
        } catch (const MissingElement& missing) {
            result_.mandatoryMissing = true;
            result_.missingElement = missing.path;
        }
        PostRead();
    }

private:
    // ---- helpers --------------------------------------------------------------------------------------------

    [[noreturn]] void StructureError(const std::string& what) { elements_.StructureError(what); }
    XmlNode Need(XmlNode parent, const char* name, const std::string& parentPath) {
        return elements_.Need(parent, name, parentPath);
    }
    int Integer(XmlNode node) { return elements_.Integer(node); }
    bool Boolean(XmlNode node) { return elements_.Boolean(node); }

    // ---- the project --------------------------------------------------------------------------------------

    // A project whose settings hold a value that no control can show is refused before anything changes: the
    // engines, the filter and the result size index lists and size pictures with these values. Values that do
    // not convert are left to the read itself, which reports them as conversion errors.
    void RejectSettingsOutsideTheirControls(XmlNode root) {
        XmlNode settings = root.Child("settings");
        if (!settings) return;
        auto value = [&](const char* name) -> std::optional<int> {
            XmlNode node = settings.Child(name);
            if (!node) return std::nullopt;
            return XmlIntegerValue(node.Text());
        };
        auto check = [&](const char* name, int low, int high) {
            std::optional<int> v = value(name);
            if (v && (*v < low || *v > high)) {
                StructureError("settings/" + std::string(name) + " is " + std::to_string(*v) + "; it must be from " +
                               std::to_string(low) + " to " + std::to_string(high));
            }
        };
        check("filteramount", 0, 100);
        check("filtertype", 0, kBlendModeCount - 1);
        check("filtercolor", 0, 0xFFFFFF);
        check("depth", 1, 10);
        check("grayengine", 0, kGrayEngineCount - 1);
        check("ditherengine", 0, kDitherEngineCount - 1);
        check("dithermix", 0, 100);
        check("redweight", -10, 10);
        check("greenweight", -10, 10);
        check("blueweight", -10, 10);
        // The result is drawn at this many pixels per stud: at least one, at most what the control allows for
        // the smallest mosaics (larger mosaics lower it further when the size is applied).
        check("multiplier", 1, kLargestMultiplier);
    }

    void ReadSettings(XmlNode settings) {
        const std::string path = "settings";
        MainControls& c = context_.controls;
        context_.sourcePicture = Need(settings, "sourcefile", path).Text();
        c.studsAcross = Integer(Need(settings, "horsize", path));
        c.studsDown = Integer(Need(settings, "versize", path));
        c.autoCrop = Boolean(Need(settings, "autocrop", path));
        c.photoFilter = Boolean(Need(settings, "applyfilter", path));
        c.filterTransparency = Integer(Need(settings, "filteramount", path));
        c.filterBlendMode = Integer(Need(settings, "filtertype", path));
        c.filterColour = ColourFromFileValue(Integer(Need(settings, "filtercolor", path)));
        c.studs3D = Boolean(Need(settings, "3Ddepth", path));
        c.depthIntensity = Integer(Need(settings, "depth", path));
        c.outputMultiplier = Integer(Need(settings, "multiplier", path));
        // The Ministeck writer leaves sharpedges out; such a project keeps keepSharpEdges as it is and goes on with
        // the rest of its settings, which follow in the same order.
        if (XmlNode sharp = settings.Child("sharpedges")) {
            c.keepSharpEdges = Boolean(sharp);
        } else if (!IsMinisteckLibrary(table_.library)) {
            throw MissingElement{path + "/sharpedges"};
        }
        // Each radio button is its own element; the first one set wins, none set means the first choice.
        Boolean(Need(settings, "fullcolor", path));   // checked like the others; implied by the other two
        const bool grayscale = Boolean(Need(settings, "grayscale", path));
        const bool dither = Boolean(Need(settings, "dither", path));
        c.colourMode = grayscale ? ColourMode::GrayScale : dither ? ColourMode::Dithered : ColourMode::FullColour;
        const bool typeOne = Boolean(Need(settings, "typeone", path));
        const bool typeTwo = Boolean(Need(settings, "typetwo", path));
        const bool typeThree = Boolean(Need(settings, "typethree", path));
        c.accuracy = typeOne ? Accuracy::M : typeTwo ? Accuracy::H : typeThree ? Accuracy::X : Accuracy::M;
        c.grayEngine = static_cast<GrayEngine>(Integer(Need(settings, "grayengine", path)));
        c.ditherEngine = static_cast<DitherEngine>(Integer(Need(settings, "ditherengine", path)));
        c.ditherMix = Integer(Need(settings, "dithermix", path));
        c.redWeight = Integer(Need(settings, "redweight", path));
        c.greenWeight = Integer(Need(settings, "greenweight", path));
        c.blueWeight = Integer(Need(settings, "blueweight", path));
        XmlNode active = Need(settings, "activecolors", path);
        for (XmlNode check : active.Children("color")) result_.activeColours.push_back(Boolean(check));
        // Written only for a wall; a project without it (or written by a program that does not know it) is a
        // top view.
        if (XmlNode wall = settings.Child("wall")) result_.wall = Boolean(wall);
        // Written only when the cost optimiser was on; without it the fixed scan lays the bricks.
        XmlNode optimise = settings.Child("optimise");
        c.optimiseCost = optimise && Boolean(optimise);

        const int w = RoundHalfEven(c.studsAcross);
        const int h = RoundHalfEven(c.studsDown);
        const int maxW = std::max(kMaxProjectSide, RoundHalfEven(c.maxAcross));
        const int maxH = std::max(kMaxProjectSide, RoundHalfEven(c.maxDown));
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
                result_.hasData = true;
            }
        }
    }

    // ---- after the read -----------------------------------------------------------------------------------

    void PostRead() {
        FinishTableRead(table_, picturesRead_);
        MainControls& c = context_.controls;
        if (IsLegoLibrary(table_.library)) {
            c.library = Library::Lego;
            result_.library = LibrarySelection::Lego;
        } else if (IsMinisteckLibrary(table_.library)) {
            c.library = Library::Ministeck;
            result_.library = LibrarySelection::Ministeck;
        }
        // Without a complete picture set there is no picture layout to use.
        if (!table_.picturesComplete) {
            c.photoMosaic = false;
            c.picturesForLayout = false;
        }
    }

    const XmlDocument& document_;
    DatasetElements elements_;
    DatasetReadContext& context_;
    ColourTable& table_;
    DatasetReadResult& result_;
    int picturesRead_ = 0;
};

// ---- writing --------------------------------------------------------------------------------------------------

void WriteProject(XmlWriter& xml, const DatasetWriteContext& context, bool withSharpEdges) {
    const ColourTable& table = context.table;
    const MainControls& c = context.controls;
    const std::vector<int> written = WrittenColourIndices(table);

    xml.Open("settings");
    xml.Element("sourcefile", context.sourcePicture);
    xml.Element("horsize", RoundHalfEven(c.studsAcross));
    xml.Element("versize", RoundHalfEven(c.studsDown));
    xml.Element("autocrop", XmlBooleanText(c.autoCrop));
    xml.Element("applyfilter", XmlBooleanText(c.photoFilter));
    xml.Element("filteramount", c.filterTransparency);
    xml.Element("filtertype", c.filterBlendMode);
    xml.Element("filtercolor", ColourToFileValue(c.filterColour));
    xml.Element("3Ddepth", XmlBooleanText(c.studs3D));
    xml.Element("depth", RoundHalfEven(c.depthIntensity));
    xml.Element("multiplier", RoundHalfEven(c.outputMultiplier));
    if (withSharpEdges) xml.Element("sharpedges", XmlBooleanText(c.keepSharpEdges));
    xml.Element("fullcolor", XmlBooleanText(c.colourMode == ColourMode::FullColour));
    xml.Element("grayscale", XmlBooleanText(c.colourMode == ColourMode::GrayScale));
    xml.Element("dither", XmlBooleanText(c.colourMode == ColourMode::Dithered));
    xml.Element("typeone", XmlBooleanText(c.accuracy == Accuracy::M));
    xml.Element("typetwo", XmlBooleanText(c.accuracy == Accuracy::H));
    xml.Element("typethree", XmlBooleanText(c.accuracy == Accuracy::X));
    xml.Element("grayengine", static_cast<int>(c.grayEngine));
    xml.Element("ditherengine", static_cast<int>(c.ditherEngine));
    xml.Element("dithermix", c.ditherMix);
    xml.Element("redweight", RoundHalfEven(c.redWeight));
    xml.Element("greenweight", RoundHalfEven(c.greenWeight));
    xml.Element("blueweight", RoundHalfEven(c.blueWeight));
    xml.Open("activecolors");
    for (size_t i = 0; i < table.colours.size(); ++i) {
        if (written[i] >= 0) xml.Element("color", XmlBooleanText(table.colours[i].inUse));
    }
    xml.Close();
    // An extra element, after the ones every reader expects: the bricks of a wall lie on their side, which
    // decides how a stored brick is counted and how tall a stud cell is drawn.
    if (c.wall) xml.Element("wall", XmlBooleanText(true));
    if (c.optimiseCost) xml.Element("optimise", XmlBooleanText(true));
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
    WriteLegoTableElements(xml, table);
    if (withProject) WriteProject(xml, context, true);
    xml.Close();
    return xml.Document();
}

std::string DatasetMinisteckText(bool withProject, const DatasetWriteContext& context) {
    const ColourTable& table = context.table;
    XmlWriter xml;
    xml.Open("dataset");
    WriteMinisteckTableElements(xml, table);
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
    if (context.controls.library == Library::Lego) {
        WriteDatasetLego(path, withProject, context);
    } else {
        WriteDatasetMinisteck(path, withProject, context);
    }
}

}  // namespace tessarium
