// Photo mosaic: tile matching of 512 x 512 studs against a library of 2,000 pictures, the fast search against
// the literal procedure (all P scores per stud, the rank sort of all P, the walk), and reading the library cold
// and again from the cache.
//
// The library is generated here: small crops of the test photo, tinted toward one of 25 group colours, written as
// JPEG files (60 x 60, every tenth one 120 x 60 or 60 x 120) into a temporary folder that is removed at the end.
// Before timing, the fast search and the literal procedure are compared on the studs the literal one runs over;
// the program stops with an error if any stud differs. The literal procedure runs on the top-left
// --brute=N x N studs (default 128, a sixteenth of the mosaic) and its time is also given scaled to the whole
// mosaic; --brute=512 runs it over everything.
//
//   bench_photo_mosaic [--photo=PATH] [--pictures=N] [--studs=N] [--brute=N] [--runs=N]

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/PictureLibrary.h"
#include "engine/TileMatching.h"
#include "model/PictureLibraryData.h"
#include "platform/ImageIO.h"
#include "platform/Resample.h"

namespace tessarium {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// CPU time of the whole process (all threads), in seconds: on a loaded machine the wall time says little.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

struct Options {
    std::string photo = TESSARIUM_SOURCE_DIR "/tests/data/photos/astronaut.png";
    int pictures = 2000;
    int studs = 512;
    int brute = 128;
    int runs = 3;
};

// Writes `count` library pictures into `folder`.
void MakeLibrary(const std::string& folder, const Image& photo, int count) {
    std::mt19937 random(2024);
    constexpr int kGroups = 25;
    std::uniform_int_distribution<int> channel(0, 255), group(0, kGroups - 1), tint(20, 70);
    std::vector<Argb> groupColours;
    for (int g = 0; g < kGroups; ++g) groupColours.push_back(MakeArgb(channel(random), channel(random), channel(random)));
    for (int i = 0; i < count; ++i) {
        const int w = i % 10 == 3 ? 120 : 60, h = i % 10 == 7 ? 120 : 60;
        std::uniform_int_distribution<int> side(40, 200);
        const int cw = side(random), ch = cw * h / w;
        std::uniform_int_distribution<int> px(0, photo.width - cw - 1), py(0, photo.height - ch - 1);
        const int x = px(random), y = py(random);
        Image piece = Resample(Crop(photo, x, y, x + cw, y + ch), w, h, ResampleFilter::Linear);
        const int g = group(random);
        const Argb c = groupColours[static_cast<size_t>(g)];
        const int amount = tint(random);
        for (Argb& p : piece.pixels) {
            auto mix = [amount](int a, int b) { return (a * (100 - amount) + b * amount) / 100; };
            p = MakeArgb(mix(RedOf(p), RedOf(c)), mix(GreenOf(p), GreenOf(c)), mix(BlueOf(p), BlueOf(c)));
        }
        char name[64];
        std::snprintf(name, sizeof name, "group%02d_%05d.jpg", g, i);
        WriteJpegFile(piece, folder + "/" + name, 90);
    }
}

int Main(const Options& o) {
    char pattern[] = "/tmp/bench_photo_mosaic-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::string folder = pattern;
    struct Remove {
        std::string path;
        ~Remove() {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
    } remove{folder};

    const Image photo = ReadImageFile(o.photo);
    Clock::time_point start = Clock::now();
    MakeLibrary(folder, photo, o.pictures);
    std::printf("library: %d pictures written in %.2f s\n", o.pictures, Seconds(start));

    PictureLibraryCache cache;
    start = Clock::now();
    double cpu = CpuSeconds();
    const PictureLibrary& library = cache.Get(folder, "_");
    const double cold = Seconds(start), coldCpu = CpuSeconds() - cpu;
    start = Clock::now();
    cpu = CpuSeconds();
    cache.Get(folder, "_");
    const double cached = Seconds(start), cachedCpu = CpuSeconds() - cpu;
    std::printf("reading and measuring the library: wall %.3f s, CPU %.3f s; again, folder unchanged (cache): wall "
                "%.4f s, CPU %.4f s (reads: %d)\n",
                cold, coldCpu, cached, cachedCpu, cache.Reads());

    ColourTable table;
    LibraryDerivation how;
    how.newLibrary = true;
    DeriveTableFromLibrary(table, library, how);
    std::printf("table: %d colours, %d stone kinds, %d library pictures\n", table.ColourCount(), table.StoneCount(),
                library.Size());

    const Image picture = Resample(photo, o.studs, o.studs, ResampleFilter::Nearest);
    const int b = std::min(o.brute, o.studs);
    const Image corner = Crop(picture, 0, 0, b, b);

    // Identical choices first.
    MosaicGrid fastGrid, bruteGrid;
    StudPictures fastStuds, bruteStuds;
    MatchTiles(corner, library, table, fastGrid, fastStuds);
    start = Clock::now();
    cpu = CpuSeconds();
    MatchTilesBruteForce(corner, library, table, bruteGrid, bruteStuds);
    const double brute = Seconds(start);
    const double bruteCpu = CpuSeconds() - cpu;
    if (fastStuds.picture != bruteStuds.picture || fastGrid.colour != bruteGrid.colour) {
        std::fprintf(stderr, "the fast search and the literal procedure chose differently\n");
        return 1;
    }
    std::printf("fast search == literal procedure on %d x %d studs (%d studs)\n", b, b, b * b);

    std::vector<double> times, cpuTimes;
    for (int run = 0; run < o.runs; ++run) {
        MosaicGrid grid;
        StudPictures studs;
        start = Clock::now();
        cpu = CpuSeconds();
        MatchTiles(picture, library, table, grid, studs);
        times.push_back(Seconds(start));
        cpuTimes.push_back(CpuSeconds() - cpu);
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    const double scale = static_cast<double>(o.studs) * o.studs / (static_cast<double>(b) * b);
    std::printf("tile matching, %d x %d studs, %d pictures, %u cores:\n", o.studs, o.studs, library.Size(),
                std::thread::hardware_concurrency());
    std::printf("  fast:    wall best %.3f s, median %.3f s of %d runs; CPU (all threads) best %.3f s\n",
                times.front(), times[times.size() / 2], o.runs, cpuTimes.front());
    std::printf("  literal: wall %.3f s, CPU %.3f s on %d x %d studs", brute, bruteCpu, b, b);
    if (scale > 1.0)
        std::printf("; scaled to %d x %d: wall %.1f s, CPU %.1f s", o.studs, o.studs, brute * scale, bruteCpu * scale);
    std::printf("\n  ratio literal / fast: wall %.0f x, CPU %.0f x\n", brute * scale / times.front(),
                bruteCpu * scale / cpuTimes.front());
    return 0;
}

}  // namespace
}  // namespace tessarium

int main(int argc, char** argv) {
    tessarium::Options o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        auto value = [a](const char* name) -> const char* {
            const size_t n = std::strlen(name);
            return std::strncmp(a, name, n) == 0 && a[n] == '=' ? a + n + 1 : nullptr;
        };
        if (const char* v = value("--photo")) o.photo = v;
        else if (const char* v2 = value("--pictures")) o.pictures = std::atoi(v2);
        else if (const char* v3 = value("--studs")) o.studs = std::atoi(v3);
        else if (const char* v4 = value("--brute")) o.brute = std::atoi(v4);
        else if (const char* v5 = value("--runs")) o.runs = std::max(1, std::atoi(v5));
        else {
            std::fprintf(stderr, "usage: bench_photo_mosaic [--photo=PATH] [--pictures=N] [--studs=N] [--brute=N] [--runs=N]\n");
            return 2;
        }
    }
    return tessarium::Main(o);
}
