// Times the phases of one "Create mosaic" run on a real photograph and prints them with the process's peak
// memory, for the performance table of the README (bench/perf_report.sh runs every size and table in a
// process of its own, so each peak is that run's own).
//
//   bench_pipeline SIZE builtin|bricklink [PHOTO]

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "model/ColourTable.h"
#include "outputs/Dataset.h"
#include "support/BrickLinkColours.h"
#include "engine/ColourMatching.h"
#include "engine/MosaicSize.h"
#include "engine/Preparation.h"
#include "render/ResultRenderer.h"
#include "engine/StudCensus.h"
#include "layout/BrickFitting.h"
#include "platform/ImageIO.h"

namespace tessarium {
namespace {

// The dataset reader fills a whole context, so controls, source and grid exist here only to
// complete it and are dropped on return. Only the table comes back, which leaves the benchmark's
// own controls untouched by whatever the dataset holds.
ColourTable BuiltinTable(const std::string& folder) {
    ColourTable table;
    MainControls controls;
    std::string source;
    BrickGrid grid;
    DatasetReadContext context{table, controls, source, grid};
    ReadDataset(WriteBuiltinTable(folder), context);
    return table;
}

// The BrickLink colours with four common plates in every colour, the larger ones cheaper per stud.
ColourTable BrickLinkTable() {
    ColourTable table;
    table.library = "Lego";
    table.colours = testing::ReadBrickLinkColours(TESSARIUM_SOURCE_DIR "/tests/data/bricklink/colours.csv");
    struct Kind { const char* id; int w, h, cost; };
    // Cost per stud falls with size: 4 / 1 = 4 for the 1 x 1, 6 / 2 = 3, 10 / 4 = 2.5, and 16 / 8
    // = 2 for the 2 x 4.
    for (Kind k : {Kind{"3024", 1, 1, 4}, {"3023", 1, 2, 6}, {"3022", 2, 2, 10}, {"3020", 2, 4, 16}}) {
        table.stones.push_back(Stone{k.id, k.w, k.h, true});
        // One row per stone with one entry per colour, pushed together with the stone so that both
        // lists keep the same index. The colours must be loaded before this loop, since their
        // number sets the row length.
        table.entries.emplace_back(table.colours.size(), StoneColour{true, k.cost, 0, "", ""});
    }
    FillStoneBySize(table);
    return table;
}

double Milliseconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace
}  // namespace tessarium

int main(int argc, char** argv) {
    using namespace tessarium;
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_pipeline SIZE builtin|bricklink [PHOTO]\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    const std::string which = argv[2];
    const std::string photo = argc > 3 ? argv[3] : TESSARIUM_SOURCE_DIR "/tests/data/photos/astronaut.png";
    // The process id in the name keeps runs going on at the same time out of each other's folder.
    const std::string work =
        (std::filesystem::temp_directory_path() / ("tessarium-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(work);

    ColourTable table = which == "bricklink" ? BrickLinkTable() : BuiltinTable(work);
    ComputeShades(table, 5, 8);
    MainControls controls;
    controls.studsAcross = controls.studsDown = size;
    EngineState state;
    // The multiplier is capped at 20 and drops to the maximum for this size when that is smaller:
    // a maximum of 12 gives 12, one of 35 gives 20.
    state.Multiplier = MultiplierMaximum(size, size) < 20 ? MultiplierMaximum(size, size) : 20;
    const Image source = MakeWorkingCopy(ReadImageFile(photo), false);
    state.PictureWidth = source.width;
    state.PictureHeight = source.height;

    MosaicGrid grid;
    double passMs[3] = {0, 0, 0};
    const int subsampling[3] = {1, 3, 5};
    // The passes share one grid and run in order: pass 0 matches with MatchPassM, passes 1 and 2
    // go on with subsampling 3 and 5. Each time includes preparing that pass's picture, but not
    // reading the photo, which happened above.
    for (int p = 0; p < 3; ++p) {
        CropSelection crop;
        passMs[p] = Milliseconds([&] {
            Image prepared = PreparePassPicture(source, controls, state, crop, subsampling[p], true);
            if (p == 0)
                MatchPassM(prepared, table, false, grid);
            else
                MatchPassBlocks(prepared, subsampling[p], p, ResampleFilter::Nearest, table, grid);
        });
    }
    BrickGrid bricks;
    UsageMatrix usage;
    ExclusionMatrix exclusion;
    // Sized from the finished table, stones by colours, before fitting receives it.
    exclusion.Reset(table.StoneCount(), table.ColourCount());
    float cost = 0;
    // The census counts toward the fitting time, because FitBricks takes it as input.
    double fitMs = Milliseconds([&] {
        StudCensus census = TakeStudCensus(grid, table.ColourCount());
        FitBricks(grid, census, table, exclusion, false, bricks, usage, cost);
    });
    Image result;
    RenderContext context = MakeRenderContext(table, state, controls);
    // Only the drawing is timed: the render context is built beforehand and the result is not
    // saved.
    double drawMs = Milliseconds([&] { DrawResult(result, bricks, context); });
    std::filesystem::remove_all(work);

    rusage usageInfo{};
    // Taken after the last phase, so the peak covers the whole process, loading the table and
    // photo included. Linux gives ru_maxrss in kilobytes, so 204800 prints as 200 MB.
    getrusage(RUSAGE_SELF, &usageInfo);
    std::printf("| %d x %d | %s (%d colours) | %.0f | %.0f | %.0f | %.0f | %.0f (M = %d) | %ld |\n", size, size,
                which.c_str(), table.ColourCount(), passMs[0], passMs[1], passMs[2], fitMs, drawMs, state.Multiplier,
                usageInfo.ru_maxrss / 1024);
    return 0;
}
