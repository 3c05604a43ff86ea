// Reading the BrickLink data files at the size of the full BrickLink catalogue: 45,000 parts, 81,412
// part-colour pairs with one price record each (BrickLink's codes list has 81,412 distinct pairs) and 212
// colours, generated once into a temporary folder and written by the program's own writer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "model/BrickLinkData.h"
#include "outputs/BrickLinkFiles.h"
#include "shell/BrickLinkTable.h"
#include "shell/DuploCatalogue.h"
#include "support/TempFolder.h"

namespace {

using namespace tessarium;

constexpr int kParts = 45000;
// BM_ReadFullCatalogue compares the number of part-colour pairs read back with this figure, so the
// generator below must write exactly this many.
constexpr int kPairs = 81412;
constexpr int kColours = 212;

// Generates the files on the first call and hands out the same folder afterwards, so both
// benchmarks read identical data. Call it before the timed loop, or the generation is measured
// too.
const std::string& Folder() {
    static tessarium::testing::TempFolder folder;
    static bool written = false;
    if (!written) {
        BrickLinkData data;
        for (int c = 0; c < kColours; ++c) {
            char hex[8];
            // The masks hold each channel to two hex digits, so six digits and the terminator fit
            // in the 8 bytes. For c = 10 the products 370, 910 and 530 become 114, 142 and 18,
            // which gives "728E12".
            std::snprintf(hex, sizeof hex, "%02X%02X%02X", (c * 37) & 0xFF, (c * 91) & 0xFF, (c * 53) & 0xFF);
            data.colours.push_back({c + 1, "Colour number " + std::to_string(c + 1), hex, (c * 37) & 0xFF,
                                    (c * 91) & 0xFF, (c * 53) & 0xFF});
        }
        // The leading number keeps the ids distinct even though the suffix repeats: p = 3 gives
        // "3003pb3", p = 4 gives "3004".
        for (int p = 0; p < kParts; ++p)
            data.catalogue.push_back({std::to_string(3000 + p) + (p % 3 ? "" : "pb" + std::to_string(p % 97)),
                                      p % 10 ? "Plate, Round" : "DUPLO, Brick", 26, "Plate " + std::to_string(p),
                                      1 + p % 8, 1 + p % 16, (p % 5) * 0.5});
        // 7 shares no factor with 45,000 and 13 none with 212, so a part and colour would first
        // meet again after 2,385,000 steps. All 81,412 pairs are therefore distinct.
        for (int k = 0; k < kPairs; ++k) {
            const CatalogueEntry& part = data.catalogue[(k * 7) % kParts];
            const int colour = 1 + (k * 13) % kColours;
            data.partColours.push_back({part.partId, colour, k % 300});
            PriceEntry price;
            price.partId = part.partId;
            price.color = std::to_string(colour);
            price.usedlots = std::to_string(k % 300);
            price.newlots = std::to_string(k % 200);
            price.usedqty = std::to_string(k % 9000);
            price.newqty = std::to_string(k % 7000);
            price.usedmin = "0.0123";
            price.newmin = "0.0234";
            price.usedavg = "0.0456";
            price.newavg = "0.0567";
            price.usedqtyavg = "0.0412";
            price.newqtyavg = "0.0523";
            price.usedmax = "0.3456";
            price.newmax = "0.4567";
            data.prices.push_back(std::move(price));
        }
        WriteBrickLinkFiles(folder.Path(), data);
        // Set only after the write returns, so a write that throws is tried again on the next
        // call.
        written = true;
    }
    return folder.Path();
}

void BM_ReadFullCatalogue(benchmark::State& state) {
    const std::string folder = Folder();
    for (auto _ : state) {
        BrickLinkReadReport report;
        BrickLinkData data = ReadBrickLinkData(folder, report);
        if (!report.Complete() || data.partColours.size() != kPairs) state.SkipWithError("incomplete read");
        benchmark::DoNotOptimize(data);
    }
    // Summed after the loop, outside the measured time; 1e6 makes these decimal megabytes.
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) bytes += entry.file_size();
    state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_ReadFullCatalogue)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What start-up does with the data after reading it: the Duplo catalogue and the builder's overview matrix.
void BM_ReadAndDerive(benchmark::State& state) {
    // The read is repeated inside the loop, so the cost of the derivation is this time less that
    // of BM_ReadFullCatalogue.
    const std::string folder = Folder();
    for (auto _ : state) {
        BrickLinkReadReport report;
        BrickLinkData data = ReadBrickLinkData(folder, report);
        DuploCatalogue duplo = DuploCatalogueFrom(data);
        BrickLinkOverview overview(data);
        benchmark::DoNotOptimize(duplo);
        benchmark::DoNotOptimize(overview);
    }
}
BENCHMARK(BM_ReadAndDerive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
