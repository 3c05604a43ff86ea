#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "shell/Command.h"
#include "shell/InterfaceTexts.h"
#include "shell/MinisteckCommand.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/SessionFixture.h"
#include "shell/SizeCommands.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

// The runs the cases fail: a Lego run, a wall run (its table also holds a genuine 2 x 1 stone, which a turn
// back would make 1 x 2), a Duplo run, a Lego run with a colour limit and a Ministeck run (the shipped table).
enum class Kind { Lego, Wall, Duplo, ColourLimit, Ministeck };
// The host call that throws, and what it throws.
enum class Hook { Pump, Progress };
enum class Failure { RuntimeError, BadAlloc };
// Where the run must be when the host throws, read from the session at that moment.
enum class Phase { Matching, Fitting, DuploMatching, DuploFitting, ColourLimitRound };

struct Case {
    const char* name;
    Kind kind;
    Hook hook;
    int call;   // the 1-based call of the hook that throws
    Failure failure;
    Phase phase;
};

bool LastRowUnmatched(const MosaicGrid& mosaic) {
    return mosaic.width > 0 && mosaic.height > 0 && mosaic.Colour(mosaic.width - 1, mosaic.height - 1) < 0;
}

bool AllMatched(const MosaicGrid& mosaic) {
    if (mosaic.width <= 0 || mosaic.height <= 0) return false;
    for (int c : mosaic.colour)
        if (c < 0) return false;
    return true;
}

// Fitting has begun on the matched picture and has not covered it yet.
bool Fitting(const Session& s) {
    return AllMatched(s.mosaic) && s.bricks.W == s.mosaic.width && s.bricks.H == s.mosaic.height &&
           CoveredStuds(s.bricks) < s.mosaic.width * s.mosaic.height;
}

bool InPhase(const Session& s, Phase phase) {
    switch (phase) {
        case Phase::Matching: return !s.engine.DuploLayout && LastRowUnmatched(s.mosaic);
        case Phase::Fitting: return !s.engine.DuploLayout && Fitting(s);
        // The Duplo path matches and fits at half the size the controls asked for.
        case Phase::DuploMatching: return s.engine.DuploLayout && LastRowUnmatched(s.mosaic) && s.mosaic.width == 16;
        case Phase::DuploFitting: return s.engine.DuploLayout && Fitting(s) && s.mosaic.width == 16;
        case Phase::ColourLimitRound: return s.engine.Iterating;
    }
    return false;
}

[[noreturn]] void Throw(Failure failure) {
    if (failure == Failure::BadAlloc) throw std::bad_alloc();
    throw std::runtime_error("the host gave up");
}

std::string MessageOf(Failure failure) {
    return failure == Failure::BadAlloc ? std::bad_alloc().what() : "the host gave up";
}

void ExpectSameTable(const ColourTable& a, const ColourTable& b, const std::string& what) {
    ASSERT_EQ(a.ColourCount(), b.ColourCount()) << what;
    for (int c = 0; c < a.ColourCount(); ++c) {
        EXPECT_EQ(a.colours[c].name, b.colours[c].name) << what;
        EXPECT_EQ(a.colours[c].argb, b.colours[c].argb) << what;
        EXPECT_EQ(a.colours[c].inUse, b.colours[c].inUse) << what << ": check of " << a.colours[c].name;
        EXPECT_EQ(a.colours[c].enabled, b.colours[c].enabled) << what;
    }
    ASSERT_EQ(a.StoneCount(), b.StoneCount()) << what;
    for (int s = 0; s < a.StoneCount(); ++s) {
        EXPECT_EQ(a.stones[s].ID, b.stones[s].ID) << what;
        EXPECT_EQ(a.stones[s].width, b.stones[s].width) << what << ": stone " << a.stones[s].ID;
        EXPECT_EQ(a.stones[s].height, b.stones[s].height) << what << ": stone " << a.stones[s].ID;
        EXPECT_EQ(a.stones[s].enabled, b.stones[s].enabled) << what;
    }
}

