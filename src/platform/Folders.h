#pragma once
#include <string>

namespace tessarium {

// The program's folders, fixed at start. Paths carry no trailing slash; build file paths with JoinPath.
//   program      - holds Languages/ and Images/: the executable's folder when it has Languages/ (the build
//                  tree), else ../share/tessarium beside it when that has Languages/ (an installed tree,
//                  wherever its prefix went), else the configured prefix's data folder;
//   pictures     - the user's pictures folder (first folder of the picture dialogs);
//   work         - private scratch folder, created at start with mode 0700;
//   data         - <documents>/VEX/Tessarium (Settings/, Projects/, Catalogue/ below it);
//   sources      - data + "/Sources" until the configuration says otherwise;
//   colourTables - data + "/ColourTables";
//   results      - empty until the configuration or a saved result sets it.
struct Folders {
    std::string program;
    std::string pictures;
    std::string work;
    std::string data;
    std::string sources;
    std::string colourTables;
    std::string results;
};

// What the folders are derived from. CurrentFolderSources() reads it from the running process; tests fill it
// in themselves.
struct FolderSources {
    std::string executableFolder;   // folder of /proc/self/exe
    std::string besideExecutableDataFolder;  // executableFolder + "/../share/tessarium", normalised
    std::string installedDataFolder;  // <prefix>/share/tessarium of the configured prefix
    std::string home;               // $HOME, else the password database's home
    std::string configHome;         // $XDG_CONFIG_HOME, else home + "/.config"
    std::string tmpDir;             // $TMPDIR, else "/tmp"
    std::string dataOverride;       // $TESSARIUM_DATA_DIR: the whole data folder
    std::string workOverride;       // $TESSARIUM_WORK_DIR: the whole work folder
    unsigned userId = 0;            // effective user id, part of the default work folder's name
};

FolderSources CurrentFolderSources();

// Resolves every folder and creates the work folder (mode 0700, parents as needed). Because the default work
// folder lies in the shared temporary folder, a work folder that is a symbolic link or belongs to another user
// is refused with PlatformError, and one of ours that others may read or enter is tightened to 0700.
Folders ResolveFolders(const FolderSources& sources);
Folders ResolveFolders();

// The folder an XDG user-dirs key (e.g. "XDG_PICTURES_DIR") names in configHome/user-dirs.dirs, with $HOME
// expanded; empty when the file or the key is missing or the value is not an allowed form.
std::string XdgUserDir(const std::string& configHome, const std::string& home, const std::string& key);

// Joins with exactly one "/": slashes at the end of `folder` and at the start of `name` are dropped, so
// JoinPath(data, "/Settings/LegoConfig.ini") and JoinPath(data + "/", "Settings/LegoConfig.ini") agree.
// An empty side gives the other one unchanged.
std::string JoinPath(const std::string& folder, const std::string& name);

// "a/b/c.jpg" -> "c.jpg".
std::string FileNameWithoutFolder(const std::string& path);

// Drops the last four characters, which is how the program removes ".xml", ".jpg" and the like; a text of
// fewer than four characters becomes empty.
std::string StripExtension4(const std::string& name);

}  // namespace tessarium
