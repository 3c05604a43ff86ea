/*
 * Stages new file contents under temporary names, publishes a journal of the pending renames, and
 * then carries them out. Write, CopyFrom and MoveFrom go through Begin, which adds an entry with
 * an open, locked descriptor to staged_; Commit consumes that list, and Abandon empties it on
 * failure. Two orders carry the design: content is flushed before the journal is linked into
 * place, and the journal stays until the renames are done. RecoverFileSet relies on both, using
 * the journal to repeat renames and the file locks to tell leftovers from work in progress.
 */
#include "platform/FileSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

namespace fs = std::filesystem;

// CreateStaged builds names with this and StagedName recognises them by it, so after a change to
// it the leftovers of earlier runs would no longer be found.
constexpr const char* kStagedMarker = ".tessarium-set-";
// ReadJournal compares the first line with this exactly; a journal with any other first line
// yields no entries.
constexpr const char* kJournalHeader = "tessarium file set 1";
constexpr size_t kMaxJournalBytes = size_t{1} << 20;

std::string Reason(int error) { return std::strerror(error); }

// Follows symbolic links from `path` to the name that is finally written (which need not exist yet).
std::string FinalTarget(const std::string& path) {
    // The path is made absolute because PlausibleEntry accepts only absolute names from the
    // journal.
    fs::path current = fs::absolute(path);
    // The bound ends a cycle of links, such as a -> b -> a, which is then reported as ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        // A missing file is not a symbolic link either, so a target that does not exist yet is
        // returned here.
        if (!fs::is_symlink(fs::symlink_status(current, error))) return current.lexically_normal().string();
        const fs::path next = fs::read_symlink(current, error);
        if (error) throw PlatformError("Cannot follow the link \"" + path + "\": " + error.message());
        // A relative link counts from the folder that holds the link: /a/l pointing to ../b/x
        // becomes /a/../b/x, which is normalised to /b/x on return.
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw PlatformError("Cannot write \"" + path + "\": " + Reason(ELOOP));
}

// Whether `name` is "." + target name + marker + six characters, and then the target name.
bool StagedName(const std::string& name, std::string* target = nullptr) {
    const size_t marker = std::strlen(kStagedMarker);
    // The marker has 15 characters, so the shortest match is 23: the dot, one character of target
    // name, the marker and six more. The journal's own name has 22 and is therefore not taken for
    // a staged file.
    if (name.size() < 2 + marker + 6 || name[0] != '.') return false;
    // The position is counted from the end, so a target whose own name contains the marker is
    // still split correctly. For ".a.txt.tessarium-set-Ab12Cd" (27 characters) it is 6, and the
    // five characters after the dot give "a.txt".
    const size_t at = name.size() - 6 - marker;
    if (name.compare(at, marker, kStagedMarker) != 0) return false;
    if (target) *target = name.substr(1, at - 1);
    return true;
}

// Flushing the folder makes the renames, links and removals in it durable, which flushing the
// files alone does not promise. It is best effort: a folder that cannot be opened is skipped
// silently.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    size_t written = 0;
    // write() may take only part of the bytes, or be interrupted by a signal before taking any, so
    // the loop goes on from what was accepted.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw PlatformError("Cannot write \"" + path + "\": " + Reason(errno));
        written += static_cast<size_t>(n);
    }
}

// A locked temporary file beside `target`: the lock tells RecoverFileSet that a living writer owns it.
int CreateStaged(const std::string& target, const std::string& shownName, std::string& staged) {
    const fs::path path(target);
    const std::string folder = path.parent_path().string();
    // The staged file shares the target's folder so that the later rename stays within one folder
    // and replaces the target in one step. mkstemp overwrites the six X in this string, which is
    // how the caller learns the final name.
    staged = (path.parent_path() / ("." + path.filename().string() + kStagedMarker + "XXXXXX")).string();
    const int fd = ::mkstemp(staged.data());
    if (fd < 0) {
        // errno is saved first, since building the message may change it.
        const int error = errno;
        if (error == EACCES || error == EROFS || error == EPERM)
            throw PlatformError("Cannot write into the folder \"" + folder + "\": " + Reason(error));
        if (error == ENOENT) throw PlatformError("Cannot write into the folder \"" + folder + "\": it does not exist");
        throw PlatformError("Cannot create a file beside \"" + shownName + "\": " + Reason(error));
    }
    ::flock(fd, LOCK_EX);
    // The caller owns the descriptor; closing it also gives up the lock.
    return fd;
}

