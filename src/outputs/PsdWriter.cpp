#include "outputs/PsdWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

constexpr int kStripRows = 64;

void Put16(std::string& out, int value) {
    out.push_back(static_cast<char>((value >> 8) & 255));
    out.push_back(static_cast<char>(value & 255));
}
void Put32(std::string& out, int64_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((value >> shift) & 255));
}
void Set32(std::string& out, size_t at, int64_t value) {
    for (int k = 0; k < 4; ++k) out[at + static_cast<size_t>(k)] = static_cast<char>((value >> (24 - 8 * k)) & 255);
}

// One channel of one picture region, PackBits coded: the row byte counts and the rows.
struct CodedChannel {
    std::vector<uint16_t> rowBytes;
    std::string data;
};

// The byte of channel `channel` (0 red, 1 green, 2 blue, 3 alpha) of a pixel.
unsigned char ChannelByte(Argb pixel, int channel) {
    switch (channel) {
        case 0: return static_cast<unsigned char>(RedOf(pixel));
        case 1: return static_cast<unsigned char>(GreenOf(pixel));
        case 2: return static_cast<unsigned char>(BlueOf(pixel));
        default: return static_cast<unsigned char>(AlphaOf(pixel));
    }
}

// Codes `channels` channels of the rectangle, drawing it in strips with `draw`(y, rows).
template <class Draw>
std::vector<CodedChannel> CodeRegion(int width, int top, int bottom, int channels, Draw draw) {
    std::vector<CodedChannel> coded(static_cast<size_t>(channels));
    std::vector<unsigned char> row(static_cast<size_t>(std::max(width, 0)));
    for (int y = top; y < bottom; y += kStripRows) {
        const int rows = std::min(kStripRows, bottom - y);
        const Image strip = draw(y, rows);
        for (int c = 0; c < channels; ++c)
            for (int r = 0; r < rows; ++r) {
                for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = ChannelByte(strip.At(x, r), c);
                const std::string packed = PackBits(row.data(), row.size());
                coded[static_cast<size_t>(c)].rowBytes.push_back(static_cast<uint16_t>(packed.size()));
                coded[static_cast<size_t>(c)].data += packed;
            }
    }
    return coded;
}

struct Bounds {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};

// The pixels the pieces of one colour reach: their studs, with two pixels more on every side for the edges
// that Ministeck pieces draw above and left of their studs.
Bounds LayerBounds(const BuilderTiles& tiles, int colour) {
    const BuilderSource& source = tiles.Source();
    const BuilderGrid& grid = *source.grid;
    int c0 = grid.W, r0 = grid.H, c1 = -1, r1 = -1;
    for (int j = 0; j < grid.H; ++j)
        for (int i = 0; i < grid.W; ++i) {
            const BuilderCell& cell = grid.At(i, j);
            if (cell.color != colour || cell.studhor == 0 || cell.studver == 0) continue;
            c0 = std::min(c0, i);
            c1 = std::max(c1, i);
            r0 = std::min(r0, j);
            r1 = std::max(r1, j);
        }
    if (c1 < 0) return {};
    const int sp = source.studPixels, rp = tiles.Height() / std::max(grid.H, 1);
    return {std::max(0, c0 * sp - 2), std::max(0, r0 * rp - 2), std::min(tiles.Width(), (c1 + 1) * sp + 2),
            std::min(tiles.Height(), (r1 + 1) * rp + 2)};
}

std::string PascalName(const std::string& name) {
    // The name as a Pascal string padded to a multiple of 4 bytes, length byte included.
    std::string text = name.substr(0, 255);
    std::string out;
    out.push_back(static_cast<char>(text.size()));
    out += text;
    while (out.size() % 4 != 0) out.push_back('\0');
    return out;
}

}  // namespace

std::string PackBits(const unsigned char* bytes, size_t count) {
    std::string out;
    size_t i = 0;
    while (i < count) {
        // A run of at least two equal bytes is coded as a repeat.
        size_t run = 1;
        while (i + run < count && run < 128 && bytes[i + run] == bytes[i]) ++run;
        if (run >= 2) {
            out.push_back(static_cast<char>(static_cast<signed char>(1 - static_cast<int>(run))));
            out.push_back(static_cast<char>(bytes[i]));
            i += run;
            continue;
        }
        // Literals up to the next pair of equal bytes.
        size_t start = i, n = 0;
        while (i < count && n < 128) {
            if (i + 1 < count && bytes[i] == bytes[i + 1]) break;
            ++i;
            ++n;
        }
        out.push_back(static_cast<char>(n - 1));
        out.append(reinterpret_cast<const char*>(bytes + start), n);
    }
    return out;
}

