#include "shell/DatabaseUpdate.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "model/BrickLinkData.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/PlatformError.h"
#include "platform/ZipArchive.h"
#include "shell/BrickLinkCommands.h"
#include "shell/Session.h"
#include "shell/UpdateCheck.h"

namespace tessarium {

namespace {

const char* const kDataFiles[] = {kBrickLinkCatalogueFile, kBrickLinkPartsFile, kBrickLinkColoursFile,
                                  kBrickLinkPricesFile};

// A fresh private folder inside `parent`, removed with everything in it when this goes out of scope.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& parent) {
        std::error_code error;
        std::filesystem::create_directories(parent, error);
        std::string pattern = JoinPath(parent, ".bricklink-update-XXXXXX");
        if (!::mkdtemp(pattern.data()))
            throw PlatformError("Cannot make a folder for the update in \"" + parent + "\"");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace

void InstallBrickLinkArchive(const std::string& archive, const std::string& settingsFolder) {
    ScratchFolder scratch(settingsFolder);
    const std::string unpacked = JoinPath(scratch.Path(), "files");
    if (::mkdir(unpacked.c_str(), 0700) != 0) throw PlatformError("Cannot unpack the update in \"" + scratch.Path() + "\"");
    ExtractZipArchive(archive, unpacked);

    // Every file present and readable whole before anything is replaced.
    for (const char* name : kDataFiles) {
        const std::string path = JoinPath(unpacked, name);
        if (!FileExists(path))
            throw PlatformError("The update archive has no \"" + std::string(name) + "\"; nothing was changed");
    }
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
    // Same folder, same file system: each rename replaces one file whole.
    for (const char* name : kDataFiles) {
        const std::string target = JoinPath(settingsFolder, name);
        if (std::string problem = RegularFileProblem(target); !problem.empty() && problem != "does not exist")
            throw PlatformError("Cannot replace \"" + target + "\": it " + problem);
    }
    for (const char* name : kDataFiles) {
        const std::string from = JoinPath(unpacked, name), to = JoinPath(settingsFolder, name);
        if (::rename(from.c_str(), to.c_str()) != 0)
            throw PlatformError("Cannot replace \"" + to + "\" with the update");
    }
}

bool CheckForBrickLinkUpdate(Session& session) {
    BrickLinkState& state = session.bricklink;
    if (state.updateAddress.empty())
        throw PlatformError("No address for BrickLink database updates is set (configuration, section Update, "
                            "key BrickLinkAddress)");
    ScratchFolder scratch(BrickLinkSettingsFolder(session.folders));
    const UpdateInfo info = FetchUpdateInfo(state.updateAddress, scratch.Path());
    state.webVersion = info.version;
    state.updateAvailable = !state.updateInstalled && IsNewerVersion(info.version, session.catalogueVersion);
    return state.updateAvailable;
}

void StartDatabaseUpdate(Session& session, std::function<bool(int64_t, int64_t)> progress) {
    BrickLinkState& state = session.bricklink;
    if (!state.updateAvailable || state.updateInstalled)
        throw PlatformError("No newer BrickLink database was found; check for an update first");
    const std::string settings = BrickLinkSettingsFolder(session.folders);
    {
        ScratchFolder scratch(settings);
        const UpdateInfo info = FetchUpdateInfo(state.updateAddress, scratch.Path());
        const std::string archive = JoinPath(scratch.Path(), "update.zip");
        DownloadUpdateArchive(state.updateAddress, info, archive, std::move(progress));
        InstallBrickLinkArchive(archive, settings);
        state.webVersion = info.version;
    }
    session.catalogueVersion = state.webVersion;
    state.updateInstalled = true;
    state.updateAvailable = false;
    LoadBrickLinkData(session);
}

}  // namespace tessarium
