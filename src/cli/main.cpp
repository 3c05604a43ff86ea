#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "platform/Folders.h"
#include "shell/BrickLinkCommands.h"
#include "shell/Startup.h"
#include "shell/UpdateCheck.h"

namespace {

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: tessarium-cli <command> [options]\n"
                 "       tessarium-cli --version\n"
                 "commands:\n"
                 "  mosaic [PICTURE] [options]   make a mosaic (see 'tessarium-cli mosaic --help')\n"
                 "  table FILE|--builtin [--write OUT]\n"
                 "                               read a colour table, list it, optionally write it back\n"
                 "  bricklink import|show|table|install ...\n"
                 "                               BrickLink data (see 'tessarium-cli bricklink --help')\n"
                 "  video VIDEO [options]        make a mosaic video (see 'tessarium-cli video --help')\n");
}

// Leftovers of killed runs, as the window program removes them at start: in the program's own folders and in
// every folder the command line names (an output file's folder, an output folder), where a save of this
// command may have been killed before.
void RemoveLeftoversOfKilledRuns(int argc, char** argv) {
    std::vector<std::string> folders;
    try {
        folders = tessarium::SaveFolders(tessarium::ResolveFolders());
    } catch (const std::exception&) {
        // No work folder: the command itself says why.
    }
    for (int i = 2; i < argc; ++i) {
        if (argv[i][0] == '-') continue;
        const std::filesystem::path named(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(named, error)) {
            folders.push_back(named.string());
            continue;
        }
        const std::filesystem::path parent = named.parent_path().empty() ? "." : named.parent_path();
        if (std::filesystem::is_directory(parent, error)) folders.push_back(parent.string());
    }
    tessarium::RemoveLeftovers(folders);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage();
        return argc < 2 ? 2 : 0;
    }
    std::string command = argv[1];
    if (command == "--version") {
        std::printf("%s\n", tessarium::VersionLine().c_str());
        return 0;
    }
    RemoveLeftoversOfKilledRuns(argc, argv);
    // What a killed BrickLink import, install or update left in the data folder's Settings is put right first.
    try { tessarium::CleanUpBrickLinkSettings(tessarium::ResolveFolders()); } catch (const std::exception&) {}
    if (command == "table") return tessarium::cli::RunTableCommand(argc - 2, argv + 2);
    if (command == "mosaic") return tessarium::cli::RunMosaicCommand(argc - 2, argv + 2);
    if (command == "bricklink") return tessarium::cli::RunBrickLinkCommand(argc - 2, argv + 2);
    if (command == "video") return tessarium::cli::RunVideoCommand(argc - 2, argv + 2);
    std::fprintf(stderr, "tessarium-cli: unknown command \"%s\"\n", command.c_str());
    PrintUsage();
    return 2;
}
