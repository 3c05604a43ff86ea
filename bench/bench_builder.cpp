// Time to the builder's first frame and the memory the builder adds, for mosaics of 128 x 128, 512 x 512 and
// 1296 x 1296 studs in 200 colours. Each size runs in a process of its own (forked), so its peak is its own.
//
//   bench_builder [SIZE...]      (default: 128 512 1296)
//
// The layout is made without a picture: bricks of 2 x 4, 2 x 2, 1 x 2 and 1 x 1 studs laid greedily over a
// colour field of soft diagonal bands, so neighbouring studs share colours as in a photo. "First frame" is
// everything "Show Builder" does before the window can paint (layer colours, the tile drawer, the colour pickers)
// plus drawing a 1200 x 650 view at the zoom that fits the mosaic; "100 %" draws the same view at full scale.
// "extra MB" is the process's peak resident memory after those steps minus its resident memory before them.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "layout/BrickLayout.h"
#include "model/BrickGrid.h"
#include "model/ColourTable.h"
#include "render/BuilderLayers.h"
#include "render/ReplacementPickers.h"

namespace tessarium {
namespace {

constexpr int kColours = 200;

long StatusKilobytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

ColourTable Table() {
    ColourTable table;
    for (int c = 0; c < kColours; ++c) {
        BrickColour colour;
        colour.name = "Colour " + std::to_string(c);
        colour.red = (c * 53) % 256;
        colour.green = (c * 97) % 256;
        colour.blue = (c * 31) % 256;
        colour.argb = MakeArgb(colour.red, colour.green, colour.blue);
        colour.shadeLight = MakeArgb(std::min(colour.red + 40, 255), std::min(colour.green + 40, 255),
                                     std::min(colour.blue + 40, 255));
        colour.shadeDark = MakeArgb(colour.red / 2, colour.green / 2, colour.blue / 2);
        table.colours.push_back(colour);
    }
    return table;
}

BrickGrid Layout(int size) {
    BrickGrid grid;
    grid.Reset(size, size);
    std::vector<char> taken(static_cast<size_t>(size) * size, 0);
    auto colourAt = [size](int i, int j) { return ((i + 2 * j) * kColours / (3 * size) + (i * j) % 3) % kColours; };
    auto fits = [&](int i, int j, int w, int h) {
        if (i + w > size || j + h > size) return false;
        const int c = colourAt(i, j);
        for (int y = j; y < j + h; ++y)
            for (int x = i; x < i + w; ++x)
                if (taken[static_cast<size_t>(y) * size + x] || colourAt(x, y) != c) return false;
        return true;
    };
    for (int j = 0; j < size; ++j)
        for (int i = 0; i < size; ++i) {
            if (taken[static_cast<size_t>(j) * size + i]) continue;
            for (auto [w, h] : {std::pair{4, 2}, {2, 4}, {2, 2}, {2, 1}, {1, 2}, {1, 1}}) {
                if (!fits(i, j, w, h)) continue;
                grid.At(i, j) = {colourAt(i, j), w, h};
                for (int y = j; y < j + h; ++y)
                    for (int x = i; x < i + w; ++x) taken[static_cast<size_t>(y) * size + x] = 1;
                break;
            }
        }
    return grid;
}

// Wall time and the process's CPU time of `work`, in milliseconds (on a loaded machine the wall time also holds
// the time other processes had the cores).
struct Times {
    double wall, cpu;
};
Times Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    work();
    return {std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC};
}

void RunSize(int size) {
    const ColourTable table = Table();
    const BrickGrid bricks = Layout(size);
    BuilderGrid builder;
    BuildBricks(bricks, builder);
    const long before = StatusKilobytes("VmRSS");

    std::unique_ptr<BuilderTiles> tiles;
    Image frame;
    const Times first = Milliseconds([&] {
        BuilderSource source;
        source.table = &table;
        source.grid = &builder;
        source.multiplier = size >= 1296 ? 6 : (size >= 512 ? 14 : 20);
        std::vector<bool> used(static_cast<size_t>(kColours), false);
        for (const BrickCell& cell : bricks.cells)
            if (cell.studhor > 0) used[static_cast<size_t>(cell.color)] = true;
        for (int c = 0; c < kColours; ++c)
            if (used[static_cast<size_t>(c)]) source.colours.push_back(c);
        tiles = std::make_unique<BuilderTiles>(source);
        const ColourPicker plane = CreateEditYUV32(table), grid = CreateEditXY(table);
        const double fit = std::min(1200.0 / tiles->Width(), 650.0 / tiles->Height()) * 100.0;
        frame = tiles->View(1200, 650, fit, 0, 0);
    });
    const Times full = Milliseconds([&] { frame = tiles->View(1200, 650, 100.0, tiles->Width() / 2, tiles->Height() / 2); });
    const long peak = StatusKilobytes("VmHWM");
    std::printf("%4d x %-4d studs, %d colours, builder picture %d x %d px: first frame %6.1f ms (CPU %6.1f ms), "
                "view at 100 %% %6.1f ms (CPU %6.1f ms), extra peak %5.1f MB\n",
                size, size, static_cast<int>(tiles->Source().colours.size()), tiles->Width(), tiles->Height(),
                first.wall, first.cpu, full.wall, full.cpu, (peak - before) / 1024.0);
    std::fflush(stdout);
}

}  // namespace
}  // namespace tessarium

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {128, 512, 1296};
    for (int size : sizes) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            tessarium::RunSize(size);
            std::_Exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return 1;
    }
    return 0;
}
