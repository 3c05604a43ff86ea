/*
 * Works out the figures a video mosaic needs: output size, pixels per stud, frame range and the
 * codec selected at start. VideoMultiplier is the core: SmallestVideoWidth searches for the width
 * where it stops returning 0, and FirstWorkingVideoSize tests the size table with it. The
 * functions share only that constant table, so they can be called in any order.
 */
#include "outputs/VideoMosaic.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/Numeric.h"

namespace tessarium {

const std::array<VideoOutputSize, kVideoOutputSizeCount>& VideoOutputSizes() {
    static constexpr std::array<VideoOutputSize, kVideoOutputSizeCount> sizes{{
        {"800 x 600  (4:3)", 800, 600},
        {"1024 x 768  (4:3)", 1024, 768},
        {"1280 x 720  (16:9)", 1280, 720},
        {"1280 x 960  (4:3)", 1280, 960},
        {"1280 x 1024  (5:4)", 1280, 1024},
        {"1360 x 768  (16:9)", 1360, 768},
        {"1366 x 768  (16:9)", 1366, 768},
        {"1440 x 900  (16:10)", 1440, 900},
        {"1600 x 900  (16:9)", 1600, 900},
        {"1600 x 1200  (4:3)", 1600, 1200},
        {"1920 x 1080  (16:9)", 1920, 1080},
        {"1920 x 1200  (16:10)", 1920, 1200},
        {"2048 x 1152  (16:9)", 2048, 1152},
        {"2560 x 1440  (16:9)", 2560, 1440},
        {"2560 x 1600  (16:10)", 2560, 1600},
    }};
    return sizes;
}

const VideoOutputSize& VideoOutputSizeAt(int index) {
    if (index < 0 || index >= kVideoOutputSizeCount) index = kDefaultVideoOutputSize;
    return VideoOutputSizes()[static_cast<size_t>(index)];
}

int VideoMultiplier(int targetWidth, double studsAcross) {
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(studsAcross > 0)) return 0;
    const int perStud = RoundHalfEven(targetWidth / studsAcross);
    // 1280 pixels over 96 studs give 13.33, rounded to 13 and cut to 12.
    return (perStud / 4) * 4;
}

int SmallestVideoWidth(double studsAcross) {
    if (!(studsAcross > 0)) return 0;
    // round(w / studs) reaches 4 from about 3.5 studs' width on; step over the tie's exact side.
    int width = std::max(1, static_cast<int>(std::floor(3.5 * studsAcross)) - 1);
    while (VideoMultiplier(width, studsAcross) == 0) ++width;
    // For 96 studs the search starts at 335, where 3.49 rounds to 3, and stops at 336, where the
    // tie 3.5 goes to 4.
    return width;
}

int FirstWorkingVideoSize(double studsAcross) {
    // The table's widths never decrease, so the first hit is also the narrowest.
    for (int i = 0; i < kVideoOutputSizeCount; ++i)
        if (VideoMultiplier(VideoOutputSizes()[static_cast<size_t>(i)].width, studsAcross) > 0) return i;
    return -1;
}

VideoFrameRange FramesToExtract(int barPosition, int videoFrameCount) {
    VideoFrameRange range;
    range.first = kFirstVideoFrame;
    // With the bar at 30 and 40 frames in the video, this is min(50, 39), so frames 20 to 39 are
    // taken.
    range.last = std::min(barPosition + kFirstVideoFrame, videoFrameCount - 1);
    return range;
}

int DefaultVideoCodecIndex(const std::vector<VideoCodec>& codecs, int savedIndex) {
    if (codecs.empty()) return -1;
    if (savedIndex >= 0 && savedIndex < 99 && savedIndex < static_cast<int>(codecs.size())) return savedIndex;
    for (size_t i = 0; i < codecs.size(); ++i) {
        std::string lower = codecs[i].description;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (lower == "microsoft video 1") return static_cast<int>(i);
    }
    return 0;
}

}  // namespace tessarium
