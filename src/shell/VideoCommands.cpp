/*
 * Turns an opened video into an AVI of mosaics. OpenVideoFile makes one frame the session's source
 * picture and fills the video state; CreateVideoMosaic checks size and codec, opens the reader and
 * the writer, and runs the frames through a sequential or a parallel loop. Both loops use
 * VideoFrameMaker, which runs the matching passes on a session of its own, so the user's session
 * is not the one being worked on. Reading, writing and window calls stay on the calling thread. A
 * single atomic flag carries a cancel between the progress window, the loops and the frame makers.
 */
#include "shell/VideoCommands.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/Preparation.h"
#include "layout/BrickLayout.h"
#include "outputs/VideoMosaic.h"
#include "platform/Adjust.h"
#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/VideoReader.h"
#include "platform/VideoWriter.h"
#include "render/ResultRenderer.h"
#include "shell/MosaicRun.h"
#include "shell/PictureCommands.h"
#include "shell/PrepCommands.h"
#include "shell/SilentUiHost.h"
#include "shell/StandardCommands.h"

namespace tessarium {

namespace {

// The progress of one frame: it stops when the video is cancelled. `pump` lets the message loop run when the
// frame is made on the window's thread.
class FrameProgress final : public Progress {
public:
    FrameProgress(const std::atomic<bool>& cancelled, UiHost* pump) : cancelled_(cancelled), pump_(pump) {}
    // The steps inside a frame are dropped, because the gauge counts whole frames (ShowFrameDone).
    void Start(int) override {}
    void Set(int) override {}
    // With no pump host only the shared flag is asked, so a maker on a worker thread makes no
    // window call from here.
    bool Cancelled() override { return cancelled_.load() || (pump_ && pump_->ProgressWindowCancelled()); }
    void Pump() override {
        if (pump_) pump_->Pump();
    }

private:
    // Held by reference, so the flag must outlive every frame maker. CreateVideoMosaic declares it
    // outside the block in which the makers live.
    const std::atomic<bool>& cancelled_;
    UiHost* pump_;
};

std::string VideoName(const std::string& path) {
    std::string name = FileNameWithoutFolder(path);
    const size_t dot = name.rfind('.');
    // Only the last extension goes, so "a.b.avi" becomes "a.b". A name whose only dot comes first,
    // such as ".avi", stays whole instead of becoming empty.
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

// The worker session's `ui` points at `host` in this same object, so a State must stay where it
// was built.
struct VideoFrameMaker::State {
    SilentUiHost host;
    Session worker;
    ColourTable table;  // the session's table as the video began; each frame starts from it
    FrameProgress progress;

    State(const std::atomic<bool>& cancelled, UiHost* pumpHost) : progress(cancelled, pumpHost) {}
};

// Copies the settings a run needs from the session, field by field, and then overrides what
// differs for a video. A setting that the passes start to read must be added here too, or frames
// will be made with its default. The session is read only during construction, so later changes to
// it do not reach the frames.
VideoFrameMaker::VideoFrameMaker(const Session& session, int multiplier, const std::string& workFolder,
                                 const std::atomic<bool>& cancelled, UiHost* pump)
    : state_(std::make_unique<State>(cancelled, pump)) {
    Session& w = state_->worker;
    w.ui = &state_->host;
    w.folders = session.folders;
    w.folders.work = workFolder;
    w.texts = session.texts;
    w.controls = session.controls;
    w.controls.autoSave = false;   // frames go into the video, never into result pictures of their own
    // The photo mosaic matches at accuracy M, as a run of Create mosaic does.
    if (w.controls.photoMosaic) w.controls.accuracy = Accuracy::M;
    w.crop = session.crop;
    w.currency = session.currency;
    w.engine = session.engine;
    w.engine.Multiplier = multiplier;
    // Only the worker's copy is marked busy. The user's session is marked through video.running
    // instead, by VideoRunGuard.
    w.engine.Busy = true;
    w.engine.KeepRunning = true;
    w.engine.OpeningProject = false;
    w.engine.Iterating = false;
    // A wall's cell ratio follows the table's kind, as at the start of a run.
    if (w.controls.wall) w.engine.CellRatio = session.engine.DuploLayout ? kDuploWallCellRatio : kWallCellRatio;
    w.ministeckSeed = session.ministeckSeed;
    w.ministeckSetPrice = session.ministeckSetPrice;
    w.ministeckStripPrice = session.ministeckStripPrice;
    w.view.viewWidth = session.view.viewWidth;
    w.view.viewHeight = session.view.viewHeight;
    state_->table = session.table;
    w.table = session.table;
    // Parent folders are made as well. A failure throws, which CreateVideoMosaic reports as a
    // failed run.
    std::filesystem::create_directories(workFolder);
}

VideoFrameMaker::~VideoFrameMaker() = default;

// Makes one mosaic picture from one video frame. False means the run was cancelled or nothing was
// drawn, and `result` is then left as it was; errors come out as exceptions. The worker session is
// reused from frame to frame, so one maker must not serve two threads at once.
bool VideoFrameMaker::Make(const Image& frame, Image& result) {
    State& s = *state_;
    Session& w = s.worker;
    const MainControls& c = w.controls;
    // The frame becomes the source picture as a loaded picture does: the working copy, then the adjustments.
    w.originalPicture = MakeWorkingCopy(frame, c.rotateSource);
    w.engine.PictureWidth = w.originalPicture.width;
    w.engine.PictureHeight = w.originalPicture.height;
    // The adjustments change the pixels in place, so they work on a second copy and
    // originalPicture stays unadjusted.
    w.sourcePicture = w.originalPicture;
    ApplyColourTweaks(w.sourcePicture, c.redWeight, c.greenWeight, c.blueWeight, c.contrast, c.saturation);
    // Every frame starts from the table's own checks again, so what one frame's run checks does not carry
    // over to the next.
    ColourTable table = s.table;
    // The stones are turned in this frame's own copy. Doing it in the stored table would turn them
    // again with each frame.
    if (c.wall) PreRotateWallStones(table);
    MosaicRun run{w, table, s.progress, false};
    RunMatchingPass(run);
    if (s.progress.Cancelled()) return false;
    RunCensusAndFitting(run);
    // A cancel during the second pass may leave a partial picture, so the flag is asked again
    // before the result is used.
    if (s.progress.Cancelled() || !run.resultDrawn) return false;
    result = std::move(w.resultImage);
    for (Argb& pixel : result.pixels) pixel = Opaque(pixel);
    return true;
}

// Works out the size of the finished frames before one exists, because the writer needs it when it
// is opened. It must agree with the pictures VideoFrameMaker::Make yields. With 48 columns, 40
// rows and a multiplier of 10, a library other than Lego gives 480 x 400; for Lego, ExtraRowHeight
// is added to each row's 10 pixels.
void VideoFrameSize(const Session& session, int multiplier, int& width, int& height) {
    const EngineState& e = session.engine;
    width = e.W * multiplier;
    if (session.controls.library != Library::Lego) {
        height = e.H * multiplier;
        return;
    }
    // The same choice of ratio as in the VideoFrameMaker constructor. Change both together, or the
    // writer's height and the height of the frames drift apart.
    const float ratio = session.controls.wall ? (e.DuploLayout ? kDuploWallCellRatio : kWallCellRatio) : e.CellRatio;
    height = e.H * (multiplier + ExtraRowHeight(multiplier, ratio));
}

void FillVideoCodecs(Session& session) {
    session.video.codecs = AviVideoCodecs();
    // The list may have changed, so the chosen index is settled again against the new one.
    session.videoCodec = DefaultVideoCodecIndex(session.video.codecs, session.videoCodec);
}

void FrameCountBarChange(Session& session) {
    session.video.frameBarText =
        Format("%s: %d", session.texts.Text(TextId::FramesToExtract).c_str(), session.panels.frameCount);
}

namespace {
// This path is also a marker: ShownDocument takes a source file of this name to be the open
// video's frame.
std::string FirstFramePath(const Session& session) { return JoinPath(session.folders.work, "tmp~01.jpg"); }
}  // namespace

// Names what the user opened, not the temporary picture. After a still picture is loaded,
// video.file may still be set, but sourceFile no longer matches the frame's path, so the picture's
// own name is given.
std::string ShownDocument(const Session& session) {
    if (!session.video.file.empty() && session.sourceFile == FirstFramePath(session)) return session.video.file;
    return session.sourceFile;
}

// Opens the video, writes one frame as a JPEG and loads it as the source picture. The fields of
// session.video are filled only after reading and loading have succeeded, so a file that cannot be
// read leaves the previous video's details in place. The error is shown here, and callers need not
// show it again.
bool OpenVideoFile(Session& session, const std::string& path) {
    VideoInfo info;
    const std::string firstFrame = FirstFramePath(session);
    const std::string previousSource = session.sourceFile;
    try {
        VideoReader reader(path);
        info = reader.Info();
        Image frame;
        // Frame 1; a video of a single frame shows that one.
        if (!reader.ReadFrame(1, frame) && !reader.ReadFrame(0, frame))
            throw PlatformError("The video \"" + path + "\" holds no frame.");
        WriteJpegFile(frame, firstFrame, 100);
        session.sourceFile = firstFrame;
        LoadPicture(session);
    } catch (const std::exception& error) {
        session.sourceFile = previousSource;
        // The translated text first, then the reader's own words: which file, and what it found.
        session.ui->ShowMessage(MessageKind::Error,
                                session.texts.Text(TextId::VideoCannotBeRead) + "\n" + error.what(),
                                MessageButtons::Ok);
        return false;
    }
    ResetColors(session);
    VideoState& v = session.video;
    v.file = path;
    v.info = info;
    v.frameBarMaximum = info.frameCount;
    // Proposes a quarter of the frames, rounded down: 250 frames give 62, and fewer than 4 give 0.
    session.panels.frameCount = info.frameCount / 4;
    v.framesText = Format("%d", info.frameCount);
    v.frameSizeText = Format("%d x %d", info.width, info.height);
    // Rounded for display only, so 29.97 shows as 30. CreateVideoMosaic passes the reader's
    // unrounded rate to the writer.
    v.rateText = Format("%d", RoundHalfEven(info.frameRate));
    FrameCountBarChange(session);
    return true;
}

std::string VideoResultsFolder(const Session& session) {
    if (!session.folders.results.empty()) return session.folders.results;
    const std::string name = FileNameWithoutFolder(session.video.file);
    // Cuts off as many characters as the file name has, which keeps the trailing separator:
    // "films/a.avi" gives "films/". A bare file name gives an empty text.
    return session.video.file.substr(0, session.video.file.size() - name.size());
}

namespace {

// Marks the automation as running and undoes everything it showed on every way out: the progress window
// closed, the gauge hidden, the flag cleared.
class VideoRunGuard {
public:
    explicit VideoRunGuard(Session& session) : session_(session) {
        session.video.running = true;
        session.view.gaugeVisible = true;
        session.ui->ShowProgress(true);
    }
    VideoRunGuard(const VideoRunGuard&) = delete;
    VideoRunGuard& operator=(const VideoRunGuard&) = delete;
    // The flags are cleared before the window calls, so a throwing host cannot leave the session
    // marked as running. The exception stops here because one that leaves a destructor ends the
    // program. A host must accept CloseProgressWindow without an earlier open, since a video that
    // is too short returns before the window appears.
    ~VideoRunGuard() {
        session_.video.running = false;
        session_.view.gaugeVisible = false;
        session_.view.gaugeValue = 0;
        try {
            session_.ui->CloseProgressWindow();
            session_.ui->ShowProgress(false);
        } catch (...) {
        }
    }

private:
    Session& session_;
};

// What the window's thread learns from the progress window after each frame.
bool CancelClicked(Session& session, std::atomic<bool>& cancelled) {
    // The flag is raised here and not lowered, so a click counts for the rest of the run, whatever
    // the window reports later.
    if (session.ui->ProgressWindowCancelled()) cancelled = true;
    return cancelled.load();
}

void ShowFrameDone(Session& session, int frame, int last) {
    // Frame numbers are shown, not a count of frames done, so the gauge begins at the range's
    // first number and is full at its last.
    session.view.gaugeValue = frame;
    session.ui->SetProgressWindow(frame);
    session.ui->SetProgress(last, frame);
    session.ui->Pump();
}

// One frame of the video, made or failed.
struct MadeFrame {
    // False with no `error` means Make returned false; with `error` set it threw, and `picture` is
    // not to be used.
    bool complete = false;
    Image picture;
    std::exception_ptr error;
};

// Frames made side by side: each worker has a frame maker (a session) of its own and takes the next frame
// from a queue of at most `bound` frames; finished frames are handed back by number, so the window's thread
// writes them in order. The destructor stops the workers (cancelling what they make) and waits for them.
class FramePool {
public:
    FramePool(const Session& session, int multiplier, int workers, int bound, std::atomic<bool>& cancelled)
        : cancelled_(cancelled), bound_(bound) {
        // All makers are built before the first thread starts: their constructors read the session
        // on the calling thread, and makers_ no longer grows while workers use it. Each has its
        // own folder, video-1, video-2 and so on, so their work files do not collide.
        for (int i = 0; i < workers; ++i) {
            const std::string folder = JoinPath(session.folders.work, Format("video-%d", i + 1));
            makers_.push_back(std::make_unique<VideoFrameMaker>(session, multiplier, folder, cancelled));
        }
        for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { Work(*makers_[static_cast<size_t>(i)]); });
    }
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;
    ~FramePool() {
        // Raised first, so that a frame being made can stop early and the joins below do not wait
        // for whole frames.
        cancelled_ = true;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Set under the mutex: otherwise a worker could test the condition, miss this change
            // and the wake-up, and sleep on while join waits for it.
            closing_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    // Frames queued or being made and not yet taken back.
    int InFlight() {
        std::lock_guard<std::mutex> lock(mutex_);
        return inFlight_;
    }
    // A finished frame counts until Take collects it, so the bound also limits how many pictures
    // wait in memory. The answer holds until the next Add as long as a single thread adds frames.
    bool HasRoom() { return InFlight() < bound_; }

    void Add(int number, Image frame) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.emplace_back(number, std::move(frame));
            ++inFlight_;
        }
        wake_.notify_all();
    }

    // Frame `number` once it is made; false when it is not made within `wait`.
    bool Take(int number, std::chrono::milliseconds wait, MadeFrame& made) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is tested before waiting, so a frame that finished earlier is returned at
        // once.
        if (!done_.wait_for(lock, wait, [&] { return finished_.count(number) > 0; })) return false;
        auto it = finished_.find(number);
        made = std::move(it->second);
        finished_.erase(it);
        --inFlight_;
        return true;
    }

private:
    void Work(VideoFrameMaker& maker) {
        for (;;) {
            std::pair<int, Image> job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return closing_ || !jobs_.empty(); });
                // Closing wins over waiting jobs, so frames still queued are dropped.
                if (closing_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // The lock is released by now. Making a frame under it would let only one worker run
            // at a time.
            MadeFrame made;
            try {
                made.complete = maker.Make(job.second, made.picture);
            } catch (...) {
                // An exception that left the thread's function would end the program. It travels
                // with the frame instead, and WriteInParallel throws it again on its own thread.
                made.error = std::current_exception();
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Workers may finish out of order. If frame 5 is ready before frame 4, it waits
                // here under its number until it is asked for.
                finished_[job.first] = std::move(made);
            }
            done_.notify_all();
        }
    }

