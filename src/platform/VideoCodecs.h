#pragma once
#include <string>
#include <vector>

namespace tessarium {

// One video encoder the AVI writer can use.
struct VideoCodec {
    std::string fourcc;       // the four-character code written into the AVI stream header
    std::string encoder;      // FFmpeg's encoder name ("msvideo1", "ffv1", "mpeg4", ...)
    std::string description;  // what the codec list shows ("Microsoft Video 1", ...)
    // Frame sizes must be multiples of this (4 for Microsoft Video 1, which codes 4 x 4 blocks; 2 for codecs
    // that store colour at half resolution; 1 otherwise).
    int sizeMultiple = 1;
};

// The software video encoders of this FFmpeg that the AVI muxer accepts, each with the four-character code the
// muxer writes for it, in FFmpeg's order. Hardware and experimental encoders are left out: they cannot be
// relied on to open.
const std::vector<VideoCodec>& AviVideoCodecs();

// The position of `encoder` in `codecs`, or -1.
int FindVideoCodec(const std::vector<VideoCodec>& codecs, const std::string& encoder);

// FFmpeg's text for one of its error codes.
std::string VideoErrorText(int code);

}  // namespace tessarium
