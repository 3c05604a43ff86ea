/*
 * Checks the PSD output from three sides: the row coder against a separate PackBits decoder, whole
 * files against outside readers, and refusals against what is left on disk. The file tests share
 * one route: a BrickGrid goes through BuildBricks into a BuilderGrid, a BuilderSource points at
 * that grid and at the colour table, and BuilderTiles made from the source feeds WriteBuilderPsd.
 * The source holds plain pointers, so the table and the grid have to outlive its use. The
 * read-back test also needs a POSIX shell with ImageMagick's identify on the path.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "layout/BrickLayout.h"
#include "outputs/PsdWriter.h"
#include "platform/PlatformError.h"
#include "support/PythonCheck.h"
#include "support/TempFolder.h"

namespace tessarium::testing {
namespace {

// Decodes PackBits as a reader does, so the coder is checked against the format, not against itself.
std::string Unpack(const std::string& packed) {
    std::string out;
    for (size_t i = 0; i < packed.size();) {
        // The header byte is signed, and plain char may be unsigned, hence the cast. A header of 5
        // means 6 literal bytes follow; a header of -127 means the next byte is repeated 128
        // times; -128 is a no-op that stands for no data.
        const int n = static_cast<signed char>(packed[i++]);
        if (n >= 0) {
            out.append(packed, i, static_cast<size_t>(n) + 1);
            i += static_cast<size_t>(n) + 1;
        } else if (n != -128) {
            out.append(static_cast<size_t>(1 - n), packed[i++]);
        }
    }
    return out;
}

TEST(PsdWriter, PackBitsRowsDecodeToTheirBytes) {
    struct Case {
        const char* name;
        std::string row;
        size_t maxPacked;
    };
    std::string mixed = "abcabc";
    mixed += std::string(200, 'x');
    mixed += "q";
    std::string noise;
    for (int i = 0; i < 300; ++i) noise.push_back(static_cast<char>((i * 37) % 251));
    // Each bound is the size of a tight coding, and shorter is allowed. A run covers at most 128
    // bytes, so 129 equal bytes need a second packet: 2 + 2 = 4. The mixed row is a header and 6
    // literals, two runs for the 200 x's (128 + 72), then a header and the q: 7 + 4 + 2 = 13. In
    // the noise neighbouring bytes always differ, so 300 literals split into 128 + 128 + 44 and
    // cost three headers.
    for (const Case& c : {Case{"empty", "", 0}, Case{"one byte", "z", 2}, Case{"pair", "zz", 2},
                          Case{"run of 128", std::string(128, '\0'), 2}, Case{"run of 129", std::string(129, '\xff'), 4},
                          Case{"literal, long run, literal", mixed, 1 + 6 + 4 + 2},
                          Case{"no repeats, over 128 bytes", noise, 300 + 3}}) {
        SCOPED_TRACE(c.name);
        const std::string packed =
            PackBits(reinterpret_cast<const unsigned char*>(c.row.data()), c.row.size());
        EXPECT_EQ(Unpack(packed), c.row);
        EXPECT_LE(packed.size(), c.maxPacked);
    }
}

void Put(BrickGrid& grid, int i, int j, int colour, int across, int down) { grid.At(i, j) = {colour, across, down}; }

BrickColour Colour(const std::string& name, int r, int g, int b) {
    BrickColour c;
    c.name = name;
    c.red = r;
    c.green = g;
    c.blue = b;
    c.argb = MakeArgb(r, g, b);
    // The lighter shade is capped at 255 per channel so that a bright colour cannot overflow: 220
    // + 40 gives 255, not 260.
    c.shadeLight = MakeArgb(std::min(r + 40, 255), std::min(g + 40, 255), std::min(b + 40, 255));
    c.shadeDark = MakeArgb(r / 2, g / 2, b / 2);
    return c;
}

// Writes width and height as 32-bit big-endian numbers, then four bytes per pixel in the order
// red, green, blue, alpha. Width 144 becomes the bytes 0, 0, 0, 144. The Python check reads these
// files, so the layout has to change on both sides together.
void WriteRaw(const Image& image, const std::string& path) {
    std::string bytes;
    for (int v : {image.width, image.height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>((v >> shift) & 255));
    for (Argb p : image.pixels) {
        bytes.push_back(static_cast<char>(RedOf(p)));
        bytes.push_back(static_cast<char>(GreenOf(p)));
        bytes.push_back(static_cast<char>(BlueOf(p)));
        bytes.push_back(static_cast<char>(AlphaOf(p)));
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns what the command prints to standard output; its error output is dropped. The status is
// the exit code, or -1 when the pipe could not be opened or the command did not end by a normal
// exit, so a caller comparing it with 0 catches those cases too. The command goes through the
// shell unquoted, so its paths must not contain spaces.
std::string RunCommand(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    // The pipe is read to its end first, so the command can finish writing before pclose waits for
    // it.
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

// The builder's layered picture, read back by outside readers: a structure reader in Python that decodes every
// channel and compares it with the full-size layers, and ImageMagick, which must list every layer by name.
TEST(PsdWriter, BuilderLayersReadBackByOutsideReaders) {
    ColourTable table;
    table.colours = {Colour("Bright Red", 196, 40, 27), Colour("Dark Blue", 13, 50, 120),
                     Colour("Light Gray", 160, 165, 169)};
    struct Case {
        const char* name;
        BuilderKind kind;
    };
    for (const Case& c : {Case{"lego", BuilderKind::Bricks}, Case{"ministeck", BuilderKind::Ministeck}}) {
        SCOPED_TRACE(c.name);
        BrickGrid bricks;
        bricks.Reset(9, 6);
        // A chequerboard of single stones in colours 0 and 2, which gives those two layers many
        // small separate areas. Colour 1 appears only in the larger pieces placed next.
        for (int j = 0; j < 6; ++j)
            for (int i = 0; i < 9; ++i) Put(bricks, i, j, (i + j) % 2 == 0 ? 0 : 2, 1, 1);
        // The stone's top-left cell carries its span of 4 by 2. The loop below gives the other
        // seven cells it covers a span of 0 by 0, so they do not count as stones of their own.
        Put(bricks, 1, 1, 1, 4, 2);
        for (int j = 1; j < 3; ++j)
            for (int i = 1; i < 5; ++i)
                if (i != 1 || j != 1) Put(bricks, i, j, 0, 0, 0);
        // Three cells form one L: the corner at (6, 4), an arm to its right and an arm above it.
        // Each carries the L marker as its across value and its role as its down value. They lie
        // clear of the 4 by 2 stone, which ends at column 4 and row 2.
        if (c.kind == BuilderKind::Ministeck) {
            Put(bricks, 6, 4, 1, kLShapeSpan, 1);
            Put(bricks, 7, 4, 1, kLShapeSpan, kLArmRight);
            Put(bricks, 6, 3, 1, kLShapeSpan, kLArmAbove);
        }
        BuilderGrid builder;
        BuildBricks(bricks, builder);
        BuilderSource source;
        source.table = &table;
        source.grid = &builder;
        source.kind = c.kind;
        source.multiplier = 12;
        source.colours = {0, 1, 2};

        TempFolder folder;
        const BuilderTiles tiles(source);
        const std::string psd = folder.File("BuilderLayers.psd");
        WriteBuilderPsd(tiles, psd);

        // The reference pictures come from CreateBuilderLayers at full size, while the file was
        // written from tiles, so the comparison also shows that both ways of drawing agree.
        const BuilderLayerSet full = CreateBuilderLayers(source);
        Image background = full.background;
        std::ofstream list(folder.File("layers.txt"));
        WriteRaw(background, folder.File("background.raw"));
        // Name and file are parted by a tab because layer names such as "Bright Red" contain
        // spaces.
        list << "Background\tbackground.raw\n";
        for (size_t k = 0; k < full.layers.size(); ++k) {
            const std::string raw = "layer" + std::to_string(k) + ".raw";
            WriteRaw(full.layers[k].picture, folder.File(raw));
            list << full.layers[k].name << "\t" << raw << "\n";
        }
        // Closing flushes the list to disk before the Python check opens it.
        list.close();
        WriteRaw(ComposeLayers(full), folder.File("merged.raw"));

        std::string output;
        EXPECT_EQ(RunCheck("check_psd.py", psd + " " + folder.Path(), output), 0) << output;

        int status = 0;
        // The doubled backslash leaves \n for identify to expand into one line per image. The bar
        // separates the label from the size, so an image without a label still gives a non-empty
        // line and keeps its place in the count.
        const std::string listed = RunCommand("identify -format '%[label]|%w x %h\\n' " + psd, status);
        ASSERT_EQ(status, 0) << listed;
        std::istringstream lines(listed);
        std::vector<std::string> labels;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) labels.push_back(line.substr(0, line.find('|')));
        // The first image ImageMagick lists is the merged picture, then the layers from the bottom up.
        ASSERT_EQ(labels.size(), 5u) << listed;
        EXPECT_EQ(labels[1], "Background");
        EXPECT_EQ(labels[2], "Bright Red");
        EXPECT_EQ(labels[3], "Dark Blue");
        EXPECT_EQ(labels[4], "Light Gray");
        // 9 x 6 cells at 16 pixels each; the multiplier of 12 does not enter into this size.
        EXPECT_NE(listed.find("144 x 96"), std::string::npos) << listed;
    }
}

TEST(PsdWriter, APictureBeyondTheFormatsLimitIsRefused) {
    ColourTable table;
    table.colours = {Colour("Red", 200, 0, 0)};
    BrickGrid bricks;
    // This is the smallest width over the limit, since 1875 x 16 is exactly 30000, which still
    // fits.
    bricks.Reset(1876, 2);   // 1876 x 16 = 30016 pixels across
    for (int i = 0; i < bricks.W; ++i) Put(bricks, i, 0, 0, 1, 2);
    BuilderGrid builder;
    BuildBricks(bricks, builder);
    BuilderSource source;
    source.table = &table;
    source.grid = &builder;
    source.wall = true;
    source.colours = {0};
    const BuilderTiles tiles(source);
    EXPECT_FALSE(PsdSizeFits(tiles.Width(), tiles.Height()));
    EXPECT_TRUE(PsdSizeFits(30000, 30000));
    EXPECT_FALSE(PsdSizeFits(30000, 30001));
    TempFolder folder;
    EXPECT_THROW(WriteBuilderPsd(tiles, folder.File("wide.psd")), PlatformError);
    // The refusal must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(folder.File("wide.psd")));
}

// A file that cannot be opened reads as an empty string, so comparisons with written data fail
// rather than crash.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t Be32At(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    // Without the unsigned cast a byte of 0x80 or more could be sign-extended and set all the
    // higher bits. The caller must make sure that four bytes exist at the offset.
    for (size_t k = 0; k < 4; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

// The layer section's length is a 32-bit number: layers that code to more are refused with a message rather
// than written with a length cut short, and the file that was there stays. A small limit stands in for the
// 4 GiB a real picture would need.
TEST(PsdWriter, LayersLongerThanASectionCanSayAreRefused) {
    ColourTable table;
    table.colours = {Colour("Red", 200, 0, 0), Colour("Blue", 0, 0, 200)};
    BrickGrid bricks;
    bricks.Reset(5, 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) Put(bricks, i, j, (i * 3 + j) % 2, 1, 1);
    BuilderGrid builder;
    BuildBricks(bricks, builder);
    BuilderSource source;
    source.table = &table;
    source.grid = &builder;
    source.colours = {0, 1};
    const BuilderTiles tiles(source);
    TempFolder folder;
    const std::string path = folder.File("layers.psd");
    WriteBuilderPsd(tiles, path);
    const std::string written = Contents(path);
    // Header (26 bytes), empty colour mode data and image resources, then the layer and mask section's length.
    const uint32_t sectionLength = Be32At(written, 26 + 4 + 4);
    // Makes sure that the number read really is a plausible length before it is used as a limit:
    // the section and the 38 bytes up to its start must fit within the file.
    ASSERT_GT(sectionLength, 100u);
    ASSERT_LE(sectionLength + 34 + 4, written.size());

    try {
        // One byte below the real length must be refused, while the exact length is accepted
        // further down, which pins the limit as inclusive.
        WriteBuilderPsd(tiles, path, sectionLength - 1);
        ADD_FAILURE() << "layers longer than the limit were written";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("more than a PSD file can hold"), std::string::npos) << error.what();
    }
    EXPECT_EQ(Contents(path), written);
    WriteBuilderPsd(tiles, folder.File("again.psd"), sectionLength);
    EXPECT_EQ(Contents(folder.File("again.psd")), written);
    // Only layers.psd and again.psd may remain, so the refused write has not left a temporary file
    // in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);
}

}  // namespace
}  // namespace tessarium::testing