class RunFailure : public SessionTest {
protected:
    // A session of its own for every run, ready for a run of the given kind on a 32-stud picture.
    struct Run {
        ScriptedUiHost ui;
        Session session;
    };
    std::unique_ptr<Run> Prepare(Kind kind, const std::string& name) {
        auto run = std::make_unique<Run>();
        Session& s = run->session;
        InitSession(s, run->ui);
        ColourTable table = MakeTable({{"White", 242, 243, 242},
                                       {"Black", 27, 42, 52},
                                       {"Red", 196, 40, 27},
                                       {"Blue", 13, 105, 171},
                                       {"Yellow", 245, 205, 47},
                                       {"Tan", 215, 197, 153}});
        if (kind == Kind::Duplo) {
            // Every side even: the Duplo layout.
            for (Stone& stone : table.stones) {
                stone.width *= 2;
                stone.height *= 2;
            }
        }
        if (kind == Kind::Wall) {
            Stone sideways;
            sideways.ID = "3023s";
            sideways.width = 2;
            sideways.height = 1;
            table.stones.push_back(sideways);
            table.entries.push_back(table.entries[1]);
        }
        UseTable(s, table);
        if (kind == Kind::Ministeck) {
            EXPECT_TRUE(ReadTableFile(s, std::string(TESSARIUM_SOURCE_DIR) + "/data/ColourTables/Ministeck.xml"));
            ApplyLibraryType(s);
            s.ministeckSeed = 1;
        }
        s.sourceFile = Photo("rocket.jpg");
        s.controls.studsAcross = 32;
        LoadPicture(s);
        if (kind == Kind::Wall) SetSidewaysMosaic(s, true);
        if (kind == Kind::ColourLimit) s.controls.colourLimit = 3;
        s.resultBase = (root / "results" / name).string();
        return run;
    }
};

