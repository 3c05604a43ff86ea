#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessarium {

// Replaces the file at `path` with `content` so that a failure at any point leaves the old file as it was:
// the bytes go to a temporary file in the same folder, are flushed to disk, and the temporary file is then
// renamed over the target. Throws PlatformError naming the file when any step fails.
// Work files the program rewrites on every run are scratch: `durable` false skips the flush to disk, which
// for pictures of hundreds of megabytes is most of the time spent, and keeps the atomic rename.
// A symbolic link is written through: its final target is replaced (the temporary file lies beside the
// target) and the link stays. A path that is a folder, a FIFO, a device or a socket is refused.
void WriteFileAtomic(const std::string& path, std::string_view content, bool durable = true);

// The same for content made piece by piece (a large picture being encoded), so it never has to be held whole:
// Write appends to the temporary file, Commit flushes (when durable) and renames it over the target. A writer
// destroyed without Commit, or whose Write or Commit failed, removes its temporary file and leaves the target
// as it was. Throws PlatformError like WriteFileAtomic.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::string& path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    void Write(std::string_view bytes);
    // Writes `bytes` at `offset` of the temporary file without moving where Write appends (for a length that
    // is known only once what follows it is written). Fails like Write.
    void WriteAt(uint64_t offset, std::string_view bytes);
    // Bytes appended by Write so far.
    uint64_t Size() const { return size_; }
    // The temporary file's name, for a library that opens and writes the file by name itself (the video
    // encoder); Commit then renames it as usual.
    const std::string& TemporaryPath() const { return temporary_; }
    void Commit(bool durable = true);

private:
    void Abandon();

    std::string path_;        // as given, for messages
    std::string target_;      // the name finally replaced (links followed)
    std::string temporary_;   // empty once committed or abandoned
    int fd_ = -1;
    uint64_t size_ = 0;
};

// The temporary files WriteFileAtomic makes are named "." + target name + ".tessarium-tmp-" + six
// characters; a process killed while writing leaves one behind. Removes, in `folder` only, every such regular
// file last changed before `olderThan` (seconds since the epoch; pass the start time of this process so that
// a save running in another instance is not disturbed). Returns how many were removed; never throws.
int RemoveStaleTemporaryFiles(const std::string& folder, long long olderThan);
// The start time of the running process in seconds since the epoch.
long long ProcessStartTime();
// The same over several folders (empty names and duplicates are skipped), for files older than this process:
// what start-up calls.
int RemoveStaleTemporaryFiles(const std::vector<std::string>& folders);

// Bounds for ReadWholeFile: pictures may be large, text formats (INI, CSV, language and update files) are
// small, and XML dataset files hold whole mosaics.
inline constexpr size_t kMaxPictureFileBytes = size_t{1} << 30;
inline constexpr size_t kMaxXmlFileBytes = size_t{256} << 20;
inline constexpr size_t kMaxTextFileBytes = size_t{32} << 20;

// Why `path` cannot be read as a file, links followed: "does not exist", "is a folder", "is not a regular
// file", "is a symbolic link loop" or the system's reason; empty when it is a regular file.
std::string RegularFileProblem(const std::string& path);

// Reads a whole regular file (links followed) of at most `maxBytes` bytes. Throws PlatformError
// "Cannot read \"path\": <reason>" when it is missing, not a regular file (a folder, FIFO or device is never
// opened for reading, so nothing blocks or reads forever), larger than the bound, or fails to read.
std::string ReadWholeFile(const std::string& path, size_t maxBytes = kMaxPictureFileBytes);

// True only for an existing regular file (links followed).
bool FileExists(const std::string& path);

}  // namespace tessarium
