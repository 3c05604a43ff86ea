// The colour table editor's core work on a table of the 212 BrickLink colours of the test data and 40 stone
// kinds: building the editor from the table, one cell edit recorded as an undo step, and the commit.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "model/TableEditModel.h"
#include "support/BrickLinkColours.h"

namespace {

using namespace tessarium;

ColourTable LargeTable() {
    ColourTable table;
    table.colours = testing::ReadBrickLinkColours(std::string(TESSARIUM_SOURCE_DIR) + "/tests/data/bricklink/colours.csv");
    for (int s = 0; s < 40; ++s) {
        Stone stone;
        stone.ID = std::to_string(3000 + s);
        stone.width = 1 + s % 4;
        stone.height = 1 + s / 4;
        stone.enabled = true;
        table.stones.push_back(stone);
        std::vector<StoneColour> row(table.colours.size());
        for (size_t c = 0; c < row.size(); ++c)
            if ((c + static_cast<size_t>(s)) % 3 != 0) row[c] = {true, static_cast<int>(5 + c % 40), 0, "", ""};
        table.entries.push_back(row);
    }
    BuildEntryTexts(table);
    return table;
}

void BM_BuildEditor(benchmark::State& state) {
    const ColourTable table = LargeTable();
    for (auto _ : state) benchmark::DoNotOptimize(TableEditModel(table));
}
BENCHMARK(BM_BuildEditor)->Unit(benchmark::kMillisecond);

// What one typed cell costs with its undo record: a copy of the editor, the edit, and the difference.
void BM_CellEditWithUndoRecord(benchmark::State& state) {
    const ColourTable table = LargeTable();
    TableEditModel model(table);
    int value = 1;
    for (auto _ : state) {
        const TableEditModel before = model;
        model.EditCell(EditGrid::Cost, 17, 150, std::to_string(value++));
        benchmark::DoNotOptimize(TableEditModel::Compare(before, model));
    }
}
BENCHMARK(BM_CellEditWithUndoRecord)->Unit(benchmark::kMillisecond);

void BM_Commit(benchmark::State& state) {
    ColourTable table = LargeTable();
    TableEditModel model(table);
    for (auto _ : state) model.SaveTo(table);
}
BENCHMARK(BM_Commit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
