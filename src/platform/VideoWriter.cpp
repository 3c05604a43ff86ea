/*
 * Turns pictures into the frames of an AVI file with FFmpeg. The constructor checks its arguments,
 * opens the encoder, prepares the pixel conversion and writes the header to a temporary file.
 * Append converts one picture into a single reused frame and passes it to State::Encode, which
 * moves the finished packets on to the file. Close runs State::Finish, which drains the encoder,
 * writes the trailer, closes the file and then commits it. The FFmpeg objects live in State, so an
 * exception at any step releases what had been made so far.
 */
#include "platform/VideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "platform/AtomicFile.h"
#include "platform/PlatformError.h"
#include "platform/VideoLog.h"

namespace tessarium {

namespace {

// A code of 0 means that FFmpeg reported no error of its own, so the message ends with `what`.
[[noreturn]] void Fail(const std::string& path, const std::string& what, int code = 0) {
    std::string message = "Cannot write the video \"" + path + "\": " + what;
    if (code != 0) message += " (" + VideoErrorText(code) + ")";
    throw PlatformError(message);
}

// MKTAG puts the first character in the lowest byte, so "MJPG" becomes 0x47504A4D. A string that
// is not four characters long gives 0, which FFmpeg takes as no tag chosen.
unsigned int TagOf(const std::string& fourcc) {
    if (fourcc.size() != 4) return 0;
    return MKTAG(fourcc[0], fourcc[1], fourcc[2], fourcc[3]);
}

}  // namespace

// The pointers start as null, so the destructor also works after a constructor that threw halfway.
// `stream` belongs to `output` and is not freed on its own.
struct VideoWriter::State {
    std::string path;
    int width = 0, height = 0;
    AVFormatContext* output = nullptr;
    AVStream* stream = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    // The temporary file the encoder writes; removed unless Finish renames it over the target.
    std::unique_ptr<AtomicFileWriter> file;
    bool headerWritten = false;
    bool closed = false;
    int written = 0;

    // The free functions accept null. The output file must be closed before its context is freed,
    // because avformat_free_context does not close it. This body also runs before the member
    // `file` is destroyed, so the temporary file is no longer open by then.
    ~State() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (output) {
            if (output->pb) avio_closep(&output->pb);
            avformat_free_context(output);
        }
    }

    // Hands `input` (null drains the encoder) to the encoder and writes every packet it gives back.
    void Encode(const AVFrame* input) {
        int error = avcodec_send_frame(encoder, input);
        if (error < 0) Fail(path, "the encoder refuses a frame", error);
        for (;;) {
            error = avcodec_receive_packet(encoder, packet);
            // EAGAIN means the encoder wants more input before it gives another packet, and EOF
            // that a drain is complete. Both end the loop normally, so one frame may yield no
            // packet or several.
            if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return;
            if (error < 0) Fail(path, "the encoder fails", error);
            // The encoder counts in its own ticks, while avformat_write_header may have given the
            // stream another time base. Without the conversion the frames would play at the wrong
            // speed.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's data and leaves the packet blank, so the same one
            // serves the next round.
            error = av_interleaved_write_frame(output, packet);
            if (error < 0) Fail(path, "the file cannot be written", error);
        }
    }

    void Finish() {
        if (closed) return;
        // Set before the work, so a call after a failed finish returns at once instead of draining
        // the encoder a second time.
        closed = true;
        if (!headerWritten) return;
        Encode(nullptr);
        const int error = av_write_trailer(output);
        if (error < 0) Fail(path, "the index cannot be written", error);
        // Closing flushes the buffered bytes, so a write error can still surface here. It
        // therefore comes before Commit, which must not replace the target with an incomplete
        // file. The pointer becomes null, which keeps the destructor from closing it again.
        const int closing = avio_closep(&output->pb);
        if (closing < 0) Fail(path, "the file cannot be closed", closing);
        file->Commit();
    }
};

