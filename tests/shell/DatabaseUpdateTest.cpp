/*
 * Covers fetching a newer set of four BrickLink data files and putting it in place of the old one,
 * either completely or not at all. The fixture writes an old set and remembers the folder tree,
 * and a local HTTP server offers an info file and an archive. CheckForBrickLinkUpdate compares the
 * versions and has to find a newer one before StartDatabaseUpdate, which otherwise throws; that
 * call then downloads, checks and installs. Tests tell old from new by the category read back from
 * disk. The last test covers how the update address is kept in the configuration file.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "model/BrickLinkData.h"
#include "outputs/BrickLinkFiles.h"
#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
#include "shell/BrickLinkCommands.h"
#include "shell/Configuration.h"
#include "shell/DatabaseUpdate.h"
#include "shell/SessionFixture.h"
#include "shell/Startup.h"
#include "shell/UpdateTestServer.h"
#include "support/ZipFixture.h"

namespace tessarium::testing {
namespace {

namespace fs = std::filesystem;

// One part, one colour and one price that refer to each other by the same part and colour. Only
// the category varies, so it serves as the mark by which Category() recognises which set is
// installed.
BrickLinkData SmallData(const std::string& category) {
    BrickLinkData data;
    data.catalogue = {{"3024", category, 26, "Plate 1 x 1", 1, 1, 0}};
    data.colours = {{11, "Black", "212121", 33, 33, 33}};
    data.partColours = {{"3024", 11, 0}};
    data.prices.resize(1);
    data.prices[0].partId = "3024";
    data.prices[0].color = "11";
    data.prices[0].usedavg = "0.05";
    return data;
}

// The order counts for the bad archives below: they replace entry 0 as the catalogue, change entry
// 1 as the part colours and drop the last one as the prices.
std::vector<ZipEntrySpec> FilesOf(const BrickLinkData& data) {
    return {{kBrickLinkCatalogueFile, BrickLinkCatalogueText(data)},
            {kBrickLinkPartsFile, BrickLinkPartColoursText(data)},
            {kBrickLinkColoursFile, BrickLinkColoursText(data)},
            {kBrickLinkPricesFile, BrickLinkPricesText(data)}};
}

// Collects the names of files and folders relative to the given folder, not their contents. Equal
// sets therefore mean that nothing was added or removed; whether a file was rewritten is left to
// Category().
std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

class DatabaseUpdate : public SessionTest {
protected:
    void SetUp() override {
        // The base class goes first, because the lines below use the session's folders.
        SessionTest::SetUp();
        settings = BrickLinkSettingsFolder(session.folders);
        fs::create_directories(settings);
        WriteBrickLinkFiles(settings, SmallData("Old"));
        // Taken after the old files are written. Whatever appears below root later and is not
        // removed again counts as a leftover in the comparisons.
        before = Tree(root);
        session.catalogueVersion = "1.4.5.25";
        session.bricklink.updateAddress = server.Address("/bl/info.ini");
    }

    // Builds the archive inside root but deletes it after reading its bytes, so that the
    // comparison with the remembered tree is not upset by the test's own file.
    std::string Archive(const std::vector<ZipEntrySpec>& entries) {
        const std::string path = (root / "archive.zip").string();
        MakeZip(path, entries);
        std::string bytes = ReadWholeFile(path);
        fs::remove(path);
        return bytes;
    }

    void Serve(const std::string& archive, const std::string& version = "1.4.6.1") {
        server.Serve("/bl/info.ini", {200, "[update]\nversion=" + version + "\narchive=db.zip\n"});
        server.Serve("/bl/db.zip", {200, archive});
    }

    // Reads from the Settings folder and not from the session, so it shows what is really on disk.
    // An empty catalogue makes at(0) throw.
    std::string Category() {
        BrickLinkReadReport report;
        return ReadBrickLinkData(settings, report).catalogue.at(0).category;
    }

    // A failed update: says why, leaves the old files and adds nothing anywhere in the test's folders.
    void ExpectRefused(const char* what, const char* reason) {
        // The update must be offered anew for each bad archive, which works because a refused one
        // leaves the old version in the session. A failed assertion leaves only this helper, and
        // the calling test goes on.
        ASSERT_TRUE(CheckForBrickLinkUpdate(session)) << what;
        try {
            StartDatabaseUpdate(session);
            // Not fatal, so the checks below still show what a wrongly accepted archive left
            // behind.
            ADD_FAILURE() << what << ": installed";
        } catch (const PlatformError& error) {
            EXPECT_NE(std::string(error.what()).find(reason), std::string::npos) << what << ": " << error.what();
        }
        EXPECT_EQ(Category(), "Old") << what;
        EXPECT_EQ(Tree(root), before) << what;
        EXPECT_FALSE(fs::exists(root / "evil")) << what;
        EXPECT_EQ(session.catalogueVersion, "1.4.5.25") << what;
        EXPECT_FALSE(session.bricklink.updateInstalled) << what;
    }

    LocalHttpServer server;
    std::string settings;
    std::set<std::string> before;
};

TEST_F(DatabaseUpdate, AGoodArchiveReplacesTheFourFilesAndIsReadAgain) {
    Serve(Archive(FilesOf(SmallData("DUPLO, Brick"))));
    ASSERT_TRUE(CheckForBrickLinkUpdate(session));
    EXPECT_EQ(session.bricklink.webVersion, "1.4.6.1");
    StartDatabaseUpdate(session);
    EXPECT_EQ(Category(), "DUPLO, Brick");
    EXPECT_EQ(session.catalogueVersion, "1.4.6.1");
    EXPECT_TRUE(session.bricklink.updateInstalled);
    // The data in memory must follow the files. The category with "DUPLO" in front also puts the
    // part into the session's Duplo catalogue, which shows that it was built again from the new
    // data.
    EXPECT_EQ(session.bricklink.data.catalogue.at(0).category, "DUPLO, Brick");
    EXPECT_EQ(session.duploCatalogue.count("3024"), 1u);
    EXPECT_EQ(Tree(root), before);   // the same files, nothing left over
    // Installed: the check finds nothing more to do until the program starts again.
    EXPECT_FALSE(CheckForBrickLinkUpdate(session));
    // With no update on offer the start refuses and does not install the same archive twice.
    EXPECT_THROW(StartDatabaseUpdate(session), PlatformError);
}

TEST_F(DatabaseUpdate, LinkedFilesAreWrittenThroughAndKeepTheirMode) {
    // The user keeps the data elsewhere and links it into the Settings folder.
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    // Moves each data file away and leaves a link under its old name. Installing by renaming a new
    // file over that name would replace the link, so the new content has to go to the file the
    // link points to.
    for (const char* name : kBrickLinkDataFiles) {
        fs::rename(fs::path(settings) / name, elsewhere / name);
        fs::permissions(elsewhere / name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        fs::create_symlink(elsewhere / name, fs::path(settings) / name);
    }
    // Calls the install step directly, without server or version check. The archive may stay in
    // root because this test does not compare the tree.
    const std::string archive = (root / "db.zip").string();
    MakeZip(archive, FilesOf(SmallData("New")));
    InstallBrickLinkArchive(archive, settings);
    EXPECT_EQ(Category(), "New");
    for (const char* name : kBrickLinkDataFiles) {
        EXPECT_TRUE(fs::is_symlink(fs::path(settings) / name)) << name;
        EXPECT_EQ(fs::status(elsewhere / name).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read) << name;
    }
    // Reads the target itself: the new text must have arrived there and not in a copy beside it.
    EXPECT_NE(ReadWholeFile((elsewhere / kBrickLinkCatalogueFile).string()).find("New"), std::string::npos);
}

TEST_F(DatabaseUpdate, TheFoldersOfAKilledInstallGoAtTheNextStart) {
    // Looks like an install that ended halfway: its working folder is still there with an unpacked
    // file in it.
    const fs::path killed = fs::path(settings) / ".bricklink-update-Ab12Cd";
    fs::create_directories(killed / "files");
    std::ofstream(killed / "files" / kBrickLinkPricesFile) << "<prices/>";
    // An install running in another instance holds its folder.
    const fs::path running = fs::path(settings) / ".bricklink-update-Ef34Gh";
    fs::create_directories(running);
    const int held = ::open(running.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    // The lock belongs to this open descriptor, so startup code that opens the folder itself is
    // refused the lock even within the same process. That lets one test process play the second
    // instance.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    Session started;
    ScriptedUiHost host;
    started.ui = &host;
    CreateMainWindowState(started, session.folders);
    EXPECT_FALSE(fs::exists(killed));
    // Checked while the descriptor is still open; closing it gives up the lock that marks the
    // folder as in use.
    EXPECT_TRUE(fs::exists(running));
    ::close(held);
    EXPECT_EQ(Category(), "Old");
}

TEST_F(DatabaseUpdate, NoNewerVersionMeansNoDownload) {
    // The offered version equals the session's, so there is nothing newer although a complete
    // archive is waiting.
    Serve(Archive(FilesOf(SmallData("New"))), "1.4.5.25");
    EXPECT_FALSE(CheckForBrickLinkUpdate(session));
    EXPECT_THROW(StartDatabaseUpdate(session), PlatformError);
    EXPECT_EQ(Category(), "Old");
    // A missing address is an error and throws; it is not reported as "no update".
    session.bricklink.updateAddress.clear();
    EXPECT_THROW(CheckForBrickLinkUpdate(session), PlatformError);
}

TEST_F(DatabaseUpdate, BadArchivesLeaveTheOldFilesUntouched) {
    const std::string good = Archive(FilesOf(SmallData("New")));
    std::string damaged = good;
    // XOR with a value other than zero changes each of the thirty bytes from 60 to 89. The length
    // stays the same, so the damage has to be noticed in the content.
    for (size_t i = 60; i < 90; ++i) damaged[i] = static_cast<char>(damaged[i] ^ 0x33);

    // The server sends the shortened bytes as a complete answer, so the download succeeds and the
    // archive check must refuse them. A ZIP archive keeps its directory at the end, which is cut
    // off here.
    Serve(good.substr(0, good.size() * 2 / 3));
    ExpectRefused("truncated download", "archive");
    Serve(damaged);
    ExpectRefused("corrupt archive", "archive");
    std::vector<ZipEntrySpec> evil = FilesOf(SmallData("New"));
    // The four proper files are all present, so the extra entry alone must be enough to refuse the
    // whole archive.
    evil.push_back({"../evil", "x"});
    Serve(Archive(evil));
    ExpectRefused("entry ../evil", "leaves its folder");
    std::vector<ZipEntrySpec> deeper = FilesOf(SmallData("New"));
    deeper.push_back({"../../evil", "x"});
    Serve(Archive(deeper));
    ExpectRefused("entry ../../evil", "leaves its folder");
    std::vector<ZipEntrySpec> link = FilesOf(SmallData("New"));
    // The name is right, but the entry is a link, and its text is the target instead of catalogue
    // data.
    link[0] = {kBrickLinkCatalogueFile, "/etc/passwd", true};
    Serve(Archive(link));
    ExpectRefused("catalogue as a link", "symbolic link");
    std::vector<ZipEntrySpec> missing = FilesOf(SmallData("New"));
    missing.pop_back();
    Serve(Archive(missing));
    ExpectRefused("no price file", kBrickLinkPricesFile);
    std::vector<ZipEntrySpec> unreadable = FilesOf(SmallData("New"));
    // Well-formed XML with a word where a number belongs. It is refused with the old set still in
    // place, so the new files have to be read through before they replace anything.
    unreadable[1].data = "<parts><part id=\"3024\"><color>black</color></part></parts>";
    Serve(Archive(unreadable));
    ExpectRefused("part colour that is not a number", "damaged file");
    // The info file is still served, so the check finds an update and only the second download
    // fails.
    server.Serve("/bl/db.zip", {404, "gone"});
    ExpectRefused("missing archive", "db.zip");
    // The connection closes before the announced length arrived: the download itself fails.
    server.Serve("/bl/db.zip", {200, good.substr(0, good.size() / 2), static_cast<long long>(good.size())});
    ExpectRefused("interrupted download", "db.zip");
}

}  // namespace
}  // namespace tessarium::testing

namespace tessarium::testing {
namespace {

TEST_F(SessionTest, TheUpdateAddressIsAConfigurationSettingWrittenOnlyWhenSet) {
    WriteConfiguration(session);
    // With no address set, the key must be left out altogether and not written with an empty
    // value.
    EXPECT_EQ(ReadWholeFile(ConfigurationPath(session.folders)).find("BrickLinkAddress"), std::string::npos);
    session.bricklink.updateAddress = "http://127.0.0.1:8/bricklink/info.ini";
    WriteConfiguration(session);
    // A new session starts without an address, so the value found after reading comes from the
    // file. It needs the same folders to find that file.
    Session again;
    again.folders = session.folders;
    again.ui = &ui;
    ASSERT_TRUE(ReadConfiguration(again));
    EXPECT_EQ(again.bricklink.updateAddress, "http://127.0.0.1:8/bricklink/info.ini");
    Session fresh;
    EXPECT_TRUE(fresh.bricklink.updateAddress.empty());
}

}  // namespace
}  // namespace tessarium::testing
