/*
 * Drives the video commands from opening a clip to the finished file, and checks the session, the
 * messages and the file itself. The fixture puts its own host into the session; a test opens a
 * clip, queues a file name as the answer to the coming question and runs the command, while the
 * host records the progress and can cancel. The clips are shared by the tests, so a test that
 * needs to delete one works on a copy. Finished videos are either probed for their properties or
 * decoded frame by frame, and pixel comparisons use a lossless codec.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "outputs/VideoMosaic.h"
#include "platform/ImageIO.h"
#include "platform/VideoReader.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/SessionFixture.h"
#include "shell/TableCommands.h"
#include "shell/VideoCommands.h"
#include "support/VideoFixtures.h"

namespace tessarium::testing {
namespace {

// The scripted host with the video's progress window: it records what the window showed and clicks Cancel
// once the window has shown `cancelAfter` frames.
class VideoUiHost : public ScriptedUiHost {
public:
    // A negative value means that Cancel is never clicked.
    int cancelAfter = -1;
    std::vector<int> windowValues;
    std::string caption, text, cancelCaption;
    int windowMaximum = 0, opened = 0, closed = 0;

    void OpenProgressWindow(const std::string& c, const std::string& t, const std::string& cancel, int maximum) override {
        caption = c;
        text = t;
        cancelCaption = cancel;
        windowMaximum = maximum;
        ++opened;
    }
    void SetProgressWindow(int value) override { windowValues.push_back(value); }
    bool ProgressWindowCancelled() override {
        // Compares how many values were shown, not the values, which are frame numbers starting at
        // 20. The list grows over several runs, so a test that cancels more than once has to clear
        // it before each run.
        return cancelAfter >= 0 && static_cast<int>(windowValues.size()) >= cancelAfter;
    }
    void CloseProgressWindow() override { ++closed; }
};

// Clips made once for all tests: slow pans over a test photo, 128 x 72 at 25 frames per second.
class VideoClips {
public:
    static const VideoClips& Get() {
        // Built on the first call, so a run that selects none of the video tests encodes no clip.
        static VideoClips clips;
        return clips;
    }
    std::string hundred, thirty;

private:
    // The two clips differ on purpose. In the AVI key frames are at most 12 frames apart, so
    // reading frame 20 may have to decode earlier frames first; the MKV is lossless and has to
    // have its frames counted.
    VideoClips() {
        const std::string photo = PhotoPath("astronaut.png");
        hundred = folder_.File("pan100.avi");
        thirty = folder_.File("pan30.mkv");
        MakePanClip(photo, hundred, 100, 128, 72, "25", "-c:v mpeg4 -q:v 3 -g 12");
        MakePanClip(photo, thirty, 30, 128, 72, "25", "-c:v ffv1");
    }
    TempFolder folder_;
};

class VideoMosaic : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Replaces the host that the base class set up, so the base SetUp has to run first. From
        // here on messages and questions arrive in `host`.
        session.ui = &host;
        session.folders.results = (root / "results").string();
        ASSERT_TRUE(ReadTableFile(session, WriteBuiltinTable(session.folders.work)));
        FillVideoCodecs(session);
        // 800 / 32 is 25, cut down to 24 as a multiple of four. The videos are therefore 32 x 24 =
        // 768 pixels wide, not 800.
        session.controls.studsAcross = 32;
        session.panels.videoSize = 0;  // 800 pixels wide: 24 pixels per stud at 32 studs
    }

    // Needs the codec list that SetUp fills. A missing encoder gives a negative index; the
    // assertion then records the failure but leaves only this helper, so the calling test goes on.
    void UseCodec(const std::string& encoder) {
        session.videoCodec = FindVideoCodec(session.video.codecs, encoder);
        ASSERT_GE(session.videoCodec, 0) << encoder;
    }

    // Opens `clip` and makes the video `name`.avi with `workers` workers; the path of the file.
    std::string MakeVideo(const std::string& clip, const std::string& name, int workers, RunStatus* status = nullptr) {
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(OpenVideoFile(session, clip));
        return Create(name, workers, status);
    }
    // Works on the video that is already open. The name is queued before the command runs, since
    // the command asks for it, and the path is built from the results folder chosen in SetUp. The
    // path comes back even when the run failed or was cancelled, so a caller that cares has to
    // look at `status` or at the file.
    std::string Create(const std::string& name, int workers, RunStatus* status = nullptr) {
        session.video.workers = workers;
        host.texts.push_back(name);
        const RunStatus run = CreateVideoMosaic(session);
        if (status) *status = run;
        return (root / "results" / (name + ".avi")).string();
    }

    // Decodes from frame 0 until the reader has no further frame. A video that ends early only
    // gives a shorter list, so callers assert the size before they index into it.
    std::vector<Image> Frames(const std::string& video) {
        VideoReader reader(video);
        std::vector<Image> frames;
        Image frame;
        for (int k = 0; reader.ReadFrame(k, frame); ++k) frames.push_back(frame);
        return frames;
    }

    VideoUiHost host;
};

TEST_F(VideoMosaic, OpeningAHundredFrameVideoSetsTheBarTheLabelsAndTheSourcePicture) {
    ASSERT_TRUE(OpenVideoFile(session, VideoClips::Get().hundred));
    const VideoState& v = session.video;
    EXPECT_EQ(v.file, VideoClips::Get().hundred);
    EXPECT_EQ(v.frameBarMaximum, 100);
    EXPECT_EQ(session.panels.frameCount, 25);
    EXPECT_EQ(v.framesText, "100");
    EXPECT_EQ(v.frameSizeText, "128 x 72");
    EXPECT_EQ(v.rateText, "25");
    EXPECT_EQ(v.frameBarText, "Frames to extract: 25");
    // Frame 1 became the source picture through the work folder, loaded as any picture: 512 pixels wide.
    EXPECT_EQ(session.sourceFile, session.folders.work + "/tmp~01.jpg");
    EXPECT_TRUE(std::filesystem::exists(session.sourceFile));
    EXPECT_EQ(session.sourcePicture.width, 512);
    // The clip's 128 x 72 shape is kept: 512 x 72 / 128 = 288 pixels, and likewise 32 x 72 / 128 =
    // 18 studs for the mosaic's height.
    EXPECT_EQ(session.sourcePicture.height, 288);
    EXPECT_EQ(session.engine.H, 18);
    EXPECT_TRUE(host.messages.empty());
    // The window's title names the video, not the work file that holds its first frame.
    EXPECT_EQ(ShownDocument(session), VideoClips::Get().hundred);
}

// The message is interface text 244 and, on the next line, the reason with the file's name.
TEST_F(VideoMosaic, AVideoThatCannotBeReadChangesNothingAndSaysWhy) {
    // A good video is opened first, so that there is a state which the failed attempts could
    // damage.
    ASSERT_TRUE(OpenVideoFile(session, VideoClips::Get().hundred));
    const std::string notVideo = (root / "notes.avi").string();
    // The name ends in .avi but the content is text, so the refusal has to come from reading the
    // file, not from its extension.
    RunAndRead("echo 'no video here' > '" + notVideo + "'");
    struct Case {
        std::string path;
        const char* reason;
    };
    for (const Case& c : {Case{notVideo, "cannot be opened"}, Case{(root / "missing.avi").string(), "does not exist"},
                          Case{root.string(), "is a folder"}}) {
        SCOPED_TRACE(c.path);
        host.messages.clear();
        EXPECT_FALSE(OpenVideoFile(session, c.path));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].kind, MessageKind::Error);
        const std::string& text = host.messages[0].text;
        const std::string first = session.texts.Text(TextId::VideoCannotBeRead) + "\n";
        // substr stops at the end of a shorter text, so a message without the expected first line
        // fails the comparison instead of throwing.
        EXPECT_EQ(text.substr(0, first.size()), first) << text;
        EXPECT_NE(text.find(c.path), std::string::npos) << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_EQ(session.video.file, VideoClips::Get().hundred);
        EXPECT_EQ(session.video.frameBarMaximum, 100);
        EXPECT_EQ(session.sourceFile, session.folders.work + "/tmp~01.jpg");
    }
}

TEST_F(VideoMosaic, MultiplierIsTheRoundedPixelsPerStudCutToAMultipleOfFour) {
    struct Case {
        int width;
        double studs;
        int multiplier;
    };
    // Rounding comes before the cut: 1024 / 100 = 10.24 becomes 10 and then 8, and 1280 / 1296
    // becomes 1 and then 0. Zero means that the studs are too small for a video.
    const Case cases[] = {{1280, 64, 20}, {1024, 100, 8}, {800, 32, 24}, {1280, 1296, 0},
                          {1280, 366, 0},  // round(3.497) = 3
                          {1280, 365, 4},  // round(3.507) = 4
                          {1400, 400, 4},  // round(3.5) = 4: halves go to the even neighbour
                          {1000, 400, 0}};  // round(2.5) = 2
    for (const Case& c : cases)
        EXPECT_EQ(VideoMultiplier(c.width, c.studs), c.multiplier) << c.width << " / " << c.studs;
    // Checks the exact boundary: the width returned still works and one pixel less does not. For
    // 300 studs that is 300 x 3.5 = 1050 pixels, because 3.5 rounds to 4.
    for (double studs : {16.0, 64.0, 300.0, 365.0, 733.0, 1296.0}) {
        const int smallest = SmallestVideoWidth(studs);
        EXPECT_GT(VideoMultiplier(smallest, studs), 0) << studs;
        EXPECT_EQ(VideoMultiplier(smallest - 1, studs), 0) << studs;
    }
    EXPECT_EQ(FirstWorkingVideoSize(64), 0);
    EXPECT_EQ(FirstWorkingVideoSize(300), 2);  // 1280 x 720 is the first row of at least 1050 pixels
    // 800 studs would need 2800 pixels, more than any size in the list offers, hence -1 instead of
    // an index.
    EXPECT_EQ(FirstWorkingVideoSize(800), -1);
}

TEST_F(VideoMosaic, AMosaicTooWideForTheOutputIsRefusedBeforeAnythingIsAsked) {
    ASSERT_TRUE(OpenVideoFile(session, VideoClips::Get().hundred));
    struct Case {
        double studs;
        int size;
        const char* named;  // what the message must name
    };
    // 300 studs need 1050 pixels, so the first two sizes are too narrow and the message names the
    // width needed or the first size that works. No size works for 800 studs, so that row looks
    // for a number instead.
    const Case cases[] = {{300, 0, "1050"}, {300, 1, "1280 x 720"}, {800, 14, "731"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.studs);
        host.messages.clear();
        session.controls.studsAcross = c.studs;
        session.panels.videoSize = c.size;
        // An answer is ready in case the command does ask: it would then go on and write
        // refused.avi, which the check after the loop would find. Clearing the queue afterwards
        // keeps the name out of the next row.
        host.texts.push_back("refused");
        const RunStatus status = CreateVideoMosaic(session);
        host.texts.clear();
        EXPECT_EQ(status.status, CommandStatus::Failed);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_NE(host.messages[0].text.find(c.named), std::string::npos) << host.messages[0].text;
        EXPECT_EQ(host.opened, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(root / "results" / "refused.avi"));
}

TEST_F(VideoMosaic, NoVideoOrAVideoThatIsGoneIsNamedAndNothingIsAsked) {
    const std::string warning =
        session.texts.Text(TextId::VideoFileNotFound) + "\n" + session.texts.Text(TextId::OpenVideoFirst);
    // Nothing has been opened yet, which is the first of the two cases; the second is a file that
    // disappears after it was opened. Both must give the same warning.
    EXPECT_EQ(CreateVideoMosaic(session).status, CommandStatus::Failed);
    const std::string copy = (root / "gone.avi").string();
    // A copy, because removing the shared clip would break the tests that run later.
    std::filesystem::copy_file(VideoClips::Get().hundred, copy);
    ASSERT_TRUE(OpenVideoFile(session, copy));
    std::filesystem::remove(copy);
    host.texts.push_back("never");
    EXPECT_EQ(CreateVideoMosaic(session).status, CommandStatus::Failed);
    ASSERT_EQ(host.messages.size(), 2u);
    for (const auto& message : host.messages) {
        EXPECT_EQ(message.kind, MessageKind::Warning);
        EXPECT_EQ(message.text, warning);
    }
    EXPECT_EQ(host.texts.size(), 1u);  // the name was never asked for
}

TEST_F(VideoMosaic, AHundredFrameVideoBecomesFrames20To45AtTheVideosRate) {
    UseCodec("msvideo1");
    RunStatus status;
    const std::string video = MakeVideo(VideoClips::Get().hundred, "hundred", 2, &status);
    EXPECT_EQ(status.status, CommandStatus::Done) << status.message;
    auto probe = ProbeVideo(video);
    EXPECT_EQ(probe["codec_name"], "msvideo1");
    EXPECT_EQ(probe["width"], "768");   // 32 studs of 24 pixels
    EXPECT_EQ(probe["height"], "432");  // 18 studs
    EXPECT_EQ(probe["r_frame_rate"], "25/1");
    // Both ends count: with the frame count at 25 the run goes from 20 to 20 + 25 = 45, which is
    // 26 frames.
    EXPECT_EQ(probe["nb_read_frames"], "26");
    // The progress window counted the frames 20 to 45 and is gone again.
    EXPECT_EQ(host.caption, session.texts.Text(TextId::VideoMosaic));
    EXPECT_EQ(host.cancelCaption, session.texts.Text(TextId::Cancel));
    EXPECT_EQ(host.text, "Press \"Cancel\" to stop the mosaic automation");
    EXPECT_EQ(host.windowMaximum, 45);
    ASSERT_EQ(host.windowValues.size(), 26u);
    EXPECT_EQ(host.windowValues.front(), 20);
    EXPECT_EQ(host.windowValues.back(), 45);
    EXPECT_EQ(host.opened, 1);
    EXPECT_EQ(host.closed, 1);
    EXPECT_FALSE(session.video.running);
    EXPECT_FALSE(session.view.gaugeVisible);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(VideoMosaic, TheLastFrameIsTheVideosLastWhenTheBarAsksForMore) {
    UseCodec("msvideo1");
    ASSERT_TRUE(OpenVideoFile(session, VideoClips::Get().thirty));
    EXPECT_EQ(session.video.frameBarMaximum, 30);  // counted: Matroska keeps no frame count
    session.panels.frameCount = 30;                 // frames 20 to 50 asked for, 20 to 29 there
    const std::string video = Create("thirty", 2);
    // The clip's frames are numbered 0 to 29, so 20 to 29 makes ten.
    EXPECT_EQ(ProbeVideo(video)["nb_read_frames"], "10");
    EXPECT_EQ(host.windowValues.back(), 29);
}

TEST_F(VideoMosaic, CancelAfterTheFifthFrameLeavesAPlayableVideoOfFiveFrames) {
    UseCodec("msvideo1");
    // With three workers, later frames may already be in progress when Cancel is seen, yet the
    // file must hold exactly the five frames shown.
    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        // Without this the second run would start with five values already recorded and count as
        // cancelled at once.
        host.windowValues.clear();
        host.cancelAfter = 5;
        RunStatus status;
        const std::string video =
            MakeVideo(VideoClips::Get().hundred, "cancelled" + std::to_string(workers), workers, &status);
        EXPECT_EQ(status.status, CommandStatus::Cancelled);
        auto probe = ProbeVideo(video);
        EXPECT_EQ(probe["codec_name"], "msvideo1");
        EXPECT_EQ(probe["width"], "768");
        EXPECT_EQ(probe["height"], "432");
        EXPECT_EQ(probe["r_frame_rate"], "25/1");
        EXPECT_EQ(probe["nb_read_frames"], "5");
        // The counts add up over both runs, so they are compared with each other and not with 1.
        EXPECT_EQ(host.closed, host.opened);
        EXPECT_FALSE(session.video.running);
    }
}

// Lossless frames, so the video's frames can be compared pixel for pixel.
class LosslessVideo : public VideoMosaic {
protected:
    void SetUp() override {
        VideoMosaic::SetUp();
        // Comes after the base SetUp, which fills the codec list searched here.
        UseCodec("ffv1");
    }
    // Opens the hundred-frame clip and makes frames 20 to 25 of it.
    std::string MakeSixFrames(const std::string& name, int workers) {
        EXPECT_TRUE(OpenVideoFile(session, VideoClips::Get().hundred));
        // Set after opening, which leaves the count at 25 for this clip. Five gives the six frames
        // 20 to 25, both ends included.
        session.panels.frameCount = 5;
        return Create(name, workers);
    }
};

TEST_F(LosslessVideo, EveryFrameIsTheStillRunOfThatFrameWithTheSameSettings) {
    session.controls.contrast = 6;  // settings that reach the frames' source pictures too
    session.controls.accuracy = Accuracy::H;
    const std::string video = MakeSixFrames("lossless", 2);
    const std::vector<Image> frames = Frames(video);
    ASSERT_EQ(frames.size(), 6u);
    VideoReader input(VideoClips::Get().hundred);
    for (int i : {0, 3, 5}) {
        SCOPED_TRACE(i);
        Image frame;
        // Frame i of the output comes from frame 20 + i of the clip. PNG is lossless, so the still
        // run starts from the same pixels as the video run.
        ASSERT_TRUE(input.ReadFrame(20 + i, frame));
        const std::string still = (root / ("frame" + std::to_string(i) + ".png")).string();
        WritePngFile(frame, still);
        // A still run of the frame in a session of its own, with the video's settings and pixels per stud.
        ScriptedUiHost stillHost;
        Session s;
        InitSession(s, stillHost);
        s.folders.work = (root / "still").string();
        std::filesystem::create_directories(s.folders.work);
        s.table = session.table;
        // Copied before LoadPicture, because the contrast already acts on the source picture.
        s.controls = session.controls;
        // The video run derives this value from its output width, 800 / 32 = 25 cut to 24; a still
        // run has no video size, so it is set by hand.
        s.controls.outputMultiplier = 24;
        s.controls.autoSave = false;
        s.sourceFile = still;
        LoadPicture(s);
        ASSERT_EQ(MosaicApproach(s).status, CommandStatus::Done);
        ASSERT_EQ(s.resultImage.width, frames[static_cast<size_t>(i)].width);
        ASSERT_EQ(s.resultImage.height, frames[static_cast<size_t>(i)].height);
        Image expected = s.resultImage;
        // Makes every pixel opaque, so that the comparison with the decoded frames depends on
        // colour alone.
        for (Argb& p : expected.pixels) p = Opaque(p);
        EXPECT_TRUE(expected.pixels == frames[static_cast<size_t>(i)].pixels);
    }
    // Neighbouring frames of the pan differ, so a frame off by one would not pass.
    EXPECT_NE(frames[0].pixels, frames[5].pixels);
}

TEST_F(LosslessVideo, WorkersSideBySideWriteTheFramesOneAfterTheOtherWrites) {
    for (bool ministeck : {false, true}) {
        SCOPED_TRACE(ministeck);
        if (ministeck) {
            session.controls.library = Library::Ministeck;
            // One seed for both runs of this pass, so that a difference between them comes from
            // the number of workers.
            session.ministeckSeed = 7;
        }
        // The run with one worker is the reference. Both files are read back before the next pass
        // uses the same names again.
        const std::string sequential = MakeSixFrames("one", 1);
        const std::string parallel = MakeSixFrames("three", 3);
        const std::vector<Image> a = Frames(sequential), b = Frames(parallel);
        ASSERT_EQ(a.size(), 6u);
        ASSERT_EQ(b.size(), 6u);
        for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(a[i].pixels == b[i].pixels) << i;
    }
}

TEST(VideoCodecChoice, SavedIndexBelow99ElseMicrosoftVideo1) {
    const std::vector<VideoCodec> codecs = {
        {"FMP4", "mpeg4", "MPEG-4 part 2", 2}, {"MSVC", "msvideo1", "Microsoft Video 1", 4},
        {"FFV1", "ffv1", "FFmpeg video codec #1", 1}, {"MJPG", "mjpeg", "Motion JPEG", 2}};
    struct Case {
        int saved;
        int chosen;
    };
    // A saved index counts only if it is below 99 and inside the list: 3 is the last entry and is
    // kept, while 4, 98 and -1 lie outside and fall back to msvideo1 at index 1.
    const Case cases[] = {{100, 1}, {99, 1}, {3, 3}, {0, 0}, {4, 1}, {98, 1}, {-1, 1}};
    for (const Case& c : cases) EXPECT_EQ(DefaultVideoCodecIndex(codecs, c.saved), c.chosen) << c.saved;
    // Without msvideo1 in the list the fallback is the first entry, and an empty list gives -1, so
    // a caller has to check before indexing.
    EXPECT_EQ(DefaultVideoCodecIndex({codecs[0], codecs[2]}, 100), 0);
    EXPECT_EQ(DefaultVideoCodecIndex({}, 2), -1);
}

}  // namespace
}  // namespace tessarium::testing
