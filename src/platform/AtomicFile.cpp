/*
 * Replaces files by writing a temporary one beside the target and renaming it, sweeps up
 * temporaries left behind, and reads whole regular files within a size bound. An AtomicFileWriter
 * goes from its constructor, which follows links and creates the temporary, through Write and
 * WriteAt to Commit; once fd_ is closed, those three throw. The sweep recognises leftovers by the
 * same name marker and takes the start time of the process as its age limit. Failed writes and
 * reads throw PlatformError, while the sweep skips what it cannot examine or remove.
 */
#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// Shared by the writer, which builds names with it, and the sweep, which searches for it;
// leftovers named with a different marker would no longer be found.
constexpr const char* kTemporaryMarker = ".tessarium-tmp-";

// Takes the error number as an argument because callers clean up first, and that cleanup can
// overwrite errno.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw PlatformError(what + " \"" + path + "\": " + std::strerror(error));
}

// The reason for a failed open or stat, in the words the messages use.
std::string ErrnoProblem(int error) {
    switch (error) {
        case ENOENT:
            return "does not exist";
        case ELOOP:
            return "is a symbolic link loop";
        case ENOTDIR:
            return "does not exist (a part of its path is not a folder)";
        default:
            return std::strerror(error);
    }
}

// Empty for a regular file, else what the file is.
std::string KindProblem(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "is a folder";
    return "is not a regular file";
}

std::string TooLarge(size_t maxBytes) {
    if (maxBytes >= (size_t{1} << 20)) return "is larger than " + std::to_string(maxBytes >> 20) + " MB";
    return "is larger than " + std::to_string(maxBytes) + " bytes";
}

// Follows symbolic links from `path` to the name that is finally written: the last link's target, which need
// not exist yet. Relative targets are taken from the folder of the link.
std::string FinalTarget(const std::string& path) {
    std::filesystem::path current(path);
    // The hop limit ends a loop of links, which would otherwise be followed forever; it is then
    // reported as ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        // A name that lstat cannot find ends the walk just as a real file does, which is how a new
        // file or the missing target of a link is accepted.
        if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current.string();
        // Some file systems report size 0 for a link, so 255 is assumed then. readlink adds no
        // terminator and returns the length, to which the string is cut below.
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        ssize_t length = readlink(current.c_str(), target.data(), target.size());
        if (length < 0) Fail("Cannot follow the link", path, errno);
        target.resize(static_cast<size_t>(length));
        std::filesystem::path next(target);
        // A link /a/b/link that points to ../c continues at /a/b/../c, whatever the working
        // directory is.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    Fail("Cannot write", path, ELOOP);
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const std::string& path) : path_(path) {
    target_ = FinalTarget(path);
    // Only a regular file is ever replaced: renaming over a FIFO or device would swap it for a plain file,
    // and a folder cannot be replaced at all.
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (exists) {
        if (std::string problem = KindProblem(existing.st_mode); !problem.empty()) {
            throw PlatformError("Cannot write \"" + path + "\": it " + problem);
        }
    }
    const std::filesystem::path target(target_);
    std::filesystem::path folder = target.parent_path();
    // A bare file name has no parent path. The temporary must lie in the target's own folder,
    // because rename cannot move a file to another file system.
    if (folder.empty()) folder = ".";
    // For a.txt the pattern is ".a.txt.tessarium-tmp-XXXXXX". mkstemp overwrites the six X
    // characters in place, so afterwards the string holds the real name.
    std::string pattern = (folder / ("." + target.filename().string() + kTemporaryMarker + "XXXXXX")).string();
    fd_ = mkstemp(pattern.data());
    if (fd_ < 0) Fail("Cannot create a file beside", path, errno);
    temporary_ = pattern;
    // Keep the permissions of the file being replaced; new files get the usual 0666 & ~umask.
    if (exists) {
        // mkstemp creates the file readable and writable by its owner alone, so the mode has to be
        // set explicitly in both branches.
        fchmod(fd_, existing.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        // A mask of 022 gives 0644.
        fchmod(fd_, 0666 & ~mask);
    }
}

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

// May be called repeatedly: each part is skipped once its member is reset. After a successful
// Commit both are already reset, so the destructor leaves the renamed file alone.
void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) unlink(temporary_.c_str());
    temporary_.clear();
}

