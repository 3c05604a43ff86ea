#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace tessarium {

// No download is ever larger than this: a server that sends an endless body is stopped here at the latest.
inline constexpr int64_t kMaxDownloadBytes = int64_t{1} << 30;

struct DownloadOptions {
    long connectTimeoutSeconds = 10;
    long timeoutSeconds = 600;          // the whole transfer
    int64_t maxBytes = kMaxDownloadBytes;   // refuse a body larger than this; never more than kMaxDownloadBytes
    // The size the body should have, when something (such as the update information) announced it; 0 when
    // unknown. A body passing it by more than a small margin (an eighth and 64 KiB) is refused.
    int64_t expectedBytes = 0;
    // Called as bytes arrive with the total (0 while unknown) and the bytes so far; returning false cancels.
    std::function<bool(int64_t total, int64_t downloaded)> progress;
};

// Downloads an http:// or https:// address into `path`. The body goes to a temporary file beside `path` and
// is renamed over it only when the whole body arrived with a success status, so a failed or cancelled
// download leaves an existing file untouched. Redirects are followed (at most 5, http and https only).
// Throws PlatformError naming the address on any failure: another scheme, no connection, an HTTP error
// status, a timeout, a body over the limit (stopped as soon as it passes it), cancelling, or a file that
// cannot be written.
void DownloadFile(const std::string& url, const std::string& path, const DownloadOptions& options = {});

// The most bytes a download with these options may bring: maxBytes (at most kMaxDownloadBytes), lowered to the
// expected size and its margin when that is known.
int64_t DownloadLimit(const DownloadOptions& options);

// The host and port of an http:// or https:// address (port 80 or 443 unless the address names one);
// false when the address is not of that form.
bool ParseHttpAddress(const std::string& url, std::string& host, int& port);

}  // namespace tessarium
