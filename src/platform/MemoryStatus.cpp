/*
 * Obtains memory figures by reading a whole /proc text and picking one line from it by key.
 * Failures end as -1, since an unopened file reads as empty text in which no key is found.
 */
#include "platform/MemoryStatus.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace tessarium {

namespace {

std::string ReadProcFile(const char* path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int64_t ProcKilobyteField(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The colon must follow the key directly, so a longer name that merely begins with it does
        // not match.
        if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != ':') continue;
        size_t at = line.find_first_not_of(" \t", key.size() + 1);
        if (at == std::string::npos || !std::isdigit(static_cast<unsigned char>(line[at]))) return -1;
        int64_t value = 0;
        while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) {
            value = value * 10 + (line[at] - '0');
            // Checked after each digit, this bound keeps both the next step and the final
            // multiplication by 1024 within int64_t.
            if (value > (int64_t{1} << 50)) return -1;
            ++at;
        }
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos || line.compare(at, 2, "kB") != 0) return -1;
        return value * 1024;
    }
    return -1;
}

int64_t WorkingSetBytes() { return ProcKilobyteField(ReadProcFile("/proc/self/status"), "VmRSS"); }

int64_t AvailableMemoryBytes() { return ProcKilobyteField(ReadProcFile("/proc/meminfo"), "MemAvailable"); }

}  // namespace tessarium
