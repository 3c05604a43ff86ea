// The whole "Create mosaic" command (matching, fitting, drawing and the automatic JPEG save at quality 100)
// against the one cost no run can avoid, encoding its result JPEG alone; and the run's peak memory against
// the result picture's own size (width x height x 4 bytes). Each size runs in a process of its own, so its
// peak is its own.
//
//   bench_whole_run [SIZE ...]     (default 128 512 1296 studs across; BrickLink plate table, astronaut.png)
//
// Targets: the run at most 2.0 x the encoding alone at 512 and 1296 studs; peak memory at 1296 studs at most
// 1.5 x the result picture.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ImageIO.h"
#include "shell/Command.h"
#include "RunSession.h"
#include "shell/Session.h"
#include "support/ScriptedUiHost.h"
#include "support/TempFolder.h"

namespace tessarium {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// One size: prints a row of the table, or returns non-zero when the run fails.
int MeasureOne(int size) {
    testing::TempFolder folder;
    testing::ScriptedUiHost host;
    Session session;
    if (!PrepareRunSession(session, host, folder, TESSARIUM_SOURCE_DIR "/data/ColourTables/BrickLink_Plates.xml",
                           TESSARIUM_SOURCE_DIR "/tests/data/photos/astronaut.png", size))
        return 1;

    // How long each phase the status bar names lasted, from the first pump that showed it to the next phase.
    std::vector<std::pair<std::string, Clock::time_point>> phases;
    host.onPump = [&phases, &session] {
        const std::string& phase = session.view.activityText;
        if (phases.empty() || phases.back().first != phase) phases.emplace_back(phase, Clock::now());
    };
    const auto start = Clock::now();
    const CommandResult made = CommandSet::Standard().Run(session, CommandId::CreateMosaic);
    const double run = Seconds(start);
    const double peak = PeakMegabytes();
    const auto end = Clock::now();
    if (!made.Done()) {
        std::fprintf(stderr, "the run did not finish: %s\n", made.message.c_str());
        return 1;
    }
    const Image& result = session.resultImage;
    const auto encodeStart = Clock::now();
    WriteJpegFile(result, folder.File("alone.jpg"), 100);
    const double encode = Seconds(encodeStart);
    const double resultMb = static_cast<double>(result.width) * result.height * 4 / (1024.0 * 1024.0);
    std::printf("| %d x %d | %d | %d x %d | %.2f | %.2f | %.2f | %.0f | %.0f | %.2f |\n", session.engine.W,
                session.engine.H, session.engine.Multiplier, result.width, result.height, run, encode, run / encode,
                peak, resultMb, peak / resultMb);
    std::string breakdown;
    for (size_t i = 0; i < phases.size(); ++i) {
        const auto until = i + 1 < phases.size() ? phases[i + 1].second : end;
        const double seconds = std::chrono::duration<double>(until - phases[i].second).count();
        breakdown += (breakdown.empty() ? "" : ", ") + (phases[i].first.empty() ? "start" : phases[i].first) +
                     " " + std::to_string(seconds).substr(0, 4) + " s";
    }
    std::fprintf(stderr, "  %d studs: %s\n", size, breakdown.c_str());
    return 0;
}

}  // namespace
}  // namespace tessarium

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--one") return tessarium::MeasureOne(std::atoi(argv[2]));
    std::vector<std::string> sizes;
    for (int i = 1; i < argc; ++i) sizes.emplace_back(argv[i]);
    if (sizes.empty()) sizes = {"128", "512", "1296"};
    std::printf("| studs | M | result pixels | whole run (s) | JPEG alone (s) | run / JPEG | peak (MB) | result "
                "picture (MB) | peak / picture |\n|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    int failures = 0;
    for (const std::string& size : sizes) {
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", argv[0], "--one", size.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
    return failures == 0 ? 0 : 1;
}
