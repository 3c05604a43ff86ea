#pragma once
#include <memory>
#include <string>

#include "platform/Image.h"

namespace tessarium {

// What a video file says about its picture stream.
struct VideoInfo {
    int width = 0;
    int height = 0;
    // Frames of the picture stream: the container's count when it keeps one, else the packets of the stream
    // counted through the whole file.
    int frameCount = 0;
    double frameRate = 0;  // frames per second
};

// Reads the frames of any video file FFmpeg can open (AVI, MP4, MKV, ...). Frames are numbered from 0 in the
// order they are shown. Reading frame k seeks to the key frame before it when k lies well ahead of the frame
// read last and the stream has time stamps, and decodes forward from there; going back starts again at the
// first frame. Every failure (no file, no picture stream, no decoder, a damaged stream) throws PlatformError
// naming the file and the reason. Only a regular file is opened (links followed): a FIFO, device or folder is
// refused before anything reads from it.
class VideoReader {
public:
    explicit VideoReader(const std::string& path);
    ~VideoReader();
    VideoReader(const VideoReader&) = delete;
    VideoReader& operator=(const VideoReader&) = delete;

    const VideoInfo& Info() const;

    // Frame `index` as an opaque picture of the frame's size; false (and `frame` untouched) when the stream
    // ends before that frame or the index is negative.
    bool ReadFrame(int index, Image& frame);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Opens the file only to read its size, frame count and rate.
VideoInfo ReadVideoInfo(const std::string& path);

}  // namespace tessarium
