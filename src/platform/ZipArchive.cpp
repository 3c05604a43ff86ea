/*
 * Lists and unpacks zip archives through libzip. Both public functions get their handle from Open,
 * which checks the archive's consistency and turns a failure into a PlatformError by way of Fail.
 * Unpacking takes two passes over the entries: the first judges names, types, sizes and duplicates
 * and collects what passes, the second creates folders and files from that list. The second pass
 * counts the real bytes against the same limits before it writes them. A failure in the first pass
 * therefore leaves the target folder untouched.
 */
#include "platform/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include "platform/Folders.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// zip_discard closes the archive without writing anything back and has no result to check, which
// suits a deleter that may run while an exception unwinds.
struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
// In ExtractZipArchive this handle lives inside the loop, so an entry is closed before the archive
// it reads from.
struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipCloser>;

// Shows the archive without its folder. As it does not return, callers need no return or else
// after it, but must release raw descriptors before calling it.
[[noreturn]] void Fail(const std::string& archive, const std::string& what) {
    throw PlatformError("The archive \"" + FileNameWithoutFolder(archive) + "\" " + what);
}

ZipHandle Open(const std::string& archive) {
    int error = 0;
    zip_t* handle = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!handle) {
        zip_error_t details;
        // There is no archive handle to ask for the reason after a failed open, so the bare code
        // is wrapped in a zip_error_t. The text is copied into a string because zip_error_fini
        // frees the storage behind it.
        zip_error_init_with_code(&details, error);
        std::string message = zip_error_strerror(&details);
        zip_error_fini(&details);
        Fail(archive, "cannot be opened as a zip archive (" + message + ")");
    }
    return ZipHandle(handle);
}

// Why an entry name cannot be unpacked safely; empty when it can.
std::string NameProblem(const std::string& name) {
    if (name.empty()) return "has an entry without a name";
    if (name[0] == '/') return "has an entry with an absolute name \"" + name + "\"";
    // Any character followed by a colon counts as a drive, so "C:x" is refused and so is "a:b".
    if (name.size() >= 2 && name[1] == ':') return "has an entry with a drive name \"" + name + "\"";
    for (char ch : name) {
        if (ch == '\\') return "has an entry with a backslash in its name \"" + name + "\"";
        // Without the cast, a platform with signed char would see the bytes of non-ASCII UTF-8
        // names as negative and refuse them here.
        if (static_cast<unsigned char>(ch) < 0x20) return "has an entry with a control character in its name";
    }
    size_t start = 0;
    // Compares whole parts between slashes: "a/../b" gives "a", "..", "b" and is refused, while
    // "a..b" is one part and passes. The last part has no slash after it; its end becomes
    // name.size(), and start then moves past the size and ends the loop.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == "..") return "has an entry that leaves its folder (\"" + name + "\")";
        start = end + 1;
    }
    return {};
}

}  // namespace

std::vector<std::string> ZipEntryNames(const std::string& archive) {
    ZipHandle zip = Open(archive);
    std::vector<std::string> names;
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(zip.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        // An unreadable name becomes an empty string, so that positions in the result still equal
        // the entry indexes.
        names.push_back(name ? name : "");
    }
    return names;
}

