/*
 * Works out where the program reads and writes, from the environment, the running executable's
 * location and the user's XDG settings. CurrentFolderSources gathers those raw inputs, and
 * ResolveFolders turns them into final paths by trying candidates in order of preference.
 * Resolving also looks at the disk: it tests candidate folders, reads user-dirs.dirs and finishes
 * by preparing the work folder, which can throw PlatformError. The helpers at the end only join
 * and cut path text.
 */
#include "platform/Folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"

#ifndef TESSARIUM_INSTALL_DATADIR
#define TESSARIUM_INSTALL_DATADIR "/usr/local/share"
#endif
#ifndef TESSARIUM_DATADIR_FROM_BINDIR
#define TESSARIUM_DATADIR_FROM_BINDIR "../share/tessarium"
#endif

namespace tessarium {

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The size test keeps a lone "/" whole, so the root folder does not turn into an empty path.
std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool IsDirectory(const std::string& path) {
    // With an error_code a missing or unreachable path simply gives false instead of an exception.
    std::error_code error;
    return !path.empty() && std::filesystem::is_directory(path, error);
}

std::string HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // The strings of `entry` lie inside `buffer`, so the folder is copied into the returned string
    // before `buffer` goes. A failed lookup, a user without an entry or an empty folder name falls
    // through to "/".
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
        return found->pw_dir;
    }
    return "/";
}

std::string ExecutableFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return exe.parent_path().string();
}

// Never returns, so PrepareWorkFolder has to copy errno and close its handle before calling this.
[[noreturn]] void WorkFolderFailure(const std::string& path, const std::string& reason) {
    throw PlatformError("Cannot use the work folder \"" + path + "\": " + reason);
}

// Creates the work folder when missing and makes sure it is a real folder of this user that nobody else can
// read or enter. The checks run on an open handle of the folder itself (not on its name), so the folder cannot
// be swapped for a link between the check and the change of mode.
void PrepareWorkFolder(const std::string& path, unsigned userId) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        if (error) WorkFolderFailure(path, error.message());
    }
    // An existing name is accepted here whatever it is; the handle opened next decides whether it
    // can be used.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) WorkFolderFailure(path, std::strerror(errno));
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved first because lstat may overwrite errno. The lstat only picks the message: the
        // open has already failed, and each way on from here throws.
        int error = errno;
        struct stat link {};
        if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            WorkFolderFailure(path, "it is a symbolic link");
        }
        if (error == ENOTDIR) WorkFolderFailure(path, "it is not a folder");
        WorkFolderFailure(path, std::strerror(error));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        int error = errno;
        close(fd);
        WorkFolderFailure(path, std::strerror(error));
    }
    // The owner is checked before the mode, so another user's folder is refused unchanged even
    // when this process would be allowed to change it.
    if (info.st_uid != userId) {
        close(fd);
        WorkFolderFailure(path, "it belongs to another user");
    }
    // Mode 0755 & 077 leaves 055, so the folder is tightened; 0700 leaves 0 and fchmod is skipped.
    if ((info.st_mode & 077) != 0 && fchmod(fd, 0700) != 0) {
        int error = errno;
        close(fd);
        WorkFolderFailure(path, std::strerror(error));
    }
    close(fd);
}

// Reads the value of a line `KEY="value"` of user-dirs.dirs: the text between the quotes, with backslash
// escapes taken literally. Returns false when the line is not of that form.
bool ParseUserDirsLine(const std::string& line, const std::string& key, std::string& value) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line.compare(at, key.size(), key) != 0) return false;
    // Only blanks may stand between the key and "=", so a longer key that merely begins with this
    // one is rejected here.
    at = line.find_first_not_of(" \t", at + key.size());
    if (at == std::string::npos || line[at] != '=') return false;
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line[at] != '"') return false;
    value.clear();
    // Text after the closing quote is ignored. When the quote is missing, `value` holds a partial
    // text that the caller must not use.
    for (++at; at < line.size(); ++at) {
        if (line[at] == '"') return true;
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        value += line[at];
    }
    return false;  // no closing quote
}

}  // namespace

std::string XdgUserDir(const std::string& configHome, const std::string& home, const std::string& key) {
    // Through the shared reader: a FIFO or device in place of the file must not block start-up or fill memory.
    std::string text;
    try {
        text = ReadWholeFile(JoinPath(configHome, "user-dirs.dirs"), kMaxTextFileBytes);
    } catch (const PlatformError&) {
        // An unreadable file gives the same empty result as a missing key, so ResolveFolders goes
        // on to its own defaults.
        return {};
    }
    std::istringstream in(text);
    std::string line, value, result;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!ParseUserDirsLine(line, key, value)) continue;
        // Only "$HOME/..." and absolute paths are allowed forms; the last valid line wins.
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            // Cutting the five characters of "$HOME" keeps the slash: with home "/home/u",
            // "$HOME/Pictures/" becomes "/home/u/Pictures".
            result = WithoutTrailingSlash(home + value.substr(5));
        } else if (!value.empty() && value[0] == '/') {
            result = WithoutTrailingSlash(value);
        }
    }
    return result;
}