TEST_F(RunFailure, HostFailureLeavesTheProgramAtRestAndTheTableAsItWas) {
    // Calls counted from the start of the run: one pump, then matching with a pump and a progress value per
    // row, the pump before fitting, then fitting with a pump per stone kind and a progress value per colour.
    // The rocket picture is 21 studs down at 32 across (18 on a wall, 16 x 12 at the Duplo path's half size).
    // InPhase checks that each call falls where its name says.
    const Case cases[] = {
        {"lego, pump during matching", Kind::Lego, Hook::Pump, 10, Failure::RuntimeError, Phase::Matching},
        {"lego, progress during matching", Kind::Lego, Hook::Progress, 8, Failure::BadAlloc, Phase::Matching},
        {"lego, pump during fitting", Kind::Lego, Hook::Pump, 26, Failure::BadAlloc, Phase::Fitting},
        {"lego, progress during fitting", Kind::Lego, Hook::Progress, 24, Failure::RuntimeError, Phase::Fitting},
        {"duplo, pump during coarse matching", Kind::Duplo, Hook::Pump, 6, Failure::RuntimeError,
         Phase::DuploMatching},
        {"duplo, progress during coarse fitting", Kind::Duplo, Hook::Progress, 15, Failure::BadAlloc,
         Phase::DuploFitting},
        {"duplo, pump during coarse fitting", Kind::Duplo, Hook::Pump, 16, Failure::RuntimeError,
         Phase::DuploFitting},
        {"wall, pump during fitting", Kind::Wall, Hook::Pump, 22, Failure::RuntimeError, Phase::Fitting},
        {"wall, progress during matching", Kind::Wall, Hook::Progress, 5, Failure::BadAlloc, Phase::Matching},
        {"colour limit, pump in a round", Kind::ColourLimit, Hook::Pump, 100, Failure::BadAlloc,
         Phase::ColourLimitRound},
    };
    const CommandSet commands = CommandSet::Standard();
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = "case" + std::to_string(++number);
        std::unique_ptr<Run> run = Prepare(c.kind, tag);
        Session& s = run->session;
        ScriptedUiHost& host = run->ui;
        const ColourTable before = s.table;

        int calls = 0;
        bool thrown = false, inPhase = false;
        auto fail = [&]() {
            if (++calls != c.call) return;
            thrown = true;
            inPhase = InPhase(s, c.phase);
            Throw(c.failure);
        };
        (c.hook == Hook::Pump ? host.onPump : host.onProgress) = fail;
        CommandResult result = commands.Run(s, CommandId::CreateMosaic);
        host.onPump = nullptr;
        host.onProgress = nullptr;

        ASSERT_TRUE(thrown) << "the run made only " << calls << " calls";
        EXPECT_TRUE(inPhase);
        EXPECT_EQ(result.status, CommandStatus::Failed);
        EXPECT_EQ(result.message, MessageOf(c.failure));
        EXPECT_TRUE(result.changed.result);
        ASSERT_FALSE(host.messages.empty());
        EXPECT_EQ(host.messages.back().kind, MessageKind::Error);
        EXPECT_EQ(host.messages.back().text, MessageOf(c.failure));
        // At rest again.
        EXPECT_FALSE(s.engine.Busy);
        EXPECT_EQ(s.view.mosaicButtonCaption, "Create mosaic");
        EXPECT_FALSE(s.view.mosaicButtonCancels);
        EXPECT_TRUE(s.view.mosaicButtonEnabled);
        EXPECT_TRUE(commands.IsEnabled(s, CommandId::CreateMosaic));
        EXPECT_FALSE(commands.IsEnabled(s, CommandId::CancelMosaic));
        EXPECT_FALSE(s.view.gaugeVisible);
        EXPECT_FALSE(s.engine.Iterating);
        EXPECT_TRUE(s.engine.KeepRunning);
        ExpectSameTable(s.table, before, "after the failed run");
        EXPECT_EQ(s.controls.studsAcross, 32);

        // The same session runs again to the same result as a fresh one.
        host.messages.clear();
        CommandResult again = commands.Run(s, CommandId::CreateMosaic);
        EXPECT_EQ(again.status, CommandStatus::Done) << again.message;
        std::unique_ptr<Run> fresh = Prepare(c.kind, tag + "fresh");
        ASSERT_EQ(commands.Run(fresh->session, CommandId::CreateMosaic).status, CommandStatus::Done);
        const Session& f = fresh->session;
        EXPECT_EQ(s.engine.W, f.engine.W);
        EXPECT_EQ(s.engine.H, f.engine.H);
        EXPECT_EQ(s.mosaic.colour, f.mosaic.colour);
        ASSERT_EQ(s.bricks.cells.size(), f.bricks.cells.size());
        for (size_t i = 0; i < f.bricks.cells.size(); ++i) {
            ASSERT_EQ(s.bricks.cells[i].color, f.bricks.cells[i].color) << i;
            ASSERT_EQ(s.bricks.cells[i].studhor, f.bricks.cells[i].studhor) << i;
            ASSERT_EQ(s.bricks.cells[i].studver, f.bricks.cells[i].studver) << i;
        }
        EXPECT_EQ(s.usage.grid.cells, f.usage.grid.cells);
        EXPECT_EQ(s.resultImage.pixels, f.resultImage.pixels);
        ExpectSameTable(s.table, f.table, "after the second run");
        EXPECT_EQ(host.messages.size(), fresh->ui.messages.size());
        // Stone sizes are the table's own after a completed run too (the wall's genuine 2 x 1 stays 2 x 1).
        for (int st = 0; st < before.StoneCount(); ++st) {
            EXPECT_EQ(s.table.stones[st].width, before.stones[st].width);
            EXPECT_EQ(s.table.stones[st].height, before.stones[st].height);
        }
    }
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// A run cancelled, or failing, once it has begun to save writes none of its files: the result pictures and the
// parts list of an earlier run stay byte for byte as they were, and no temporary file is left. The host stops
// the run at its first call in the saving phase; the same run left alone writes all three files.
TEST_F(RunFailure, RunStoppedWhileSavingLeavesTheEarlierFiles) {
    enum class Stop { Cancel, Fail };
    const struct {
        const char* name;
        Kind kind;
        Stop stop;
    } cases[] = {{"lego, cancelled", Kind::Lego, Stop::Cancel},        {"lego, failed", Kind::Lego, Stop::Fail},
                 {"wall, cancelled", Kind::Wall, Stop::Cancel},        {"duplo, cancelled", Kind::Duplo, Stop::Cancel},
                 {"duplo, failed", Kind::Duplo, Stop::Fail},           {"ministeck, cancelled", Kind::Ministeck, Stop::Cancel},
                 {"ministeck, failed", Kind::Ministeck, Stop::Fail}};
    const CommandSet commands = CommandSet::Standard();
    const std::vector<std::string> extensions = {".bmp", ".jpg", ".xls"};
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string tag = "saving" + std::to_string(++number);
        std::unique_ptr<Run> run = Prepare(c.kind, tag);
        Session& s = run->session;
        s.controls.saveBmp = s.controls.saveWorkbook = true;
        const std::filesystem::path folder = root / "results" / tag;
        std::filesystem::create_directories(folder);
        s.resultBase = (folder / "out_result").string();
        for (const std::string& extension : extensions) WriteFileAtomic(s.resultBase + extension, "earlier" + extension);
        const std::vector<std::string> names = {"out_result.bmp", "out_result.jpg", "out_result.xls"};

        const std::string saving = s.texts.Window(WindowText::PhaseSaving, "Saving the result...");
        bool stopped = false;
        auto stop = [&]() {
            if (stopped || s.view.activityText != saving) return;
            stopped = true;
            if (c.stop == Stop::Fail) throw std::runtime_error("the host gave up");
            EXPECT_TRUE(commands.Run(s, CommandId::CancelMosaic).Done());
        };
        run->ui.onPump = stop;
        run->ui.onProgress = stop;
        const CommandResult result = commands.Run(s, CommandId::CreateMosaic);
        ASSERT_TRUE(stopped) << "the run did not save";
        EXPECT_EQ(result.status, c.stop == Stop::Cancel ? CommandStatus::Cancelled : CommandStatus::Failed);
        for (const std::string& extension : extensions)
            EXPECT_TRUE(ReadWholeFile(s.resultBase + extension) == "earlier" + extension) << extension << " was written";
        EXPECT_EQ(FilesIn(folder), names);

        run->ui.onPump = nullptr;
        run->ui.onProgress = nullptr;
        ASSERT_EQ(commands.Run(s, CommandId::CreateMosaic).status, CommandStatus::Done);
        for (const std::string& extension : extensions)
            EXPECT_FALSE(ReadWholeFile(s.resultBase + extension) == "earlier" + extension) << extension << " not written";
        EXPECT_EQ(FilesIn(folder), names);
    }
}

