/*
 * Exercises video reading and writing on files in temporary folders. The reader tests make clips
 * from a photograph with MakePanClip and compare frames fetched out of order with the same frames
 * decoded in order. The writer tests append generated pictures, close the writer and then examine
 * the file with ProbeVideo, with the reader or byte by byte. Refusal tests expect a PlatformError
 * and, where it matters, look at what is left in the folder.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/PlatformError.h"
#include "platform/VideoCodecs.h"
#include "platform/VideoReader.h"
#include "platform/VideoWriter.h"
#include "support/TempFolder.h"
#include "support/VideoFixtures.h"

namespace tessarium {
namespace {

using testing::MakePanClip;
using testing::ProbeVideo;
using testing::TempFolder;

const std::string kPhoto = TESSARIUM_TEST_DIR "/data/photos/astronaut.png";

// A picture that differs in every pixel and from frame to frame.
Image Pattern(int width, int height, int seed) {
    Image picture(width, height);
    // The seed moves each channel by its own amount: pixel (0, 0) is built from 0, 0, 0 for seed 0
    // and from 31, 1, 3 for seed 1.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.At(x, y) = MakeArgb(x * 7 + seed * 31, y * 5 + seed, (x ^ y) + seed * 3);
    return picture;
}

// Returns a copy of the list entry for an encoder. An unknown name gives a negative index, which
// must be caught before the cast to size_t turns it into a huge one. The runtime_error cannot be
// mistaken for the PlatformError that the refusal tests wait for.
VideoCodec Codec(const std::string& encoder) {
    const std::vector<VideoCodec>& codecs = AviVideoCodecs();
    const int index = FindVideoCodec(codecs, encoder);
    if (index < 0) throw std::runtime_error("no encoder " + encoder);
    return codecs[static_cast<size_t>(index)];
}

TEST(VideoCodecs, ListsTheAviEncodersWithTheirFourCharacterCodes) {
    struct Case {
        const char* encoder;
        const char* fourcc;
        const char* description;
        int sizeMultiple;
    };
    // sizeMultiple applies to width and height alike: with 4, a 40 x 24 video can be written, but
    // 30 x 32 and 32 x 30 are refused. A null description means that the exact wording is not
    // pinned.
    const Case cases[] = {{"msvideo1", "MSVC", "Microsoft Video 1", 4},
                          {"ffv1", "FFV1", nullptr, 1},
                          {"mpeg4", "FMP4", nullptr, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoder);
        const VideoCodec codec = Codec(c.encoder);
        EXPECT_EQ(codec.fourcc, c.fourcc);
        // Comparing a string with a null pointer is undefined, so the null entries skip this and
        // only have to be non-empty below.
        if (c.description) {
            EXPECT_EQ(codec.description, c.description);
        }
        EXPECT_FALSE(codec.description.empty());
        EXPECT_EQ(codec.sizeMultiple, c.sizeMultiple);
    }
    // Encoders that need a device are not offered; every one offered has its code.
    for (const VideoCodec& codec : AviVideoCodecs()) {
        EXPECT_EQ(codec.encoder.find("vaapi"), std::string::npos) << codec.encoder;
        EXPECT_EQ(codec.encoder.find("v4l2m2m"), std::string::npos) << codec.encoder;
        EXPECT_EQ(codec.fourcc.size(), 4u) << codec.encoder;
    }
}

TEST(VideoReader, ReadsSizeCountAndRateFromContainersWithAndWithoutAFrameCount) {
    TempFolder folder;
    struct Case {
        const char* file;
        const char* codec;
        const char* rate;
        double expectedRate;
    };
    // Matroska keeps no frame count: the frames are counted through the file.
    const Case cases[] = {{"pan.avi", "-c:v mpeg4 -q:v 3", "25", 25.0},
                          {"pan.mkv", "-c:v ffv1", "30000/1001", 30000.0 / 1001},
                          {"pan.mp4", "-c:v mpeg4 -q:v 3", "12", 12.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        MakePanClip(kPhoto, folder.File(c.file), 37, 96, 64, c.rate, c.codec);
        const VideoInfo info = ReadVideoInfo(folder.File(c.file));
        EXPECT_EQ(info.width, 96);
        EXPECT_EQ(info.height, 64);
        EXPECT_EQ(info.frameCount, 37);
        // The tolerance is tight enough to tell 30000/1001 (29.97003) from a rounded 29.97, which
        // is about 3e-5 away.
        EXPECT_NEAR(info.frameRate, c.expectedRate, 1e-6);
    }
}

TEST(VideoReader, SeekingAndGoingBackGiveTheFramesDecodingInOrderGives) {
    TempFolder folder;
    // Key frames every 10 frames, so reading far ahead seeks and decodes forward from a key frame.
    for (const char* file : {"pan.avi", "pan.mkv"}) {
        SCOPED_TRACE(file);
        MakePanClip(kPhoto, folder.File(file), 100, 64, 48, "25", "-c:v mpeg4 -q:v 4 -g 10");
        // The reference: each frame as it comes when decoding from first to last. The copies are
        // needed because the loop reuses one Image.
        std::vector<Image> inOrder;
        {
            VideoReader reader(folder.File(file));
            Image frame;
            for (int k = 0; k < 100; ++k) {
                ASSERT_TRUE(reader.ReadFrame(k, frame)) << k;
                inOrder.push_back(frame);
            }
            // Indexes start at 0, so 100 is the first one past the end; this is reported by false,
            // not by an exception.
            EXPECT_FALSE(reader.ReadFrame(100, frame));
        }
        // The pan moves every frame: neighbouring frames differ, so a frame off by one is caught.
        EXPECT_NE(inOrder[56].pixels, inOrder[57].pixels);
        VideoReader reader(folder.File(file));
        Image frame;
        // The order covers a jump ahead (1 to 57), the last frame, a far step back (99 to 3), the
        // same frame twice, and a single step back (70 to 69). 57 lies between key frames, so
        // landing on the key frame alone would give the wrong picture.
        for (int k : {1, 57, 99, 3, 3, 70, 69, 100 - 1}) {
            SCOPED_TRACE(k);
            ASSERT_TRUE(reader.ReadFrame(k, frame));
            EXPECT_EQ(frame.width, 64);
            EXPECT_EQ(frame.pixels, inOrder[static_cast<size_t>(k)].pixels);
        }
        // An index out of range must leave the reader usable, since frame 20 is read from the same
        // reader afterwards.
        EXPECT_FALSE(reader.ReadFrame(-1, frame));
        EXPECT_FALSE(reader.ReadFrame(250, frame));
        // Back after the end.
        ASSERT_TRUE(reader.ReadFrame(20, frame));
        EXPECT_EQ(frame.pixels, inOrder[20].pixels);
    }
}

TEST(VideoReader, RefusesFilesWithoutPictures) {
    TempFolder folder;
    const std::string text = folder.File("notes.avi");
    testing::RunAndRead("echo 'not a video' > '" + text + "'");
    EXPECT_THROW(VideoReader{text}, PlatformError);
    EXPECT_THROW(VideoReader{folder.File("missing.avi")}, PlatformError);
    const std::string sound = folder.File("tone.wav");
    // A well-formed media file with no picture stream, so it must be refused for its content and
    // not because it cannot be parsed.
    testing::RunAndRead("ffmpeg -nostdin -v error -f lavfi -i sine=duration=0.2 '" + sound + "'");
    // Caught by hand instead of with EXPECT_THROW because the message is checked too: it has to
    // name the file.
    try {
        VideoReader reader(sound);
        ADD_FAILURE() << "a sound file was read as a video";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("tone.wav"), std::string::npos);
    }
}

TEST(VideoWriter, WritesPlayableAvisWithConsecutiveFramesAtTheGivenRate) {
    TempFolder folder;
    struct Case {
        const char* encoder;
        const char* codecName;  // as ffprobe names it
        double rate;
        const char* rateText;
        int frames;
    };
    // The rate is handed over as a double but must be stored as the exact fraction: 12.5 becomes
    // 25/2, and 30000.0 / 1001 must not turn into a nearby decimal. Each size used below is a
    // multiple of 4, as msvideo1 needs.
    const Case cases[] = {{"msvideo1", "msvideo1", 25.0, "25/1", 6},
                          {"ffv1", "ffv1", 30000.0 / 1001, "30000/1001", 4},
                          {"mpeg4", "mpeg4", 12.5, "25/2", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoder);
        const std::string path = folder.File(std::string(c.encoder) + ".avi");
        {
            VideoWriter writer(path, Codec(c.encoder), 40, 24, c.rate);
            for (int i = 0; i < c.frames; ++i) writer.Append(Pattern(40, 24, i));
            EXPECT_EQ(writer.FramesWritten(), c.frames);
            writer.Close();
            // Closing again must do no harm; the probes below see the file after both calls.
            writer.Close();
        }
        auto probe = ProbeVideo(path);
        EXPECT_EQ(probe["codec_name"], c.codecName);
        EXPECT_EQ(probe["width"], "40");
        EXPECT_EQ(probe["height"], "24");
        EXPECT_EQ(probe["r_frame_rate"], c.rateText);
        // ffprobe gets this number by reading the frames through, so it does not rest on a count
        // stored in the file.
        EXPECT_EQ(probe["nb_read_frames"], std::to_string(c.frames));
        const VideoInfo info = ReadVideoInfo(path);
        EXPECT_EQ(info.frameCount, c.frames);
        EXPECT_NEAR(info.frameRate, c.rate, 1e-6);
    }
}

TEST(VideoWriter, LosslessFramesComeBackPixelForPixel) {
    TempFolder folder;
    const std::string path = folder.File("lossless.avi");
    {
        // An odd size is possible because ffv1 has a size multiple of 1. Exact equality also rules
        // out any colour conversion that loses detail, such as halved chroma.
        VideoWriter writer(path, Codec("ffv1"), 33, 17, 10);
        for (int i = 0; i < 5; ++i) writer.Append(Pattern(33, 17, i));
        writer.Close();
    }
    VideoReader reader(path);
    Image frame;
    // Starts at the last frame and then goes back, so the written file must support seeking as
    // well as reading in order.
    for (int i : {4, 0, 2}) {
        ASSERT_TRUE(reader.ReadFrame(i, frame));
        EXPECT_EQ(frame.pixels, Pattern(33, 17, i).pixels) << i;
    }
}

// Gives the whole file as bytes. A file that cannot be opened gives an empty string, not an error.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // The order of directory_iterator is unspecified; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// A video takes the place of a file of its name only once it is finished: while it is being written (a run
// killed then) and after an error ended it, the old video is as it was and nothing else is left beside it.
TEST(VideoWriter, AnExistingVideoIsReplacedOnlyByAFinishedOne) {
    TempFolder folder;
    const std::string path = folder.File("movie.avi");
    {
        // Two frames here against three in the replacement, so the frame count at the end tells
        // which video is in place.
        VideoWriter old(path, Codec("msvideo1"), 16, 8, 25);
        for (int i = 0; i < 2; ++i) old.Append(Pattern(16, 8, i));
        old.Close();
    }
    const std::string before = Contents(path);
    try {
        VideoWriter writer(path, Codec("msvideo1"), 16, 8, 25);
        for (int i = 0; i < 3; ++i) writer.Append(Pattern(16, 8, i));
        EXPECT_EQ(Contents(path), before) << "the old video was changed before the new one was finished";
        // 20 is a multiple of 4, so the codec could code this width; only the difference from the
        // writer's 16 x 8 makes it wrong.
        writer.Append(Pattern(20, 8, 3));  // a frame of the wrong size ends the work with an error
        ADD_FAILURE() << "a frame of the wrong size was written";
    } catch (const PlatformError&) {
    }
    // The exception has already destroyed the writer by now, so this sees the folder after its
    // cleanup.
    EXPECT_EQ(Contents(path), before);
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"movie.avi"});

    {
        VideoWriter writer(path, Codec("msvideo1"), 16, 8, 25);
        for (int i = 0; i < 3; ++i) writer.Append(Pattern(16, 8, i));
        writer.Close();
    }
    EXPECT_EQ(ProbeVideo(path)["nb_read_frames"], "3");
    // The finished video has taken the old name, and no working file remains beside it.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"movie.avi"});
}

// A FIFO named as the video is refused before the encoder opens it: writing into it would wait for a reader or
// send the video to whoever reads, and it cannot be replaced by a finished file.
TEST(VideoWriter, AFifoAsTheVideoIsRefused) {
    TempFolder folder;
    const std::string fifo = folder.File("pipe.avi");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader that never reads, so that an open for writing would not wait.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // A non-blocking open for reading succeeds at once even though nobody has the FIFO open for
    // writing.
    ASSERT_GE(reader, 0);
    try {
        VideoWriter writer(fifo, Codec("ffv1"), 16, 8, 25);
        ADD_FAILURE() << "a FIFO was opened as the video";
    } catch (const PlatformError& error) {
        EXPECT_NE(std::string(error.what()).find("not a regular file"), std::string::npos) << error.what();
    }
    char byte = 0;
    // With no writer left read gives 0, and with a silent one -1; only a positive count means that
    // bytes arrived.
    EXPECT_LE(read(reader, &byte, 1), 0) << "the FIFO received bytes";
    close(reader);
    // The FIFO itself must still be there, and no partly written video next to it.
    EXPECT_EQ(FilesIn(folder.Path()), std::vector<std::string>{"pipe.avi"});
}

TEST(VideoWriter, RefusesSizesTheCodecCannotCode) {
    TempFolder folder;
    // The first two break the multiple of 4, once in the width and once in the height. The others
    // have a valid size but a rate of 0 or a folder that does not exist. Each must fail in the
    // constructor, before a frame is appended.
    EXPECT_THROW(VideoWriter(folder.File("a.avi"), Codec("msvideo1"), 30, 32, 25), PlatformError);
    EXPECT_THROW(VideoWriter(folder.File("b.avi"), Codec("msvideo1"), 32, 30, 25), PlatformError);
    EXPECT_THROW(VideoWriter(folder.File("c.avi"), Codec("ffv1"), 32, 32, 0), PlatformError);
    EXPECT_THROW(VideoWriter(folder.File("no/such/folder.avi"), Codec("ffv1"), 32, 32, 25), PlatformError);
    // A refused video must not leave even an empty file under its name.
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.avi")));
}

}  // namespace
}  // namespace tessarium
