#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tessarium {

struct Session;

// Installs a BrickLink database archive (a zip holding Bricklink_Catalogue.xml, Bricklink_Parts.xml,
// Bricklink_Colours.xml and Bricklink_Prices.xml at its top level; other entries are ignored) into
// `settingsFolder`. The archive is unpacked into a fresh hidden folder inside the Settings folder (refusing
// absolute names, ".." parts and links, see ExtractZipArchive); each of the four files must be there and read
// whole with the program's readers. Only then do the four files replace the old ones, as one set
// (platform/FileSet.h): links are written through and the files keep their permissions.
// Throws PlatformError saying why when anything is wrong; the old files are then untouched. The unpacking
// folder is removed on every exit.
void InstallBrickLinkArchive(const std::string& archive, const std::string& settingsFolder);

// The unpacking and download folders (".bricklink-update-XXXXXX") that a killed install or update left in
// `settingsFolder` are removed; one that a running install of another instance holds is left alone. Returns
// how many were removed; never throws.
int RemoveAbandonedUpdateFolders(const std::string& settingsFolder);

// The check ("Check for update"): reads the update information at session.bricklink.updateAddress (an INI text
// as for the program update: [update] version=..., archive=...) and records the web version and whether it is
// newer than session.catalogueVersion. Throws PlatformError when no address is set or the information cannot
// be fetched or read. Writes only into a temporary folder inside the Settings folder, removed afterwards.
bool CheckForBrickLinkUpdate(Session& session);

// "Update database": downloads the archive the information names into a temporary folder inside the Settings
// folder, installs it (InstallBrickLinkArchive), makes the web version current, marks the update installed
// (both update buttons stay off until the program restarts) and reads the data again. Throws PlatformError
// when no newer version was found by a check, or the download or the installation fails; the old files then
// stay as they were.
void StartDatabaseUpdate(Session& session, std::function<bool(int64_t total, int64_t downloaded)> progress = {});

}  // namespace tessarium
