#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessarium {

// A 32-bit colour value: alpha in the top byte, then red, green, blue.
using Argb = uint32_t;

constexpr Argb MakeArgb(int r, int g, int b, int a = 255) {
    return (static_cast<Argb>(a & 255) << 24) | (static_cast<Argb>(r & 255) << 16) |
           (static_cast<Argb>(g & 255) << 8) | static_cast<Argb>(b & 255);
}
constexpr int RedOf(Argb c) { return static_cast<int>((c >> 16) & 255); }
constexpr int GreenOf(Argb c) { return static_cast<int>((c >> 8) & 255); }
constexpr int BlueOf(Argb c) { return static_cast<int>(c & 255); }
constexpr int AlphaOf(Argb c) { return static_cast<int>(c >> 24); }
// The 24-bit RGB part with alpha forced opaque, the form in which pictures compare colours.
constexpr Argb Opaque(Argb c) { return c | 0xFF000000u; }

// A picture in memory: row-major 32-bit pixels, row 0 at the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Argb> pixels;

    Image() = default;
    Image(int w, int h, Argb fill = MakeArgb(0, 0, 0)) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

    bool Empty() const { return width <= 0 || height <= 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    Argb& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    Argb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Reads outside the picture give opaque black, as the matching passes expect.
    Argb Get(int x, int y) const { return Contains(x, y) ? At(x, y) : MakeArgb(0, 0, 0); }
    void Set(int x, int y, Argb c) {
        if (Contains(x, y)) At(x, y) = c;
    }
    void Resize(int w, int h, Argb fill) {
        width = w;
        height = h;
        pixels.assign(static_cast<size_t>(w) * h, fill);
    }
};

}  // namespace tessarium