// The journal's entries, or nothing when it is not one of ours.
std::vector<std::pair<std::string, std::string>> ReadJournal(const std::string& path) {
    std::vector<std::pair<std::string, std::string>> entries;
    std::string text;
    try {
        text = ReadWholeFile(path, kMaxJournalBytes);
    } catch (const PlatformError&) {
        // An unreadable journal counts as one without entries, which keeps RecoverFileSet from
        // throwing over it.
        return entries;
    }
    size_t start = 0;
    bool header = true;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) break;   // the journal is written whole: a last line without end is foreign
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (header) {
            if (line != kJournalHeader) return {};
            header = false;
            continue;
        }
        const size_t tab = line.find('\t');
        // One line without a tab discards the whole journal, including entries already read.
        if (tab == std::string::npos) return {};
        entries.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return entries;
}

// Only a staged file of ours beside its own target is ever renamed, whatever a journal says.
bool PlausibleEntry(const std::string& staged, const std::string& target) {
    const fs::path s(staged), t(target);
    std::string named;
    // For example, /d/.a.txt.tessarium-set-Ab12Cd may replace /d/a.txt, but neither /d/b.txt nor
    // /e/a.txt.
    return s.is_absolute() && t.is_absolute() && s.parent_path() == t.parent_path() &&
           StagedName(s.filename().string(), &named) && named == t.filename().string();
}

