/*
 * Checks file reading, atomic writing and temporary file cleanup against real links, FIFOs,
 * folders and sparse files built in a fresh temporary folder. The read tests take their awkward
 * paths from one shared table and compare the text of the PlatformError each reader throws. A
 * background thread guards those reads, because opening a FIFO can block for good. The write tests
 * then look at the folder itself: links still links, permissions kept, no stray names. The cleanup
 * test sets file times relative to the start of the running process.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "platform/IniFile.h"
#include "platform/PlatformError.h"
#include "platform/TestFiles.h"
#include "platform/Xml.h"

namespace tessarium::testing {
namespace {

namespace fs = std::filesystem;

// Turns the outcome of a call into text that can be searched. A call that throws nothing gives
// "(no error)", so a missing refusal fails the comparison and shows up in the output. Exceptions
// of other types pass through and fail the test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const PlatformError& error) {
        return error.what();
    }
    return "(no error)";
}

// While alive, keeps opening `fifo` for writing without blocking, so that a reader stuck in open() on it is
// released (it then reads an empty file) instead of hanging the test.
class FifoReleaser {
public:
    explicit FifoReleaser(std::string fifo)
        : thread_([this, path = std::move(fifo)] {
              while (!stop_) {
                  // With O_NONBLOCK, opening a FIFO for writing fails at once while no reader has
                  // it open, so the loop never gets stuck here. When it succeeds, the immediate
                  // close gives the waiting reader an end of file.
                  int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) close(fd);
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~FifoReleaser() {
        // The flag must be set before the join, or the loop would never end. The thread may first
        // finish its 20 ms sleep.
        stop_ = true;
        thread_.join();
    }

private:
    // Declared before the thread because members are initialised in this order: the thread reads
    // the flag as soon as it starts.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// One path that must be refused: a label for the failure trace, the path itself, and the words
// expected after "it " in the message.
struct OddPath {
    const char* what;
    std::string path;
    const char* problem;
};

// Creates the special entries in the given folder and returns them with their expected reasons.
// Call it once per folder, since creating the same links again would throw. The FIFO must keep the
// name "fifo", which the caller also hands to FifoReleaser.
std::vector<OddPath> OddPaths(const TempFolder& folder) {
    fs::create_directory(folder.File("folder"));
    mkfifo(folder.File("fifo").c_str(), 0600);
    // A link may be created before its target exists, so the two can point at each other and never
    // resolve.
    fs::create_symlink("loop-b", folder.File("loop-a"));
    fs::create_symlink("loop-a", folder.File("loop-b"));
    fs::create_symlink("folder", folder.File("link-to-folder"));
    return {
        {"missing", folder.File("missing"), "does not exist"},
        {"folder", folder.File("folder"), "is a folder"},
        {"link to a folder", folder.File("link-to-folder"), "is a folder"},
        {"FIFO", folder.File("fifo"), "is not a regular file"},
        {"character device", "/dev/null", "is not a regular file"},
        {"symbolic link loop", folder.File("loop-a"), "is a symbolic link loop"},
    };
}

TEST(FileAccess, OnlyRegularFilesAreReadAndTheReasonIsNamed) {
    TempFolder folder;
    WriteBytes(folder.File("plain.txt"), "hello");
    fs::create_symlink("plain.txt", folder.File("link.txt"));
    EXPECT_EQ(RegularFileProblem(folder.File("plain.txt")), "");
    EXPECT_EQ(ReadWholeFile(folder.File("link.txt")), "hello");
    for (const OddPath& odd : OddPaths(folder)) {
        SCOPED_TRACE(odd.what);
        // Made afresh in each round and joined at its end. Only the FIFO case needs it; in the
        // others nobody reads the FIFO and its opens just fail.
        FifoReleaser releaser(folder.File("fifo"));
        EXPECT_EQ(RegularFileProblem(odd.path), odd.problem);
        EXPECT_FALSE(FileExists(odd.path));
        const std::string expected = "Cannot read \"" + odd.path + "\": it " + odd.problem;
        EXPECT_EQ(MessageOf([&] { ReadWholeFile(odd.path); }), expected);
        // Every reader goes through the same check.
        EXPECT_NE(MessageOf([&] { ReadImageFile(odd.path); }).find(odd.problem), std::string::npos);
        EXPECT_NE(MessageOf([&] { XmlDocument::ParseFile(odd.path); }).find(odd.problem), std::string::npos);
        // A missing path is left out here, so this test fixes nothing about how IniFile::Load
        // treats one.
        if (std::string(odd.problem) != "does not exist") {
            EXPECT_NE(MessageOf([&] { IniFile::Load(odd.path); }).find(odd.problem), std::string::npos);
        }
    }
}

TEST(FileAccess, ReadsAreBoundedBeforeAnythingIsRead) {
    TempFolder folder;
    const std::string big = folder.File("big.xml");
    {
        int fd = open(big.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // One byte over the limit, the smallest size that must be refused.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kMaxXmlFileBytes) + 1), 0);  // sparse: no disk used
        close(fd);
    }
    EXPECT_NE(MessageOf([&] { XmlDocument::ParseFile(big); }).find("is larger than 256 MB"), std::string::npos);
    EXPECT_NE(MessageOf([&] { ReadWholeFile(big, 1000); }).find("is larger than 1000 bytes"), std::string::npos);
    // The limit is inclusive: 1000 bytes pass a limit of 1000 and fail one of 999.
    WriteBytes(folder.File("exact"), std::string(1000, 'x'));
    EXPECT_EQ(ReadWholeFile(folder.File("exact"), 1000).size(), 1000u);
    EXPECT_NE(MessageOf([&] { ReadWholeFile(folder.File("exact"), 999); }).find("is larger than"), std::string::npos);
}

TEST(FileAccess, WritingThroughALinkReplacesItsTargetAndKeepsTheLink) {
    TempFolder folder;
    fs::create_directory(folder.File("real"));
    WriteBytes(folder.File("real/result.txt"), "old");
    // An explicit mode, so that the check after the write can tell whether the new content took
    // over the old file's permissions.
    chmod(folder.File("real/result.txt").c_str(), 0640);
    fs::create_symlink("real/result.txt", folder.File("hop.txt"));        // relative, resolved from the link's folder
    fs::create_symlink(folder.File("hop.txt"), folder.File("link.txt"));  // a chain of two links
    WriteFileAtomic(folder.File("link.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(folder.File("link.txt")));
    EXPECT_TRUE(fs::is_symlink(folder.File("hop.txt")));
    EXPECT_EQ(ReadBytes(folder.File("real/result.txt")), "new");
    EXPECT_EQ(fs::status(folder.File("real/result.txt")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // A dangling link creates its target.
    fs::create_symlink("real/created.txt", folder.File("dangling.txt"));
    WriteFileAtomic(folder.File("dangling.txt"), "made");
    EXPECT_TRUE(fs::is_symlink(folder.File("dangling.txt")));
    EXPECT_EQ(ReadBytes(folder.File("real/created.txt")), "made");
    // No temporary file is left in either folder.
    for (const char* sub : {"", "real"}) {
        // The temporary names used in these tests begin with a dot, so the first character is
        // enough to spot one.
        for (const auto& entry : fs::directory_iterator(folder.File(sub))) {
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
        }
    }
}

TEST(FileAccess, SpecialFilesAreNeverReplaced) {
    TempFolder folder;
    fs::create_directory(folder.File("folder"));
    mkfifo(folder.File("fifo").c_str(), 0600);
    fs::create_symlink("fifo", folder.File("link-to-fifo"));
    fs::create_symlink("loop-b", folder.File("loop-a"));
    fs::create_symlink("loop-a", folder.File("loop-b"));
    const std::vector<std::pair<std::string, const char*>> cases = {
        {folder.File("fifo"), "is not a regular file"},
        {folder.File("link-to-fifo"), "is not a regular file"},
        {folder.File("folder"), "is a folder"},
        {folder.File("loop-a"), "Cannot write"},
    };
    // No FifoReleaser runs here: a write that opened the FIFO in blocking mode would hang the test
    // instead of failing it.
    for (const auto& [path, problem] : cases) {
        SCOPED_TRACE(path);
        EXPECT_NE(MessageOf([&] { WriteFileAtomic(path, "x"); }).find(problem), std::string::npos);
    }
    EXPECT_EQ(fs::status(folder.File("fifo")).type(), fs::file_type::fifo);
    EXPECT_TRUE(fs::is_symlink(folder.File("link-to-fifo")));
    EXPECT_TRUE(fs::is_directory(folder.File("folder")));
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        // Any name beyond those created above would be a leftover of a refused write; rfind with
        // position 0 tests for a prefix.
        EXPECT_TRUE(name == "folder" || name == "fifo" || name == "link-to-fifo" || name.rfind("loop-", 0) == 0)
            << name;
    }
}

TEST(FileAccess, StaleTemporaryFilesOfOurOwnNamingAreRemoved) {
    TempFolder folder;
    const long long start = ProcessStartTime();
    // The start time is in seconds since the epoch, not in the future and less than 365 days old.
    EXPECT_LE(start, static_cast<long long>(std::time(nullptr)));
    EXPECT_GT(start, static_cast<long long>(std::time(nullptr)) - 24 * 3600 * 365);
    auto make = [&](const std::string& name, long long mtime) {
        WriteBytes(folder.File(name), "partial");
        // The first entry is the access time, the second the modification time. They are set after
        // the write, which would otherwise reset the modification time to now.
        timespec times[2] = {{static_cast<time_t>(mtime), 0}, {static_cast<time_t>(mtime), 0}};
        utimensat(AT_FDCWD, folder.File(name).c_str(), times, 0);
    };
    make(".astronaut_result.jpg.tessarium-tmp-a1B2c3", start - 3600);  // a killed save: removed
    // A single second before the start already counts as stale.
    make(".studs~.bmp.tessarium-tmp-Zz9yX8", start - 1);               // removed
    make(".photo.jpg.tessarium-tmp-q1w2e3", start + 3600);             // a save under way elsewhere: kept
    make(".photo.jpg.abcdef", start - 3600);                           // not ours: kept
    make("result.jpg", start - 3600);                                  // kept
    fs::create_directory(folder.File(".dir.tessarium-tmp-abcdef"));    // not a file: kept
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder.Path(), start), 2);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder.Path())) left.push_back(entry.path().filename());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".dir.tessarium-tmp-abcdef", ".photo.jpg.abcdef",
                                              ".photo.jpg.tessarium-tmp-q1w2e3", "result.jpg"}));
    // The list form checks each folder once and ignores missing ones.
    make(".again.xml.tessarium-tmp-000000", start - 10);
    // The folder is given twice but its one stale file is counted once. No start time is passed in
    // this form.
    EXPECT_EQ(RemoveStaleTemporaryFiles({folder.Path(), folder.Path(), "", folder.File("missing")}), 1);
}

}  // namespace
}  // namespace tessarium::testing
