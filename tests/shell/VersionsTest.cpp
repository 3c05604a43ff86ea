/*
 * Applies setting changes directly to a session, with no command around them, and checks which
 * version counters move. Each row pairs a change with the picture and table flags expected of it.
 * The rows run in order on one session, so what one row sets is still in force for the next.
 */
#include <gtest/gtest.h>

#include <functional>

#include "shell/FilterCommands.h"
#include "shell/PictureCommands.h"
#include "shell/PrepCommands.h"
#include "shell/SessionFixture.h"
#include "shell/SizeCommands.h"
#include "shell/StandardCommands.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

using Versions = SessionTest;

// The settings' follow-ups redraw pictures and the table outside any command; each raises exactly the versions
// of what it redrew, so a window that compares versions shows the change and redraws nothing else.
TEST_F(Versions, FollowUpsRaiseTheVersionsOfWhatTheyRedraw) {
    const std::string table = WriteBuiltinTable(session.folders.work);
    ASSERT_TRUE(ReadTableFile(session, table));
    // Both a table and a picture are in place before the loop, so the follow-ups have something to
    // redraw.
    OpenNewPicture(session, Photo("rocket.jpg"));

    struct Case {
        const char* what;
        std::function<void(Session&)> run;
        bool picture, table;
    };
    const Case cases[] = {
        {"colour adjustment", [](Session& s) { s.controls.contrast = 5; ColorTweakChange(s); }, true, false},
        {"photo filter", [](Session& s) { s.controls.photoFilter = true; ApplyFilter(s); }, true, false},
        {"filter bar", [](Session& s) { s.controls.filterTransparency = 30; FilterBarChange(s); }, true, false},
        {"picture loaded again", [](Session& s) { RotateOriginal(s); }, true, false},
        {"table read", [table](Session& s) { ReadTableFile(s, table); }, false, true},
        {"colour checks reset", [](Session& s) { ResetColors(s); }, false, true},
        {"dither mix label", [](Session& s) { s.controls.ditherMix = 40; MixBarChange(s); }, false, false},
        {"size", [](Session& s) { s.controls.studsAcross = 64; SizeChange(s, SizeSource::HorSize); }, false, false},
    };
    for (const Case& c : cases) {
        // Taken anew for each row: measured from a single snapshot before the loop, "table read"
        // would still report the picture moved by the rows above it.
        const SessionVersions before = session.versions;
        c.run(session);
        const Changes moved = session.versions.Since(before);
        EXPECT_EQ(moved.picture, c.picture) << c.what;
        EXPECT_EQ(moved.table, c.table) << c.what;
        EXPECT_FALSE(moved.result) << c.what;
    }
}

}  // namespace
}  // namespace tessarium::testing