std::vector<std::string> ExtractZipArchive(const std::string& archive, const std::string& folder,
                                           const ZipLimits& limits) {
    ZipHandle zip = Open(archive);
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    // The limit itself is allowed: with the default, 10000 entries pass and 10001 fail.
    if (count < 0 || count > limits.maxEntries) Fail(archive, "has too many entries");

    // What the first pass hands to the second: the index to reopen the entry by, its checked name,
    // and the size its data may not exceed.
    struct Entry {
        zip_uint64_t index;
        std::string name;
        bool folder;
        uint64_t declaredBytes;
    };
    std::vector<Entry> entries;
    std::set<std::string> names;
    uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        // libzip sets a bit in stat.valid for each field it could fill in, so a field is read only
        // after its bit was tested.
        if (zip_stat_index(zip.get(), index, ZIP_FL_ENC_RAW, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            Fail(archive, "has an entry that cannot be read");
        std::string name = stat.name;
        if (std::string problem = NameProblem(name); !problem.empty()) Fail(archive, problem);
        // A zip folder entry is marked by its trailing slash. NameProblem has already refused
        // empty names, so back() has a character to read.
        const bool isFolder = name.back() == '/';
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // Entries made on Unix keep their st_mode in the upper 16 bits: 0xA1FF0000 gives mode
        // 0xA1FF, whose type bits 0xA000 mean a symbolic link. A type of 0 means that only
        // permissions were stored, and is accepted.
        if (zip_file_get_external_attributes(zip.get(), index, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            const mode_t mode = static_cast<mode_t>(attributes >> 16);
            const mode_t type = mode & S_IFMT;
            if (type == S_IFLNK) Fail(archive, "has a symbolic link \"" + name + "\"");
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                Fail(archive, "has an entry \"" + name + "\" that is not a plain file");
        }
        if (!isFolder) {
            // A size that libzip cannot tell is treated like one that is too large.
            if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > limits.maxEntryBytes)
                Fail(archive, "has an entry \"" + name + "\" larger than allowed");
            total += stat.size;
            if (total > limits.maxTotalBytes) Fail(archive, "unpacks to more than allowed");
        }
        // Without its slash, the folder "a/" collides with a file "a", which could not both exist
        // on disk.
        std::string key = isFolder ? name.substr(0, name.size() - 1) : name;
        if (!names.insert(key).second) Fail(archive, "has two entries named \"" + key + "\"");
        entries.push_back({index, name, isFolder, isFolder ? 0 : static_cast<uint64_t>(stat.size)});
    }

    std::vector<std::string> written;
    // Creates a folder for each slash in the name: "a/b/c.txt" makes "a" and then "a/b". Archives
    // need not list a folder before its files, or at all.
    auto makeFolders = [&](const std::string& relative) {
        size_t at = 0;
        while ((at = relative.find('/', at)) != std::string::npos) {
            const std::string path = JoinPath(folder, relative.substr(0, at));
            // An existing name is expected, since earlier entries share parents. The lstat below
            // then makes sure it is a real folder; unlike stat it does not follow a link.
            if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
                Fail(archive, "cannot be unpacked: " + std::string(std::strerror(errno)));
            struct stat info;
            if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
                Fail(archive, "cannot be unpacked: \"" + relative.substr(0, at) + "\" is not a folder");
            ++at;
        }
    };
    // The sizes the entries declare were checked above, but the data may unpack to more than declared: the
    // limits are checked again against the bytes really written.
    uint64_t totalWritten = 0;
    std::vector<char> buffer(1 << 16);
    for (const Entry& entry : entries) {
        makeFolders(entry.name);
        if (entry.folder) continue;
        std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(zip.get(), entry.index, 0));
        if (!in) Fail(archive, "has an entry \"" + entry.name + "\" that cannot be read (" +
                               zip_strerror(zip.get()) + ")");
        const std::string path = JoinPath(folder, entry.name);
        // O_EXCL makes the open fail when the name already exists, so no existing file is
        // overwritten.
        const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0) Fail(archive, "cannot be unpacked: \"" + entry.name + "\": " + std::strerror(errno));
        uint64_t size = 0;
        while (true) {
            const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
            if (n < 0) {
                ::close(out);
                Fail(archive, "is damaged: the entry \"" + entry.name + "\" does not unpack (" +
                                  zip_file_strerror(in.get()) + ")");
            }
            if (n == 0) break;
            size += static_cast<uint64_t>(n);
            totalWritten += static_cast<uint64_t>(n);
            // The three checks come before the write, so the chunk that breaks a limit does not
            // reach the disk.
            if (size > limits.maxEntryBytes) {
                ::close(out);
                Fail(archive, "has an entry \"" + entry.name + "\" larger than allowed");
            }
            if (size > entry.declaredBytes) {
                ::close(out);
                Fail(archive, "is damaged: the entry \"" + entry.name + "\" unpacks to more than the " +
                                  std::to_string(entry.declaredBytes) + " bytes it declares");
            }
            if (totalWritten > limits.maxTotalBytes) {
                ::close(out);
                Fail(archive, "unpacks to more than allowed");
            }
            const char* data = buffer.data();
            zip_int64_t left = n;
            // write may take fewer bytes than asked, so the rest is offered again; a call
            // interrupted by a signal is simply repeated.
            while (left > 0) {
                const ssize_t done = ::write(out, data, static_cast<size_t>(left));
                if (done < 0 && errno == EINTR) continue;
                if (done <= 0) {
                    // The reason is copied first because close may change errno.
                    const std::string reason = std::strerror(errno);
                    ::close(out);
                    Fail(archive, "cannot be unpacked: \"" + entry.name + "\": " + reason);
                }
                data += done;
                left -= done;
            }
        }
        // Some file systems report a failed write only at close, so the entry counts as written
        // only after this succeeds.
        if (::close(out) != 0) Fail(archive, "cannot be unpacked: \"" + entry.name + "\": " + std::strerror(errno));
        written.push_back(entry.name);
    }
    return written;
}

}  // namespace tessarium
