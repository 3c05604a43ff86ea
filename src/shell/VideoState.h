#pragma once
#include <string>
#include <vector>

#include "platform/VideoCodecs.h"
#include "platform/VideoReader.h"

namespace tessarium {

// The video mosaic's state for the program's lifetime: the video chosen with "Open video", what was read from
// it and what the video tab shows. The frames to extract (the bar's position) and the output size are the
// panel choices frameCount and videoSize; the codec index is Session::videoCodec.
struct VideoState {
    std::string file;                     // the video file; empty until one was opened
    VideoInfo info;                       // its size, frame count and rate
    int frameBarMaximum = 5000;           // FrameCountBar's maximum: the opened video's frame count
    std::string framesText = "-";         // FramesLbl: the frame count
    std::string frameSizeText = "-";      // FrameSizeLbl: "width x height"
    std::string rateText = "-";           // RateLbl: the rate rounded
    std::string frameBarText;             // Label32: "<Frames to extract>: position"
    std::vector<VideoCodec> codecs;       // CodecBox's entries, filled once at start
    bool running = false;                 // the automation is running
    // Frames made side by side: 0 chooses from the processor's cores, 1 makes them one after the other on
    // the calling thread.
    int workers = 0;
};

}  // namespace tessarium
