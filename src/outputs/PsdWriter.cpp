#include "outputs/PsdWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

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

// The byte of channel `channel` (0 red, 1 green, 2 blue, 3 alpha) of a pixel.
unsigned char ChannelByte(Argb pixel, int channel) {
    switch (channel) {
        case 0: return static_cast<unsigned char>(RedOf(pixel));
        case 1: return static_cast<unsigned char>(GreenOf(pixel));
        case 2: return static_cast<unsigned char>(BlueOf(pixel));
        default: return static_cast<unsigned char>(AlphaOf(pixel));
    }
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

namespace {

// The file being written: appends are gathered in a buffer of about a megabyte; what is known only after what
// follows it (lengths, row byte counts) is patched in place.
class PsdFile {
public:
    explicit PsdFile(const std::string& path) : file_(path) {}

    void Append(std::string_view bytes) {
        buffer_ += bytes;
        if (buffer_.size() >= (size_t{1} << 20)) Flush();
    }
    void Put16(int value) {
        std::string bytes;
        tessarium::Put16(bytes, value);
        Append(bytes);
    }
    void Put32(int64_t value) {
        std::string bytes;
        tessarium::Put32(bytes, value);
        Append(bytes);
    }
    uint64_t Position() const { return file_.Size() + buffer_.size(); }
    void Patch(uint64_t at, std::string_view bytes) {
        Flush();
        file_.WriteAt(at, bytes);
    }
    void Patch32(uint64_t at, uint64_t value) {
        std::string bytes;
        tessarium::Put32(bytes, static_cast<int64_t>(value));
        Patch(at, bytes);
    }
    void Commit() {
        Flush();
        file_.Commit();
    }

private:
    void Flush() {
        file_.Write(buffer_);
        buffer_.clear();
    }

    AtomicFileWriter file_;
    std::string buffer_;
};

// Writes channel `channel` (0 red, 1 green, 2 blue, 3 alpha) of the rows top..bottom, `width` pixels wide,
// drawn in strips with `draw`(y, rows), as PackBits rows; the row byte counts go to `rowCountsAt`, where room
// for them was left. Only one strip is held at a time: each channel draws the rows anew, which costs drawing
// time but keeps memory flat however large the picture. Returns the bytes of the coded rows.
template <class Draw>
uint64_t WriteChannel(PsdFile& out, uint64_t rowCountsAt, int width, int top, int bottom, int channel, Draw draw) {
    std::vector<unsigned char> row(static_cast<size_t>(std::max(width, 0)));
    std::string rowCounts;
    const uint64_t start = out.Position();
    for (int y = top; y < bottom; y += kStripRows) {
        const int rows = std::min(kStripRows, bottom - y);
        const Image strip = draw(y, rows);
        for (int r = 0; r < rows; ++r) {
            for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = ChannelByte(strip.At(x, r), channel);
            const std::string packed = PackBits(row.data(), row.size());
            Put16(rowCounts, static_cast<int>(packed.size()));
            out.Append(packed);
        }
    }
    const uint64_t bytes = out.Position() - start;
    out.Patch(rowCountsAt, rowCounts);
    return bytes;
}

// A section length as the format stores it: a picture whose coded layers do not fit 32 bits is refused
// rather than written with a length cut short, which readers would take for a damaged file.
uint64_t SectionLength(uint64_t bytes, uint64_t limit, int width, int height) {
    if (bytes > limit)
        throw PlatformError("The layered picture of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels codes to more than " + std::to_string(limit >> 20) +
                            " MB of layers, more than a PSD file can hold. Make the mosaic smaller or use fewer "
                            "colours.");
    return bytes;
}

struct LayerOut {
    std::string name;
    Bounds bounds;
    int colour = -1;   // -1 for the background
    std::array<uint64_t, 4> lengthAt{};   // where each channel's length stands in the layer record
};

void PutLayerRecord(PsdFile& out, LayerOut& layer) {
    out.Put32(layer.bounds.top);
    out.Put32(layer.bounds.left);
    out.Put32(layer.bounds.bottom);
    out.Put32(layer.bounds.right);
    out.Put16(4);
    const int channelIds[4] = {0, 1, 2, -1};
    for (int c = 0; c < 4; ++c) {
        out.Put16(channelIds[c] & 0xFFFF);
        layer.lengthAt[static_cast<size_t>(c)] = out.Position();
        out.Put32(0);   // patched once the channel is written
    }
    out.Append("8BIMnorm");
    const char flags[4] = {static_cast<char>(255), 0, 0, 0};   // opacity, clipping base, visible, filler
    out.Append(std::string_view(flags, 4));
    const std::string name = PascalName(layer.name);
    out.Put32(4 + 4 + static_cast<int64_t>(name.size()));   // extra data
    out.Put32(0);                                          // layer mask data
    out.Put32(0);                                          // blending ranges
    out.Append(name);
}

}  // namespace

void WriteBuilderPsd(const BuilderTiles& tiles, const std::string& path, uint64_t sectionLimit) {
    const int W = tiles.Width(), H = tiles.Height();
    if (!PsdSizeFits(W, H))
        throw PlatformError("The layered picture is " + std::to_string(W) + " x " + std::to_string(H) +
                            " pixels; a PSD file holds at most " + std::to_string(kPsdMaxSide) + " pixels per side.");
    sectionLimit = std::min(sectionLimit, kPsdMaxSectionBytes);
    const BuilderSource& source = tiles.Source();

    std::vector<LayerOut> layers;
    layers.push_back({"Background", {0, 0, W, H}, -1, {}});
    for (int colour : source.colours) {
        if (colour < 0 || colour >= source.table->ColourCount()) continue;
        LayerOut layer;
        layer.name = source.table->colours[static_cast<size_t>(colour)].name;
        layer.bounds = LayerBounds(tiles, colour);
        if (layer.bounds.Empty()) layer.bounds = {0, 0, 1, 1};
        layer.colour = colour;
        layers.push_back(std::move(layer));
    }

    PsdFile out(path);
    // File header: signature, version 1, six reserved bytes, 3 channels, size, 8 bits, RGB mode.
    out.Append("8BPS");
    out.Put16(1);
    out.Append(std::string(6, '\0'));
    out.Put16(3);
    out.Put32(H);
    out.Put32(W);
    out.Put16(8);
    out.Put16(3);
    out.Put32(0);   // colour mode data
    out.Put32(0);   // image resources

    // Layer and mask information: the records, then each layer's four channels one after the other.
    const uint64_t layerAndMaskAt = out.Position();
    out.Put32(0);
    const uint64_t layerInfoAt = out.Position();
    out.Put32(0);
    out.Put16(static_cast<int>(layers.size()));
    for (LayerOut& layer : layers) PutLayerRecord(out, layer);
    for (const LayerOut& layer : layers) {
        const Bounds b = layer.bounds;
        const int width = b.right - b.left, rows = b.bottom - b.top;
        const auto draw = [&](int y, int count) {
            return layer.colour < 0 ? tiles.BackgroundTile(b.left, y, width, count)
                                    : tiles.LayerTile(layer.colour, b.left, y, width, count);
        };
        for (int c = 0; c < 4; ++c) {
            out.Put16(1);   // PackBits
            const uint64_t rowCountsAt = out.Position();
            out.Append(std::string(2 * static_cast<size_t>(rows), '\0'));
            const uint64_t bytes = WriteChannel(out, rowCountsAt, width, b.top, b.bottom, c, draw);
            out.Patch32(layer.lengthAt[static_cast<size_t>(c)], 2 + 2 * static_cast<uint64_t>(rows) + bytes);
            SectionLength(out.Position() - layerInfoAt - 4, sectionLimit, W, H);
        }
    }
    if ((out.Position() - layerInfoAt - 4) % 2 != 0) out.Append(std::string(1, '\0'));
    out.Patch32(layerInfoAt, SectionLength(out.Position() - layerInfoAt - 4, sectionLimit, W, H));
    out.Put32(0);   // global layer mask information
    out.Patch32(layerAndMaskAt, SectionLength(out.Position() - layerAndMaskAt - 4, sectionLimit, W, H));

    // The merged picture: all layers over the background, three planes after all their row byte counts.
    out.Put16(1);
    const uint64_t rowCountsAt = out.Position();
    out.Append(std::string(3 * 2 * static_cast<size_t>(H), '\0'));
    for (int c = 0; c < 3; ++c)
        WriteChannel(out, rowCountsAt + static_cast<uint64_t>(c) * 2 * static_cast<uint64_t>(H), W, 0, H, c,
                     [&](int y, int count) { return tiles.Tile(0, y, W, count); });
    out.Commit();
}

}  // namespace tessarium
