#pragma once
#include <memory>
#include <string>

#include "platform/Image.h"
#include "platform/VideoCodecs.h"

namespace tessarium {

// Writes an AVI file frame by frame with one of AviVideoCodecs(). Frames get consecutive time stamps 0, 1, 2,
// ... at the given rate, so the file's frame count is the number of frames appended. Close() drains the
// encoder and writes the index; the destructor does the same for a writer that was not closed (an error or a
// cancel ended the work), so whatever was appended stays a playable file. Failures throw PlatformError naming
// the file.
class VideoWriter {
public:
    // `width` and `height` must be multiples of the codec's sizeMultiple.
    VideoWriter(const std::string& path, const VideoCodec& codec, int width, int height, double frameRate);
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Appends `frame` (exactly width x height; its colour is used as 24-bit RGB, alpha ignored).
    void Append(const Image& frame);
    // Finishes the file; later calls do nothing.
    void Close();

    int FramesWritten() const;
    int Width() const;
    int Height() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tessarium