VideoWriter::VideoWriter(const std::string& path, const VideoCodec& codec, int width, int height,
                         double frameRate)
    : state_(std::make_unique<State>()) {
    QuietVideoLog();
    State& s = *state_;
    s.path = path;
    s.width = width;
    s.height = height;
    if (width <= 0 || height <= 0) Fail(path, "the frame size is empty");
    // A multiple of zero or less counts as 1 and allows every size. With a multiple of 2, a width
    // of 641 leaves the remainder 1 and is refused.
    const int multiple = codec.sizeMultiple > 0 ? codec.sizeMultiple : 1;
    if (width % multiple != 0 || height % multiple != 0)
        Fail(path, codec.description + " needs frame sizes in multiples of " + std::to_string(multiple) + ", not " +
                       std::to_string(width) + " x " + std::to_string(height));
    // Written as a negation so that NaN is refused too.
    if (!(frameRate > 0)) Fail(path, "the frame rate is not positive");
    // First, so that a target that cannot be replaced (a FIFO would block the encoder's open) is refused
    // before any work.
    s.file = std::make_unique<AtomicFileWriter>(path);
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec.encoder.c_str());
    if (!encoder) Fail(path, "no encoder \"" + codec.encoder + "\"");

    int error = avformat_alloc_output_context2(&s.output, nullptr, "avi", path.c_str());
    if (error < 0 || !s.output) Fail(path, "no AVI writer", error);
    s.stream = avformat_new_stream(s.output, nullptr);
    s.encoder = avcodec_alloc_context3(encoder);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.stream || !s.encoder || !s.frame || !s.packet) Fail(path, "out of memory");

    // The rate as a fraction; one tick of the time base is one frame, so consecutive frames are 0, 1, 2, ...
    const AVRational rate = av_d2q(frameRate, 1'000'000);
    s.encoder->width = width;
    s.encoder->height = height;
    // At 25 frames per second the rate is 25/1 and one tick is 1/25 second.
    s.encoder->time_base = av_inv_q(rate);
    s.encoder->framerate = rate;
    // Takes the format on the encoder's list that loses least from 24-bit colour; the 0 says that
    // no alpha has to be kept.
    s.encoder->pix_fmt =
        encoder->pix_fmts ? avcodec_find_best_pix_fmt_of_list(encoder->pix_fmts, AV_PIX_FMT_BGR24, 0, nullptr)
                          : AV_PIX_FMT_BGR24;
    s.encoder->codec_tag = TagOf(codec.fourcc);
    // Some containers keep the codec's headers once for the whole file instead of in the packets.
    // The encoder must know this before it is opened.
    if (s.output->oformat->flags & AVFMT_GLOBALHEADER) s.encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    error = avcodec_open2(s.encoder, encoder, nullptr);
    if (error < 0) Fail(path, "the encoder " + codec.encoder + " does not open", error);
    // Copied only after the encoder is open, since opening can fill in parameters such as the
    // extra data the header needs.
    error = avcodec_parameters_from_context(s.stream->codecpar, s.encoder);
    if (error < 0) Fail(path, "bad stream parameters", error);
    s.stream->time_base = s.encoder->time_base;
    s.stream->avg_frame_rate = rate;

    s.frame->format = s.encoder->pix_fmt;
    s.frame->width = width;
    s.frame->height = height;
    // The buffer's size follows from the format, width and height, so these are set first.
    error = av_frame_get_buffer(s.frame, 0);
    if (error < 0) Fail(path, "out of memory", error);
    // Both sides have the same size, so only the pixel format changes. BGR0 makes the scaler
    // ignore the fourth byte of each pixel.
    s.scaler = sws_getContext(width, height, AV_PIX_FMT_BGR0, width, height, s.encoder->pix_fmt, SWS_BICUBIC, nullptr,
                              nullptr, nullptr);
    if (!s.scaler) Fail(path, "no conversion to the codec's pixel format");

    // "file:" keeps a name that looks like another of FFmpeg's protocols ("pipe:", "tcp:") a plain file.
    error = avio_open(&s.output->pb, ("file:" + s.file->TemporaryPath()).c_str(), AVIO_FLAG_WRITE);
    if (error < 0) Fail(path, "the file cannot be created", error);
    error = avformat_write_header(s.output, nullptr);
    if (error < 0) Fail(path, "the header cannot be written", error);
    s.headerWritten = true;
}

// A writer that was not closed is left by an error: its temporary file goes with it, the target stays as it was.
VideoWriter::~VideoWriter() = default;

void VideoWriter::Append(const Image& picture) {
    State& s = *state_;
    if (s.closed) Fail(s.path, "the file is already closed");
    if (picture.width != s.width || picture.height != s.height)
        Fail(s.path, "a frame of " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                         " in a video of " + std::to_string(s.width) + " x " + std::to_string(s.height));
    // The encoder may still hold a reference to the buffer of an earlier frame. In that case this
    // gives the frame a new buffer, so the earlier picture is not overwritten.
    int error = av_frame_make_writable(s.frame);
    if (error < 0) Fail(s.path, "out of memory", error);
    // Image pixels are 0xAARRGGBB values: B, G, R, A in memory on a little-endian machine; alpha is not read.
    const uint8_t* planes[4] = {reinterpret_cast<const uint8_t*>(picture.pixels.data()), nullptr, nullptr, nullptr};
    // Rows follow each other without padding at 4 bytes per pixel: 640 pixels make 2560 bytes.
    const int strides[4] = {picture.width * 4, 0, 0, 0};
    sws_scale(s.scaler, planes, strides, 0, s.height, s.frame->data, s.frame->linesize);
    s.frame->pts = s.written;
    s.Encode(s.frame);
    // Counted only after Encode returns, so a frame that throws is not included. The count is also
    // the next time stamp.
    ++s.written;
}

void VideoWriter::Close() { state_->Finish(); }

// Counts the frames handed over; until Close some of them may still be waiting inside the encoder.
int VideoWriter::FramesWritten() const { return state_->written; }
int VideoWriter::Width() const { return state_->width; }
int VideoWriter::Height() const { return state_->height; }

}  // namespace tessarium
