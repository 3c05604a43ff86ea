#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tessarium {

struct ZipLimits {
    uint64_t maxEntryBytes = uint64_t{256} << 20;   // one unpacked file
    uint64_t maxTotalBytes = uint64_t{512} << 20;   // all unpacked files together
    int maxEntries = 10000;
};

// The names of an archive's entries, in archive order. Throws PlatformError naming the archive when it cannot
// be opened or is not a whole zip archive (a truncated download fails here).
std::vector<std::string> ZipEntryNames(const std::string& archive);

// Unpacks every file of `archive` into `folder`, which must exist and should be empty (a fresh temporary
// folder). Every entry is checked before anything is written, and the whole archive is refused when one entry
// has an absolute name ("/x", "C:x"), a ".." part, a backslash, a control character, or is a symbolic link (or
// any other entry that is not a plain file or folder); when the entries are more or larger than `limits`
// allow; or when two entries have the same name. Folder entries become folders; files are created new (never
// through an existing name or link) and their data is checked against the archive's checksums as it is read.
// The limits hold for the bytes really written too: an entry that unpacks to more than it declares is refused
// as damaged as soon as it does, and unpacking stops once the files written pass maxTotalBytes.
// Returns the relative names of the files written. Throws PlatformError naming the archive and the entry; files
// written before a failure stay in `folder` for the caller to remove with it.
std::vector<std::string> ExtractZipArchive(const std::string& archive, const std::string& folder,
                                           const ZipLimits& limits = {});

}  // namespace tessarium
