#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/VideoCodecs.h"

namespace tessarium {

// The output sizes of the video mosaic ("Output size"). Only the width counts: it sets the pixels per stud,
// and the frame height follows the mosaic's aspect.
struct VideoOutputSize {
    const char* text;
    int width;
    int height;
};
inline constexpr int kVideoOutputSizeCount = 15;
inline constexpr int kDefaultVideoOutputSize = 2;  // 1280 x 720
const std::array<VideoOutputSize, kVideoOutputSizeCount>& VideoOutputSizes();
// The row at `index`, or the default row for an index outside the list.
const VideoOutputSize& VideoOutputSizeAt(int index);

// Pixels per stud of the video's frames: round(targetWidth / studsAcross) (halves to even) cut down to a
// multiple of 4, so frames suit codecs that code 4 x 4 blocks. 0 when fewer than 4 pixels per stud remain.
int VideoMultiplier(int targetWidth, double studsAcross);
// The smallest target width at which VideoMultiplier is not 0 for `studsAcross`.
int SmallestVideoWidth(double studsAcross);
// The first row of VideoOutputSizes wide enough for `studsAcross` (VideoMultiplier above 0), or -1 when even
// the widest row is too narrow.
int FirstWorkingVideoSize(double studsAcross);

// The frames the video mosaic makes: from frame 20 to the frame bar's position + 20, stopped at the video's
// last frame (frame numbers count from 0). Empty (last < first) when the video ends before frame 20.
struct VideoFrameRange {
    int first = 20;
    int last = 19;
    int Count() const { return last >= first ? last - first + 1 : 0; }
};
inline constexpr int kFirstVideoFrame = 20;
VideoFrameRange FramesToExtract(int barPosition, int videoFrameCount);

// The codec the list selects at start: a saved index below 99 that lies in the list, else the entry whose
// description in lower case is "microsoft video 1", else the first entry (-1 for an empty list).
int DefaultVideoCodecIndex(const std::vector<VideoCodec>& codecs, int savedIndex);

}  // namespace tessarium