// Removes the staged files in `folder` that no living writer holds. Returns how many.
int RemoveAbandonedStagedFiles(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int removed = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (!StagedName(entry->d_name)) continue;
        struct stat info {};
        if (::fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        // Only regular files of the effective user are candidates; links, folders and other users'
        // files stay, even with a matching name.
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        const int fd = ::openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) continue;
        // The non-blocking lock fails while a writer still holds the file, so its work is left
        // alone. The file is unlinked while our lock is held, before the descriptor is closed.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dirfd(dir), entry->d_name, 0) == 0) ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace

FileSetReplacement::FileSetReplacement(std::string folder) : folder_(std::move(folder)) {}

FileSetReplacement::~FileSetReplacement() {
    // Once committed_ is set, the staged files belong to the journal and must survive for
    // recovery, even when Commit threw because of a failed rename.
    if (!committed_) Abandon();
}

// Names are removed before their locks are released. Clearing the list makes a second call
// harmless, as when the destructor runs after a failed Stage.
void FileSetReplacement::Abandon() {
    for (Staged& s : staged_) {
        ::unlink(s.path.c_str());
        if (s.lockFd >= 0) ::close(s.lockFd);
    }
    staged_.clear();
}

FileSetReplacement::Staged& FileSetReplacement::Begin(const std::string& name) {
    const std::string shown = JoinPath(folder_, name);
    Staged s;
    // The resolved name is what gets replaced, while messages show the name the caller knows.
    s.target = FinalTarget(shown);
    struct stat existing {};
    const bool exists = ::stat(s.target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        throw PlatformError("Cannot replace \"" + shown + "\": it is " +
                            (S_ISDIR(existing.st_mode) ? "a folder" : "not a regular file"));
    s.lockFd = CreateStaged(s.target, shown, s.path);
    // The entry joins the list as soon as its file exists, so that Abandon can remove it whatever
    // fails later.
    staged_.push_back(s);
    mode_t mode = 0;
    if (exists) {
        // 07777 keeps the set-user-ID, set-group-ID and sticky bits along with the nine permission
        // bits.
        mode = existing.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once. A umask of 022
        // gives 0666 & ~022 = 0644; without the fchmod the file would keep the 0600 of mkstemp.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(staged_.back().lockFd, mode);
    // The reference points into staged_ and holds only until the next entry is added or this one
    // is removed.
    return staged_.back();
}

void FileSetReplacement::Stage(const std::string& name,
                               const std::function<void(int fd, const std::string& target)>& fill) {
    const std::string target = JoinPath(folder_, name);
    try {
        Staged& s = Begin(name);
        fill(s.lockFd, target);
        // The flush must succeed before Commit may list the file, because a journal entry is taken
        // as proof of complete content.
        if (::fsync(s.lockFd) != 0) throw PlatformError("Cannot write \"" + target + "\": " + Reason(errno));
    } catch (const PlatformError& error) {
        Abandon();
        throw PlatformError(std::string(error.what()) + "; no file was replaced");
    }
}

void FileSetReplacement::Write(const std::string& name, std::string_view content) {
    Stage(name, [content](int fd, const std::string& target) { WriteAll(fd, content, target); });
}

void FileSetReplacement::CopyFrom(const std::string& name, const std::string& source) {
    Stage(name, [&source](int fd, const std::string& target) {
        // The source is checked inside the callback, so a bad source abandons the whole set like a
        // failed write does.
        if (const std::string problem = RegularFileProblem(source); !problem.empty())
            throw PlatformError("Cannot read \"" + source + "\": it " + problem);
        const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) throw PlatformError("Cannot read \"" + source + "\": " + Reason(errno));
        std::string buffer(size_t{1} << 20, '\0');
        try {
            while (true) {
                const ssize_t n = ::read(in, buffer.data(), buffer.size());
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) throw PlatformError("Cannot read \"" + source + "\": " + Reason(errno));
                if (n == 0) break;
                WriteAll(fd, std::string_view(buffer.data(), static_cast<size_t>(n)), target);
            }
        } catch (...) {
            ::close(in);
            throw;
        }
        ::close(in);
    });
}

void FileSetReplacement::MoveFrom(const std::string& name, const std::string& source) {
    struct stat info {};
    bool moved = false;
    // lstat does not follow links: a symbolic link as source goes to CopyFrom, which copies the
    // file it points to instead of moving the link.
    if (::lstat(source.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        try {
            // Begin's empty file reserves the name and carries the right mode; the rename below
            // replaces it with the source.
            Staged& s = Begin(name);
            struct stat staged {};
            ::fstat(s.lockFd, &staged);
            if (::rename(source.c_str(), s.path.c_str()) == 0) {
                moved = true;
                // The moved file is a new inode: lock it, give it the target's mode and flush it.
                const int fd = ::open(s.path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
                if (fd < 0) throw PlatformError("Cannot write \"" + JoinPath(folder_, name) + "\": " + Reason(errno));
                ::flock(fd, LOCK_EX);
                ::fchmod(fd, staged.st_mode & 07777);
                ::close(s.lockFd);
                s.lockFd = fd;
                if (::fsync(fd) != 0)
                    throw PlatformError("Cannot write \"" + JoinPath(folder_, name) + "\": " + Reason(errno));
            } else {
                const int error = errno;
                if (error != EXDEV) throw PlatformError("Cannot move \"" + source + "\": " + Reason(error));
                // Another file system: the file is copied below, into a fresh staged file.
                ::unlink(s.path.c_str());
                ::close(s.lockFd);
                // The entry is dropped because CopyFrom calls Begin again and would otherwise
                // leave two entries for one target.
                staged_.pop_back();
            }
        } catch (const PlatformError& error) {
            Abandon();
            throw PlatformError(std::string(error.what()) + "; no file was replaced");
        }
    }
    if (!moved) CopyFrom(name, source);   // also says what is wrong with a source that is not a file
}

void FileSetReplacement::Commit() {
    if (committed_) return;
    try {
        // This set's own staged files survive the cleanup in there, because their locks are still
        // held through lockFd.
        RecoverFileSet(folder_);   // a set a killed program left is finished first
        // Every staged file must still be the one written (nothing removed it in between).
        for (const Staged& s : staged_) {
            struct stat held {}, named {};
            // The descriptor shows the file that was written, the name shows what lies there now;
            // differing inode or device numbers mean that the name was removed or reused.
            if (::fstat(s.lockFd, &held) != 0 || ::lstat(s.path.c_str(), &named) != 0 ||
                held.st_ino != named.st_ino || held.st_dev != named.st_dev)
                throw PlatformError("Cannot replace \"" + s.target + "\": its new content was removed meanwhile");
        }
        std::string journal = std::string(kJournalHeader) + "\n";
        for (const Staged& s : staged_) journal += s.path + "\t" + s.target + "\n";
        std::string temporary;
        const std::string journalPath = JoinPath(folder_, kFileSetJournalName);
        // The journal is written under a staged name too, so one left by a killed process is
        // cleared away like any other staged file.
        const int fd = CreateStaged(fs::absolute(journalPath).string(), journalPath, temporary);
        try {
            WriteAll(fd, journal, journalPath);
            // The content is flushed before the link below, so the journal appears under its real
            // name only when complete.
            if (::fsync(fd) != 0) throw PlatformError("Cannot write \"" + journalPath + "\": " + Reason(errno));
        } catch (...) {
            ::unlink(temporary.c_str());
            ::close(fd);
            throw;
        }
        ::fstat(fd, &journal_);
        // link() never replaces: a second replacement of the same folder cannot take over a running one.
        const int linked = ::link(temporary.c_str(), journalPath.c_str());
        // Saved before unlink and close, either of which may overwrite errno.
        const int linkError = errno;
        ::unlink(temporary.c_str());
        ::close(fd);
        if (linked != 0) {
            if (linkError == EEXIST)
                throw PlatformError("Another program is replacing the files in \"" + folder_ +
                                    "\" right now; nothing was changed");
            throw PlatformError("Cannot write \"" + journalPath + "\": " + Reason(linkError));
        }
        // The journal's name should reach the disk before the first rename; otherwise a power
        // failure could leave some targets replaced and no journal to finish the rest.
        SyncFolder(folder_);
    } catch (const PlatformError& error) {
        Abandon();
        throw PlatformError(std::string(error.what()) + "; no file was replaced");
    }
    // From here on the journal makes the set whole even if this process dies.
    committed_ = true;
    std::string failure;
    // A failed rename does not stop the others; the first failure is kept for the message.
    for (Staged& s : staged_) {
        // ENOENT: a recovery running at this moment has already moved it.
        if (::rename(s.path.c_str(), s.target.c_str()) != 0 && errno != ENOENT && failure.empty())
            failure = "Cannot replace \"" + s.target + "\": " + Reason(errno);
    }
    // The locks are released only after the loop over all renames, so a cleanup running meanwhile
    // cannot remove a file still waiting for its turn.
    for (Staged& s : staged_) {
        SyncFolder(fs::path(s.target).parent_path().string());
        ::close(s.lockFd);
    }
    staged_.clear();
    // Throwing here leaves the journal in place, which lets RecoverFileSet repeat the missing
    // renames.
    if (!failure.empty())
        throw PlatformError(failure + "; the replacement is finished at the next start");
    // Only our own journal: a recovery may have finished this set meanwhile and another one begun.
    const std::string journalPath = JoinPath(folder_, kFileSetJournalName);
    struct stat now {};
    // Inode and device number are compared with those recorded in journal_ when the journal was
    // written, since the name alone does not tell whose journal it is.
    if (::lstat(journalPath.c_str(), &now) == 0 && now.st_ino == journal_.st_ino && now.st_dev == journal_.st_dev)
        ::unlink(journalPath.c_str());
    SyncFolder(folder_);
}

FileSetRecovery RecoverFileSet(const std::string& folder) {
    if (folder.empty()) return FileSetRecovery::Nothing;
    FileSetRecovery result = FileSetRecovery::Nothing;
    const std::string journalPath = JoinPath(folder, kFileSetJournalName);
    struct stat info {};
    if (::lstat(journalPath.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        bool finished = true;
        // Repeating this is harmless: entries already renamed no longer have a staged file and are
        // skipped, so a recovery that was itself interrupted can start again.
        for (const auto& [staged, target] : ReadJournal(journalPath)) {
            if (!PlausibleEntry(staged, target)) continue;
            struct stat s {};
            if (::lstat(staged.c_str(), &s) != 0 || !S_ISREG(s.st_mode)) continue;   // already moved
            // ENOENT means that another process moved the file after the lstat above, which counts
            // as done.
            if (::rename(staged.c_str(), target.c_str()) != 0 && errno != ENOENT) finished = false;
            SyncFolder(fs::path(target).parent_path().string());
        }
        // While a rename is still to do, the staged files it needs stay, and so does the journal.
        if (!finished) return FileSetRecovery::Nothing;
        ::unlink(journalPath.c_str());
        SyncFolder(folder);
        result = FileSetRecovery::Completed;
    }
    // The cleanup runs only when no journal is left to finish. Completed takes precedence:
    // RolledBack is reported only if files were removed and no journal was processed.
    if (RemoveAbandonedStagedFiles(folder) > 0 && result == FileSetRecovery::Nothing)
        result = FileSetRecovery::RolledBack;
    return result;
}

}  // namespace tessarium
