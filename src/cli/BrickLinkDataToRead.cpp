/*
 * Chooses a folder without reading the data in it. A folder given by the caller is returned
 * unchecked.
 */
#include <cstdio>

#include "cli/Commands.h"
#include "model/BrickLinkData.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "shell/BrickLinkCommands.h"

namespace tessarium::cli {

std::string BrickLinkDataToRead(const std::string& given) {
    if (!given.empty()) return given;
    const Folders folders = ResolveFolders();
    const std::string settings = BrickLinkSettingsFolder(folders);
    // One file that is present, even an unusable one, selects this folder. Its problems then
    // surface when it is read, instead of being hidden behind the shipped data.
    for (const char* name : kBrickLinkDataFiles)
        if (RegularFileProblem(JoinPath(settings, name)) != "does not exist") return settings;
    const std::string shipped = JoinPath(folders.program, "BrickLink");
    std::fprintf(stderr, "tessarium-cli: note: \"%s\" holds no BrickLink data yet; using the data shipped with the "
                         "program in \"%s\"\n",
                 settings.c_str(), shipped.c_str());
    return shipped;
}

}  // namespace tessarium::cli
