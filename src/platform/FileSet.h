#pragma once
#include <sys/stat.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tessarium {

// Replaces several files of one folder as a set: after a full disk, a failed write or a killed process the
// folder holds either all the old files or all the new ones, never a mix (a kill during the renames is
// finished by RecoverFileSet, which every reader of the set and the start of either program run).
//
// How: every new file is first written whole beside its target (".NAME.tessarium-set-XXXXXX", flushed to disk,
// locked while its writer lives); a failure there removes what was staged and leaves the old files alone. Then
// a journal (".tessarium-set-journal" in the folder) listing the staged files and their targets is written and
// flushed, the staged files are renamed over their targets, and the journal is removed. A journal found later
// means every staged file was complete: the renames are finished. Staged files without a journal are the
// remains of a set that never started replacing: they are removed and the old set stays.
//
// A target that is a symbolic link is written through: the file it finally points to is replaced and the link
// stays. A replaced file keeps its permission bits; a new one gets 0666 less the umask.
class FileSetReplacement {
public:
    explicit FileSetReplacement(std::string folder);
    ~FileSetReplacement();   // removes the staged files unless Commit succeeded
    FileSetReplacement(const FileSetReplacement&) = delete;
    FileSetReplacement& operator=(const FileSetReplacement&) = delete;

    // Stages the new content of the file `name` of the folder. Throws PlatformError naming the file (a
    // folder that cannot be written is named as such) when it cannot be written whole.
    void Write(const std::string& name, std::string_view content);
    // Stages the new content of `name` as a copy of the file `source` (links followed). Throws PlatformError
    // like Write, or naming `source` when it cannot be read.
    void CopyFrom(const std::string& name, const std::string& source);
    // The same, moving `source` (a regular file) instead when it lies on the same file system.
    void MoveFrom(const std::string& name, const std::string& source);
    // Replaces the targets with the staged files, as a set. Throws PlatformError when the journal cannot be
    // written (nothing changed) or a rename fails (the set is finished by the next RecoverFileSet).
    void Commit();

private:
    struct Staged {
        std::string path;     // the staged file
        std::string target;   // the file it replaces, links followed
        int lockFd = -1;
    };
    Staged& Begin(const std::string& name);
    // Stages `name`: `fill` writes its content to the staged file's descriptor, which is then flushed to disk.
    // Any failure abandons the whole set and says that no file was replaced.
    void Stage(const std::string& name, const std::function<void(int fd, const std::string& target)>& fill);
    void Abandon();

    std::string folder_;
    std::vector<Staged> staged_;
    struct stat journal_ {};   // the journal this replacement wrote
    bool committed_ = false;
};

// What RecoverFileSet did in a folder.
enum class FileSetRecovery { Nothing, Completed, RolledBack };

// Finishes a replacement whose journal is in `folder`, or removes staged files that no journal names and no
// living writer holds. Never throws; a folder that does not exist needs nothing.
FileSetRecovery RecoverFileSet(const std::string& folder);

// The journal's name inside the folder, for tests and for listing what a killed replacement leaves.
inline constexpr const char* kFileSetJournalName = ".tessarium-set-journal";

}  // namespace tessarium