    std::atomic<bool>& cancelled_;
    const int bound_;
    std::vector<std::unique_ptr<VideoFrameMaker>> makers_;
    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<std::pair<int, Image>> jobs_;
    std::map<int, MadeFrame> finished_;
    int inFlight_ = 0;
    bool closing_ = false;
};

// A positive setting is used as it stands, even above 4. Otherwise the core count decides, held to
// 1 to 4: hardware_concurrency may return 0 when it does not know, which gives 1, and 16 cores
// give 4.
int WorkerCount(const Session& session) {
    if (session.video.workers > 0) return session.video.workers;
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

// Frames one after the other on the window's thread; the passes let the message loop run as a still run does.
int WriteSequentially(Session& session, VideoReader& reader, VideoWriter& writer, int multiplier, VideoFrameRange range,
                      std::atomic<bool>& cancelled, bool& stopped) {
    VideoFrameMaker maker(session, multiplier, JoinPath(session.folders.work, "video-1"), cancelled, session.ui);
    Image frame, result;
    int written = 0;
    for (int k = range.first; k <= range.last; ++k) {
        if (CancelClicked(session, cancelled)) break;
        // A frame that cannot be read ends the video early without an error; the frames written so
        // far count as a normal result.
        if (!reader.ReadFrame(k, frame)) break;
        if (!maker.Make(frame, result)) {
            // Make may have seen the click through its pump host, which leaves the flag down.
            // Raising it here makes `stopped` report the cancel.
            cancelled = true;
            break;
        }
        writer.Append(result);
        ++written;
        ShowFrameDone(session, k, range.last);
    }
    stopped = cancelled.load();
    return written;
}

// Frames made by a pool of workers, read and written in order on the window's thread, which keeps the message
// loop turning while it waits.
int WriteInParallel(Session& session, VideoReader& reader, VideoWriter& writer, int multiplier, VideoFrameRange range,
                    int workers, std::atomic<bool>& cancelled, bool& stopped) {
    // Twice as many frames as workers leaves each one to work on and about one more waiting; 4
    // workers allow 8 frames in flight. The pool is local, so each way out of this function, an
    // exception included, stops and joins the workers before the caller's reader and writer go.
    FramePool pool(session, multiplier, workers, 2 * workers, cancelled);
    int nextRead = range.first, nextWrite = range.first, last = range.last, written = 0;
    Image frame;
    while (nextWrite <= last) {
        while (!cancelled && nextRead <= last && pool.HasRoom()) {
            if (!reader.ReadFrame(nextRead, frame)) {
                // Frames already in the pool are still written. If frame 10 cannot be read, `last`
                // becomes 9 and the loop ends after frame 9.
                last = nextRead - 1;  // the video ended earlier than its count said
                break;
            }
            pool.Add(nextRead++, std::move(frame));
        }
        // Lowering `last` may leave nothing to wait for. Without this test, Take would be asked
        // for a frame that was never added, over and over.
        if (nextWrite > last) break;
        MadeFrame made;
        // The short wait lets the window repaint and notice Cancel about every 30 ms while a slow
        // frame is being made.
        const bool ready = pool.Take(nextWrite, std::chrono::milliseconds(30), made);
        if (!ready) {
            session.ui->Pump();
            if (CancelClicked(session, cancelled)) break;
            continue;
        }
        if (made.error) std::rethrow_exception(made.error);
        if (!made.complete || CancelClicked(session, cancelled)) break;
        writer.Append(made.picture);
        ++written;
        ShowFrameDone(session, nextWrite, range.last);
        ++nextWrite;
        if (CancelClicked(session, cancelled)) break;
    }
    // Taken before the pool stops its workers, which raises the flag for them.
    stopped = cancelled.load();
    return written;
}

// Shows the message itself, so a caller returns the status without showing it a second time.
RunStatus Fail(Session& session, const std::string& message) {
    session.ui->ShowMessage(MessageKind::Warning, message, MessageButtons::Ok);
    return {CommandStatus::Failed, message, false};
}

}  // namespace