bool PsdSizeFits(int width, int height) {
    return width >= 1 && height >= 1 && width <= kPsdMaxSide && height <= kPsdMaxSide;
}

std::string BuilderPsdBytes(const BuilderTiles& tiles) {
    const int W = tiles.Width(), H = tiles.Height();
    if (!PsdSizeFits(W, H))
        throw PlatformError("The layered picture is " + std::to_string(W) + " x " + std::to_string(H) +
                            " pixels; a PSD file holds at most " + std::to_string(kPsdMaxSide) + " pixels per side.");
    const BuilderSource& source = tiles.Source();

    struct LayerOut {
        std::string name;
        Bounds bounds;
        std::vector<CodedChannel> channels;   // red, green, blue, alpha
    };
    std::vector<LayerOut> layers;
    {
        LayerOut background{"Background", {0, 0, W, H}, {}};
        background.channels = CodeRegion(W, 0, H, 4, [&](int y, int rows) { return tiles.BackgroundTile(0, y, W, rows); });
        layers.push_back(std::move(background));
    }
    for (int colour : source.colours) {
        if (colour < 0 || colour >= source.table->ColourCount()) continue;
        LayerOut layer;
        layer.name = source.table->colours[static_cast<size_t>(colour)].name;
        layer.bounds = LayerBounds(tiles, colour);
        if (layer.bounds.Empty()) layer.bounds = {0, 0, 1, 1};
        const Bounds b = layer.bounds;
        layer.channels = CodeRegion(b.right - b.left, b.top, b.bottom, 4, [&](int y, int rows) {
            return tiles.LayerTile(colour, b.left, y, b.right - b.left, rows);
        });
        layers.push_back(std::move(layer));
    }

    std::string out;
    // File header: signature, version 1, six reserved bytes, 3 channels, size, 8 bits, RGB mode.
    out += "8BPS";
    Put16(out, 1);
    out.append(6, '\0');
    Put16(out, 3);
    Put32(out, H);
    Put32(out, W);
    Put16(out, 8);
    Put16(out, 3);
    Put32(out, 0);   // colour mode data
    Put32(out, 0);   // image resources

    // Layer and mask information.
    const size_t layerAndMaskAt = out.size();
    Put32(out, 0);
    const size_t layerInfoAt = out.size();
    Put32(out, 0);
    Put16(out, static_cast<int>(layers.size()));
    const int channelIds[4] = {0, 1, 2, -1};
    for (const LayerOut& layer : layers) {
        Put32(out, layer.bounds.top);
        Put32(out, layer.bounds.left);
        Put32(out, layer.bounds.bottom);
        Put32(out, layer.bounds.right);
        Put16(out, 4);
        for (int c = 0; c < 4; ++c) {
            const CodedChannel& coded = layer.channels[static_cast<size_t>(c)];
            Put16(out, channelIds[c] & 0xFFFF);
            Put32(out, 2 + 2 * static_cast<int64_t>(coded.rowBytes.size()) + static_cast<int64_t>(coded.data.size()));
        }
        out += "8BIMnorm";
        out.push_back(static_cast<char>(255));   // opacity
        out.push_back('\0');                     // clipping: base
        out.push_back('\0');                     // flags: visible
        out.push_back('\0');                     // filler
        const std::string name = PascalName(layer.name);
        Put32(out, 4 + 4 + static_cast<int64_t>(name.size()));   // extra data
        Put32(out, 0);                                          // layer mask data
        Put32(out, 0);                                          // blending ranges
        out += name;
    }
    for (const LayerOut& layer : layers)
        for (const CodedChannel& coded : layer.channels) {
            Put16(out, 1);   // PackBits
            for (uint16_t n : coded.rowBytes) Put16(out, n);
            out += coded.data;
        }
    if ((out.size() - layerInfoAt - 4) % 2 != 0) out.push_back('\0');
    Set32(out, layerInfoAt, static_cast<int64_t>(out.size() - layerInfoAt - 4));
    Put32(out, 0);   // global layer mask information
    Set32(out, layerAndMaskAt, static_cast<int64_t>(out.size() - layerAndMaskAt - 4));

    // The merged picture: all layers over the background, three planes.
    const std::vector<CodedChannel> merged = CodeRegion(W, 0, H, 3, [&](int y, int rows) { return tiles.Tile(0, y, W, rows); });
    Put16(out, 1);
    for (const CodedChannel& coded : merged)
        for (uint16_t n : coded.rowBytes) Put16(out, n);
    for (const CodedChannel& coded : merged) out += coded.data;
    return out;
}

void WriteBuilderPsd(const BuilderTiles& tiles, const std::string& path) {
    WriteFileAtomic(path, BuilderPsdBytes(tiles));
}

}  // namespace tessarium