FolderSources CurrentFolderSources() {
    FolderSources sources;
    sources.executableFolder = ExecutableFolder();
    if (!sources.executableFolder.empty()) {
        // Normalising works on the text alone: "/opt/t/bin" with "../share/tessarium" gives
        // "/opt/t/share/tessarium", whether or not that folder exists.
        const std::filesystem::path beside =
            std::filesystem::path(sources.executableFolder) / TESSARIUM_DATADIR_FROM_BINDIR;
        sources.besideExecutableDataFolder = WithoutTrailingSlash(beside.lexically_normal().string());
    }
    sources.installedDataFolder = JoinPath(TESSARIUM_INSTALL_DATADIR, "tessarium");
    sources.home = HomeFolder();
    std::string configHome = Environment("XDG_CONFIG_HOME");
    // A relative value is ignored, since its meaning would change with the current directory;
    // TMPDIR below follows the same rule.
    sources.configHome = !configHome.empty() && configHome[0] == '/' ? configHome : JoinPath(sources.home, ".config");
    std::string tmpDir = Environment("TMPDIR");
    sources.tmpDir = !tmpDir.empty() && tmpDir[0] == '/' ? tmpDir : "/tmp";
    sources.dataOverride = Environment("TESSARIUM_DATA_DIR");
    sources.workOverride = Environment("TESSARIUM_WORK_DIR");
    sources.userId = static_cast<unsigned>(geteuid());
    return sources;
}

Folders ResolveFolders(const FolderSources& sources) {
    Folders folders;
    folders.program = sources.installedDataFolder;
    for (const std::string& candidate : {sources.executableFolder, sources.besideExecutableDataFolder}) {
        // The empty test matters: JoinPath("", "Languages") is plain "Languages", which would be
        // looked up in the current directory.
        if (!candidate.empty() && IsDirectory(JoinPath(candidate, "Languages"))) {
            folders.program = candidate;
            break;
        }
    }
    folders.program = WithoutTrailingSlash(folders.program);

    std::string pictures = XdgUserDir(sources.configHome, sources.home, "XDG_PICTURES_DIR");
    // An empty result of XdgUserDir also fails IsDirectory, so one test covers both an unset and a
    // vanished folder.
    if (!IsDirectory(pictures)) pictures = JoinPath(sources.home, "Pictures");
    if (!IsDirectory(pictures)) pictures = sources.home;
    folders.pictures = WithoutTrailingSlash(pictures);

    if (!sources.dataOverride.empty()) {
        folders.data = WithoutTrailingSlash(sources.dataOverride);
    } else {
        std::string documents = XdgUserDir(sources.configHome, sources.home, "XDG_DOCUMENTS_DIR");
        // Unlike the pictures folder, a documents folder that does not exist is kept; only an
        // empty answer is replaced.
        if (documents.empty()) documents = JoinPath(sources.home, "Documents");
        folders.data = JoinPath(documents, "VEX/Tessarium");
    }
    folders.sources = JoinPath(folders.data, "Sources");
    folders.colourTables = JoinPath(folders.data, "ColourTables");

    // Trailing slashes must go before PrepareWorkFolder: with one, parent_path() would name the
    // folder itself and O_NOFOLLOW would not stop at a link.
    folders.work = WithoutTrailingSlash(!sources.workOverride.empty()
                                            ? sources.workOverride
                                            : JoinPath(sources.tmpDir, "Tessarium-" + std::to_string(sources.userId)));
    PrepareWorkFolder(folders.work, sources.userId);
    return folders;
}

Folders ResolveFolders() { return ResolveFolders(CurrentFolderSources()); }

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (name.empty()) return folder;
    // A folder of slashes only gives an empty head, so "/" and "a" join to "/a" rather than "//a".
    size_t end = folder.find_last_not_of('/');
    std::string head = end == std::string::npos ? "" : folder.substr(0, end + 1);
    size_t start = name.find_first_not_of('/');
    std::string tail = start == std::string::npos ? "" : name.substr(start);
    return head + "/" + tail;
}

std::string FileNameWithoutFolder(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Counts characters and does not look for a dot: "abc.jpeg" becomes "abc.".
std::string StripExtension4(const std::string& name) { return name.size() < 4 ? "" : name.substr(0, name.size() - 4); }

}  // namespace tessarium
