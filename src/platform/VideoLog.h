#pragma once

namespace tessarium {

// Keeps FFmpeg's own log to errors: its notices and warnings (a guessed format, a slow conversion) are not for
// the user, and every failure reaches the caller as a PlatformError. Called by the video readers and writers.
void QuietVideoLog();

}  // namespace tessarium
