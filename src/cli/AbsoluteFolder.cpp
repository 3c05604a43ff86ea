#include <filesystem>

#include "cli/Commands.h"

namespace tessarium::cli {

std::string AbsoluteFolder(const std::string& folder) {
    if (folder.empty()) return folder;
    // Appending an empty name and taking the parent drops a trailing slash ("pics/" and "pics" agree).
    return (std::filesystem::absolute(folder).lexically_normal() / "").parent_path().string();
}

}  // namespace tessarium::cli
