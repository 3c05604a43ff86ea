#pragma once
#include <string>
#include <string_view>

namespace tessarium {

// Replaces the file at `path` with `content` so that a failure at any point leaves the old file as it was:
// the bytes go to a temporary file in the same folder, are flushed to disk, and the temporary file is then
// renamed over the target. Throws PlatformError naming the file when any step fails.
// Work files the program rewrites on every run are scratch: `durable` false skips the flush to disk, which
// for pictures of hundreds of megabytes is most of the time spent, and keeps the atomic rename.
void WriteFileAtomic(const std::string& path, std::string_view content, bool durable = true);

// Reads a whole file; throws PlatformError naming the file when it cannot be read.
std::string ReadWholeFile(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace tessarium
