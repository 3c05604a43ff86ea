#pragma once
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/VideoCodecs.h"

namespace tessarium {

// Writes an AVI file frame by frame with one of AviVideoCodecs(). Frames get consecutive time stamps 0, 1, 2,
// ... at the given rate, so the file's frame count is the number of frames appended. The video is written to a
// temporary file beside the target, and Close() drains the encoder, writes the index and only then renames it
// over the target: until then an existing file of that name stays as it was. A writer destroyed without
// Close() (an error ended the work, or the process is killed) leaves no video and the old file untouched; a
// killed run's temporary file is removed at the next start. A target that is not a regular file (a folder, a
// FIFO) is refused before anything is written. Failures throw PlatformError naming the file.
class VideoWriter {
public:
    // `width` and `height` must be multiples of the codec's sizeMultiple.
    VideoWriter(const std::string& path, const VideoCodec& codec, int width, int height, double frameRate);
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Appends `frame` (exactly width x height; its colour is used as 24-bit RGB, alpha ignored).
    void Append(const Image& frame);
    // Finishes the file and puts it in place of the target; later calls do nothing.
    void Close();

    int FramesWritten() const;
    int Width() const;
    int Height() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tessarium
