// How responsive the window stays during one "Create mosaic" run: the longest time between two turns of the
// message loop (the run's pumps), from the start of the run to its end, with the phase it happened in. The
// window repaints and takes a Cancel click only at those turns; the target is under 200 ms.
//
//   bench_message_loop [SIZE [M|H|X [PHOTO]]]      (default: 1296 studs across, accuracy X, astronaut.png)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "outputs/Dataset.h"
#include "platform/Folders.h"
#include "shell/Command.h"
#include "RunSession.h"
#include "shell/Session.h"
#include "shell/SizeCommands.h"
#include "support/ScriptedUiHost.h"
#include "support/TempFolder.h"

namespace tessarium {
namespace {

using Clock = std::chrono::steady_clock;

// Records the gap before every pump and before the end of the run, with the phase the run named meanwhile.
class GapMeter {
public:
    explicit GapMeter(const Session& session) : session_(session), last_(Clock::now()) {}

    // `step` says where the run was: the gauge's value and maximum at the pump.
    void Turn(const std::string& step = "") {
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - last_).count();
        if (gap > longest_) {
            longest_ = gap;
            phase_ = session_.view.activityText + " (from gauge " + lastStep_ + " to " + step + ")";
        }
        lastStep_ = step;
        double& phaseLongest = byPhase_[session_.view.activityText];
        phaseLongest = std::max(phaseLongest, gap);
        ++turns_;
        last_ = now;
    }
    double Longest() const { return longest_; }
    const std::string& Phase() const { return phase_; }
    int Turns() const { return turns_; }
    // The longest gap that ended in each phase, so a loaded machine's noise in one phase does not hide another.
    const std::map<std::string, double>& ByPhase() const { return byPhase_; }

private:
    const Session& session_;
    Clock::time_point last_;
    double longest_ = 0;
    std::string phase_;
    std::map<std::string, double> byPhase_;
    std::string lastStep_;
    int turns_ = 0;
};

}  // namespace
}  // namespace tessarium

int main(int argc, char** argv) {
    using namespace tessarium;
    const int size = argc > 1 ? std::atoi(argv[1]) : 1296;
    const char accuracy = argc > 2 ? argv[2][0] : 'X';
    const std::string photo = argc > 3 ? argv[3] : TESSARIUM_SOURCE_DIR "/tests/data/photos/astronaut.png";

    testing::TempFolder folder;
    testing::ScriptedUiHost host;
    Session session;
    if (!PrepareRunSession(session, host, folder, WriteBuiltinTable(folder.Path()), photo, size)) return 1;
    MainControls& c = session.controls;
    c.accuracy = accuracy == 'H' ? Accuracy::H : accuracy == 'M' ? Accuracy::M : Accuracy::X;

    GapMeter meter(session);
    host.onPump = [&meter, &host] {
        meter.Turn(std::to_string(host.progressValue) + "/" + std::to_string(host.progressMax));
    };
    const auto start = Clock::now();
    const CommandResult made = CommandSet::Standard().Run(session, CommandId::CreateMosaic);
    meter.Turn();
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    if (!made.Done()) {
        std::fprintf(stderr, "the run did not finish: %s\n", made.message.c_str());
        return 1;
    }
    std::printf("%d x %d studs, accuracy %c, multiplier %d: %.1f s, %d message-loop turns\n", session.engine.W,
                session.engine.H, accuracy, session.engine.Multiplier, total, meter.Turns());
    std::printf("longest time between two turns: %.0f ms (in \"%s\"), target under 200 ms: %s\n", meter.Longest(),
                meter.Phase().c_str(), meter.Longest() < 200 ? "met" : "NOT met");
    for (const auto& [phase, gap] : meter.ByPhase())
        std::printf("  longest gap ending in \"%s\": %.0f ms\n", phase.c_str(), gap);
    return 0;
}
