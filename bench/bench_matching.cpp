// Colour matching: the fast passes against the literal procedure (every colour scored through the rank sort,
// all N scores rank-sorted per stud), on a real photograph with the first 200 BrickLink colours (17 RGB
// values of which are shared by several colours, so exact ties occur). Before timing, the grids of both are
// compared cell by cell (RGB and colour index); the program stops with an error if they differ. After the
// benchmarks it prints literal / fast for every pass.
//
//   bench_matching [--photo=PATH] [--colours=PATH] [google benchmark flags]

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "model/ColourTable.h"
#include "support/BrickLinkColours.h"
#include "engine/ColourMatching.h"
#include "engine/MatchingReference.h"
#include "platform/ImageIO.h"
#include "platform/Resample.h"

namespace tessarium {
namespace {

std::string photoPath = TESSARIUM_SOURCE_DIR "/tests/data/photos/astronaut.png";
std::string coloursPath = TESSARIUM_SOURCE_DIR "/tests/data/bricklink/colours.csv";
constexpr int kColours = 200;
constexpr int kStudsM = 512;    // pass M: 512 x 512 studs
constexpr int kStudsHX = 128;   // passes H and X: 128 x 128 studs (384 or 640 pixels square)

ColourTable LoadColours() {
    ColourTable table;
    table.colours = testing::ReadBrickLinkColours(coloursPath, kColours);
    return table;
}

struct Data {
    ColourTable table;
    Image pictureM;          // 512 x 512, one pixel per stud
    Image pictureH, pictureX;
};

Data& Shared() {
    static Data data = [] {
        Data d;
        d.table = LoadColours();
        const Image photo = ReadImageFile(photoPath);
        d.pictureM = Resample(photo, kStudsM, kStudsM, ResampleFilter::Nearest);
        d.pictureH = Resample(photo, 3 * kStudsHX, 3 * kStudsHX, ResampleFilter::Nearest);
        d.pictureX = Resample(photo, 5 * kStudsHX, 5 * kStudsHX, ResampleFilter::Nearest);
        return d;
    }();
    return data;
}

void BM_PassMLiteral(benchmark::State& state) {
    Data& d = Shared();
    MosaicGrid grid;
    for (auto _ : state) {
        MatchPassMLiteral(d.pictureM, d.table, state.range(0) != 0, grid);
        benchmark::DoNotOptimize(grid.colour.data());
    }
}

void BM_PassMFast(benchmark::State& state) {
    Data& d = Shared();
    MosaicGrid grid;
    for (auto _ : state) {
        MatchPassM(d.pictureM, d.table, state.range(0) != 0, grid);
        benchmark::DoNotOptimize(grid.colour.data());
    }
}

void BM_PassBlocksLiteral(benchmark::State& state) {
    Data& d = Shared();
    const int a = static_cast<int>(state.range(0));
    MosaicGrid grid;
    for (auto _ : state) {
        MatchPassBlocksLiteral(a == 3 ? d.pictureH : d.pictureX, a, ResampleFilter::Nearest, d.table, grid);
        benchmark::DoNotOptimize(grid.colour.data());
    }
}

void BM_PassBlocksFast(benchmark::State& state) {
    Data& d = Shared();
    const int a = static_cast<int>(state.range(0));
    MosaicGrid grid;
    for (auto _ : state) {
        MatchPassBlocks(a == 3 ? d.pictureH : d.pictureX, a, (a - 1) / 2, ResampleFilter::Nearest, d.table, grid);
        benchmark::DoNotOptimize(grid.colour.data());
    }
}

BENCHMARK(BM_PassMLiteral)->ArgName("hue")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PassMFast)->ArgName("hue")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
BENCHMARK(BM_PassBlocksLiteral)->ArgName("a")->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_PassBlocksFast)->ArgName("a")->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();

bool SameGrid(const MosaicGrid& x, const MosaicGrid& y) {
    return x.width == y.width && x.height == y.height && x.rgb == y.rgb && x.colour == y.colour;
}

// Compares fast and literal grids; returns false (and says so) when they differ.
bool CheckEqualGrids() {
    Data& d = Shared();
    bool ok = true;
    for (bool hue : {false, true}) {
        MosaicGrid fast, literal;
        MatchPassM(d.pictureM, d.table, hue, fast);
        MatchPassMLiteral(d.pictureM, d.table, hue, literal);
        const bool same = SameGrid(fast, literal);
        std::printf("check pass M (hue %d), %d x %d studs, %d colours: grids %s\n", hue, fast.width, fast.height,
                    d.table.ColourCount(), same ? "equal" : "DIFFER");
        ok = ok && same;
    }
    for (int a : {3, 5}) {
        MosaicGrid fast, literal;
        const Image& picture = a == 3 ? d.pictureH : d.pictureX;
        MatchPassBlocks(picture, a, (a - 1) / 2, ResampleFilter::Nearest, d.table, fast);
        MatchPassBlocksLiteral(picture, a, ResampleFilter::Nearest, d.table, literal);
        const bool same = SameGrid(fast, literal);
        std::printf("check pass %s, %d x %d studs, %d colours: grids %s\n", a == 3 ? "H" : "X", fast.width,
                    fast.height, d.table.ColourCount(), same ? "equal" : "DIFFER");
        ok = ok && same;
    }
    return ok;
}

// Console output plus the mean real time of every run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations > 0) seconds[run.benchmark_name()] = run.real_accumulated_time / run.iterations;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double SecondsOf(const RatioReporter& reporter, const std::string& prefix) {
    for (const auto& [name, seconds] : reporter.seconds) {
        if (name.rfind(prefix + "/", 0) == 0) return seconds;
    }
    return 0;
}

void PrintRatio(const RatioReporter& reporter, const std::string& literal, const std::string& fast,
                const char* label) {
    const double l = SecondsOf(reporter, literal), f = SecondsOf(reporter, fast);
    if (l <= 0 || f <= 0) return;
    std::printf("%-12s literal %9.1f ms   fast %8.2f ms   literal / fast = %.1f\n", label, l * 1000, f * 1000, l / f);
}

}  // namespace
}  // namespace tessarium

int main(int argc, char** argv) {
    using namespace tessarium;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--photo=", 8) == 0) {
            photoPath = argv[i] + 8;
        } else if (std::strncmp(argv[i], "--colours=", 10) == 0) {
            coloursPath = argv[i] + 10;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    try {
        if (!CheckEqualGrids()) {
            std::fprintf(stderr, "fast and literal grids differ\n");
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    PrintRatio(reporter, "BM_PassMLiteral/hue:0", "BM_PassMFast/hue:0", "pass M");
    PrintRatio(reporter, "BM_PassMLiteral/hue:1", "BM_PassMFast/hue:1", "pass M, hue");
    PrintRatio(reporter, "BM_PassBlocksLiteral/a:3", "BM_PassBlocksFast/a:3", "pass H");
    PrintRatio(reporter, "BM_PassBlocksLiteral/a:5", "BM_PassBlocksFast/a:5", "pass X");
    benchmark::Shutdown();
    return 0;
}
