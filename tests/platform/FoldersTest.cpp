#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/Folders.h"
#include "platform/PlatformError.h"

namespace tessarium {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteBytes;

// Sets or clears an environment variable for the length of a test and puts the old value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1); else unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1); else unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

unsigned Me() { return static_cast<unsigned>(geteuid()); }

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A made-up home and system under a temporary folder.
struct FakeSystem {
    TempFolder root;
    FolderSources sources;

    FakeSystem() {
        sources.home = root.File("home");
        sources.configHome = root.File("home/.config");
        sources.tmpDir = root.File("tmp");
        sources.executableFolder = root.File("bin");
        sources.installedDataFolder = root.File("usr/share/tessarium");
        sources.userId = Me();
        for (const auto& f : {sources.home, sources.configHome, sources.tmpDir, sources.executableFolder}) {
            fs::create_directories(f);
        }
    }
    void UserDirs(const std::string& text) const { WriteBytes(sources.configHome + "/user-dirs.dirs", text); }
};

TEST(PathHelpers, JoinNamesAndExtensions) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    };
    for (Case c : {Case{"/data", "Settings/LegoConfig.ini", "/data/Settings/LegoConfig.ini"},
                   {"/data/", "/Settings/LegoConfig.ini", "/data/Settings/LegoConfig.ini"},
                   {"/data//", "//x", "/data/x"},
                   {"/", "tmp", "/tmp"},
                   {"", "relative/name", "relative/name"},
                   {"/work", "", "/work"}}) {
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
    EXPECT_EQ(FileNameWithoutFolder("/home/me/Pictures/cat.jpg"), "cat.jpg");
    EXPECT_EQ(FileNameWithoutFolder("cat.jpg"), "cat.jpg");
    EXPECT_EQ(FileNameWithoutFolder("/home/me/"), "");
    EXPECT_EQ(StripExtension4("Emergency.xml"), "Emergency");
    EXPECT_EQ(StripExtension4("photo.jpeg"), "photo.");  // four characters, whatever they are
    EXPECT_EQ(StripExtension4(".jpg"), "");
    EXPECT_EQ(StripExtension4("ab"), "");
}

TEST(Folders, UserDirsFileGivesPicturesAndDocuments) {
    FakeSystem fake;
    const auto& s = fake.sources;
    fs::create_directories(s.home + "/Bilder");
    fake.UserDirs(
        "# written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
        "XDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n"
        "  XDG_DOCUMENTS_DIR = \"/srv/docs/with \\\"quote\\\"/\"\n"
        "XDG_MUSIC_DIR=\"relative/not/allowed\"\n");
    EXPECT_EQ(XdgUserDir(s.configHome, s.home, "XDG_PICTURES_DIR"), s.home + "/Bilder");
    EXPECT_EQ(XdgUserDir(s.configHome, s.home, "XDG_DOCUMENTS_DIR"), "/srv/docs/with \"quote\"");
    EXPECT_EQ(XdgUserDir(s.configHome, s.home, "XDG_MUSIC_DIR"), "");
    EXPECT_EQ(XdgUserDir(s.configHome, s.home, "XDG_VIDEOS_DIR"), "");
    EXPECT_EQ(XdgUserDir(fake.root.File("nowhere"), s.home, "XDG_PICTURES_DIR"), "");

    Folders folders = ResolveFolders(s);
    EXPECT_EQ(folders.pictures, s.home + "/Bilder");
    EXPECT_EQ(folders.data, "/srv/docs/with \"quote\"/VEX/Tessarium");
    EXPECT_EQ(folders.sources, folders.data + "/Sources");
    EXPECT_EQ(folders.colourTables, folders.data + "/ColourTables");
    EXPECT_EQ(folders.results, "");
    EXPECT_FALSE(fs::exists(folders.data));  // only the work folder is created
}

TEST(Folders, PicturesFallBackToHomePicturesThenHome) {
    FakeSystem fake;
    const auto& s = fake.sources;
    // The user-dirs entry names a folder that does not exist.
    fake.UserDirs("XDG_PICTURES_DIR=\"$HOME/Gone\"\n");
    EXPECT_EQ(ResolveFolders(s).pictures, s.home);
    fs::create_directories(s.home + "/Pictures");
    EXPECT_EQ(ResolveFolders(s).pictures, s.home + "/Pictures");
    // Without a user-dirs entry the documents folder is ~/Documents, existing or not.
    EXPECT_EQ(ResolveFolders(s).data, s.home + "/Documents/VEX/Tessarium");
}

TEST(Folders, ProgramFolderIsTheExecutablesWhenItHoldsLanguages) {
    FakeSystem fake;
    const auto& s = fake.sources;
    EXPECT_EQ(ResolveFolders(s).program, s.installedDataFolder);
    fs::create_directories(s.executableFolder + "/Languages");
    EXPECT_EQ(ResolveFolders(s).program, s.executableFolder);
    // The running test program sits in the build's bin folder, where the data (Languages/ included) is staged.
    EXPECT_EQ(fs::canonical(CurrentFolderSources().executableFolder), fs::canonical(TESSARIUM_BIN_DIR));
}

