// Zip archives of BrickLink database updates, unpacked into a fresh folder. The limits are small so that an
// input that unpacks to a lot shows up as a refusal, not as a slow run.
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "platform/PlatformError.h"
#include "platform/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const std::string archive = tessarium::fuzz::InputFile("update.zip", data, size);
    const std::string folder = tessarium::fuzz::ScratchFolder() + "/unpacked";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directory(folder, ignored);
    tessarium::ZipLimits limits;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 4 << 20;
    limits.maxEntries = 64;
    try {
        (void)tessarium::ZipEntryNames(archive);
        (void)tessarium::ExtractZipArchive(archive, folder, limits);
    } catch (const tessarium::PlatformError&) {}
    fs::remove_all(folder, ignored);
    return 0;
}
