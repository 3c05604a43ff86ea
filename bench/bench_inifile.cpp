// Reading INI text (language and configuration files) as their key count grows: the parse must stay linear,
// so 4 times the keys should take about 4 times as long. Report with --benchmark_filter=Ini.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/IniFile.h"

namespace {

std::string LanguageText(int keys) {
    std::string text = "[Texts]\n";
    for (int i = 0; i < keys; ++i)
        text += "Text" + std::to_string(i) + "=Some interface text number " + std::to_string(i) + "\n";
    return text;
}

void BM_IniParseOneSection(benchmark::State& state) {
    const std::string text = LanguageText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tessarium::IniFile ini = tessarium::IniFile::Parse(text);
        benchmark::DoNotOptimize(ini);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_IniParseOneSection)
    ->RangeMultiplier(4)
    ->Range(10000, 160000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