// Runs the whole automation: checks, file name, then the frames. Whatever can be checked without
// opening the video comes before VideoRunGuard, so a refused run shows no gauge and leaves nothing
// to undo. Failures after that point are caught, turned into a status and shown once the progress
// window is gone.
RunStatus CreateVideoMosaic(Session& session) {
    const InterfaceTexts& t = session.texts;
    VideoState& v = session.video;
    // Refused without a message, because a run is already under way.
    if (v.running || session.engine.Busy) return {CommandStatus::Failed, {}, false};
    if (v.file.empty() || !FileExists(v.file))
        return Fail(session, t.Text(TextId::VideoFileNotFound) + "\n" + t.Text(TextId::OpenVideoFirst));

    const double studs = session.controls.studsAcross;
    const VideoOutputSize& size = VideoOutputSizeAt(session.panels.videoSize);
    const int multiplier = VideoMultiplier(size.width, studs);
    if (multiplier == 0) {
        // Fewer than 4 pixels per stud would give empty frames: name a width that works instead.
        const int working = FirstWorkingVideoSize(studs);
        if (working < 0) {
            // The division only gives a starting point, 548 for a width of 1920. The loop then
            // steps down to the first count VideoMultiplier accepts, so the advice agrees with the
            // check that refused the size.
            int most = static_cast<int>(VideoOutputSizes().back().width / 3.5);
            while (most > 0 && VideoMultiplier(VideoOutputSizes().back().width, most) == 0) --most;
            return Fail(session, Format(t.Window(WindowText::VideoTooWide, "At %d studs across, even %d pixels give "
                                                 "fewer than 4 pixels per stud. Make the mosaic at most %d studs "
                                                 "across.").c_str(),
                                        RoundHalfEven(studs), VideoOutputSizes().back().width, most));
        }
        return Fail(session,
                    Format(t.Window(WindowText::VideoTooNarrow,
                                    "At %d studs across, %d pixels give fewer than 4 pixels per stud. Choose an output "
                                    "size of at least %d pixels wide (%s).")
                               .c_str(),
                           RoundHalfEven(studs), size.width, SmallestVideoWidth(studs),
                           VideoOutputSizes()[static_cast<size_t>(working)].text));
    }
    // With an empty codec list this refuses every index, so the lookup below stays in range.
    if (session.videoCodec < 0 || session.videoCodec >= static_cast<int>(v.codecs.size()))
        return Fail(session, t.Window(WindowText::NoVideoCodec, "No video codec is available for AVI files."));
    const VideoCodec codec = v.codecs[static_cast<size_t>(session.videoCodec)];

    std::string name = VideoName(v.file) + "_mosaic";
    // For "clip.avi" the dialog proposes "clip_mosaic". Confirming an empty name counts as a
    // cancel.
    if (!session.ui->AskText("File name", "Save movie as", name) || name.empty())
        return {CommandStatus::Cancelled, {}, false};

    RunStatus status;
    std::atomic<bool> cancelled{false};
    {
        // Lives outside the try block but inside these braces: the progress window is closed after
        // an error is caught and before the error message below is shown.
        VideoRunGuard guard(session);
        try {
            VideoReader reader(v.file);
            const VideoFrameRange range = FramesToExtract(session.panels.frameCount, reader.Info().frameCount);
            if (range.Count() == 0) {
                // Fail has already shown its message, and returning from here skips the error box
                // at the end.
                return Fail(session, Format(t.Window(WindowText::VideoTooShort,
                                                     "The video has %d frames; the mosaic video begins at frame %d.")
                                                .c_str(),
                                            reader.Info().frameCount, kFirstVideoFrame));
            }
            session.view.gaugeMax = range.last;
            session.ui->OpenProgressWindow(t.Text(TextId::VideoMosaic),
                                           t.Window(WindowText::VideoProgress,
                                                    "Press \"Cancel\" to stop the mosaic automation"),
                                           t.Text(TextId::Cancel), range.last);
            int width = 0, height = 0;
            VideoFrameSize(session, multiplier, width, height);
            const std::string path = JoinPath(VideoResultsFolder(session), name + ".avi");
            VideoWriter writer(path, codec, width, height, reader.Info().frameRate);
            const int workers = WorkerCount(session);
            bool stopped = false;
            const int written =
                workers <= 1 ? WriteSequentially(session, reader, writer, multiplier, range, cancelled, stopped)
                             : WriteInParallel(session, reader, writer, multiplier, range, workers, cancelled, stopped);
            // Closed explicitly, so that an error while finishing the file reaches the handlers
            // below and the text about the written video is not set. A cancelled run passes here
            // too and reports the frames written up to then.
            writer.Close();
            if (stopped) status.status = CommandStatus::Cancelled;
            session.view.activityText = Format(
                t.Window(WindowText::VideoWritten, "%d frames written to %s").c_str(), written, path.c_str());
            session.view.activityFolder = VideoResultsFolder(session);
        } catch (const std::exception& error) {
            status = {CommandStatus::Failed, error.what(), true};
        } catch (...) {
            status = {CommandStatus::Failed, kUnexpectedErrorText, true};
        }
    }
    if (status.status == CommandStatus::Failed)
        session.ui->ShowMessage(MessageKind::Error, status.message, MessageButtons::Ok);
    return status;
}

