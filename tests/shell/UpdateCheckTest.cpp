/*
 * Checks how update information is read, compared and downloaded, and how a connection is probed
 * in the background. An address first goes to FetchUpdateInfo, and the UpdateInfo it returns then
 * goes with that same address to DownloadUpdateArchive, since the archive is looked for beside the
 * information. Tests of versions, parsing and addresses work on plain strings; those that need a
 * peer talk to a LocalHttpServer on 127.0.0.1. A path must be given to Serve before it is
 * requested, because the server answers 404 for one it does not know. Download and parse failures
 * are expected as PlatformError, while address parsing and probing report failure by returning
 * false.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/HttpDownload.h"
#include "platform/PlatformError.h"
#include "shell/InternetCheck.h"
#include "shell/SessionFixture.h"
#include "shell/UpdateCheck.h"
#include "shell/UpdateTestServer.h"

namespace tessarium::testing {
namespace {

TEST(UpdateVersions, AboutTextTakesTheCharactersTheRuleNames) {
    struct Case {
        const char* version;
        const char* text;
    };
    for (const Case& c : {Case{"1.5.6.20", "v1.5 build 20"}, Case{"1.5.6.1234", "v1.5 build 123"},
                          Case{"2.10.0.7", "v2.0 build 7"}, Case{"3.0.0.", "v3.0 build "}, Case{"1.5", "v1.5"},
                          Case{"", "v"}}) {
        EXPECT_EQ(AboutVersionText(c.version), c.text) << c.version;
    }
    EXPECT_EQ(AboutVersionText(ProgramVersion()).substr(0, 1), "v");
    // The built-in version must itself be four numbers. An installed version that cannot be read
    // counts as older than a valid candidate, so the program would keep offering an update it
    // already has.
    std::array<int64_t, 4> parts{};
    EXPECT_TRUE(ParseVersion(ProgramVersion(), parts)) << ProgramVersion();
}

TEST(UpdateVersions, NewerComparesTheFourNumbersInTurn) {
    struct Case {
        const char* candidate;
        const char* installed;
        bool newer;
    };
    // Parts compare as numbers, so 9 is below 20 and 1.10 is above 1.9, where a text comparison
    // would say the opposite. The two sides treat bad input differently: a malformed candidate is
    // never newer, but a valid candidate beats an installed version that reads "unknown".
    for (const Case& c : {Case{"1.5.6.21", "1.5.6.20", true}, Case{"1.5.6.20", "1.5.6.20", false},
                          Case{"1.5.6.9", "1.5.6.20", false}, Case{"1.10.0.0", "1.9.9.99", true},
                          Case{"2.0.0.0", "1.99.99.99", true}, Case{"1.4.5.25", "1.5.0.0", false},
                          Case{"1.5.6", "1.0.0.0", false}, Case{"1.5.6.x", "1.0.0.0", false},
                          Case{"1.5.6.20", "unknown", true}, Case{"1..6.20", "1.0.0.0", false},
                          Case{"1.5.6.20.1", "1.0.0.0", false}}) {
        EXPECT_EQ(IsNewerVersion(c.candidate, c.installed), c.newer) << c.candidate << " vs " << c.installed;
    }
}

TEST(UpdateInformation, ParsesTheInformationAndRefusesWhatCouldNameAnotherFile) {
    UpdateInfo info = ParseUpdateInfo(
        "; Tessarium update\n[update]\nversion=1.5.6.20\narchive=Tessarium-1.5.6.20.zip\ndate=2024-05-01\n");
    EXPECT_EQ(info.version, "1.5.6.20");
    EXPECT_EQ(info.archive, "Tessarium-1.5.6.20.zip");
    EXPECT_EQ(info.date, "2024-05-01");

    // In turn: no section header, no version, a version of two numbers, no archive, and then names
    // that are not plain file names. The name is joined both to the server's folder and to a local
    // one, so slashes, backslashes and ".." have to be refused here.
    for (const char* bad : {"version=1.5.6.20\narchive=a.zip\n", "[update]\narchive=a.zip\n",
                            "[update]\nversion=1.5\narchive=a.zip\n", "[update]\nversion=1.5.6.20\n",
                            "[update]\nversion=1.5.6.20\narchive=../a.zip\n",
                            "[update]\nversion=1.5.6.20\narchive=/tmp/a.zip\n",
                            "[update]\nversion=1.5.6.20\narchive=..\n",
                            "[update]\nversion=1.5.6.20\narchive=a\\b.zip\n"}) {
        EXPECT_THROW(ParseUpdateInfo(bad), PlatformError) << bad;
    }
}

TEST(UpdateInformation, AnAnnouncedArchiveSizeIsAWholeNumberOfBytes) {
    const std::string head = "[update]\nversion=1.5.6.20\narchive=a.zip\n";
    // A missing size gives 0, meaning that nothing was announced. That is why an explicit size=0
    // is refused below instead of being taken as a real size.
    EXPECT_EQ(ParseUpdateInfo(head).archiveBytes, 0);
    EXPECT_EQ(ParseUpdateInfo(head + "size=812345\n").archiveBytes, 812345);
    // Only plain digits count, so a unit or an exponent is an error and not a number cut short:
    // 12kB must not become 12. The eleven-digit figure is well formed and refused for its
    // magnitude.
    for (const char* bad : {"size=0\n", "size=-5\n", "size=12kB\n", "size=99999999999\n", "size=1e6\n"})
        EXPECT_THROW(ParseUpdateInfo(head + bad), PlatformError) << bad;
}

TEST(UpdateInformation, ArchiveLivesBesideTheInformation) {
    EXPECT_EQ(SiblingAddress("http://host/updates/info.ini", "a.zip"), "http://host/updates/a.zip");
    // The query and fragment belong to the information file and must not be carried over to the
    // archive. An address without a path, as in the next case, gets the missing slash.
    EXPECT_EQ(SiblingAddress("http://host:81/info.ini?x=1#top", "a.zip"), "http://host:81/a.zip");
    EXPECT_EQ(SiblingAddress("http://host", "a.zip"), "http://host/a.zip");
}

TEST(UpdateInformation, InfoLinesNameTheVersionsAndTheFile) {
    InterfaceTexts texts;
    texts.Load(std::string(TESSARIUM_SOURCE_DIR) + "/data/Languages/English.lan");
    UpdateInfo info{"1.5.6.20", "T.zip", "2024-05-01", ""};
    auto lines = UpdateInfoLines(texts, "1.5.6.19", info);
    // ASSERT stops the test here, as indexing a shorter list below would read past its end.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], texts.Text(TextId::InstalledVersion) + ": 1.5.6.19");
    EXPECT_EQ(lines[2], texts.Text(TextId::UpdateFile) + ": T.zip");
}

TEST(HttpAddresses, HostAndPort) {
    std::string host;
    int port = 0;
    ASSERT_TRUE(ParseHttpAddress("http://example.org/info.ini", host, port));
    EXPECT_EQ(host, "example.org");
    // The address names no port and the variable started at 0, so 80 can only be the default for
    // http.
    EXPECT_EQ(port, 80);
    // The scheme is matched without regard to case, the user part is dropped, and the brackets of
    // an IPv6 address are removed, which leaves ::1 as the host.
    ASSERT_TRUE(ParseHttpAddress("HTTPS://user@[::1]:8443/x", host, port));
    EXPECT_EQ(host, "::1");
    EXPECT_EQ(port, 8443);
    ASSERT_TRUE(ParseHttpAddress("http://127.0.0.1:8080", host, port));
    EXPECT_EQ(port, 8080);
    // Besides other schemes and missing hosts, the port must be a whole number from 1 to 65535; 8a
    // must not be read as 8.
    for (const char* bad : {"ftp://host/x", "file:///etc/passwd", "http://", "http://host:0/", "http://host:99999/",
                            "http://host:8a/", "host/info.ini"}) {
        EXPECT_FALSE(ParseHttpAddress(bad, host, port)) << bad;
    }
}

class UpdateDownload : public SessionTest {
protected:
    LocalHttpServer server;
    // Has no size line, so archiveBytes is 0 by default. It ends with a newline inside [update],
    // so a test can append a further key directly.
    const std::string information = "[update]\nversion=1.5.6.20\narchive=Tessarium-1.5.6.20.zip\n";
};

TEST_F(UpdateDownload, FetchesTheInformationAndTheArchiveFromTheServer) {
    std::string archive(300000, '\0');
    // The pattern repeats after 251 bytes, which does not divide the usual power-of-two buffer
    // sizes, so swapped or repeated blocks would show up in the comparison. It also contains zero
    // and line-end bytes, which a text-mode or C-string copy would spoil.
    for (size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 7 % 251);
    server.Serve("/updates/tessarium.ini", {200, information});
    server.Serve("/updates/Tessarium-1.5.6.20.zip", {200, archive});

    const std::string address = server.Address("/updates/tessarium.ini");
    UpdateInfo info = FetchUpdateInfo(address, session.folders.work);
    EXPECT_EQ(info.version, "1.5.6.20");
    EXPECT_EQ(ReadWholeFile(session.folders.work + "/update-info.ini"), information);
    EXPECT_TRUE(IsNewerVersion(info.version, "1.5.6.19"));

    const std::string target = (root / "Tessarium-1.5.6.20.zip").string();
    int64_t lastTotal = 0, lastDone = 0;
    // Returning true lets the transfer go on. The last call has to report the complete size, or a
    // progress display would stop short of its end.
    DownloadUpdateArchive(address, info, target, [&](int64_t total, int64_t done) {
        lastTotal = total;
        lastDone = done;
        return true;
    });
    EXPECT_EQ(ReadWholeFile(target), archive);
    EXPECT_EQ(lastTotal, static_cast<int64_t>(archive.size()));
    EXPECT_EQ(lastDone, static_cast<int64_t>(archive.size()));
    // Only the target is left: the temporary file was renamed.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root)) files += entry.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(UpdateDownload, FailuresLeaveTheOldFileAndNoTemporaryFile) {
    const std::string target = (root / "target.zip").string();
    // Known content in the target shows whether a failed download touched it; it must still read
    // "old" after the failures below.
    std::ofstream(target) << "old";
    server.Serve("/big.zip", {200, std::string(1 << 20, 'x')});
    server.Serve("/error.zip", {500, "broken"});

    EXPECT_THROW(DownloadFile(server.Address("/missing.zip"), target), PlatformError);
    EXPECT_THROW(DownloadFile(server.Address("/error.zip"), target), PlatformError);
    DownloadOptions cancel;
    // Lets the transfer begin and cancels at the first report of received bytes, so the failure
    // comes midway and not before the start.
    cancel.progress = [](int64_t, int64_t done) { return done == 0; };
    EXPECT_THROW(DownloadFile(server.Address("/big.zip"), target, cancel), PlatformError);
    DownloadOptions small;
    small.maxBytes = 1000;
    EXPECT_THROW(DownloadFile(server.Address("/big.zip"), target, small), PlatformError);
    // The file exists and could be read, so it is the scheme that must be refused.
    EXPECT_THROW(DownloadFile("file://" + target, target), PlatformError);
    EXPECT_THROW(DownloadFile(server.Address("/big.zip"), (root / "no folder" / "x.zip").string()), PlatformError);

    EXPECT_EQ(ReadWholeFile(target), "old");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root)) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1);

    try {
        // The calls above already require the throw; this one looks at the message, which must
        // name the address that failed.
        DownloadFile(server.Address("/missing.zip"), target);
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find(server.Address("/missing.zip")), std::string::npos) << error.what();
    }
}

TEST_F(UpdateDownload, ABodyPastItsAnnouncedSizeIsStoppedAndEveryDownloadHasACap) {
    // The archive is announced with 20,000 bytes but the server keeps sending, without a length.
    server.Serve("/info.ini", {200, information + "size=20000\n"});
    LocalHttpServer::Response endless{200, std::string(3 << 20, 'z')};
    endless.withoutLength = true;
    server.Serve("/Tessarium-1.5.6.20.zip", endless);
    const std::string address = server.Address("/info.ini");
    const UpdateInfo info = FetchUpdateInfo(address, session.folders.work);
    const std::string target = (root / "update.zip").string();
    int64_t received = 0;
    try {
        DownloadUpdateArchive(address, info, target, [&](int64_t, int64_t done) {
            received = done;
            return true;
        });
        // Without this line a download that throws nothing would pass the test unnoticed.
        ADD_FAILURE() << "the endless body was accepted";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("more than the 20000 bytes announced"), std::string::npos)
            << error.what();
    }
    // The body is 3 MiB, so a count below 1 MiB shows that the transfer was cut off on the way and
    // not measured after it had all arrived.
    EXPECT_LT(received, 1 << 20);
    EXPECT_FALSE(std::filesystem::exists(target));
    for (const auto& entry : std::filesystem::directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find(".download-"), std::string::npos) << entry.path();

    // Without an announced size the cap holds, and no option can lift it.
    DownloadOptions options;
    EXPECT_EQ(DownloadLimit(options), kMaxDownloadBytes);
    // A caller can lower the cap but not raise it: 2^40 is brought down to kMaxDownloadBytes, and
    // 0 means no limit of its own, not a limit of zero bytes.
    options.maxBytes = int64_t{1} << 40;
    EXPECT_EQ(DownloadLimit(options), kMaxDownloadBytes);
    options.maxBytes = 0;
    EXPECT_EQ(DownloadLimit(options), kMaxDownloadBytes);
    options.maxBytes = 100000;
    try {
        DownloadFile(server.Address("/Tessarium-1.5.6.20.zip"), target, options);
        ADD_FAILURE() << "the endless body was accepted";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("limit of 100000 bytes"), std::string::npos) << error.what();
    }
}

TEST_F(UpdateDownload, BadInformationIsRefused) {
    server.Serve("/bad.ini", {200, "[update]\nversion=1.5.6.20\narchive=../../etc/passwd\n"});
    // The padding is an ini comment and the keys before it are valid, so the length is the only
    // reason to refuse this text.
    server.Serve("/huge.ini", {200, "[update]\nversion=1.5.6.20\narchive=a.zip\n" + std::string(70000, ';')});
    EXPECT_THROW(FetchUpdateInfo(server.Address("/bad.ini"), session.folders.work), PlatformError);
    EXPECT_THROW(FetchUpdateInfo(server.Address("/huge.ini"), session.folders.work), PlatformError);
    // Built by hand, this record never went through ParseUpdateInfo, so the exception has to come
    // from the download step.
    UpdateInfo forged{"1.5.6.20", "../escape.zip", "", ""};
    EXPECT_THROW(DownloadUpdateArchive(server.Address("/bad.ini"), forged, (root / "x.zip").string()), PlatformError);
}

// A port on 127.0.0.1 that nothing listens on: bound once to learn a free number, then closed.
int ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0 from the initialisation, which asks the system to pick a free one;
    // getsockname then tells which it was. As listen is never called, a connection to it is
    // refused.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

TEST(InternetChecks, ProbeFindsALocalListenerAndNothingElse) {
    LocalHttpServer server;
    EXPECT_TRUE(ProbeConnection({"127.0.0.1", server.Port(), 2000}));
    EXPECT_FALSE(ProbeConnection({"127.0.0.1", ClosedPort(), 2000}));
    // A target without a host or with port 0 answers false and does not throw, so an unset address
    // needs no special handling by the caller.
    EXPECT_FALSE(ProbeConnection({"", 80, 2000}));
    EXPECT_FALSE(ProbeConnection({"127.0.0.1", 0, 2000}));

    InternetCheckTarget target = InternetCheckTargetFor(server.Address("/update.ini"));
    EXPECT_EQ(target.host, "127.0.0.1");
    EXPECT_EQ(target.port, server.Port());
    EXPECT_EQ(InternetCheckTargetFor("").host, "");
}

TEST(InternetChecks, WorkerHandsItsOneResultToTheCallback) {
    LocalHttpServer server;
    for (bool listening : {true, false}) {
        InternetCheck check;
        std::promise<bool> result;
        int calls = 0;
        InternetCheckTarget target{"127.0.0.1", listening ? server.Port() : ClosedPort(), 2000};
        // The count goes up before the promise is fulfilled, so the waiting thread sees it once
        // the future is ready. A second call would also make set_value throw.
        check.Start(target, [&](bool available) {
            ++calls;
            result.set_value(available);
        });
        auto future = result.get_future();
        // The wait is bounded and asserted because get would block forever if the callback never
        // came.
        ASSERT_EQ(future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(future.get(), listening);
        // Cancelling after the result has been delivered must not cause a second call.
        check.Cancel();
        EXPECT_EQ(calls, 1);
    }
}

}  // namespace
}  // namespace tessarium::testing
