/*
 * Runs commands by ID through a CommandSet on a test session and checks three things together: the
 * returned status, what changed in the session, and which messages the user saw. Dialog answers
 * are queued in ui.files and shown messages collect in ui.messages, so both can be inspected after
 * a run. The counters in session.versions tell whether a part of the session was reported as
 * changed.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/AtomicFile.h"
#include "shell/Command.h"
#include "shell/SessionFixture.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

// The base SetUp has to come first, because the table is written to the work folder of the session
// it prepares. A fatal failure here keeps the test body from running.
class Commands : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        ASSERT_TRUE(ReadTableFile(session, WriteBuiltinTable(session.folders.work)));
    }

    CommandSet commands = CommandSet::Standard();
};

// A command of a test: throws what it is given.
class ThrowingCommand : public Command {
public:
    // Borrows the Help ID, as a set finds its commands by ID, and is always enabled so that Run is
    // reached. The result returned after fail_ matters only if the function does not throw.
    explicit ThrowingCommand(std::function<void()> fail) : fail_(std::move(fail)) {}
    CommandId Id() const override { return CommandId::Help; }
    bool IsEnabled(const Session&) const override { return true; }
    CommandResult Run(Session&, const CommandArguments&) const override {
        fail_();
        return {};
    }

private:
    std::function<void()> fail_;
};

// The commands are both disabled and refused when run anyway, so a caller that skips IsEnabled is
// stopped as well. The refusal is silent: the status is Failed, yet no message is shown.
TEST_F(Commands, ABusySessionRunsNoCommandThatReplacesWhatARunReads) {
    session.engine.Busy = true;
    // One answer is queued for a file dialog; finding it still there after the loop shows that no
    // command opened one.
    ui.files = {Photo("astronaut.png")};
    for (CommandId id : {CommandId::CreateMosaic, CommandId::NewPicture, CommandId::OpenTable,
                         CommandId::OpenProject, CommandId::SaveProject, CommandId::SaveMosaic}) {
        EXPECT_FALSE(commands.IsEnabled(session, id)) << static_cast<int>(id);
        EXPECT_EQ(commands.Run(session, id).status, CommandStatus::Failed) << static_cast<int>(id);
    }
    EXPECT_EQ(ui.files.size(), 1u) << "a refused command must not ask for a file";
    EXPECT_TRUE(session.sourceFile.empty());
    EXPECT_TRUE(ui.messages.empty());

    // Being busy is not enough for cancelling: the view must also say that the mosaic button
    // currently cancels. Running the command then clears KeepRunning.
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::CancelMosaic));
    session.view.mosaicButtonCancels = true;
    EXPECT_TRUE(commands.IsEnabled(session, CommandId::CancelMosaic));
    EXPECT_TRUE(commands.Run(session, CommandId::CancelMosaic).Done());
    EXPECT_FALSE(session.engine.KeepRunning);
}

TEST_F(Commands, NewPictureThatCannotBeReadChangesNothing) {
    // A good picture is loaded first so that there is a source file, a recent list and a picture
    // which the failure could damage.
    const std::string good = Photo("astronaut.png");
    ASSERT_TRUE(commands.Run(session, CommandId::NewPicture, {good}).Done());
    const auto recent = session.recentPictures;
    const auto pictureVersion = session.versions.picture;
    EXPECT_GT(pictureVersion, 0u);

    const std::string broken = (root / "broken.png").string();
    // The file exists and can be opened, so the failure has to come from its content. Exactly one
    // message afterwards also means that the good load showed none.
    WriteFileAtomic(broken, "not a picture");
    CommandResult result = commands.Run(session, CommandId::NewPicture, {broken});
    EXPECT_EQ(result.status, CommandStatus::Failed);
    EXPECT_FALSE(result.message.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(session.sourceFile, good);
    EXPECT_EQ(session.recentPictures, recent);
    EXPECT_FALSE(session.sourcePicture.Empty());
}

// No files are queued, so each dialog comes back without a choice. That counts as Cancelled and
// not Failed, and therefore shows no message.
TEST_F(Commands, ACancelledDialogIsACancelledCommand) {
    for (CommandId id : {CommandId::NewPicture, CommandId::OpenTable, CommandId::OpenProject}) {
        const auto before = session.versions.table;
        EXPECT_EQ(commands.Run(session, id).status, CommandStatus::Cancelled);
        EXPECT_EQ(session.versions.table, before);
    }
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Commands, CreateMosaicNeedsAPictureAndThenRunsToAResult) {
    // Without a picture the command fails with a warning, not an error, since the user can put it
    // right.
    CommandResult refused = commands.Run(session, CommandId::CreateMosaic);
    EXPECT_EQ(refused.status, CommandStatus::Failed);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);

    session.controls.studsAcross = 32;
    ASSERT_TRUE(commands.Run(session, CommandId::NewPicture, {Photo("astronaut.png")}).Done());
    session.resultBase = (root / "results" / "out_result").string();
    // A copy, not a reference, so that the counters from before the run can be compared with those
    // after it.
    const SessionVersions before = session.versions;
    CommandResult run = commands.Run(session, CommandId::CreateMosaic);
    EXPECT_TRUE(run.Done()) << run.message;
    EXPECT_TRUE(session.engine.MosaicExists);
    EXPECT_FALSE(session.resultImage.Empty());
    EXPECT_GT(session.versions.result, before.result);
    EXPECT_GT(session.versions.bricks, before.bricks);
    EXPECT_TRUE(commands.IsEnabled(session, CommandId::CreateMosaic)) << "the run must leave the command usable";
}

// The third type does not derive from std::exception, so only a catch-all handler stops it.
// Whatever was thrown, the user sees the same text that the caller gets in the result.
TEST_F(Commands, AnExceptionOfAnyKindBecomesAFailureTheUserSees) {
    struct NotAnException {};
    const std::vector<std::function<void()>> failures = {
        [] { throw std::runtime_error("disk gone"); },
        [] { throw std::bad_alloc(); },
        [] { throw NotAnException{}; },
    };
    for (const auto& fail : failures) {
        // Each failure starts with no messages, so the count of one below belongs to this failure
        // alone.
        ui.messages.clear();
        CommandSet set;
        set.Add(std::make_shared<ThrowingCommand>(fail));
        const SessionVersions before = session.versions;
        CommandResult result = set.Run(session, CommandId::Help);
        EXPECT_EQ(result.status, CommandStatus::Failed);
        EXPECT_FALSE(result.message.empty());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, result.message);
        EXPECT_GT(session.versions.view, before.view) << "views must look again after a failure";
    }
}

TEST_F(Commands, UndoAndRedoFollowTheSessionsStack) {
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::Undo));
    int value = 0;
    // The first function redoes the step and the second undoes it. Both refer to the local value,
    // so they must not run after this test body ends.
    session.undo.Push(MakeUndoStep("Set", [&] { value = 1; }, [&] { value = 0; }));
    ASSERT_TRUE(commands.Run(session, CommandId::Undo).Done());
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::Undo));
    ASSERT_TRUE(commands.Run(session, CommandId::Redo).Done());
    EXPECT_EQ(value, 1);
    // After the redo there is a step to undo again, so only the busy flag can be what disables the
    // command here.
    session.engine.Busy = true;
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::Undo)) << "no undo while a run reads the session";
}

}  // namespace
}  // namespace tessarium::testing