void AtomicFileWriter::Write(std::string_view bytes) {
    if (fd_ < 0) throw PlatformError("Cannot write \"" + path_ + "\": the file is already closed");
    size_t written = 0;
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; a call
    // interrupted by a signal is simply repeated.
    while (written < bytes.size()) {
        ssize_t n = write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before Abandon, whose close and unlink may change errno.
            const int error = errno;
            Abandon();
            Fail("Cannot write", path_, error);
        }
        written += static_cast<size_t>(n);
    }
    size_ += bytes.size();
}

void AtomicFileWriter::WriteAt(uint64_t offset, std::string_view bytes) {
    if (fd_ < 0) throw PlatformError("Cannot write \"" + path_ + "\": the file is already closed");
    size_t written = 0;
    while (written < bytes.size()) {
        // pwrite takes its own offset and leaves the file position alone, so the next Write still
        // appends where the last one ended. size_ is not changed here either.
        ssize_t n = pwrite(fd_, bytes.data() + written, bytes.size() - written,
                           static_cast<off_t>(offset + written));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            Abandon();
            Fail("Cannot write", path_, error);
        }
        written += static_cast<size_t>(n);
    }
}

void AtomicFileWriter::Commit(bool durable) {
    if (fd_ < 0) throw PlatformError("Cannot write \"" + path_ + "\": the file is already closed");
    // The flush has to come before the rename; otherwise a crash could leave the target's name on
    // a file whose content never reached the disk.
    if (durable && fsync(fd_) != 0) {
        const int error = errno;
        Abandon();
        Fail("Cannot flush", path_, error);
    }
    const int closed = close(fd_);
    // Cleared before the result is checked, so that Abandon does not close the same descriptor
    // number a second time.
    fd_ = -1;
    if (closed != 0) {
        const int error = errno;
        Abandon();
        Fail("Cannot close", path_, error);
    }
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        const int error = errno;
        Abandon();
        Fail("Cannot replace", path_, error);
    }
    // The temporary name no longer exists after the rename; clearing it keeps Abandon from trying
    // to unlink it.
    temporary_.clear();
}

// If Write or Commit throws, the writer is destroyed on the way out and the target keeps its old
// content.
void WriteFileAtomic(const std::string& path, std::string_view content, bool durable) {
    AtomicFileWriter writer(path);
    writer.Write(content);
    writer.Commit(durable);
}

