/*
 * Fetches a web address into a file through libcurl, so that the target path changes only after a
 * complete success. DownloadFile checks the address, opens a temporary file beside the target and
 * runs one blocking transfer. During it libcurl calls WriteBody and Progress, which share a
 * Transfer record with DownloadFile; they stop the transfer through their return values and leave
 * the reason in its flags. Afterwards those flags are read before libcurl's own result, and the
 * temporary file is either renamed or removed.
 */
#include "platform/HttpDownload.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/PlatformError.h"

namespace tessarium {

namespace {

std::string Lower(std::string text) {
    // tolower is undefined for negative values other than EOF, hence the cast through unsigned
    // char for bytes above 127.
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

void GlobalInit() {
    static std::once_flag once;
    // Several threads may start their first download together; call_once lets one run the global
    // set-up while the others wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State of one transfer, living on DownloadFile's stack. The callbacks get a plain pointer to it,
// so it has to outlast curl_easy_perform.
struct Transfer {
    int fd = -1;
    int64_t written = 0;
    int64_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    bool cancelled = false;
    const DownloadOptions* options = nullptr;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    // Tested before writing, so the file never grows past the limit; a body of exactly maxBytes
    // still passes.
    if (transfer->written + static_cast<int64_t>(bytes) > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    size_t done = 0;
    while (done < bytes) {
        // write may take only part of the block, so the loop goes on from `done` until all of it
        // is stored. Returning fewer bytes than were offered would end the transfer.
        ssize_t n = ::write(transfer->fd, data + done, bytes - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            transfer->writeFailed = true;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    transfer->written += static_cast<int64_t>(bytes);
    return bytes;
}

int Progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* transfer = static_cast<Transfer*>(user);
    // Without a callback the transfer just runs on. The flag lets DownloadFile tell a cancel from
    // other libcurl errors.
    if (transfer->options->progress && !transfer->options->progress(total, now)) {
        transfer->cancelled = true;
        return 1;  // abort
    }
    return 0;
}

// Loopback addresses never go through a proxy: the program's own tests serve from there.
std::string NoProxyList() {
    std::string list = "localhost,127.0.0.1,::1";
    // Setting CURLOPT_NOPROXY overrides these environment variables, so their value is appended
    // here to stay in force. The first non-empty one wins, lower case before upper case.
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            list += ",";
            list += value;
            break;
        }
    }
    return list;
}

// The process's file mode creation mask, read without changing it (umask() can only be read by setting it,
// which would race with other threads creating files).
mode_t ProcessUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The six skipped characters are "Umask:"; strtoul passes over the blank after them and
        // reads the rest as octal.
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

// What the user reads when a body passes its limit.
std::string TooLargeText(const DownloadOptions& options, int64_t limit) {
    auto size = [](int64_t bytes) {
        // The shift rounds down: 8000000 bytes are shown as "7 MB", and anything under 1048576 is
        // shown in bytes.
        return bytes >= (int64_t{1} << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes) + " bytes";
    };
    // A limit below the general one means the announced size lowered it, so the message names that
    // size instead of the limit.
    if (options.expectedBytes > 0 && limit < std::min(options.maxBytes, kMaxDownloadBytes))
        return "the server sent more than the " + size(options.expectedBytes) +
               " announced for it, so the download was stopped";
    return "the download passed its limit of " + size(limit) + " and was stopped";
}

}  // namespace

int64_t DownloadLimit(const DownloadOptions& options) {
    // A maxBytes of zero or less means no limit of its own, which leaves kMaxDownloadBytes.
    int64_t limit = options.maxBytes > 0 ? std::min(options.maxBytes, kMaxDownloadBytes) : kMaxDownloadBytes;
    if (options.expectedBytes > 0 && options.expectedBytes < kMaxDownloadBytes) {
        // For 8000000 expected bytes the margin is 1000000 + 65536, giving a limit of 9065536
        // unless maxBytes is lower. The test above keeps the sum far from overflow.
        const int64_t margin = options.expectedBytes / 8 + 65536;
        limit = std::min(limit, options.expectedBytes + margin);
    }
    return limit;
}

bool ParseHttpAddress(const std::string& url, std::string& host, int& port) {
    // Only the scheme is compared in lower case. The lengths agree, so `start` also fits `url`,
    // and the host keeps its spelling.
    std::string lower = Lower(url);
    size_t start;
    if (lower.rfind("http://", 0) == 0) {
        start = 7;
        port = 80;
    } else if (lower.rfind("https://", 0) == 0) {
        start = 8;
        port = 443;
    } else {
        return false;
    }
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Drops a user name and password, up to the last "@".
    if (authority.find('@') != std::string::npos) authority = authority.substr(authority.rfind('@') + 1);
    if (authority.empty()) return false;
    std::string portText;
    if (authority[0] == '[') {  // [IPv6]:port
        size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            portText = authority.substr(close + 2);
        }
    } else {
        size_t colon = authority.rfind(':');
        // Without a colon this is substr(0, npos), the whole text.
        host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (host.empty()) return false;
    if (!portText.empty()) {
        int value = 0;
        for (char ch : portText) {
            if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
            value = value * 10 + (ch - '0');
            // Checking after each digit keeps `value` small enough never to overflow, however long
            // the text is. An empty port, as in "host:", keeps the scheme's default.
            if (value > 65535) return false;
        }
        if (value == 0) return false;
        port = value;
    }
    return true;
}

void DownloadFile(const std::string& url, const std::string& path, const DownloadOptions& options) {
    std::string host;
    int port = 0;
    if (!ParseHttpAddress(url, host, port)) throw PlatformError("Not an http:// or https:// address: " + url);
    GlobalInit();

    std::filesystem::path target(path);
    // The temporary file must share the target's folder, because rename cannot move a file across
    // file systems.
    std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::string pattern = (folder / ("." + target.filename().string() + ".download-XXXXXX")).string();
    // mkstemp writes the chosen name over the X's, so it needs a changeable, null-terminated
    // buffer; `temp` is copied from it afterwards.
    std::vector<char> tempName(pattern.begin(), pattern.end());
    tempName.push_back('\0');
    Transfer transfer;
    transfer.options = &options;
    transfer.maxBytes = DownloadLimit(options);
    transfer.fd = ::mkstemp(tempName.data());
    if (transfer.fd < 0) throw PlatformError("Cannot write \"" + path + "\": " + std::strerror(errno));
    // mkstemp makes the file private; a finished download gets the mode of any new file of this user.
    ::fchmod(transfer.fd, 0666 & ~ProcessUmask());
    const std::string temp(tempName.data());

    CURL* curl = curl_easy_init();
    if (!curl) {
        ::close(transfer.fd);
        std::remove(temp.c_str());
        throw PlatformError("Cannot download " + url + ": no transfer handle");
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    const std::string noProxy = NoProxyList();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // Makes statuses of 400 and above fail the transfer, so an error page is not taken for the
    // file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, noProxy.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tessarium");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    // Progress is called only when this is switched off; it is on by default.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    // An announced length over the limit is refused before the body comes; a body without one (or longer than
    // announced) is counted as it arrives (WriteBody).
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBytes));

    CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);

