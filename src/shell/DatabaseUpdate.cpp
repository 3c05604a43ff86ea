/*
 * Finds, downloads and installs a newer BrickLink database. CheckForBrickLinkUpdate must first set
 * updateAvailable; StartDatabaseUpdate then fetches the update information again, downloads the
 * archive, has it checked and installed, and reloads the data into the session. Temporary files
 * live in locked scratch folders inside the Settings folder, and RemoveAbandonedUpdateFolders uses
 * those locks to tell leftovers from folders still in use.
 */
#include "shell/DatabaseUpdate.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "model/BrickLinkData.h"
#include "outputs/BrickLinkFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/PlatformError.h"
#include "platform/ZipArchive.h"
#include "shell/BrickLinkCommands.h"
#include "shell/Session.h"
#include "shell/UpdateCheck.h"

namespace tessarium {

namespace {

constexpr const char* kUpdateFolderPrefix = ".bricklink-update-";

// A fresh private folder inside `parent`, removed with everything in it when this goes out of scope. It is
// locked while it lives, so that the start-up clean-up of another instance leaves it alone.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& parent) {
        // A failure here is not reported by itself, since mkdtemp then fails in the missing folder
        // and its error is thrown.
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        std::string pattern = JoinPath(parent, std::string(kUpdateFolderPrefix) + "XXXXXX");
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real path afterwards.
        if (!::mkdtemp(pattern.data()))
            throw PlatformError("Cannot make a folder for the update in \"" + parent + "\": " + std::strerror(errno));
        path_ = pattern;
        // The lock lasts as long as this descriptor is open. The system also closes it when the
        // process dies, which frees the folder for a later clean-up; O_CLOEXEC keeps started
        // programs from holding it on.
        lock_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    }
    ~ScratchFolder() {
        std::error_code error;
        // Deleted before the descriptor is closed, so the lock covers the removal. The error code
        // form keeps an ordinary file error from throwing out of the destructor.
        std::filesystem::remove_all(path_, error);
        if (lock_ >= 0) ::close(lock_);
    }
    // A copy would remove the folder while the other object still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    int lock_ = -1;
};

}  // namespace

int RemoveAbandonedUpdateFolders(const std::string& settingsFolder) {
    int removed = 0;
    std::error_code error;
    std::filesystem::directory_iterator it(settingsFolder, error);
    if (error) return 0;
    for (const auto& entry : it) {
        const std::string name = entry.path().filename().string();
        // The name must be the prefix of 18 characters plus the 6 that mkdtemp fills in, 24 in
        // all; other names are left alone.
        if (name.rfind(kUpdateFolderPrefix, 0) != 0 || name.size() != std::strlen(kUpdateFolderPrefix) + 6) continue;
        struct stat info {};
        // lstat looks at the entry itself, so a link to a folder is skipped, as are folders of
        // other users.
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A folder whose lock is held belongs to an install running in another instance.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            // On failure remove_all returns the largest possible count, which is also above 0, so
            // the error code has to be checked as well.
            if (std::filesystem::remove_all(entry.path(), ignored) > 0 && !ignored) ++removed;
        }
        ::close(fd);
    }
    return removed;
}

void InstallBrickLinkArchive(const std::string& archive, const std::string& settingsFolder) {
    ScratchFolder scratch(settingsFolder);
    const std::string unpacked = JoinPath(scratch.Path(), "files");
    if (::mkdir(unpacked.c_str(), 0700) != 0) throw PlatformError("Cannot unpack the update in \"" + scratch.Path() + "\"");
    ExtractZipArchive(archive, unpacked);

    // Every file present and readable whole before anything is replaced.
    for (const char* name : kBrickLinkDataFiles) {
        const std::string path = JoinPath(unpacked, name);
        if (!FileExists(path))
            throw PlatformError("The update archive has no \"" + std::string(name) + "\"; nothing was changed");
    }
    // Reads the files into a throwaway object. Empty part colours or prices are accepted, but an
    // empty catalogue or colour list is thrown as an error and given the same outer message by the
    // catch below.
    try {
        BrickLinkData check;
        ReadBrickLinkCatalogue(JoinPath(unpacked, kBrickLinkCatalogueFile), check.catalogue);
        ReadBrickLinkPartColours(JoinPath(unpacked, kBrickLinkPartsFile), check.partColours);
        ReadBrickLinkColours(JoinPath(unpacked, kBrickLinkColoursFile), check.colours);
        ReadBrickLinkPrices(JoinPath(unpacked, kBrickLinkPricesFile), check.prices);
        if (check.catalogue.empty() || check.colours.empty())
            throw PlatformError("the catalogue or the colour list is empty");
    } catch (const PlatformError& error) {
        throw PlatformError(std::string("The update archive holds a damaged file: ") + error.what() +
                            "; nothing was changed");
    }
    // The four files replace the old ones as one set; a link in the Settings folder is written through.
    ReplaceBrickLinkFiles(unpacked, settingsFolder, true);
}

bool CheckForBrickLinkUpdate(Session& session) {
    BrickLinkState& state = session.bricklink;
    if (state.updateAddress.empty())
        throw PlatformError("No address for BrickLink database updates is set (configuration, section Update, "
                            "key BrickLinkAddress)");
    ScratchFolder scratch(BrickLinkSettingsFolder(session.folders));
    const UpdateInfo info = FetchUpdateInfo(state.updateAddress, scratch.Path());
    state.webVersion = info.version;
    // Once an update has been installed in this session, the answer stays false whatever version
    // is offered.
    state.updateAvailable = !state.updateInstalled && IsNewerVersion(info.version, session.catalogueVersion);
    return state.updateAvailable;
}

void StartDatabaseUpdate(Session& session, std::function<bool(int64_t, int64_t)> progress) {
    BrickLinkState& state = session.bricklink;
    if (!state.updateAvailable || state.updateInstalled)
        throw PlatformError("No newer BrickLink database was found; check for an update first");
    const std::string settings = BrickLinkSettingsFolder(session.folders);
    {
        // The inner block removes the download before the new data is loaded.
        ScratchFolder scratch(settings);
        const UpdateInfo info = FetchUpdateInfo(state.updateAddress, scratch.Path());
        const std::string archive = JoinPath(scratch.Path(), "update.zip");
        DownloadUpdateArchive(state.updateAddress, info, archive, std::move(progress));
        InstallBrickLinkArchive(archive, settings);
        state.webVersion = info.version;
    }
    // Reached only after a successful install, so a failed attempt leaves updateAvailable set and
    // can be repeated. WriteConfiguration later stores this version as Catalogue.
    session.catalogueVersion = state.webVersion;
    state.updateInstalled = true;
    state.updateAvailable = false;
    LoadBrickLinkData(session);
}

}  // namespace tessarium