int RemoveStaleTemporaryFiles(const std::string& folder, long long olderThan) {
    if (folder.empty()) return 0;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    const size_t markerLength = std::strlen(kTemporaryMarker);
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // "." + target name + marker + six characters from mkstemp
        if (name.size() < 1 + 1 + markerLength + 6 || name[0] != '.') continue;
        // The marker is compared at a fixed distance from the end, just before the six random
        // characters, so a target name that itself contains the marker causes no confusion.
        if (name.compare(name.size() - 6 - markerLength, markerLength, kTemporaryMarker) != 0) continue;
        struct stat info {};
        // Links are examined themselves and not followed, so the next check drops them as not
        // regular.
        if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
        // Times are whole seconds, and a file changed in the very second of the limit is kept.
        if (static_cast<long long>(info.st_mtime) >= olderThan) continue;
        if (unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    closedir(dir);
    return removed;
}

int RemoveStaleTemporaryFiles(const std::vector<std::string>& folders) {
    const long long start = ProcessStartTime();
    int removed = 0;
    for (size_t i = 0; i < folders.size(); ++i) {
        // Searches only the entries before this one: the first occurrence of a folder is swept and
        // later repeats are skipped. Names are compared as text.
        if (std::find(folders.begin(), folders.begin() + static_cast<std::ptrdiff_t>(i), folders[i]) !=
            folders.begin() + static_cast<std::ptrdiff_t>(i))
            continue;
        removed += RemoveStaleTemporaryFiles(folders[i], start);
    }
    return removed;
}

long long ProcessStartTime() {
    // Field 22 of /proc/self/stat is the start in clock ticks after boot; btime in /proc/stat is the boot.
    long long bootTime = -1;
    std::ifstream stat("/proc/stat");
    std::string key;
    while (stat >> key) {
        if (key == "btime") {
            stat >> bootTime;
            break;
        }
        // Skips the rest of the line so that the next word read is again a key.
        stat.ignore(1 << 20, '\n');
    }
    std::ifstream self("/proc/self/stat");
    std::string line;
    std::getline(self, line);
    const size_t close = line.rfind(')');  // the command name may hold spaces and parentheses
    unsigned long long ticks = 0;
    bool found = false;
    if (close != std::string::npos) {
        // Counting starts at 2 because the command name in parentheses, which ends at `close`, is
        // the second field.
        int field = 2;
        size_t at = close + 1;
        while (at < line.size() && field < 22) {
            at = line.find_first_not_of(' ', at);
            if (at == std::string::npos) break;
            ++field;
            size_t end = line.find(' ', at);
            if (field == 22) {
                ticks = std::strtoull(line.c_str() + at, nullptr, 10);
                found = true;
            }
            // After the last field this is npos, which ends the loop through the size test.
            at = end;
        }
    }
    const long hz = sysconf(_SC_CLK_TCK);
    // If either time or the tick rate is missing, the current time stands in for the start.
    if (bootTime < 0 || !found || hz <= 0) return static_cast<long long>(std::time(nullptr));
    // With 100 ticks a second, 12345 ticks mean 123 whole seconds after boot.
    return bootTime + static_cast<long long>(ticks / static_cast<unsigned long long>(hz));
}

std::string RegularFileProblem(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return ErrnoProblem(errno);
    return KindProblem(info.st_mode);
}

std::string ReadWholeFile(const std::string& path, size_t maxBytes) {
    auto fail = [&](const std::string& problem) -> void {
        throw PlatformError("Cannot read \"" + path + "\": it " + problem);
    };
    // Check the kind before opening: opening a FIFO for reading waits for a writer.
    if (std::string problem = RegularFileProblem(path); !problem.empty()) fail(problem);
    // O_NONBLOCK keeps a FIFO swapped in after the check from blocking the open; fstat then refuses it.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) fail(ErrnoProblem(errno));
    struct stat info {};
    // The checks below record a problem instead of throwing, so that the descriptor is closed
    // before `fail` runs.
    std::string problem;
    if (fstat(fd, &info) != 0) {
        problem = ErrnoProblem(errno);
    } else {
        problem = KindProblem(info.st_mode);
    }
    if (problem.empty() && static_cast<unsigned long long>(info.st_size) > maxBytes) {
        problem = TooLarge(maxBytes);
    }
    std::string bytes;
    if (problem.empty()) {
        try {
            bytes.resize(static_cast<size_t>(info.st_size));
        } catch (const std::bad_alloc&) {
            problem = "is too large for the memory available";
        }
    }
    size_t have = 0;
    while (problem.empty()) {
        // A full buffer does not prove the end of the file; only a read of 0 bytes does. The
        // buffer may grow to one byte over the bound: with maxBytes 100, a file of exactly 100
        // bytes gets a buffer of 101 and then reads 0, while a 101st byte fills it and is reported
        // as too large.
        if (have == bytes.size()) {
            // The file may have grown since fstat: keep reading, within the bound.
            if (bytes.size() >= maxBytes + 1) {
                problem = TooLarge(maxBytes);
                break;
            }
            bytes.resize(std::min(maxBytes + 1, bytes.size() + 65536));
        }
        ssize_t n = read(fd, bytes.data() + have, bytes.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            problem = std::string("cannot be read: ") + std::strerror(errno);
            break;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    close(fd);
    if (!problem.empty()) fail(problem);
    // Cuts off the spare room that was added to detect the end of the file.
    bytes.resize(have);
    return bytes;
}

// Any failure of stat also gives false, for example a folder on the path that may not be searched.
bool FileExists(const std::string& path) { return RegularFileProblem(path).empty(); }

}  // namespace tessarium
