// The cost optimiser against the fixed scan: every test photo, the built-in table and the shipped BrickLink plate
// table, at 48, 64, 96 and 128 studs; the cost of both layouts (leftovers included), the saving and the times;
// then the time of a 512 x 512 mosaic.
//
//   bench_optimiser [PHOTO_FOLDER [THREADS]]
//
// Every optimised layout is checked before its figures are printed: every stud covered exactly once, stones
// only on studs of their own colour (unless re-matched as leftovers, as the fixed scan does), and never more
// expensive than the fixed scan.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/ColourMatching.h"
#include "engine/MosaicSize.h"
#include "engine/Preparation.h"
#include "engine/StudCensus.h"
#include "layout/BrickFitting.h"
#include "layout/CostOptimiser.h"
#include "layout/MinisteckOptimiser.h"
#include "model/ColourTable.h"
#include "outputs/Dataset.h"
#include "platform/ImageIO.h"

namespace tessarium {
namespace {

// Keeps only the colour table of a dataset. The controls, source name and grid are there because
// the read context asks for them, and they are dropped on return.
ColourTable ReadTable(const std::string& path) {
    ColourTable table;
    MainControls controls;
    std::string source;
    BrickGrid grid;
    DatasetReadContext context{table, controls, source, grid};
    ReadDataset(path, context);
    return table;
}

// Wall time from a clock that never runs backwards. Work spread over several threads counts by its
// duration, not by the sum of its threads.
double Milliseconds(const std::function<void()>& work) {
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Turns a picture into a mosaic of `size` by `size` studs with pass M and the hue switch off. It
// runs outside the timed calls, so the reported milliseconds hold the layout alone.
MosaicGrid Match(const Image& source, const ColourTable& table, int size) {
    MainControls controls;
    controls.studsAcross = controls.studsDown = size;
    controls.autoHeight = false;
    EngineState state;
    state.PictureWidth = source.width;
    state.PictureHeight = source.height;
    CropSelection crop;
    Image prepared = PreparePassPicture(source, controls, state, crop, 1, true);
    MosaicGrid grid;
    MatchPassM(prepared, table, false, grid);
    return grid;
}

// Every stud covered once; a stone's studs all have its colour or it is a re-matched single stud.
bool Valid(const MosaicGrid& mosaic, const BrickGrid& grid) {
    // One counter per stud, raised by each stone that lies on it.
    std::vector<int> cover(static_cast<size_t>(grid.W) * grid.H, 0);
    for (int y = 0; y < grid.H; ++y) {
        for (int x = 0; x < grid.W; ++x) {
            const BrickCell& cell = grid.At(x, y);
            // A stone is recorded in its top left cell with its two spans; cells without positive
            // spans start no stone and are skipped.
            if (cell.studhor <= 0 || cell.studver <= 0) continue;
            const bool single = cell.studhor == 1 && cell.studver == 1;
            for (int yy = y; yy < y + cell.studver; ++yy) {
                for (int xx = x; xx < x + cell.studhor; ++xx) {
                    // The bounds test must come before the colour lookup and the counter. In a
                    // grid 48 wide, a stone 2 across at x = 47 reaches xx = 48, which would
                    // otherwise be counted as the first stud of the next row.
                    if (xx >= grid.W || yy >= grid.H) return false;
                    if (!single && mosaic.Colour(xx, yy) != cell.color) return false;
                    ++cover[static_cast<size_t>(yy) * grid.W + xx];
                }
            }
        }
    }
    // Exactly 1 rejects gaps and overlaps alike: a bare stud stays at 0, and a stud under two
    // stones reaches 2.
    return std::all_of(cover.begin(), cover.end(), [](int n) { return n == 1; });
}

// Serves both for one layout and, in main, for the sums over all photos. Costs are already divided
// by the table's unity.
struct Figures {
    double greedy = 0, optimised = 0, greedyMs = 0, optimisedMs = 0;
};

// Lays the same mosaic twice, first with the fixed scan and then with the optimiser, from the same
// census and exclusions, so the two costs can be compared directly.
Figures Measure(const MosaicGrid& mosaic, const ColourTable& table, int threads) {
    Figures f;
    ExclusionMatrix exclusion;
    exclusion.Reset(table.StoneCount(), table.ColourCount());
    const StudCensus census = TakeStudCensus(mosaic, table.ColourCount());
    BrickGrid grid;
    UsageMatrix usage;
    float cost = 0;
    f.greedyMs = Milliseconds([&] { FitBricks(mosaic, census, table, exclusion, false, grid, usage, cost); });
    // Must be taken before the optimiser runs, because that call receives the same grid and usage
    // matrix. The cast to double keeps the fraction: 1234 units at a unity of 100 would give
    // 12.34.
    f.greedy = static_cast<double>(UsageCost(table, usage)) / table.unity;
    OptimiseReport report;
    OptimiseOptions options;
    options.threads = threads;
    f.optimisedMs = Milliseconds(
        [&] { FitBricksOptimised(mosaic, census, table, exclusion, false, grid, usage, cost, report, Progress::None(), options); });
    f.optimised = static_cast<double>(UsageCost(table, usage)) / table.unity;
    // No tolerance is needed here: both costs come from UsageCost and the same divisor, so equal
    // usage costs compare as equal.
    if (!Valid(mosaic, grid) || f.optimised > f.greedy) {
        std::fprintf(stderr, "invalid or dearer optimised layout\n");
        std::exit(1);
    }
    return f;
}

// Draws nothing: the bench measures the layout only.
class NoCanvas : public PieceCanvas {
public:
    void Clear(int, int) override {}
    void Piece(int, int, int, int, int) override {}
    void LShape(int, int, int, int) override {}
};

// Has no time for the random lay, since only the optimiser is timed.
struct MinisteckFigures {
    double greedy = 0, optimised = 0, optimisedMs = 0;
    int greedySingles = 0, optimisedSingles = 0;
};

// The random lay (seeded, so runs compare) with the given options, then the optimiser, at the shipped set and
// strip prices of 0.15. The optimised layout is checked like the Lego one.
MinisteckFigures MeasureMinisteck(const MosaicGrid& mosaic, const ColourTable& table, const MinisteckOptions& options) {
    MinisteckFigures f;
    const StudCensus census = TakeStudCensus(mosaic, table.ColourCount());
    BrickGrid grid;
    UsageMatrix usage;
    float cost = 0;
    NoCanvas canvas;
    // A new generator for each call makes the lay independent of which photos or sizes were
    // measured before it.
    MinisteckRandom random(7);
    // The lay has to come first: its grid and usage are what OptimiseMinisteck is given next, and
    // the report compares the costs of before and after.
    FitMinisteck(mosaic, census, table, options, random, MinisteckWork{grid, usage, cost, canvas});
    MinisteckOptimiseReport report;
    f.optimisedMs = Milliseconds([&] {
        report = OptimiseMinisteck(mosaic, table, MinisteckPricing{false, 0.15, 0.15}, grid, usage, cost);
    });
    std::vector<int> cover(static_cast<size_t>(grid.W) * grid.H, 0);
    for (int y = 0; y < grid.H; ++y)
        for (int x = 0; x < grid.W; ++x) {
            const BrickCell& cell = grid.At(x, y);
            // A cell marked kLShapeSpan instead of having a positive width counts for its own stud
            // only, so each stud of an L needs a marked cell for its counter to reach 1.
            if (cell.studhor == kLShapeSpan || cell.studhor > 0) {
                const int across = cell.studhor > 0 ? cell.studhor : 1, down = cell.studhor > 0 ? cell.studver : 1;
                for (int yy = y; yy < y + down; ++yy)
                    for (int xx = x; xx < x + across; ++xx) {
                        // Stricter than Valid: single studs get no exception, so every piece must
                        // match the mosaic's colour on all its studs.
                        if (xx >= grid.W || yy >= grid.H || mosaic.Colour(xx, yy) != cell.color) {
                            std::fprintf(stderr, "invalid Ministeck layout\n");
                            std::exit(1);
                        }
                        ++cover[static_cast<size_t>(yy) * grid.W + xx];
                    }
            }
        }
    // The small allowance absorbs rounding, as a price such as 0.15 has no exact binary form and
    // equal costs may differ in their last digits.
    if (!std::all_of(cover.begin(), cover.end(), [](int n) { return n == 1; }) ||
        report.optimisedCost > report.greedyCost + 1e-9) {
        std::fprintf(stderr, "invalid or dearer optimised Ministeck layout\n");
        std::exit(1);
    }
    f.greedy = report.greedyCost;
    f.optimised = report.optimisedCost;
    f.greedySingles = report.greedySingles;
    f.optimisedSingles = report.optimisedSingles;
    return f;
}

}  // namespace
}  // namespace tessarium

int main(int argc, char** argv) {
    using namespace tessarium;
    const std::string folder = argc > 1 ? argv[1] : TESSARIUM_SOURCE_DIR "/tests/data/photos";
    const int threads = argc > 2 ? std::atoi(argv[2]) : 2;
    // The process id keeps benches that run at the same time out of each other's folder.
    const std::string work =
        (std::filesystem::temp_directory_path() / ("tessarium-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(work);

    struct Named {
        std::string name;
        ColourTable table;
    };
    // Each table is read once and kept, for the runs by size and again for the 512 x 512 runs.
    std::vector<Named> tables;
    tables.push_back({"builtin", ReadTable(WriteBuiltinTable(work))});
    tables.push_back({"bricklink", ReadTable(TESSARIUM_SOURCE_DIR "/data/ColourTables/BrickLink_Plates.xml")});

    std::vector<std::string> photos;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Everything else in the folder goes to ReadImageFile whatever its type, so PHOTO_FOLDER
        // should hold only pictures.
        if (name.find("_result") != std::string::npos) continue;
        photos.push_back(entry.path().string());
    }
    // Directory order is unspecified; sorting makes the photos run in the same order each time.
    std::sort(photos.begin(), photos.end());

    std::printf("| table | studs | photos | greedy cost | optimised cost | saving | greedy ms | optimised ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|\n");
    for (const Named& named : tables) {
        double savingSum = 0;
        int runs = 0;
        for (int size : {48, 64, 96, 128}) {
            Figures sum;
            double sizeSaving = 0;
            for (const std::string& photo : photos) {
                // Read again for each table and size, which keeps only one photo in memory at a
                // time.
                const Image source = MakeWorkingCopy(ReadImageFile(photo), false);
                const MosaicGrid mosaic = Match(source, named.table, size);
                Figures f = Measure(mosaic, named.table, threads);
                sum.greedy += f.greedy;
                sum.optimised += f.optimised;
                sum.greedyMs += f.greedyMs;
                sum.optimisedMs += f.optimisedMs;
                const double saving = f.greedy > 0 ? 100.0 * (f.greedy - f.optimised) / f.greedy : 0;
                // The saving column is the mean of the photos' percentages, not the saving on the
                // mean costs. Costs of 10 to 8 and 100 to 95 give 20 % and 5 %, so 12.5 %, while
                // their means, 55 and 51.5, differ by only 6.4 %.
                sizeSaving += saving;
                savingSum += saving;
                ++runs;
            }
            const double n = static_cast<double>(photos.size());
            std::printf("| %s | %d x %d | %zu | %.2f | %.2f | %.1f %% | %.1f | %.1f |\n", named.name.c_str(), size, size,
                        photos.size(), sum.greedy / n, sum.optimised / n, sizeSaving / n, sum.greedyMs / n,
                        sum.optimisedMs / n);
        }
        // Every photo at every size weighs the same in this average, whatever its cost.
        std::printf("| %s | average | | | | %.1f %% | | |\n", named.name.c_str(), runs > 0 ? savingSum / runs : 0);
    }

    // Ministeck: the shipped table, priced by sets and strips, after the random lay with the options unchecked
    // and with the window's default options (L-shapes and "Optimise for cost").
    const ColourTable ministeck = ReadTable(TESSARIUM_SOURCE_DIR "/data/ColourTables/Ministeck.xml");
    std::printf("\n| Ministeck options | studs | photos | singles before | singles after | cost before | cost after | saving | optimised ms |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    // Both option sets meet the same photos, sizes and random seed, so differences between their
    // rows come from the options.
    for (const auto& [optionsName, options] : {std::pair{"none", MinisteckOptions{false, false, false}},
                                               std::pair{"window defaults", MinisteckOptions{false, true, true}}}) {
        for (int size : {48, 64, 96, 128}) {
            MinisteckFigures sum;
            double saving = 0;
            for (const std::string& photo : photos) {
                const Image source = MakeWorkingCopy(ReadImageFile(photo), false);
                const MinisteckFigures f = MeasureMinisteck(Match(source, ministeck, size), ministeck, options);
                sum.greedy += f.greedy;
                sum.optimised += f.optimised;
                sum.greedySingles += f.greedySingles;
                sum.optimisedSingles += f.optimisedSingles;
                sum.optimisedMs += f.optimisedMs;
                saving += f.greedy > 0 ? 100.0 * (f.greedy - f.optimised) / f.greedy : 0;
            }
            const double n = static_cast<double>(photos.size());
            std::printf("| %s | %d x %d | %zu | %.0f | %.0f | %.2f | %.2f | %.1f %% | %.1f |\n", optionsName, size, size,
                        photos.size(), sum.greedySingles / n, sum.optimisedSingles / n, sum.greedy / n,
                        sum.optimised / n, saving / n, sum.optimisedMs / n);
        }
    }

    std::printf("\n| table | studs | greedy cost | optimised cost | saving | greedy ms | optimised ms |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    // Taken from the source tree rather than PHOTO_FOLDER, so the large runs use the same picture
    // whichever folder is given.
    const Image astronaut = MakeWorkingCopy(ReadImageFile(TESSARIUM_SOURCE_DIR "/tests/data/photos/astronaut.png"), false);
    for (const Named& named : tables) {
        // 262,144 studs, 16 times as many as at 128 x 128, which shows how the times grow with
        // size.
        const MosaicGrid mosaic = Match(astronaut, named.table, 512);
        Figures f = Measure(mosaic, named.table, threads);
        std::printf("| %s | 512 x 512 | %.2f | %.2f | %.1f %% | %.0f | %.0f |\n", named.name.c_str(), f.greedy, f.optimised,
                    f.greedy > 0 ? 100.0 * (f.greedy - f.optimised) / f.greedy : 0, f.greedyMs, f.optimisedMs);
    }
    const MinisteckFigures large =
        MeasureMinisteck(Match(astronaut, ministeck, 512), ministeck, MinisteckOptions{false, true, true});
    // The greedy time stays blank because MeasureMinisteck does not time the lay.
    std::printf("| ministeck (window defaults) | 512 x 512 | %.2f | %.2f | %.1f %% | | %.0f |\n", large.greedy,
                large.optimised, large.greedy > 0 ? 100.0 * (large.greedy - large.optimised) / large.greedy : 0,
                large.optimisedMs);
    // The tables are held in memory by now, so nothing needs the folder any more.
    std::filesystem::remove_all(work);
    return 0;
}
