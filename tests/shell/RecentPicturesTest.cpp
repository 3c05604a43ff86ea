/*
 * Checks the recent pictures kept in a Session: adding a path, moving a chosen one to the front,
 * building the menu captions and loading the list at start. The list runs newest first and holds
 * at most ten paths, and choosing or loading also sets the session's source picture to the front
 * entry. The list tests use made-up paths, while the start tests need real files from the fixture
 * because loading drops entries that are gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/Configuration.h"
#include "shell/RecentPictures.h"
#include "shell/SessionFixture.h"

namespace tessarium::testing {
namespace {

std::vector<std::string> Paths(std::initializer_list<int> numbers) {
    std::vector<std::string> paths;
    for (int n : numbers) paths.push_back("/pictures/p" + std::to_string(n) + ".jpg");
    return paths;
}

TEST(RecentPictures, NewPictureGoesOnTopAndTheEleventhFallsOff) {
    Session session;
    session.recentPictures = Paths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    AddRecentPicture(session, "/pictures/new.jpg");
    std::vector<std::string> expected = {"/pictures/new.jpg"};
    // A full list pushes out its last entry, so p10 is missing here and p1 to p9 each move down
    // one place.
    for (const std::string& p : Paths({1, 2, 3, 4, 5, 6, 7, 8, 9})) expected.push_back(p);
    EXPECT_EQ(session.recentPictures, expected);

    // Below ten the list grows by one.
    session.recentPictures = Paths({1, 2});
    AddRecentPicture(session, "/pictures/new.jpg");
    EXPECT_EQ(session.recentPictures.size(), 3u);
}

TEST(RecentPictures, ThePictureAlreadyInTheListIsAddedOnceMore) {
    Session session;
    session.recentPictures = Paths({1, 2, 3});
    // Adding does not look for duplicates: p2 goes on top and its older entry stays, giving four
    // entries from three.
    AddRecentPicture(session, Paths({2})[0]);
    EXPECT_EQ(session.recentPictures, Paths({2, 1, 2, 3}));
}

TEST(RecentPictures, ChoosingOneMovesItToTheFrontAndKeepsTheRest) {
    struct Case {
        int chosen;  // 0-based
        std::vector<std::string> expected;
    };
    // Index 2 of p1 to p5 is p3, which moves ahead of p1 and p2 while p4 and p5 keep their places.
    // Index 0 leaves the order alone but still sets the source picture.
    for (const Case& c : {Case{2, Paths({3, 1, 2, 4, 5})}, Case{0, Paths({1, 2, 3, 4, 5})},
                          Case{4, Paths({5, 1, 2, 3, 4})}}) {
        Session session;
        session.recentPictures = Paths({1, 2, 3, 4, 5});
        ASSERT_TRUE(MoveRecentPictureToFront(session, c.chosen));
        EXPECT_EQ(session.recentPictures, c.expected);
        EXPECT_EQ(session.sourceFile, c.expected[0]);
    }
    Session session;
    session.recentPictures = Paths({1, 2});
    session.sourceFile = "/current.jpg";
    // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end. A
    // refused index must leave both the list and the source picture untouched.
    EXPECT_FALSE(MoveRecentPictureToFront(session, 2));
    EXPECT_FALSE(MoveRecentPictureToFront(session, -1));
    EXPECT_EQ(session.recentPictures, Paths({1, 2}));
    EXPECT_EQ(session.sourceFile, "/current.jpg");
}

TEST(RecentPictures, MenuCaptionsNumberTheFileNames) {
    EXPECT_EQ(RecentPictureCaptions({"/a/b/rocket.jpg", "camera.png"}),
              (std::vector<std::string>{"1.  rocket.jpg", "2.  camera.png"}));
    std::vector<std::string> ten = Paths({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(RecentPictureCaptions(ten).back(), "10.  p10.jpg");
    EXPECT_TRUE(RecentPictureCaptions({}).empty());
}

class RecentPictureStart : public SessionTest {};

TEST_F(RecentPictureStart, EntriesWhoseFileIsGoneAreDroppedInOrder) {
    const std::string rocket = Photo("rocket.jpg"), camera = Photo("camera.png"), coffee = Photo("coffee.png");
    // Blank entries, a missing file and a folder are all dropped. Camera is then the first
    // survivor and becomes the source picture.
    session.configuredPictures = {"", (root / "gone.jpg").string(), camera, rocket, root.string(), coffee, "", "",
                                  "", ""};
    session.sourceFile = "/previous.jpg";
    LoadRecentPictures(session);
    EXPECT_EQ(session.recentPictures, (std::vector<std::string>{camera, rocket, coffee}));
    EXPECT_EQ(session.sourceFile, camera);

    // Nothing left: the source picture stays as it was.
    session.configuredPictures = {(root / "gone.jpg").string()};
    // The first load set the source to camera, so it is put back to show that an empty result
    // leaves it alone.
    session.sourceFile = "/previous.jpg";
    LoadRecentPictures(session);
    EXPECT_TRUE(session.recentPictures.empty());
    EXPECT_EQ(session.sourceFile, "/previous.jpg");
}

TEST_F(RecentPictureStart, TheListSurvivesTheConfiguration) {
    // Both must exist on disk, or the load below would drop them.
    session.recentPictures = {Photo("coffee.png"), Photo("rocket.jpg")};
    WriteConfiguration(session);
    Session next;
    InitSession(next, ui);
    ReadConfiguration(next);
    LoadRecentPictures(next);
    EXPECT_EQ(next.recentPictures, session.recentPictures);
    EXPECT_EQ(next.sourceFile, session.recentPictures[0]);
}

}  // namespace
}  // namespace tessarium::testing
