#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/PlatformError.h"

namespace tessarium {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw PlatformError(what + " \"" + path + "\": " + std::strerror(error));
}

}  // namespace

void WriteFileAtomic(const std::string& path, std::string_view content, bool durable) {
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0) Fail("Cannot create a file beside", path, errno);
    const std::string temporary = pattern;
    auto abandon = [&](const char* what, int error) {
        close(fd);
        unlink(temporary.c_str());
        Fail(what, path, error);
    };
    // Keep the permissions of the file being replaced; new files get the usual 0666 & ~umask.
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0) {
        fchmod(fd, existing.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    size_t written = 0;
    while (written < content.size()) {
        ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            abandon("Cannot write", errno);
        }
        written += static_cast<size_t>(n);
    }
    if (durable && fsync(fd) != 0) abandon("Cannot flush", errno);
    if (close(fd) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        Fail("Cannot close", path, error);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        unlink(temporary.c_str());
        Fail("Cannot replace", path, error);
    }
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw PlatformError("Cannot open \"" + path + "\"");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw PlatformError("Cannot read \"" + path + "\"");
    return buffer.str();
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace tessarium