    // Flushed before the rename, so the new name does not come to stand for data that never
    // reached the disk. Both results are kept, since a write error may show up only here.
    bool flushed = ::fsync(transfer.fd) == 0;
    bool closed = ::close(transfer.fd) == 0;
    std::string failure;
    // The order matters: a stop by a callback also makes `result` an error, and testing that first
    // would hide the real reason.
    if (transfer.cancelled) {
        failure = "the download was cancelled";
    } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        failure = TooLargeText(options, transfer.maxBytes);
    } else if (transfer.writeFailed) {
        failure = "the file could not be written";
    } else if (result != CURLE_OK) {
        failure = errorText[0] ? errorText : curl_easy_strerror(result);
    } else if (status != 0 && (status < 200 || status >= 300)) {
        // Catches what CURLOPT_FAILONERROR lets through, such as a 3xx answer that was not
        // followed.
        failure = "the server answered with status " + std::to_string(status);
    } else if (!flushed || !closed) {
        failure = "the file could not be written";
    }
    // Runs only when nothing failed before; a failed rename joins the same clean-up and throw
    // below.
    if (failure.empty() && std::rename(temp.c_str(), path.c_str()) != 0) failure = std::strerror(errno);
    if (!failure.empty()) {
        std::remove(temp.c_str());
        throw PlatformError("Cannot download " + url + ": " + failure);
    }
}

}  // namespace tessarium
