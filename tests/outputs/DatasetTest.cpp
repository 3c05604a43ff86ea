/*
 * Checks the reading and writing of the dataset XML: colour and stone tables in their Lego and
 * Ministeck forms, and projects that add settings and a brick layout. A State stands for the
 * program's memory: its Read lends its members to ReadDataset to fill, and its Writer packs them
 * up for the write calls. Input comes from the built-in table, from small hand-made XML, or from
 * writer output with a piece swapped by Replace. Bad input falls into three kinds: a missing
 * element is reported in the result, an unreadable value throws but keeps what was read so far,
 * and a file refused as a whole throws and leaves the earlier state alone. Round trips write, read
 * into a second State and write again, so a loss on either side shows as a difference in bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "outputs/Dataset.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
#include "support/TempFolder.h"

namespace tessarium {
namespace {

namespace fs = std::filesystem;

// The state a read fills and a write takes, as the program holds it.
struct State {
    ColourTable table;
    MainControls controls;
    std::string source;
    // Receives the layout stored in a project file, sized from the settings. It becomes the
    // current layout when a caller copies it into bricks.
    BrickGrid projectGrid;
    // The layout that the writer stores. A read gets its address as well: reading a 6 x 4 project
    // gives it that size, while a refused file leaves its cells alone.
    BrickGrid bricks;

    // Uses the overload that returns its result, so the result is lost when the read throws. Tests
    // that need the partial result build the context themselves and pass a result in.
    DatasetReadResult Read(const std::string& path) {
        DatasetReadContext context{table, controls, source, projectGrid, &bricks};
        return ReadDataset(path, context);
    }
    // The defaults suit a plain table file. For a project, W and H give the size of the layout and
    // mosaic decides whether the bricks are stored: with false no data element is written, even
    // when bricks holds cells.
    DatasetWriteContext Writer(int W = 0, int H = 0, bool mosaic = false) const {
        return DatasetWriteContext{table, controls, source, bricks, W, H, mosaic};
    }
};

// gtest builds a new fixture object for each test, so tests share no members and do not depend on
// their order.
class Dataset : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    // Returns the path so that the call can stand inside Read(...). Writing a name a second time
    // replaces the earlier text, which the loops over cases rely on.
    std::string Write(const std::string& name, const std::string& text) const {
        std::string path = PathOf(name);
        WriteFileAtomic(path, text);
        return path;
    }
    std::string Builtin() const { return Write("builtin.xml", BuiltinTableText()); }

    const testing::TempFolder temp_;
    // Must stay declared after temp_: members are initialised in declaration order, and this one
    // calls temp_.Path().
    const fs::path folder_ = temp_.Path();
};

// Swaps the first match and leaves later ones. Replacing "<amount>0</amount>" in a project, for
// example, spoils one entry of the first stone kind and no other.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    // A text that is not found fails the test but does not stop it. This catches the case where
    // the writer's format changes and a fixture would otherwise be read unaltered.
    EXPECT_NE(at, std::string::npos) << "fixture text lacks: " << from;
    // std::string::replace throws std::out_of_range for npos, so the swap has to be skipped when
    // nothing was found.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A small Lego table: header, then the colour and stone sections as given.
std::string SmallTable(const std::string& colours, const std::string& stones, const std::string& header = "") {
    // The set says number="0" whatever colours are passed in, and the tests still read them, so
    // the attribute does not limit the read. The extra header elements go between folder and set.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dataset><unity>100</unity><library>Lego</library>"
           "<folder></folder>" + header + "<set number=\"0\">" + colours + "</set><bricks>" + stones +
           "</bricks></dataset>\n";
}
// The name goes in as it stands, without escaping, so a caller must pass text that is already
// valid inside an XML element.
std::string Colour(int number, const std::string& name, int r = 10, int g = 20, int b = 30) {
    return "<color number=\"" + std::to_string(number) + "\"><name>" + name + "</name><red>" + std::to_string(r) +
           "</red><green>" + std::to_string(g) + "</green><blue>" + std::to_string(b) + "</blue></color>";
}
// Width and height are repeated in every entry because the format has no size on the stone itself:
// the reader takes a kind's size from its entries. The number refers to a colour's number, not to
// its position in the set.
std::string Entry(int number, int w, int h, const std::string& cost = "5", const std::string& amount = "0",
                  const std::string& file = "No file") {
    return "<color number=\"" + std::to_string(number) + "\"><name>x</name><width>" + std::to_string(w) +
           "</width><height>" + std::to_string(h) + "</height><cost>" + cost + "</cost><amount>" + amount +
           "</amount><file>" + file + "</file></color>";
}
// Empty entries are legal and give a kind that has an ID but comes in no colour.
std::string StoneXml(const std::string& id, const std::string& entries) {
    return "<stone ID=\"" + id + "\">" + entries + "</stone>";
}

// ---------------------------------------------------------------------------------------------------------------
// The built-in table

TEST_F(Dataset, BuiltinTableReadsAsEightColoursAndFourStoneKindsWithTheirCosts) {
    State s;
    // Switched on before the read so that the last check can tell that the read cleared it.
    s.controls.photoMosaic = true;
    DatasetReadResult result = s.Read(Builtin());
    EXPECT_FALSE(result.mandatoryMissing);
    EXPECT_FALSE(result.hasSettings);
    EXPECT_TRUE(result.missingPictures.empty());
    EXPECT_EQ(result.library, LibrarySelection::Lego);

    const ColourTable& t = s.table;
    EXPECT_EQ(t.unity, 100);
    EXPECT_EQ(t.library, "Lego");
    EXPECT_TRUE(t.bricklink);
    EXPECT_FALSE(t.combo);
    EXPECT_EQ(t.folder, "");

    struct Expected {
        int number;
        const char* name;
        int r, g, b;
    };
    // In the order of the file, which is not the order of the numbers. The rest of the program
    // addresses colours by position, so Purple is index 7 although its number is 24.
    const Expected colours[] = {{1, "White", 255, 255, 255}, {11, "Black", 33, 33, 33},  {5, "Red", 179, 0, 6},
                                {4, "Orange", 255, 126, 20}, {3, "Yellow", 247, 209, 23}, {6, "Green", 0, 100, 46},
                                {7, "Blue", 0, 87, 166},     {24, "Purple", 165, 73, 156}};
    ASSERT_EQ(t.ColourCount(), 8);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(t.colours[c].number, colours[c].number);
        EXPECT_EQ(t.colours[c].name, colours[c].name);
        EXPECT_EQ(t.colours[c].argb, MakeArgb(colours[c].r, colours[c].g, colours[c].b)) << colours[c].name;
        EXPECT_TRUE(t.colours[c].enabled);
        EXPECT_TRUE(t.colours[c].inUse);
    }

    const char* ids[] = {"3003", "3004", "3005", "3065"};
    const int sizes[][2] = {{2, 2}, {1, 2}, {1, 1}, {1, 2}};
    // Rows are stone kinds and columns are colours. A -1 marks a combination that has no entry:
    // costs[3][3] says that 3065 does not come in Orange, which must read as unavailable with cost
    // 0 and an empty cost text.
    const int costs[4][8] = {{5, 6, 5, 4, 4, 6, 4, 22},
                             {4, 4, 6, 4, 3, 3, 3, 20},
                             {4, 4, 3, 3, 3, 3, 3, 47},
                             {9, 13, 8, -1, 11, -1, 8, -1}};
    ASSERT_EQ(t.StoneCount(), 4);
    for (int st = 0; st < 4; ++st) {
        EXPECT_EQ(t.stones[st].ID, ids[st]);
        EXPECT_EQ(t.stones[st].width, sizes[st][0]);
        EXPECT_EQ(t.stones[st].height, sizes[st][1]);
        EXPECT_TRUE(t.stones[st].enabled);
        for (int c = 0; c < 8; ++c) {
            const StoneColour& e = t.Entry(st, c);
            EXPECT_EQ(e.available, costs[st][c] >= 0) << ids[st] << " in " << colours[c].name;
            EXPECT_EQ(e.cost, std::max(costs[st][c], 0));
            EXPECT_EQ(e.amount, 0);
            // An empty text, not "0", is what tells an unavailable combination from a free one.
            EXPECT_EQ(e.costText, costs[st][c] >= 0 ? std::to_string(costs[st][c]) : "");
        }
    }
    // The two 1 x 2 kinds share one size entry: the later one (3065).
    EXPECT_EQ(t.StoneBySize(2, 1), 3);
    EXPECT_EQ(t.StoneBySize(2, 2), 0);
    EXPECT_EQ(t.StoneBySize(1, 1), 2);
    // -1 means that the table has no L-shape kind; otherwise this is an index into the stones.
    EXPECT_EQ(t.lShapeIndex, -1);
    EXPECT_EQ(t.largestSide, 2);
    EXPECT_EQ(t.PictureFile(0, 2, 2), "No file");
    // "No file" pictures: no complete picture set, so the photo-mosaic options are cleared.
    EXPECT_FALSE(t.picturesComplete);
    EXPECT_FALSE(s.controls.photoMosaic);
}

TEST_F(Dataset, LegoWriterGivesTheBuiltinTextBackWithAOneLineDeclaration) {
    State s;
    s.Read(Builtin());
    // The built-in text breaks its XML declaration over two lines and the writer does not. After
    // that one change the two must agree in every byte, indentation included.
    std::string expected =
        Replace(BuiltinTableText(), "<?xml version=\"1.0\"\n  encoding", "<?xml version=\"1.0\" encoding");
    EXPECT_EQ(DatasetLegoText(false, s.Writer()), expected);
}

// ---------------------------------------------------------------------------------------------------------------
// Round trips

// A table exercising what the Lego writer has to carry: awkward names, a disabled colour and stone kind,
// an L-shape ID, picture names, amounts and flags.
void FillRichLegoTable(ColourTable& t) {
    // The names hold the characters that XML must escape, and letters outside ASCII that must
    // survive as UTF-8.
    const char* names[] = {"Rock & Roll", "a<b", "\"Quoted\" > 'single'", "Dropped (disabled)", "Ünïcødé Grün"};
    for (int c = 0; c < 5; ++c) {
        BrickColour colour;
        colour.number = 100 + c;
        colour.name = names[c];
        // The factors keep the components within 0..255 and different per colour: the last colour,
        // c = 4, gets red 160, green 135 and blue 28.
        colour.red = 40 * c;
        colour.green = 255 - 30 * c;
        colour.blue = 7 * c;
        colour.argb = MakeArgb(colour.red, colour.green, colour.blue);
        // A disabled colour in the middle, not at the end, forces the colour after it to move down
        // one index when the table is written and read back.
        colour.enabled = c != 3;
        colour.inUse = true;
        t.colours.push_back(colour);
    }
    const char* ids[] = {"3001", "L-shape", "weird \"&<\" id", "3024"};
    const int sizes[][2] = {{2, 4}, {2, 2}, {1, 3}, {1, 1}};
    // The last kind is disabled, so the kinds that are written keep their indices.
    for (int st = 0; st < 4; ++st) t.stones.push_back(Stone{ids[st], sizes[st][0], sizes[st][1], st != 3});
    // One row per stone kind and one column per colour. The default entries are unavailable, so
    // the loop below fills in just the combinations that exist.
    t.entries.assign(4, std::vector<StoneColour>(5));
    for (int st = 0; st < 4; ++st) {
        for (int c = 0; c < 5; ++c) {
            // Leaves gaps for the reader to reproduce, and gives the disabled colour no entries.
            // Kind 0 ends up with colours 1, 2 and 4, and kind 2 with colours 0 and 2.
            if ((st + c) % 3 == 0 || c == 3) continue;
            // Cost and amount are derived from the indices so that a swapped row or column shows
            // up: kind 1 in colour 1 gets cost 11 and amount 1.
            t.Entry(st, c) = StoneColour{true, 10 * st + c, (st * c) % 4, "", ""};
            // Pictures are keyed by colour, width and height, not by stone kind, so two kinds of
            // one size would overwrite each other here. The sizes above all differ.
            t.pictureFiles[{c, sizes[st][0], sizes[st][1]}] = "pic " + std::to_string(st) + "&" + std::to_string(c) + ".bmp";
        }
    }
    t.unity = 250;
    t.library = "Lego";
    t.bricklink = true;
    t.combo = true;
    t.pictureFolder = "/pictures/R&D <lib>";
    // Comes last because the entries were created with empty texts and these are derived from the
    // finished entries.
    BuildEntryTexts(t);
}

TEST_F(Dataset, LegoTableWriteReadWriteGivesIdenticalBytes) {
    State first;
    FillRichLegoTable(first.table);
    std::string path = PathOf("lego.xml");
    // The false leaves out the settings, which makes this a plain table file.
    WriteDatasetLego(path, false, first.Writer());
    const std::string written = ReadWholeFile(path);
    // The set attribute counts every colour in memory; only the enabled ones are written.
    EXPECT_NE(written.find("<set number=\"5\">"), std::string::npos);
    EXPECT_EQ(written.find("Dropped (disabled)</name>\n      <red>"), std::string::npos);
    EXPECT_EQ(written.find("ID=\"3024\""), std::string::npos);   // disabled stone kind

    State second;
    DatasetReadResult result = second.Read(path);
    EXPECT_FALSE(result.mandatoryMissing);
    const ColourTable& t = second.table;
    ASSERT_EQ(t.ColourCount(), 4);
    EXPECT_EQ(t.colours[0].name, "Rock & Roll");
    EXPECT_EQ(t.colours[1].name, "a<b");
    EXPECT_EQ(t.colours[2].name, "\"Quoted\" > 'single'");
    EXPECT_EQ(t.colours[3].name, "Ünïcødé Grün");
    ASSERT_EQ(t.StoneCount(), 3);
    EXPECT_EQ(t.stones[2].ID, "weird \"&<\" id");
    // The L-shape is recognised by its ID: its size of 2 x 2 is no different from that of an
    // ordinary square stone.
    EXPECT_EQ(t.lShapeIndex, 1);
    EXPECT_EQ(t.unity, 250);
    EXPECT_TRUE(t.combo);
    // The writer took this from pictureFolder; on reading, the text of the element lands in
    // folder.
    EXPECT_EQ(t.folder, "/pictures/R&D <lib>");
    // Colour 1 with size 2 x 4 is kind 0, so the name built from st = 0 and c = 1 has to come back
    // with its ampersand intact.
    EXPECT_EQ(t.PictureFile(1, 2, 4), "pic 0&1.bmp");
    EXPECT_EQ(t.Entry(0, 3).cost, 4);   // colour 4 of the first table is colour 3 now
    EXPECT_EQ(t.Entry(1, 1).cost, 11);
    EXPECT_EQ(t.Entry(1, 1).amount, 1);
    // This was colour 4 in the first table, where (2 + 4) % 3 == 0 left a gap. The gap has to move
    // along with the colour.
    EXPECT_FALSE(t.Entry(2, 3).available);

    std::string again = PathOf("lego2.xml");
    WriteDatasetLego(again, false, second.Writer());
    // The set attribute of the first file still counted the disabled colour; everything else is the same.
    EXPECT_EQ(Replace(ReadWholeFile(again), "<set number=\"4\">", "<set number=\"5\">"), written);
}

// A Ministeck table as "Save as Ministeck" makes it: five kinds, colours numbered 1..N, no costs.
void FillMinisteckTable(ColourTable& t) {
    const char* names[] = {"Black", "Blue & Green", "<Red>"};
    for (int c = 0; c < 3; ++c) {
        BrickColour colour;
        colour.number = c + 1;
        colour.name = names[c];
        colour.red = 80 * c;
        colour.enabled = true;
        colour.inUse = true;
        t.colours.push_back(colour);
    }
    // The 1x3 kind sits before the L so that dropping it shifts the L from index 4 to index 3.
    t.stones = {{"1x1", 1, 1, true}, {"1x2", 1, 2, true}, {"1x3", 1, 3, true}, {"2x2", 2, 2, true}, {"L", 2, 2, true}};
    // Set by hand because the ID here is "L". The file must carry the ID "L-shape" instead, since
    // that is how a reader finds the kind again.
    t.lShapeIndex = 4;
    t.entries.assign(5, std::vector<StoneColour>(3));
    for (int st = 0; st < 5; ++st) {
        for (int c = 0; c < 3; ++c) {
            if (st == 2) continue;   // no 1 x 3 pieces at all: the kind is not written
            // Costs run on across the kinds, so an entry can be traced: the L in the third colour
            // gets 4 * 3 + 2 = 14, with amount 2.
            t.Entry(st, c) = StoneColour{true, st * 3 + c, c, "", ""};
        }
    }
    t.library = "Ministeck";
    t.bricklink = true;   // the Ministeck writer always writes False
    t.unity = 100;
    BuildEntryTexts(t);
}

TEST_F(Dataset, MinisteckTableWriteReadWriteGivesIdenticalBytes) {
    State first;
    FillMinisteckTable(first.table);
    std::string path = PathOf("mini.xml");
    WriteDatasetMinisteck(path, false, first.Writer());
    const std::string written = ReadWholeFile(path);
    // Pins the order of the header as well as its values, because the reader's mandatory elements
    // are part of it. The whole text is printed on failure.
    EXPECT_NE(written.find("<unity>100</unity>\n  <library>Ministeck</library>\n  <bricklink>False</bricklink>\n"
                           "  <folder/>\n  <set"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("<combo>"), std::string::npos);
    EXPECT_EQ(written.find("ID=\"1x3\""), std::string::npos);
    EXPECT_NE(written.find("<stone ID=\"L-shape\">"), std::string::npos);
    // This table has no picture names, so the writer puts this marker, and the marker in turn
    // makes the reader treat the picture set as incomplete.
    EXPECT_NE(written.find("<file>No file</file>"), std::string::npos);

    State second;
    DatasetReadResult result = second.Read(path);
    EXPECT_EQ(result.library, LibrarySelection::Ministeck);
    EXPECT_TRUE(second.controls.library == Library::Ministeck);
    EXPECT_FALSE(second.controls.library == Library::Lego);
    const ColourTable& t = second.table;
    EXPECT_FALSE(t.bricklink);
    ASSERT_EQ(t.StoneCount(), 4);
    EXPECT_EQ(t.stones[2].ID, "2x2");
    // The 1x3 kind was not written, so the L moved down from 4.
    EXPECT_EQ(t.lShapeIndex, 3);
    EXPECT_EQ(t.stones[3].width, 2);
    // The cost given to old kind 4 in colour 2, now found under kind 3.
    EXPECT_EQ(t.Entry(3, 2).cost, 14);
    EXPECT_EQ(t.Entry(3, 2).amount, 2);
    EXPECT_EQ(t.colours[1].name, "Blue & Green");
    EXPECT_FALSE(t.picturesComplete);

    std::string again = PathOf("mini2.xml");
    SaveDataset(again, false, second.Writer());   // the read selected Ministeck
    EXPECT_EQ(ReadWholeFile(again), written);
}

// ---------------------------------------------------------------------------------------------------------------
// Projects

void SetProjectControls(MainControls& c) {
    // ExpectProjectControls repeats these values, and several tests search for them as literal XML
    // such as <horsize>6</horsize> or <multiplier>12</multiplier>. Change a value here and those
    // places must follow.
    c.studsAcross = 6;
    c.studsDown = 4;
    c.autoCrop = false;
    c.photoFilter = true;
    c.filterTransparency = 33;
    c.filterBlendMode = 5;
    // Three different components, so that a swap of red and blue cannot go unnoticed. In the file
    // the colour is a decimal number with blue in the high byte: 0x56 * 65536 + 0x34 * 256 + 0x12
    // = 5649426.
    c.filterColour = MakeArgb(0x12, 0x34, 0x56);
    c.studs3D = false;
    c.depthIntensity = 7;
    c.outputMultiplier = 12;
    c.keepSharpEdges = true;
    c.colourMode = ColourMode::Dithered;
    c.accuracy = Accuracy::X;
    // The file stores the engine as a number and the reader accepts 4 but refuses 9 and -1, so 3
    // lies inside the range.
    c.grayEngine = static_cast<GrayEngine>(3);
    c.ditherEngine = static_cast<DitherEngine>(2);
    c.ditherMix = 61;
    // A negative weight checks that the sign survives; -10 is still accepted and -11 is refused.
    c.redWeight = -3;
    c.greenWeight = 4;
    c.blueWeight = 10;
}

// sharp is passed in separately because Ministeck files do not carry that setting, so its value
// then depends on what the controls held before the read.
void ExpectProjectControls(const MainControls& c, bool sharp) {
    EXPECT_EQ(c.studsAcross, 6);
    EXPECT_EQ(c.studsDown, 4);
    EXPECT_FALSE(c.autoCrop);
    EXPECT_TRUE(c.photoFilter);
    EXPECT_EQ(c.filterTransparency, 33);
    EXPECT_EQ(c.filterBlendMode, 5);
    EXPECT_EQ(c.filterColour, MakeArgb(0x12, 0x34, 0x56));
    EXPECT_FALSE(c.studs3D);
    EXPECT_EQ(c.depthIntensity, 7);
    EXPECT_EQ(c.outputMultiplier, 12);
    EXPECT_EQ(c.keepSharpEdges, sharp);
    EXPECT_FALSE(c.colourMode == ColourMode::FullColour);
    EXPECT_FALSE(c.colourMode == ColourMode::GrayScale);
    EXPECT_TRUE(c.colourMode == ColourMode::Dithered);
    EXPECT_FALSE(c.accuracy == Accuracy::M);
    EXPECT_FALSE(c.accuracy == Accuracy::H);
    EXPECT_TRUE(c.accuracy == Accuracy::X);
    EXPECT_EQ(static_cast<int>(c.grayEngine), 3);
    EXPECT_EQ(static_cast<int>(c.ditherEngine), 2);
    EXPECT_EQ(c.ditherMix, 61);
    EXPECT_EQ(c.redWeight, -3);
    EXPECT_EQ(c.greenWeight, 4);
    EXPECT_EQ(c.blueWeight, 10);
}

TEST_F(Dataset, LegoProjectWithSettingsAndBrickLayoutRoundTrips) {
    State first;
    first.Read(Builtin());
    SetProjectControls(first.controls);
    first.source = "/home/me/Pictures/Tom & Jerry <1>.jpg";
    // Black and Blue are unchecked but stay enabled. They are therefore still written to the set,
    // and just their checks come back as false, at positions 1 and 6.
    first.table.colours[1].inUse = false;
    first.table.colours[6].inUse = false;
    first.bricks.Reset(6, 4);
    // A cell holds a colour index, a width and a height, and At takes x before y. The index is the
    // position in the table: 2 is Red, whose number is 5.
    first.bricks.At(0, 0) = {2, 2, 2};     // a 2 x 2 in Red at the top left
    first.bricks.At(2, 0) = {7, 1, 2};     // a 1 x 2 upright in Purple
    first.bricks.At(5, 3) = {0, 1, 1};     // a 1 x 1 in White at the far corner
    first.bricks.At(3, 3) = {4, -2, 1};    // an L code: not an origin of a Lego brick, not written
    const std::string path = PathOf("project.xml");
    WriteDatasetLego(path, true, first.Writer(6, 4, true));
    const std::string written = ReadWholeFile(path);
    EXPECT_NE(written.find("<filtercolor>5649426</filtercolor>"), std::string::npos);   // 0x563412: BGR
    EXPECT_NE(written.find("<sharpedges>True</sharpedges>"), std::string::npos);
    EXPECT_NE(written.find("<ver column=\"1\"/>"), std::string::npos);                   // a row without bricks
    // The element names run against intuition: ver column holds y and hor row holds x. The Purple
    // brick at x = 2, y = 0 is therefore found as hor row 2 inside ver column 0.
    EXPECT_NE(written.find("<hor row=\"2\">\n        <color>7</color>\n        <studhor>1</studhor>\n"
                           "        <studver>2</studver>"),
              std::string::npos);

    State second;
    // The file says True, so starting from false shows that the value came from the file.
    second.controls.keepSharpEdges = false;
    DatasetReadResult result = second.Read(path);
    EXPECT_FALSE(result.mandatoryMissing);
    EXPECT_TRUE(result.hasSettings);
    EXPECT_TRUE(result.hasData);
    ExpectProjectControls(second.controls, true);
    EXPECT_EQ(second.source, first.source);
    // One check per colour in the file. The read hands them back in the result, and
    // ApplyColourChecks puts them into the table later.
    EXPECT_EQ(result.activeColours, (std::vector<bool>{true, false, true, true, true, true, false, true}));
    ASSERT_EQ(second.projectGrid.W, 6);
    ASSERT_EQ(second.projectGrid.H, 4);
    // The current layout takes on the size of the project too, while the stored bricks arrive in
    // projectGrid.
    EXPECT_EQ(second.bricks.W, 6);
    EXPECT_EQ(second.bricks.H, 4);
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 4; ++y) {
            // Mixing a temporary with an lvalue makes the conditional yield a temporary copy, and
            // binding it to the const reference keeps that copy alive for the loop body.
            const BrickCell& want = (x == 3 && y == 3) ? BrickCell{} : first.bricks.At(x, y);
            const BrickCell& got = second.projectGrid.At(x, y);
            EXPECT_EQ(got.color, want.color) << x << "," << y;
            EXPECT_EQ(got.studhor, want.studhor) << x << "," << y;
            EXPECT_EQ(got.studver, want.studver) << x << "," << y;
        }
    }

    // Opening the project restores the checks and the layout; saving it again gives the same file.
    ApplyColourChecks(second.table, result.activeColours);
    second.bricks = second.projectGrid;
    const std::string again = PathOf("project2.xml");
    WriteDatasetLego(again, true, second.Writer(6, 4, true));
    EXPECT_EQ(ReadWholeFile(again), written);
}

TEST_F(Dataset, ProjectWithoutMosaicHasNoDataAndReadsBackWithAnEmptyGrid) {
    State first;
    first.Read(Builtin());
    SetProjectControls(first.controls);
    first.bricks.Reset(6, 4);
    // A brick is present on purpose: the mosaic flag of false, not an empty grid, is what must
    // keep the data element out.
    first.bricks.At(0, 0) = {1, 1, 1};
    const std::string path = PathOf("nomosaic.xml");
    WriteDatasetLego(path, true, first.Writer(6, 4, false));
    EXPECT_EQ(ReadWholeFile(path).find("<data>"), std::string::npos);

    State second;
    // A leftover grid of another size with a brick in it. The read has to replace it even though
    // the file stores no layout.
    second.projectGrid.Reset(3, 3);
    second.projectGrid.At(1, 1) = {5, 1, 1};
    DatasetReadResult result = second.Read(path);
    EXPECT_TRUE(result.hasSettings);
    EXPECT_FALSE(result.hasData);
    // The size comes from the settings in the file, so the grid is usable without a data element.
    // A studhor of 0 marks an empty cell.
    ASSERT_EQ(second.projectGrid.W, 6);
    ASSERT_EQ(second.projectGrid.H, 4);
    for (const BrickCell& cell : second.projectGrid.cells) EXPECT_EQ(cell.studhor, 0);
}

TEST_F(Dataset, MinisteckProjectHasNoSharpEdgesAndLeavesCBSharpAlone) {
    State first;
    FillMinisteckTable(first.table);
    SetProjectControls(first.controls);
    // SaveDataset picks the writer by this control and not by the library name in the table.
    first.controls.library = Library::Ministeck;
    const std::string path = PathOf("mini-project.xml");
    SaveDataset(path, true, first.Writer(6, 4, false));
    EXPECT_EQ(ReadWholeFile(path).find("sharpedges"), std::string::npos);

    // Both starting values are tried, because with one alone a reader that sets a fixed value
    // could pass by chance.
    for (bool sharpBefore : {false, true}) {
        State second;
        second.controls.keepSharpEdges = sharpBefore;
        DatasetReadResult result = second.Read(path);
        EXPECT_FALSE(result.mandatoryMissing) << result.missingElement;
        ExpectProjectControls(second.controls, sharpBefore);
    }

    // A Lego project needs its sharpedges: reading stops there, the settings before it are set.
    State lego;
    lego.Read(Builtin());
    SetProjectControls(lego.controls);
    // Library-specific rule: the same gap that is normal in a Ministeck file counts as a missing
    // mandatory element in a Lego file.
    std::string text = DatasetLegoText(true, lego.Writer(6, 4, false));
    const std::string broken = Write("no-sharp.xml", Replace(text, "<sharpedges>True</sharpedges>", ""));
    State third;
    DatasetReadResult result = third.Read(broken);
    // A missing element is reported here and does not throw, in contrast to an element whose value
    // cannot be read.
    EXPECT_TRUE(result.mandatoryMissing);
    EXPECT_EQ(result.missingElement, "settings/sharpedges");
    EXPECT_EQ(third.controls.outputMultiplier, 12);        // read before the gap
    EXPECT_TRUE(third.controls.colourMode == ColourMode::FullColour);       // after it: untouched
    EXPECT_EQ(third.table.ColourCount(), 8);       // the table itself was read
}

TEST_F(Dataset, DataBlockSkipsCellsOutsideTheMosaicAndStopsAtAMissingField) {
    State first;
    first.Read(Builtin());
    SetProjectControls(first.controls);   // 6 x 4
    // Written without a mosaic, so the text has no data element yet and the hand-made one below is
    // the single one in the file.
    std::string text = DatasetLegoText(true, first.Writer(6, 4, false));
    // The outer index is y and must be below 4; the inner index is x and must be below 6. Cells
    // outside that or with an unknown colour are skipped and reading goes on, but a missing field
    // ends it.
    const std::string data =
        "<data>"
        "<ver column=\"0\"><hor row=\"1\"><color>2</color><studhor>2</studhor><studver>1</studver></hor>"
        "<hor row=\"6\"><color>2</color><studhor>1</studhor><studver>1</studver></hor></ver>"   // x outside
        "<ver column=\"1\"></ver>"                                                               // legal, empty
        "<ver column=\"9\"><hor row=\"0\"><color>1</color><studhor>1</studhor><studver>1</studver></hor></ver>"
        "<ver column=\"2\"><hor row=\"0\"><color>99</color><studhor>1</studhor><studver>1</studver></hor>"
        "<hor row=\"3\"><STUDVER>1</STUDVER><Color>3</Color><studhor>1</studhor></hor></ver>"   // any order and case
        "<ver column=\"3\"><hor row=\"4\"><color>5</color><studhor>1</studhor></hor>"           // no studver
        "<hor row=\"5\"><color>6</color><studhor>1</studhor><studver>1</studver></hor></ver>"
        "</data>";
    State second;
    DatasetReadResult result = second.Read(Write("data.xml", Replace(text, "</dataset>", data + "</dataset>")));
    EXPECT_TRUE(result.hasData);
    EXPECT_TRUE(result.mandatoryMissing);
    EXPECT_EQ(result.missingElement, "data/ver/hor/studver");
    const BrickGrid& g = second.projectGrid;
    ASSERT_EQ(g.W, 6);
    // From ver column 0, hor row 1: x is 1 and y is 0.
    EXPECT_EQ(g.At(1, 0).color, 2);
    EXPECT_EQ(g.At(1, 0).studhor, 2);
    EXPECT_EQ(g.At(0, 2).studhor, 0);   // colour 99 is not in the table
    EXPECT_EQ(g.At(3, 2).color, 3);
    EXPECT_EQ(g.At(3, 2).studver, 1);
    // This cell is complete and inside the mosaic, yet it follows the one without studver, so it
    // must not be placed.
    EXPECT_EQ(g.At(5, 3).studhor, 0);   // after the stop
    int placed = 0;
    // The comparison adds 1 for an occupied cell. Two remain: (1, 0) and (3, 2).
    for (const BrickCell& cell : g.cells) placed += cell.studhor != 0;
    EXPECT_EQ(placed, 2);
    // The post-read steps ran.
    EXPECT_EQ(second.table.Entry(0, 0).costText, "5");
    EXPECT_EQ(second.table.StoneBySize(1, 1), 2);
}

TEST_F(Dataset, ProjectIndicesFollowTheWrittenColoursWhenAColourIsDisabled) {
    State first;
    first.Read(Builtin());
    SetProjectControls(first.controls);
    // Disabling, unlike unchecking, takes the colour out of the file. The colours after it move
    // down by one, and the stored brick indices have to move with them.
    first.table.colours[1].enabled = false;   // Black: changed in the editor and not saved yet
    first.table.colours[3].inUse = false;     // Orange unchecked
    first.bricks.Reset(6, 4);
    first.bricks.At(0, 0) = {4, 1, 1};        // Yellow
    // Its colour is not in the file, so no index could refer to it and the brick is left out.
    first.bricks.At(1, 0) = {1, 1, 1};        // Black: cannot be stored
    first.bricks.At(2, 0) = {0, 1, 1};        // White
    const std::string path = PathOf("disabled.xml");
    WriteDatasetLego(path, true, first.Writer(6, 4, true));

    State second;
    DatasetReadResult result = second.Read(path);
    ASSERT_EQ(second.table.ColourCount(), 7);
    // Seven checks for the seven written colours. Orange was index 3 and is now index 2, because
    // Black before it is gone.
    EXPECT_EQ(result.activeColours, (std::vector<bool>{true, true, false, true, true, true, true}));
    // Stored as 3 instead of 4. Looking the name up through the new table checks the index and the
    // table together.
    const BrickCell& yellow = second.projectGrid.At(0, 0);
    EXPECT_EQ(second.table.colours[yellow.color].name, "Yellow");
    EXPECT_EQ(second.projectGrid.At(1, 0).studhor, 0);
    EXPECT_EQ(second.table.colours[second.projectGrid.At(2, 0).color].name, "White");
}

// ---------------------------------------------------------------------------------------------------------------
// Reading rules and edge cases

TEST_F(Dataset, HeaderBooleansMissingOrOddReadAsFalse) {
    struct Case {
        std::string header;
        bool bricklink, combo;
    };
    // Here yes, t and True count as true, while 1, an empty element, unknown words and an absent
    // element count as false without an error. The settings are stricter: an autocrop of "maybe"
    // throws.
    const Case cases[] = {{"", false, false},
                          {"<bricklink>True</bricklink>", true, false},
                          {"<BrickLink>yes</BrickLink><COMBO>t</COMBO>", true, true},
                          {"<bricklink>1</bricklink><combo></combo>", false, false},
                          {"<bricklink>nonsense</bricklink><combo>False</combo>", false, false}};
    for (const Case& c : cases) {
        State s;
        // Both start as true, so a false afterwards must have been set by the read.
        s.table.bricklink = s.table.combo = true;
        s.Read(Write("h.xml", SmallTable(Colour(1, "A"), StoneXml("3005", Entry(1, 1, 1)), c.header)));
        EXPECT_EQ(s.table.bricklink, c.bricklink) << c.header;
        EXPECT_EQ(s.table.combo, c.combo) << c.header;
    }
}

TEST_F(Dataset, EntriesOfUnknownColoursAreDroppedButTheStoneKindStays) {
    State s;
    // Number 42 belongs to no colour. Its entry stands between two valid ones to show that
    // skipping it does not shift or end the others.
    std::string stones = StoneXml("3005", Entry(1, 1, 1, "4") + Entry(42, 1, 1, "99") + Entry(2, 1, 1, "6")) +
                         StoneXml("3004", Entry(42, 1, 2, "7")) + StoneXml("empty", "");
    DatasetReadResult result = s.Read(Write("t.xml", SmallTable(Colour(1, "A") + Colour(2, "B"), stones)));
    EXPECT_FALSE(result.mandatoryMissing);
    const ColourTable& t = s.table;
    ASSERT_EQ(t.StoneCount(), 3);
    EXPECT_TRUE(t.Entry(0, 0).available);
    EXPECT_EQ(t.Entry(0, 0).cost, 4);
    EXPECT_EQ(t.Entry(0, 1).cost, 6);
    // The second kind has only an entry of an unknown colour: it exists, with its ID and size, in no colour.
    EXPECT_EQ(t.stones[1].ID, "3004");
    EXPECT_EQ(t.stones[1].height, 2);
    EXPECT_TRUE(t.stones[1].enabled);
    EXPECT_FALSE(t.Entry(1, 0).available);
    EXPECT_FALSE(t.Entry(1, 1).available);
    EXPECT_EQ(t.stones[2].ID, "empty");
    // The size lookup includes a kind that comes in no colour, and it ignores orientation: asking
    // for 2 x 1 finds the 1 x 2 kind.
    EXPECT_EQ(t.StoneBySize(2, 1), 1);
}

TEST_F(Dataset, EqualSizedStonesShareAPictureSlotAndTheLaterWins) {
    State s;
    // A and C have the same size and orientation. B and D have the same size turned by a quarter,
    // which counts as equal for the size lookup but not for the picture key.
    std::string stones = StoneXml("A", Entry(1, 2, 2, "1", "0", "first.bmp")) +
                         StoneXml("B", Entry(1, 2, 1, "1", "0", "wide.bmp")) +
                         StoneXml("C", Entry(1, 2, 2, "1", "0", "second.bmp")) +
                         StoneXml("D", Entry(1, 1, 2, "1", "0", "tall.bmp"));
    s.Read(Write("t.xml", SmallTable(Colour(1, "A"), stones)));
    const ColourTable& t = s.table;
    EXPECT_EQ(t.StoneBySize(2, 2), 2);
    EXPECT_EQ(t.StoneBySize(1, 2), 3);   // 2 x 1 and 1 x 2 share the size entry
    EXPECT_EQ(t.PictureFile(0, 2, 2), "second.bmp");
    EXPECT_EQ(t.PictureFile(0, 2, 1), "wide.bmp");   // but not the picture slot
    EXPECT_EQ(t.PictureFile(0, 1, 2), "tall.bmp");
}

TEST_F(Dataset, ElementNamesIgnoreCaseExceptTheColoursOfTheSet) {
    State s;
    // Number 4 has components outside a byte: 266 is 256 + 10 and keeps 10, and the low byte of -1
    // is 255.
    std::string text = "<DataSet><UNITY>100</UNITY><Library>Lego</Library><FOLDER/><Set>" + Colour(1, "A") +
                       "<Color number=\"2\"><name>B</name><red>1</red><green>2</green><blue>3</blue></Color>" +
                       "<colour number=\"3\"/>" + Colour(4, "D", 266, -1, 255) + "</Set><BRICKS>" +
                       StoneXml("3005", Entry(1, 1, 1) + Entry(2, 1, 1) + Entry(4, 1, 1)) + "</BRICKS></DataSet>";
    DatasetReadResult result = s.Read(Write("t.xml", text));
    EXPECT_FALSE(result.mandatoryMissing);
    const ColourTable& t = s.table;
    // The two misspelt elements still take up a place, so the colour with number 4 stands at index
    // 3.
    ASSERT_EQ(t.ColourCount(), 4);
    EXPECT_EQ(t.colours[0].name, "A");
    // "Color" and "colour" are not "color": empty, black, not listed, number 0.
    for (int c : {1, 2}) {
        EXPECT_EQ(t.colours[c].name, "");
        EXPECT_EQ(t.colours[c].argb, MakeArgb(0, 0, 0));
        EXPECT_FALSE(t.colours[c].enabled);
        EXPECT_FALSE(t.colours[c].inUse);
    }
    EXPECT_FALSE(t.Entry(0, 1).available);   // number 2 is held by no colour now
    // Components keep their low 8 bits.
    EXPECT_EQ(t.colours[3].red, 10);
    EXPECT_EQ(t.colours[3].green, 255);
    EXPECT_TRUE(t.Entry(0, 3).available);
}

TEST_F(Dataset, CompletePictureSetsAndMissingPictures) {
    const std::string pictures = (folder_ / "pics").string();
    fs::create_directories(pictures);
    // The content is no real picture. That is enough here, because a file that exists is not
    // listed as missing.
    WriteFileAtomic(pictures + "/Red_1.bmp", "x");
    WriteFileAtomic(pictures + "/Red_2.bmp", "x");
    // Blue_2.bmp is named in the table but not created, which makes it the one missing picture.
    std::string stones = StoneXml("1", Entry(1, 1, 1, "5", "0", "Red_1.bmp")) +
                         StoneXml("2", Entry(1, 1, 2, "5", "0", "Red_2.bmp") + Entry(2, 1, 2, "5", "0", "Blue_2.bmp"));
    std::string text = Replace(SmallTable(Colour(1, "Red") + Colour(2, "Blue"), stones), "<folder></folder>",
                               "<folder>" + pictures + "</folder>");
    State s;
    s.controls.photoMosaic = s.controls.picturesForLayout = true;
    DatasetReadResult result = s.Read(Write("lib.xml", text));
    // Complete means that the entries name a picture, not that the files exist: Blue_2.bmp is
    // missing and the set still counts.
    EXPECT_TRUE(s.table.picturesComplete);
    EXPECT_EQ(s.table.pictureFolder, pictures);
    // A missing picture is listed as its full path in double quotes followed by a comma.
    EXPECT_EQ(result.missingPictures, (std::vector<std::string>{"\"" + pictures + "/Blue_2.bmp\","}));
    EXPECT_TRUE(s.controls.photoMosaic);   // options stay when the table has its pictures

    // One "No file" entry: no complete set, the photo-mosaic options are cleared, nothing is reported.
    State t;
    t.controls.photoMosaic = t.controls.picturesForLayout = true;
    t.table.pictureFolder = "/previous";
    // Marks one entry of three, which is enough to make the whole set incomplete.
    result = t.Read(Write("lib2.xml", Replace(text, "Red_1.bmp", "No file")));
    EXPECT_FALSE(t.table.picturesComplete);
    EXPECT_TRUE(result.missingPictures.empty());
    EXPECT_FALSE(t.controls.photoMosaic);
    EXPECT_FALSE(t.controls.picturesForLayout);
    EXPECT_EQ(t.table.pictureFolder, "/previous");   // only a complete set sets the folder in use

    // Neither a Lego file nor the Lego library selected: pictures are not read at all.
    State u;
    u.controls.library = Library::Ministeck;
    u.Read(Write("lib3.xml", Replace(text, "<library>Lego</library>", "<library>Other</library>")));
    EXPECT_FALSE(u.table.picturesComplete);
    // An empty name, not "No file": the picture names were not taken from the file at all,
    // although it contains them.
    EXPECT_EQ(u.table.PictureFile(0, 1, 1), "");
    EXPECT_EQ(u.table.largestSide, 0);
    EXPECT_TRUE(u.controls.library == Library::Ministeck);   // an unknown library leaves the radio buttons alone
}

TEST_F(Dataset, MissingMandatoryElementsStopTheReadButKeepWhatWasRead) {
    struct Case {
        std::string remove;
        std::string element;
        int unity, colours, stones;
        std::string library;
    };
    const std::string builtin = BuiltinTableText();
    const size_t setStart = builtin.find("  <set");
    // The 7 is the length of "</set>" plus its line break, so the cut takes whole lines and leaves
    // the rest of the layout as it was.
    const size_t setEnd = builtin.find("</set>\n") + 7;
    const size_t bricksStart = builtin.find("  <bricks>");
    // Likewise 10 for "</bricks>" and its line break.
    const size_t bricksEnd = builtin.find("</bricks>\n") + 10;
    // The header values show how far the read came. Without library, for instance, unity is
    // already 100 but the library still reads "before". Colours and stones end at 0 in each case,
    // even where just the bricks are missing and the set is intact.
    const Case cases[] = {
        {"  <unity>100</unity>\n", "dataset/unity", 77, 0, 0, "before"},
        {"  <library>Lego</library>\n", "dataset/library", 100, 0, 0, "before"},
        {"  <folder/>\n", "dataset/folder", 100, 0, 0, "Lego"},
        {builtin.substr(setStart, setEnd - setStart), "dataset/set", 100, 0, 0, "Lego"},
        {builtin.substr(bricksStart, bricksEnd - bricksStart), "dataset/bricks", 100, 0, 0, "Lego"},
    };
    for (const Case& c : cases) {
        State s;
        s.table.unity = 77;
        s.table.library = "before";
        s.Read(Builtin());   // a previous table
        // Set again because reading the built-in table has just overwritten both.
        s.table.unity = 77;
        s.table.library = "before";
        DatasetReadResult result = s.Read(Write("m.xml", Replace(builtin, c.remove, "")));
        EXPECT_TRUE(result.mandatoryMissing) << c.element;
        EXPECT_EQ(result.missingElement, c.element);
        EXPECT_EQ(s.table.unity, c.unity) << c.element;
        EXPECT_EQ(s.table.library, c.library) << c.element;
        // The earlier table had 8 colours. They must be gone, so that a header from the new file
        // is not combined with colours of the old one.
        EXPECT_EQ(s.table.ColourCount(), c.colours) << c.element;
        EXPECT_EQ(s.table.StoneCount(), c.stones) << c.element;
        EXPECT_EQ(s.table.entries.size(), static_cast<size_t>(c.stones));
        EXPECT_FALSE(s.table.picturesComplete);
    }
}

TEST_F(Dataset, BadValuesThrowNamingTheElementAndTheFileAndKeepWhatWasRead) {
    State base;
    base.Read(Builtin());
    SetProjectControls(base.controls);
    const std::string project = DatasetLegoText(true, base.Writer(6, 4, false));
    struct Case {
        std::string from, to;
        std::string element;
        int coloursRead;   // colours enabled after the failed read
    };
    // The last number is how many colours were complete when the read stopped. The bad red belongs
    // to the third colour, so White and Black count and give 2; faults in stones or settings come
    // after the set and give 8.
    const Case cases[] = {
        {"<red>179</red>", "<red>abc</red>", "red", 2},
        {"<unity>100</unity>", "<unity>1e2</unity>", "unity", 0},
        {"<cost>22</cost>", "<cost>2.5</cost>", "cost", 8},
        {"<width>2</width>", "<width>two</width>", "width", 8},
        {"<amount>0</amount>", "<amount></amount>", "amount", 8},
        {"<autocrop>False</autocrop>", "<autocrop>maybe</autocrop>", "autocrop", 8},
        {"<horsize>6</horsize>", "<horsize>wide</horsize>", "horsize", 8},
        {"<typeone>False</typeone>", "<typeone></typeone>", "typeone", 8},
    };
    for (const Case& c : cases) {
        const std::string path = Write("bad-" + c.element + ".xml", Replace(project, c.from, c.to));
        State s;
        // A value that the file does not contain, so that the 12 checked further down must have
        // come from the read.
        s.controls.outputMultiplier = 99;
        DatasetReadContext context{s.table, s.controls, s.source, s.projectGrid, &s.bricks};
        DatasetReadResult result;
        try {
            ReadDataset(path, context, result);
            ADD_FAILURE() << "no error for " << c.element;
        } catch (const PlatformError& error) {
            std::string message = error.what();
            EXPECT_NE(message.find("<" + c.element + ">"), std::string::npos) << message;
            EXPECT_NE(message.find(path), std::string::npos) << message;
        }
        int enabled = 0;
        // A colour is enabled once it has been read completely, so the half-read Red is in the
        // table but does not count.
        for (const BrickColour& colour : s.table.colours) enabled += colour.enabled;
        EXPECT_EQ(enabled, c.coloursRead) << c.element;
        // Counts and array sizes always agree.
        EXPECT_EQ(s.table.entries.size(), s.table.stones.size());
        for (const auto& row : s.table.entries) EXPECT_EQ(row.size(), s.table.colours.size());
        // Settings read before the fault are set; those after it are not.
        if (c.element == "typeone") {
            // The multiplier and the colour mode come before typeone in the file, so they are
            // already set when the empty typeone throws.
            EXPECT_EQ(s.controls.outputMultiplier, 12);
            EXPECT_TRUE(s.controls.colourMode == ColourMode::Dithered);
        }
        if (c.element == "red") {
            EXPECT_EQ(s.table.colours[1].name, "Black");
            EXPECT_EQ(s.table.colours[2].name, "Red");   // its name came before the bad red
        }
    }

    // A bad check in activecolors: the checks before it are kept for the caller to apply.
    std::string text = Replace(project, "<activecolors>\n      <color>True</color>\n      <color>True</color>",
                               "<activecolors>\n      <color>True</color>\n      <color>Perhaps</color>");
    const std::string path = Write("bad-check.xml", text);
    State s;
    DatasetReadContext context{s.table, s.controls, s.source, s.projectGrid, &s.bricks};
    // Passed in by reference because a return value would be lost when the read throws. This way
    // the one check read before "Perhaps" is still available.
    DatasetReadResult result;
    EXPECT_THROW(ReadDataset(path, context, result), PlatformError);
    EXPECT_EQ(result.activeColours, std::vector<bool>{true});
}

TEST_F(Dataset, FilesThatCannotBeReadLeaveThePreviousTableAndChecks) {
    const std::string builtin = BuiltinTableText();
    // The first entry has a normal size and the second has a side of 64, so the later entries of a
    // kind are checked too.
    const std::string bigSide = SmallTable(Colour(1, "A"), StoneXml("big", Entry(1, 1, 1) + Entry(1, 64, 2)));
    struct Case {
        const char* name;
        std::string text;
        const char* needle;   // part of the message
    };
    // These files are turned down before the state is touched, unlike a bad number in a field. The
    // negative side belongs to an entry of unknown colour 42, which would be dropped anyway, yet
    // its size is still checked.
    const Case cases[] = {
        {"truncated", builtin.substr(0, builtin.size() / 2), "truncated.xml"},
        {"empty", "", "empty.xml"},
        {"garbage", "this is not XML", "garbage.xml"},
        {"side", bigSide, "64 studs"},
        {"side-negative", SmallTable(Colour(1, "A"), StoneXml("neg", Entry(42, 2, -1))), "-1 studs"},
        {"unity", Replace(builtin, "<unity>100</unity>", "<unity>0</unity>"), "unity"},
    };
    for (const Case& c : cases) {
        State s;
        s.Read(Builtin());
        // From here on the state gets marks that differ from a fresh read: an unchecked colour,
        // the other library and a brick. A read that got as far as changing something would wipe
        // at least one of them.
        s.table.colours[2].inUse = false;
        // Has to follow the first read, because the library named in a file that is read sets this
        // control.
        s.controls.library = Library::Ministeck;
        s.bricks.Reset(2, 2);
        s.bricks.At(1, 1) = {3, 1, 1};
        const ColourTable before = s.table;
        const std::string path = Write(std::string(c.name) + ".xml", c.text);
        try {
            s.Read(path);
            ADD_FAILURE() << "read " << c.name;
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(c.needle), std::string::npos) << error.what();
        }
        ASSERT_EQ(s.table.ColourCount(), 8) << c.name;
        EXPECT_FALSE(s.table.colours[2].inUse) << c.name;
        EXPECT_EQ(s.table.colours[7].name, "Purple");
        EXPECT_EQ(s.table.StoneCount(), 4);
        // 3065 in Black, the cost from the previous table.
        EXPECT_EQ(s.table.Entry(3, 1).cost, 13);
        EXPECT_EQ(s.table.StoneBySize(1, 2), 3);
        EXPECT_TRUE(s.controls.library == Library::Ministeck) << c.name;
        EXPECT_EQ(s.bricks.At(1, 1).color, 3) << c.name;
    }

    State s;
    EXPECT_THROW(s.Read(PathOf("does-not-exist.xml")), PlatformError);
}

TEST_F(Dataset, ProjectSizesOutsideTheControlsAreRefused) {
    State base;
    base.Read(Builtin());
    SetProjectControls(base.controls);
    const std::string project = DatasetLegoText(true, base.Writer(6, 4, false));
    // Zero, negative and far too large: the grid is allocated from this size, so it has to be
    // checked before it is used.
    for (const char* size : {"0", "-5", "100000"}) {
        State s;
        // The explicit std::string is needed because two C strings cannot be joined with +.
        std::string text = Replace(project, "<versize>4</versize>", std::string("<versize>") + size + "</versize>");
        EXPECT_THROW(s.Read(Write("size.xml", text)), PlatformError) << size;
    }
}

TEST_F(Dataset, ASettingOutsideItsControlRefusesTheWholeFileBeforeAnythingChanges) {
    State base;
    base.Read(Builtin());
    SetProjectControls(base.controls);
    const std::string project = DatasetLegoText(true, base.Writer(6, 4, false));
    // These values are well-formed numbers that their control cannot hold. Some lie just past the
    // edge: -11 where -10 is accepted, and 16777216, which is 2 to the power of 24 and so one more
    // than a 24-bit colour can hold.
    const struct {
        const char* from;
        const char* to;
        const char* element;
    } cases[] = {
        {"<grayengine>3</grayengine>", "<grayengine>9</grayengine>", "grayengine"},
        {"<grayengine>3</grayengine>", "<grayengine>-1</grayengine>", "grayengine"},
        {"<ditherengine>2</ditherengine>", "<ditherengine>7</ditherengine>", "ditherengine"},
        {"<multiplier>12</multiplier>", "<multiplier>0</multiplier>", "multiplier"},
        {"<multiplier>12</multiplier>", "<multiplier>-5</multiplier>", "multiplier"},
        {"<multiplier>12</multiplier>", "<multiplier>2000</multiplier>", "multiplier"},
        {"<filteramount>33</filteramount>", "<filteramount>101</filteramount>", "filteramount"},
        {"<filtertype>5</filtertype>", "<filtertype>44</filtertype>", "filtertype"},
        {"<filtercolor>5649426</filtercolor>", "<filtercolor>16777216</filtercolor>", "filtercolor"},
        {"<depth>7</depth>", "<depth>11</depth>", "depth"},
        {"<dithermix>61</dithermix>", "<dithermix>101</dithermix>", "dithermix"},
        {"<redweight>-3</redweight>", "<redweight>-11</redweight>", "redweight"},
        {"<greenweight>4</greenweight>", "<greenweight>12</greenweight>", "greenweight"},
    };
    for (const auto& c : cases) {
        // The cases share one file name, so this adds the faulty element to a failure message to
        // tell them apart.
        SCOPED_TRACE(c.to);
        const std::string path = Write("range.xml", Replace(project, c.from, c.to));
        State s;
        s.Read(Builtin());
        // The marks below are values that the file does not contain. The table comes before the
        // settings in it, so a table that is still "Kept" shows that the settings were checked
        // before anything was stored.
        s.table.colours[0].name = "Kept";
        s.controls.outputMultiplier = 33;
        s.source = "kept.jpg";
        try {
            s.Read(path);
            ADD_FAILURE() << "no error";
        } catch (const PlatformError& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(std::string("settings/") + c.element), std::string::npos) << message;
            EXPECT_NE(message.find(path), std::string::npos) << message;
        }
        EXPECT_EQ(s.table.colours[0].name, "Kept");
        EXPECT_EQ(s.controls.outputMultiplier, 33);
        EXPECT_EQ(s.source, "kept.jpg");
    }
    // The limits themselves are values the controls hold.
    std::string edges = Replace(project, "<multiplier>12</multiplier>", "<multiplier>60</multiplier>");
    // The highest gray engine accepted, one above the 3 used elsewhere.
    edges = Replace(edges, "<grayengine>3</grayengine>", "<grayengine>4</grayengine>");
    edges = Replace(edges, "<redweight>-3</redweight>", "<redweight>-10</redweight>");
    State s;
    EXPECT_NO_THROW(s.Read(Write("edges.xml", edges)));
    EXPECT_EQ(s.controls.outputMultiplier, 60);
    EXPECT_EQ(static_cast<int>(s.controls.grayEngine), 4);
    EXPECT_EQ(s.controls.redWeight, -10);
}

TEST_F(Dataset, ADataBlockWithoutBricksCountsAsNoDataBlock) {
    State base;
    base.Read(Builtin());
    SetProjectControls(base.controls);
    const std::string project = DatasetLegoText(true, base.Writer(6, 4, false));
    // What counts is whether a brick was placed, not whether the element is there. Column 9 lies
    // outside the 4 rows of the mosaic, so the third case ends up with nothing, while the last
    // places a brick at x = 2, y = 1.
    const struct {
        const char* name;
        const char* data;
        bool hasData;
    } cases[] = {
        {"empty rows", "<data><ver column=\"0\"/><ver column=\"1\"/></data>", false},
        {"no rows", "<data></data>", false},
        {"only cells outside the mosaic",
         "<data><ver column=\"9\"><hor row=\"0\"><color>1</color><studhor>1</studhor><studver>1</studver></hor>"
         "</ver></data>",
         false},
        {"one brick", "<data><ver column=\"1\"><hor row=\"2\"><color>1</color><studhor>1</studhor>"
                      "<studver>1</studver></hor></ver></data>",
         true},
    };
    for (const auto& c : cases) {
        State s;
        DatasetReadResult result =
            s.Read(Write("data.xml", Replace(project, "</dataset>", std::string(c.data) + "</dataset>")));
        EXPECT_EQ(result.hasData, c.hasData) << c.name;
        // An empty data element is legal, so it must not be taken for a missing one.
        EXPECT_FALSE(result.mandatoryMissing) << c.name;
    }
}

TEST_F(Dataset, TheWallIsAnExtraSettingsElementThatOnlyWallProjectsCarry) {
    State base;
    base.Read(Builtin());
    SetProjectControls(base.controls);
    const std::string topView = DatasetLegoText(true, base.Writer(6, 4, false));
    EXPECT_EQ(topView.find("<wall>"), std::string::npos);
    base.controls.wall = true;
    const std::string wall = DatasetLegoText(true, base.Writer(6, 4, false));
    // After every element a reader expects, so a reader that does not know it skips it.
    EXPECT_GT(wall.find("<wall>True</wall>"), wall.find("</activecolors>"));
    // This also covers an absent element: find would then return npos, the largest size_t, which
    // passes the check above but fails this one.
    EXPECT_LT(wall.find("<wall>True</wall>"), wall.find("</settings>"));

    State s;
    EXPECT_TRUE(s.Read(Write("wall.xml", wall)).wall);
    ExpectProjectControls(s.controls, true);
    // Reads into the same State again, so a wall flag carried over from the file before would be
    // noticed.
    EXPECT_FALSE(s.Read(Write("top.xml", topView)).wall);
}

TEST_F(Dataset, SaveDatasetChoosesTheWriterByTheLibraryRadios) {
    State s;
    s.Read(Builtin());
    const std::string path = PathOf("save.xml");
    SaveDataset(path, false, s.Writer());
    EXPECT_NE(ReadWholeFile(path).find("<library>Lego</library>"), std::string::npos);
    s.controls.library = Library::Ministeck;
    // Saves to the same path, so the Lego text must be replaced completely.
    SaveDataset(path, false, s.Writer());
    const std::string ministeck = ReadWholeFile(path);
    EXPECT_NE(ministeck.find("<library>Ministeck</library>"), std::string::npos);
    // The built-in kind 3004 is named by its size in a Ministeck file, so its Lego ID is not used
    // there.
    EXPECT_NE(ministeck.find("<stone ID=\"1x2\">"), std::string::npos);
    // Saving does not create a missing folder; the failure reaches the caller as an exception.
    EXPECT_THROW(SaveDataset(PathOf("missing-folder/x.xml"), false, s.Writer()), PlatformError);
}

}  // namespace
}  // namespace tessarium
