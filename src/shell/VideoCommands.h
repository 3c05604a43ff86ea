#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "shell/Command.h"
#include "shell/MosaicPipeline.h"
#include "shell/Session.h"

namespace tessarium {

// The codec list of the video tab, built once at start: the AVI encoders of the platform, and the selected
// index (Session::videoCodec) set to the saved one when it is below 99 and in the list, else to
// "Microsoft Video 1".
void FillVideoCodecs(Session& session);

// "Open video": reads the video's size, frame count and rate, sets the frame bar (maximum the frame count,
// position a quarter of it) and the tab's labels, and saves frame 1 as "tmp~01.jpg" in the work folder, which
// becomes the source picture, loaded as any picture. A video that cannot be read shows interface text 244
// followed on a new line by the reason (error, OK) and changes nothing; false then.
bool OpenVideoFile(Session& session, const std::string& path);

// The file the window's title names: the opened video while its first frame is the source picture, else the
// source picture itself.
std::string ShownDocument(const Session& session);

// The frame bar's label: "<Frames to extract>: position".
void FrameCountBarChange(Session& session);

// "Create video": every frame from 20 to the bar's position + 20 (stopped at the video's last frame) is
// matched, fitted and drawn like a still picture with the current settings, at (round(output width /
// studs across) div 4) * 4 pixels per stud, and appended to "<results folder>/<name>.avi" with the selected
// codec at the video's frame rate. The name comes from the input dialog. The progress window shows the frame
// and offers Cancel; a cancelled video is closed with the frames written so far and stays playable. The video
// replaces a file of the same name only once it is complete: a failed (or killed) run leaves the old file as
// it was.
// Frames are made by session.video.workers workers side by side and written in order; the frames are the
// same as made one after the other. The session's picture, table and result are not changed.
RunStatus CreateVideoMosaic(Session& session);

// The folder the video is written to: the results folder of the configuration, else the video's own folder.
std::string VideoResultsFolder(const Session& session);

// The result frame of one video frame, made exactly as the video mosaic makes it: `frame` as the source
// picture (turned, 512 pixels wide, colour adjustments), the matching pass of the selected accuracy, census,
// fitting and the result drawing, at `multiplier` pixels per stud, with the session's settings, table and
// crop. Works on a session of its own with scratch files in `workFolder`; the given session is only read.
// False when `cancelled` turned true before the frame was finished. With `pump` (a maker on the window's
// thread) the passes let its message loop run, and Cancel of its progress window stops the frame too.
class VideoFrameMaker {
public:
    VideoFrameMaker(const Session& session, int multiplier, const std::string& workFolder,
                    const std::atomic<bool>& cancelled, UiHost* pump = nullptr);
    ~VideoFrameMaker();
    VideoFrameMaker(const VideoFrameMaker&) = delete;
    VideoFrameMaker& operator=(const VideoFrameMaker&) = delete;

    bool Make(const Image& frame, Image& result);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The size of the frames VideoFrameMaker makes for the session's mosaic at `multiplier` pixels per stud.
void VideoFrameSize(const Session& session, int multiplier, int& width, int& height);

// "Open video" and "Create video".
std::vector<std::shared_ptr<const Command>> VideoCommands();

}  // namespace tessarium
