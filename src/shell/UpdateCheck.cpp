/*
 * Finds out whether a newer release exists and downloads it. FetchUpdateInfo saves a small INI
 * text in a work folder and passes it to ParseUpdateInfo, which throws unless the version, the
 * archive name and a given size pass their checks. The resulting UpdateInfo then drives
 * DownloadUpdateArchive, which takes the information's address again, because the archive's
 * address is built from it. Versions are compared as four numbers rather than as text. Nothing is
 * kept between calls.
 */
#include "shell/UpdateCheck.h"

#include <cctype>

#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/PlatformError.h"

#ifndef TESSARIUM_VERSION
// Stands in when the build defines no version. It still parses, so any release with a part above
// zero counts as newer.
#define TESSARIUM_VERSION "0.0.0.0"
#endif

namespace tessarium {

namespace {

constexpr int64_t kInformationLimit = 64 * 1024;

bool PlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The bytes are read as unsigned because a signed char would make the bytes of a UTF-8 letter
    // negative, and so "below 0x20".
    for (unsigned char ch : name)
        if (ch == '/' || ch == '\\' || ch < 0x20 || ch == 0x7f) return false;
    return true;
}

}  // namespace

std::string ProgramVersion() { return TESSARIUM_VERSION; }

std::string AboutVersionText(const std::string& version) {
    size_t first = version.find('.');
    size_t second = first == std::string::npos ? std::string::npos : version.find('.', first + 1);
    size_t third = second == std::string::npos ? std::string::npos : version.find('.', second + 1);
    if (third == std::string::npos || version.empty()) return "v" + version;
    std::string text = "v";
    text += version[0];
    text += '.';
    text += version[second - 1];
    text += " build ";
    text += version.substr(third + 1, 3);
    return text;
}

std::string VersionLine() {
    return "Tessarium " + AboutVersionText(ProgramVersion()) + " (" + ProgramVersion() + ")";
}

bool ParseVersion(const std::string& text, std::array<int64_t, 4>& parts) {
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        size_t end = i < 3 ? text.find('.', at) : text.size();
        // Nine digits a part keep the sum far inside int64_t. The last part runs to the end of the
        // text, so a fifth part leaves a dot in it, which the digit test refuses.
        if (end == std::string::npos || end == at || end - at > 9) return false;
        int64_t value = 0;
        for (size_t k = at; k < end; ++k) {
            if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
            value = value * 10 + (text[k] - '0');
        }
        parts[i] = value;
        at = end + 1;
    }
    return true;
}

bool IsNewerVersion(const std::string& candidate, const std::string& installed) {
    std::array<int64_t, 4> a{}, b{};
    if (!ParseVersion(candidate, a)) return false;
    if (!ParseVersion(installed, b)) return true;
    return a > b;
}

UpdateInfo ParseUpdateInfo(const std::string& text) {
    IniFile ini = IniFile::Parse(text);
    if (!ini.HasSection("update")) throw PlatformError("The update information has no [update] section");
    UpdateInfo info;
    info.version = ini.ReadString("update", "version", "");
    info.archive = ini.ReadString("update", "archive", "");
    info.date = ini.ReadString("update", "date", "");
    info.notes = ini.ReadString("update", "notes", "");
    std::array<int64_t, 4> parts{};
    if (!ParseVersion(info.version, parts))
        throw PlatformError("The update information names no valid version: \"" + info.version + "\"");
    if (!PlainFileName(info.archive))
        throw PlatformError("The update information names no valid archive: \"" + info.archive + "\"");
    const std::string size = ini.ReadString("update", "size", "");
    if (!size.empty()) {
        int64_t bytes = 0;
        // Length and digits are checked before std::stoll, which would otherwise throw its own
        // exception types instead of PlatformError.
        const bool digits = size.size() <= 10 && size.find_first_not_of("0123456789") == std::string::npos;
        if (digits) bytes = std::stoll(size);
        if (!digits || bytes < 1 || bytes > kMaxDownloadBytes)
            throw PlatformError("The update information names no valid archive size: \"" + size + "\"");
        info.archiveBytes = bytes;
    }
    return info;
}

std::string SiblingAddress(const std::string& informationAddress, const std::string& name) {
    // The query goes first, since a slash inside it would otherwise pass for the last folder.
    std::string base = informationAddress.substr(0, informationAddress.find_first_of("?#"));
    size_t scheme = base.find("://");
    size_t slash = base.rfind('/');
    // With no path after the host, the last slash is the second one of "://", at scheme + 2;
    // cutting there would lose the host.
    if (slash == std::string::npos || (scheme != std::string::npos && slash < scheme + 3)) return base + "/" + name;
    return base.substr(0, slash + 1) + name;
}

UpdateInfo FetchUpdateInfo(const std::string& informationAddress, const std::string& workFolder) {
    const std::string path = JoinPath(workFolder, "update-info.ini");
    DownloadOptions options;
    options.maxBytes = kInformationLimit;
    options.timeoutSeconds = 60;
    DownloadFile(informationAddress, path, options);
    return ParseUpdateInfo(ReadWholeFile(path, kMaxTextFileBytes));
}

void DownloadUpdateArchive(const std::string& informationAddress, const UpdateInfo& info,
                           const std::string& targetPath, std::function<bool(int64_t, int64_t)> progress) {
    // Checked again because UpdateInfo is a plain struct that a caller can fill without
    // ParseUpdateInfo.
    if (!PlainFileName(info.archive)) throw PlatformError("Not a valid archive name: \"" + info.archive + "\"");
    DownloadOptions options;
    options.progress = std::move(progress);
    options.timeoutSeconds = 3600;
    options.expectedBytes = info.archiveBytes;
    DownloadFile(SiblingAddress(informationAddress, info.archive), targetPath, options);
}

std::vector<std::string> UpdateInfoLines(const InterfaceTexts& texts, const std::string& installed,
                                         const UpdateInfo& info) {
    return {texts.Text(TextId::InstalledVersion) + ": " + installed,
            texts.Text(TextId::NewestVersion) + ": " + info.version,
            texts.Text(TextId::UpdateFile) + ": " + info.archive,
            texts.Text(TextId::ReleaseDate) + ": " + info.date};
}

}  // namespace tessarium
