#include "platform/VideoReader.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
#include "platform/VideoCodecs.h"
#include "platform/VideoLog.h"

namespace tessarium {

namespace {

// Frames further ahead than this are reached by seeking to the key frame before them rather than by decoding
// every frame in between.
constexpr int kSeekAhead = 48;

struct InputDeleter {
    void operator()(AVFormatContext* input) const { avformat_close_input(&input); }
};
struct DecoderDeleter {
    void operator()(AVCodecContext* decoder) const { avcodec_free_context(&decoder); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerDeleter {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
using InputPtr = std::unique_ptr<AVFormatContext, InputDeleter>;

[[noreturn]] void Fail(const std::string& path, const std::string& what, int code = 0) {
    std::string message = "Cannot read the video \"" + path + "\": " + what;
    if (code != 0) message += " (" + VideoErrorText(code) + ")";
    throw PlatformError(message);
}

// Opens the file and finds its best picture stream.
InputPtr OpenInput(const std::string& path, int& stream) {
    QuietVideoLog();
    // Only a regular file is opened: the demuxer would wait forever for a writer on a FIFO, and a device or
    // folder is no video either.
    if (std::string problem = RegularFileProblem(path); !problem.empty()) Fail(path, "it " + problem);
    AVFormatContext* raw = nullptr;
    // "file:" keeps a name that looks like another of FFmpeg's protocols ("concat:", "http:") a plain file.
    int error = avformat_open_input(&raw, ("file:" + path).c_str(), nullptr, nullptr);
    if (error < 0) Fail(path, "the file cannot be opened", error);
    InputPtr input(raw);
    error = avformat_find_stream_info(input.get(), nullptr);
    if (error < 0) Fail(path, "no stream information", error);
    stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) Fail(path, "the file holds no picture stream", stream);
    return input;
}

// The stream's frame count: the container's when it keeps one, else every packet of the stream counted (a
// picture stream carries one frame per packet).
int CountFrames(const std::string& path, AVFormatContext* input, int stream) {
    const int64_t declared = input->streams[stream]->nb_frames;
    if (declared > 0) return declared > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(declared);
    int counting = -1;
    InputPtr counter = OpenInput(path, counting);
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    int count = 0;
    while (av_read_frame(counter.get(), packet.get()) >= 0) {
        if (packet->stream_index == counting && count < 0x7FFFFFFF) ++count;
        av_packet_unref(packet.get());
    }
    return count;
}

double FrameRate(AVFormatContext* input, int stream) {
    AVStream* s = input->streams[stream];
    AVRational rate = av_guess_frame_rate(input, s, nullptr);
    if (rate.num <= 0 || rate.den <= 0) rate = s->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return 25.0;  // a stream without any rate: the common PAL rate
    return av_q2d(rate);
}

}  // namespace

struct VideoReader::State {
    std::string path;
    VideoInfo info;
    InputPtr input;
    int stream = -1;
    std::unique_ptr<AVCodecContext, DecoderDeleter> decoder;
    std::unique_ptr<AVFrame, FrameDeleter> frame{av_frame_alloc()};
    std::unique_ptr<AVPacket, PacketDeleter> packet{av_packet_alloc()};
    std::unique_ptr<SwsContext, ScalerDeleter> scaler;
    bool draining = false;     // the demuxer is at its end; the decoder gives out what it holds
    bool finished = false;     // no more frames after the one decoded last
    // The number of the next frame the decoder gives, when counting from the start is valid; -1 after a seek,
    // when only time stamps tell frame numbers.
    int nextByCount = 0;
    int64_t origin = AV_NOPTS_VALUE;  // time stamp of frame 0
    bool stamped = true;              // every frame so far carried a time stamp
    int current = -1;                 // number of the frame in `picture`
    Image picture;

    void Open() {
        input = OpenInput(path, stream);
        AVStream* s = input->streams[stream];
        const AVCodec* codec = avcodec_find_decoder(s->codecpar->codec_id);
        if (!codec) Fail(path, "no decoder for its picture stream");
        decoder.reset(avcodec_alloc_context3(codec));
        if (!decoder) Fail(path, "out of memory");
        int error = avcodec_parameters_to_context(decoder.get(), s->codecpar);
        if (error < 0) Fail(path, "bad stream parameters", error);
        // One thread per decoder: several readers may run side by side, and frame order stays simple.
        decoder->thread_count = 1;
        error = avcodec_open2(decoder.get(), codec, nullptr);
        if (error < 0) Fail(path, "the decoder does not open", error);
        draining = finished = false;
        nextByCount = 0;
    }