std::vector<std::shared_ptr<const Command>> VideoCommands() {
    // Both commands are off while a still mosaic or a video is being made, since opening a video
    // replaces the source picture and the video state.
    const auto idle = [](const Session& s) { return !s.engine.Busy && !s.video.running; };
    return {
        MakeCommand(CommandId::OpenVideo, idle,
                    [](Session& s, const CommandArguments& a) {
                        std::string path = a.path;
                        const std::string all = s.texts.Window(WindowText::VideoFiles, "All video files");
                        FileDialogRequest request{
                            "Open video",
                            "Video files (*.avi)|*.avi|" + all +
                                " (*.avi;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.mpg;*.mpeg;*.wmv;*.flv;*.ogv;*.3gp;*.ts)|"
                                "*.avi;*.mp4;*.m4v;*.mov;*.mkv;*.webm;*.mpg;*.mpeg;*.wmv;*.flv;*.ogv;*.3gp;*.ts|"
                                "All files (*)|*",
                            s.folders.pictures, ""};
                        // A path given with the command skips the dialog.
                        if (path.empty() && !s.ui->ChooseOpenFile(request, path)) return CommandResult::Cancelled();
                        // The text is empty because OpenVideoFile has already shown the reason.
                        if (!OpenVideoFile(s, path)) return CommandResult::Failed("");
                        return CommandResult{CommandStatus::Done, {}, {true, true, false, false, true}};
                    }),
        MakeCommand(CommandId::CreateVideo, [idle](const Session& s) { return idle(s) && !s.video.file.empty(); },
                    [](Session& s, const CommandArguments&) {
                        const RunStatus run = CreateVideoMosaic(s);
                        return CommandResult{run.status, run.message, {false, false, false, false, true}};
                    }),
    };
}

}  // namespace tessarium