// The run's statuses as the Create mosaic command passes them on.
TEST_F(RunFailure, CommandPassesOnDoneCancelledAndRefusedRuns) {
    const CommandSet commands = CommandSet::Standard();
    std::unique_ptr<Run> run = Prepare(Kind::Wall, "statuses");
    Session& s = run->session;
    // The wall question answered No: cancelled, and nothing changed.
    run->ui.answers.push_back(Answer::No);
    CommandResult refused = commands.Run(s, CommandId::CreateMosaic);
    EXPECT_EQ(refused.status, CommandStatus::Cancelled);
    EXPECT_FALSE(refused.changed.Any());
    EXPECT_FALSE(s.engine.MosaicExists);
    // Cancel clicked during the run.
    run->ui.onPump = [&]() {
        if (run->ui.pumps == 4) {
            EXPECT_TRUE(commands.Run(s, CommandId::CancelMosaic).Done());
        }
    };
    CommandResult cancelled = commands.Run(s, CommandId::CreateMosaic);
    EXPECT_EQ(cancelled.status, CommandStatus::Cancelled);
    EXPECT_TRUE(cancelled.changed.result);
    EXPECT_TRUE(s.engine.KeepRunning);
    run->ui.onPump = nullptr;
    EXPECT_TRUE(commands.Run(s, CommandId::CreateMosaic).Done());
    EXPECT_TRUE(s.engine.MosaicExists);
    // MosaicApproach itself lets no exception out, of any type; one without a message of its own is shown with
    // the general text.
    struct Thrower {
        const char* name;
        std::function<void()> raise;
        std::string message;
    } throwers[] = {{"bad_alloc", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
                    {"not an exception class", [] { throw 42; }, kUnexpectedErrorText}};
    for (const Thrower& t : throwers) {
        run->ui.pumps = 0;
        run->ui.onPump = [&]() {
            if (run->ui.pumps == 3) t.raise();
        };
        RunStatus status;
        EXPECT_NO_THROW(status = MosaicApproach(s)) << t.name;
        EXPECT_EQ(status.status, CommandStatus::Failed) << t.name;
        EXPECT_TRUE(status.started) << t.name;
        EXPECT_EQ(status.message, t.message) << t.name;
        EXPECT_EQ(run->ui.messages.back().text, t.message) << t.name;
        EXPECT_FALSE(s.engine.Busy) << t.name;
    }
    run->ui.onPump = nullptr;
    // A run asked for while one is active does not begin.
    s.engine.Busy = true;
    RunStatus busy = MosaicApproach(s);
    EXPECT_FALSE(busy.started);
    EXPECT_EQ(busy.status, CommandStatus::Failed);
    EXPECT_TRUE(s.engine.Busy);
}

}  // namespace
}  // namespace tessarium::testing