// An installed tree keeps its data in share/tessarium beside bin; it is found from the executable wherever the
// tree was installed, before the prefix the build was configured for, and never in place of a build folder's.
TEST(Folders, ProgramFolderOfAnInstalledTreeIsFoundFromTheExecutable) {
    struct Case {
        const char* name;
        std::vector<const char*> languageFolders;  // below the fake root
        const char* program;                       // expected, below the fake root
    };
    for (const Case& c : {Case{"nothing installed", {}, "usr/share/tessarium"},
                          Case{"installed tree", {"share/tessarium/Languages"}, "share/tessarium"},
                          Case{"share/tessarium without languages", {"share/tessarium/Images"}, "usr/share/tessarium"},
                          Case{"build folder", {"bin/Languages", "share/tessarium/Languages"}, "bin"}}) {
        FakeSystem fake;
        fake.sources.besideExecutableDataFolder = fake.root.File("share/tessarium");
        for (const char* folder : c.languageFolders) fs::create_directories(fake.root.File(folder));
        EXPECT_EQ(ResolveFolders(fake.sources).program, fake.root.File(c.program)) << c.name;
    }
    // The running program's: share/tessarium one level above its bin folder, written without "..".
    const FolderSources current = CurrentFolderSources();
    EXPECT_EQ(current.besideExecutableDataFolder,
              fs::path(current.executableFolder).parent_path().string() + "/share/tessarium");
}

TEST(Folders, WorkFolderIsCreatedPrivateAndNamedAfterTheUser) {
    FakeSystem fake;
    Folders folders = ResolveFolders(fake.sources);
    EXPECT_EQ(folders.work, fake.sources.tmpDir + "/Tessarium-" + std::to_string(Me()));
    ASSERT_TRUE(fs::is_directory(folders.work));
    EXPECT_EQ(ModeOf(folders.work), 0700u);
    // An existing work folder of ours that others can read is tightened; its content stays.
    WriteBytes(folders.work + "/EmergencySet.xml", "<table/>");
    ASSERT_EQ(chmod(folders.work.c_str(), 0755), 0);
    ResolveFolders(fake.sources);
    EXPECT_EQ(ModeOf(folders.work), 0700u);
    EXPECT_TRUE(fs::exists(folders.work + "/EmergencySet.xml"));
}

TEST(Folders, WorkFolderThatIsALinkOrForeignOrAFileIsRefused) {
    FakeSystem fake;
    const std::string work = fake.sources.tmpDir + "/Tessarium-" + std::to_string(Me());
    // Someone planted a link to a folder of theirs (here: one of ours) where our work folder goes.
    const std::string elsewhere = fake.root.File("elsewhere");
    fs::create_directories(elsewhere);
    chmod(elsewhere.c_str(), 0755);
    fs::create_directory_symlink(elsewhere, work);
    try {
        ResolveFolders(fake.sources);
        ADD_FAILURE() << "a linked work folder was accepted";
    } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(work), std::string::npos) << e.what();
    }
    EXPECT_EQ(ModeOf(elsewhere), 0755u);  // the link's target was not touched
    fs::remove(work);

    // A folder of another user: the user id in the sources differs from the folder's owner.
    fs::create_directories(work);
    FolderSources stranger = fake.sources;
    stranger.userId = Me() + 1;
    stranger.workOverride = work;
    EXPECT_THROW(ResolveFolders(stranger), PlatformError);
    if (Me() == 0) {  // as root the real case can be built too: a folder owned by someone else
        ASSERT_EQ(chown(work.c_str(), 4242, 4242), 0);
        chmod(work.c_str(), 0777);
        EXPECT_THROW(ResolveFolders(fake.sources), PlatformError);
        EXPECT_EQ(ModeOf(work), 0777u);
    }
    fs::remove(work);

    WriteBytes(work, "a file, not a folder");
    EXPECT_THROW(ResolveFolders(fake.sources), PlatformError);
}

TEST(Folders, EnvironmentOverridesDataAndWorkFolders) {
    TempFolder dir;
    const std::string data = dir.File("my data/Tessarium/");
    const std::string work = dir.File("deep/work/folder");
    {
        ScopedEnv dataEnv("TESSARIUM_DATA_DIR", data);
        ScopedEnv workEnv("TESSARIUM_WORK_DIR", work);
        Folders folders = ResolveFolders();
        EXPECT_EQ(folders.data, dir.File("my data/Tessarium"));
        EXPECT_EQ(folders.sources, dir.File("my data/Tessarium/Sources"));
        EXPECT_EQ(folders.colourTables, dir.File("my data/Tessarium/ColourTables"));
        EXPECT_EQ(folders.work, work);
        EXPECT_TRUE(fs::is_directory(work));
        EXPECT_EQ(ModeOf(work), 0700u);
    }
    {
        // Without the work override the work folder goes into $TMPDIR.
        ScopedEnv workEnv("TESSARIUM_WORK_DIR", std::nullopt);
        ScopedEnv tmpEnv("TMPDIR", dir.Path());
        ScopedEnv dataEnv("TESSARIUM_DATA_DIR", data);
        Folders folders = ResolveFolders();
        EXPECT_EQ(folders.work, dir.File("Tessarium-" + std::to_string(Me())));
        EXPECT_EQ(ModeOf(folders.work), 0700u);
    }
    {
        ScopedEnv home("HOME", dir.Path());
        ScopedEnv config("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv tmp("TMPDIR", std::nullopt);
        FolderSources sources = CurrentFolderSources();
        EXPECT_EQ(sources.home, dir.Path());
        EXPECT_EQ(sources.configHome, dir.Path() + "/.config");
        EXPECT_EQ(sources.tmpDir, "/tmp");
    }
}

}  // namespace
}  // namespace tessarium