    // The next frame in display order into `frame`; false at the end of the stream.
    bool DecodeNext() {
        if (finished) return false;
        for (;;) {
            int error = avcodec_receive_frame(decoder.get(), frame.get());
            if (error == 0) return true;
            if (error == AVERROR_EOF) {
                finished = true;
                return false;
            }
            if (error != AVERROR(EAGAIN)) Fail(path, "a frame does not decode", error);
            error = av_read_frame(input.get(), packet.get());
            if (error == AVERROR_EOF || (error < 0 && input->pb && avio_feof(input->pb))) {
                draining = true;
                avcodec_send_packet(decoder.get(), nullptr);
                continue;
            }
            if (error < 0) Fail(path, "the file cannot be read", error);
            if (packet->stream_index == stream) {
                error = avcodec_send_packet(decoder.get(), packet.get());
                // A damaged packet is skipped like players skip it; the frames around it still decode.
                if (error < 0 && error != AVERROR_INVALIDDATA) {
                    av_packet_unref(packet.get());
                    Fail(path, "a packet cannot be decoded", error);
                }
            }
            av_packet_unref(packet.get());
        }
    }

    // The number of the frame just decoded: from its time stamp where there is one, else by counting.
    int NumberOfDecoded() {
        const int64_t stamp = frame->best_effort_timestamp;
        int number = -1;
        if (stamp != AV_NOPTS_VALUE && origin != AV_NOPTS_VALUE && stamped) {
            const double seconds = static_cast<double>(stamp - origin) * av_q2d(input->streams[stream]->time_base);
            number = static_cast<int>(std::llround(seconds * info.frameRate));
        } else {
            if (stamp == AV_NOPTS_VALUE) stamped = false;
            number = nextByCount;
        }
        if (nextByCount >= 0) nextByCount = number + 1;
        return number;
    }

    void Convert(Image& out) {
        const int w = frame->width, h = frame->height;
        scaler.reset(sws_getCachedContext(scaler.release(), w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                          AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr));
        if (!scaler) Fail(path, "its pixel format cannot be converted");
        out.Resize(w, h, MakeArgb(0, 0, 0));
        // Image pixels are 32-bit values 0xAARRGGBB: in memory on a little-endian machine B, G, R, A.
        uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(out.pixels.data()), nullptr, nullptr, nullptr};
        int strides[4] = {w * 4, 0, 0, 0};
        sws_scale(scaler.get(), frame->data, frame->linesize, 0, h, planes, strides);
        for (Argb& pixel : out.pixels) pixel = Opaque(pixel);
    }

    // Starts over at frame 0.
    void Rewind() {
        decoder.reset();
        input.reset();
        Open();
    }

    void SeekBefore(int index) {
        AVStream* s = input->streams[stream];
        const double seconds = index / info.frameRate;
        const int64_t target = origin + static_cast<int64_t>(seconds / av_q2d(s->time_base));
        if (av_seek_frame(input.get(), stream, target, AVSEEK_FLAG_BACKWARD) < 0) return;  // decode forward instead
        avcodec_flush_buffers(decoder.get());
        draining = finished = false;
        nextByCount = -1;
    }

    bool Read(int index, Image& out) {
        if (index < 0) return false;
        if (index == current) {
            out = picture;
            return true;
        }
        if (index < current) Rewind();
        const bool canSeek = stamped && origin != AV_NOPTS_VALUE;
        bool afterSeek = false;
        if (canSeek && index > current + kSeekAhead) {
            SeekBefore(index);
            afterSeek = nextByCount < 0;
        }
        for (;;) {
            if (!DecodeNext()) return false;
            if (origin == AV_NOPTS_VALUE) origin = frame->best_effort_timestamp;
            if (afterSeek && frame->best_effort_timestamp == AV_NOPTS_VALUE) {
                // Without a time stamp after a seek the frame's number is unknown: count from the start.
                stamped = false;
                Rewind();
                afterSeek = false;
                continue;
            }
            const int number = NumberOfDecoded();
            if (afterSeek && number > index) {
                // The seek landed past the frame: decode it from the start instead.
                Rewind();
                afterSeek = false;
                continue;
            }
            afterSeek = false;
            if (number < index) continue;
            Convert(picture);
            current = index;
            out = picture;
            return true;
        }
    }
};

VideoReader::VideoReader(const std::string& path) : state_(std::make_unique<State>()) {
    state_->path = path;
    state_->Open();
    AVStream* s = state_->input->streams[state_->stream];
    state_->info.width = s->codecpar->width;
    state_->info.height = s->codecpar->height;
    state_->info.frameRate = FrameRate(state_->input.get(), state_->stream);
    state_->info.frameCount = CountFrames(path, state_->input.get(), state_->stream);
    if (state_->info.width <= 0 || state_->info.height <= 0) Fail(path, "its pictures have no size");
}

VideoReader::~VideoReader() = default;

const VideoInfo& VideoReader::Info() const { return state_->info; }

bool VideoReader::ReadFrame(int index, Image& frame) { return state_->Read(index, frame); }

VideoInfo ReadVideoInfo(const std::string& path) { return VideoReader(path).Info(); }

}  // namespace tessarium
