// Frames per second of the video mosaic: a 40-frame pan over a test photo made into a mosaic video of 1280
// pixels wide (Microsoft Video 1) at 64 x 36 and 128 x 72 studs, once with the frames made one after the other
// and once with a worker per core. Reading, matching, fitting, drawing and encoding are all inside the time;
// items per second are frames per second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "model/ColourTable.h"
#include "platform/Folders.h"
#include "shell/Session.h"
#include "shell/TableCommands.h"
#include "shell/SilentUiHost.h"
#include "shell/VideoCommands.h"
#include "support/TempFolder.h"
#include "support/VideoFixtures.h"

namespace tessarium {
namespace {

// Says what went wrong on stderr and names the video "bench" when asked.
class BenchHost final : public SilentUiHost {
public:
    Answer ShowMessage(MessageKind, const std::string& text, MessageButtons) override {
        std::fprintf(stderr, "bench_video: %s\n", text.c_str());
        return Answer::Ok;
    }
    bool AskText(const std::string&, const std::string&, std::string& value) override {
        value = "bench";
        return true;
    }
};

constexpr int kFrames = 40;

const std::string& Clip() {
    static testing::TempFolder folder;
    static const std::string clip = [] {
        const std::string path = folder.File("pan.avi");
        testing::MakePanClip(TESSARIUM_SOURCE_DIR "/tests/data/photos/astronaut.png", path, kFrames + 20, 320, 180,
                             "25", "-c:v mpeg4 -q:v 3");
        return path;
    }();
    return clip;
}

// args: studs across, workers (1: one after the other; 0: one per core)
void BM_VideoMosaic(benchmark::State& state) {
    testing::TempFolder folder;
    BenchHost host;
    Session session;
    session.ui = &host;
    session.folders.work = folder.File("work");
    session.folders.results = folder.Path();
    std::filesystem::create_directories(session.folders.work);
    session.texts.Load(TESSARIUM_SOURCE_DIR "/data/Languages/English.lan");
    if (!ReadTableFile(session, WriteBuiltinTable(session.folders.work))) {
        state.SkipWithError("the built-in table does not read");
        return;
    }
    session.controls.autoSave = false;
    session.controls.studsAcross = static_cast<double>(state.range(0));
    session.panels.videoSize = 2;  // 1280 x 720
    FillVideoCodecs(session);
    session.videoCodec = FindVideoCodec(session.video.codecs, "msvideo1");
    session.video.workers = static_cast<int>(state.range(1));
    if (!OpenVideoFile(session, Clip())) {
        state.SkipWithError("the clip does not open");
        return;
    }
    session.panels.frameCount = kFrames - 1;  // frames 20 .. 20 + 39
    for (auto _ : state) {
        const RunStatus status = CreateVideoMosaic(session);
        if (status.status != CommandStatus::Done) state.SkipWithError(status.message.c_str());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations() * kFrames),
                                               benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoMosaic)
    ->ArgNames({"studs", "workers"})
    ->Args({64, 1})
    ->Args({64, 0})
    ->Args({128, 1})
    ->Args({128, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace tessarium

BENCHMARK_MAIN();
