#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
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

// Asks the system to back a large block with large pages, where it can: a picture of hundreds of megabytes is
// then touched in a few hundred page faults instead of tens of thousands. Small blocks are left alone.
void AdviseLargePages(void* memory, size_t bytes);

// An allocator that leaves value-initialised elements as they are: a picture that is about to be drawn over
// completely is not first filled (for a 7776 x 7776 result that fill is a quarter of a gigabyte written once
// for nothing). Construction with a value still stores it.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    T* allocate(size_t count) {
        T* memory = std::allocator<T>::allocate(count);
        AdviseLargePages(memory, count * sizeof(T));
        return memory;
    }

    template <typename U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

using PixelBuffer = std::vector<Argb, UninitialisedAllocator<Argb>>;

// A picture in memory: row-major 32-bit pixels, row 0 at the top.
struct Image {
    int width = 0;
    int height = 0;
    PixelBuffer pixels;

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
    // The new size with pixels of no defined value, for a picture whose every pixel is written next. The
    // memory is kept when the size stays; otherwise the old pixels are let go before the new ones are taken,
    // so the two are never held at once.
    void ResizeForOverwrite(int w, int h) {
        const size_t count = static_cast<size_t>(w) * h;
        if (pixels.size() != count) {
            PixelBuffer().swap(pixels);
            pixels.resize(count);
        }
        width = w;
        height = h;
    }
};

// Has the system hand over a block of memory now, from its start on, without reading or writing it, so another
// thread may draw into it meanwhile. Fresh memory is otherwise handed over page by page on its first write,
// which on some machines takes longer for a large picture than drawing it; asked for ahead on a worker, that
// time leaves the drawing. Does nothing where the system offers no such request.
void PopulateMemory(const void* memory, size_t bytes);

}  // namespace tessarium
