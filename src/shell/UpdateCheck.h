#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/HttpDownload.h"
#include "shell/InterfaceTexts.h"

namespace tessarium {

// The program's own version, four dot-separated whole numbers ("1.5.6.20").
std::string ProgramVersion();

// The version text of the about popup: "v", the first character of the version, ".", the character just
// before the second dot, " build " and up to three characters after the third dot ("1.5.6.20" gives
// "v1.5 build 20"). A version with fewer than three dots gives "v" and the version as it stands.
std::string AboutVersionText(const std::string& version);

// What "--version" of both programs prints: the about popup's line, "Tessarium " and the about version text,
// then the whole version in brackets ("Tessarium v0.1 build 1 (0.1.0.1)").
std::string VersionLine();

// A version of four dot-separated whole numbers; false for anything else.
bool ParseVersion(const std::string& text, std::array<int64_t, 4>& parts);
// True when `candidate` is a later version than `installed`, comparing the four numbers in turn. A text that
// is not a version is never newer, and any version is newer than an installed text that is not one.
bool IsNewerVersion(const std::string& candidate, const std::string& installed);

// The update information: a small INI text served beside the archive, for example
//   [update]
//   version=1.5.6.20
//   archive=Tessarium-1.5.6.20.zip
//   date=2024-05-01          (optional)
//   notes=Faster matching    (optional, one line)
//   size=812345              (optional, the archive's size in bytes; the download is held to it)
struct UpdateInfo {
    std::string version;
    std::string archive;   // a plain file name in the same folder as the information
    std::string date;
    std::string notes;
    int64_t archiveBytes = 0;   // 0 when the information does not say
};

// Parses the information. Throws PlatformError when the section or the version is missing, the version is
// not four whole numbers, a size is given that is not a whole number of bytes from 1 to kMaxDownloadBytes, or
// the archive is not a plain file name (empty, with a folder part, "." or "..",
// or with a control character): the name is proposed in a save dialog and joined to the server address, so
// it must not name anything else.
UpdateInfo ParseUpdateInfo(const std::string& text);

// The address of a file in the same folder as `informationAddress`: everything up to its last "/" (query and
// fragment dropped), then the name.
std::string SiblingAddress(const std::string& informationAddress, const std::string& name);

// Downloads the information into `workFolder` ("update-info.ini", replaced only after a complete download)
// and parses it. Throws PlatformError when the address is not http(s), the download fails or the text is
// not valid information. The information may be at most 64 KiB.
UpdateInfo FetchUpdateInfo(const std::string& informationAddress, const std::string& workFolder);

// Downloads the archive the information names into `targetPath` (progress as in DownloadOptions). The body
// may not pass the size the information announces (with DownloadFile's margin), nor kMaxDownloadBytes.
void DownloadUpdateArchive(const std::string& informationAddress, const UpdateInfo& info,
                           const std::string& targetPath,
                           std::function<bool(int64_t total, int64_t downloaded)> progress = {});

// The four informational lines of the update-check window: the texts InstalledVersion, NewestVersion,
// UpdateFile and ReleaseDate, each followed by ": " and the installed version, the newest version, the archive
// name and the date.
std::vector<std::string> UpdateInfoLines(const InterfaceTexts& texts, const std::string& installed,
                                         const UpdateInfo& info);

}  // namespace tessarium
