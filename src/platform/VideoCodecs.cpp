#include "platform/VideoCodecs.h"
#include "platform/VideoLog.h"

#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/pixdesc.h>
}

namespace tessarium {

namespace {

std::string FourCC(unsigned int tag) {
    std::string code;
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        code += (c >= 32 && c < 127) ? c : ' ';
    }
    return code;
}

// The names the codec list shows where FFmpeg's own description differs from the name the codec is known by.
std::string Description(const AVCodec* codec) {
    if (std::strcmp(codec->name, "msvideo1") == 0) return "Microsoft Video 1";
    return codec->long_name ? codec->long_name : codec->name;
}

// The largest chroma subsampling of the pixel formats an encoder takes: frames must be multiples of it.
int SizeMultiple(const AVCodec* codec) {
    if (codec->id == AV_CODEC_ID_MSVIDEO1) return 4;
    if (!codec->pix_fmts) return 1;
    // The writer uses the format closest to 24-bit RGB; its subsampling decides.
    const AVPixelFormat chosen = avcodec_find_best_pix_fmt_of_list(codec->pix_fmts, AV_PIX_FMT_BGR24, 0, nullptr);
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(chosen);
    if (!desc) return 1;
    const int shift = desc->log2_chroma_w > desc->log2_chroma_h ? desc->log2_chroma_w : desc->log2_chroma_h;
    return 1 << shift;
}

std::vector<VideoCodec> ListCodecs() {
    std::vector<VideoCodec> codecs;
    const AVOutputFormat* avi = av_guess_format("avi", nullptr, nullptr);
    if (!avi) return codecs;
    void* iterator = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&iterator)) {
        if (codec->type != AVMEDIA_TYPE_VIDEO || !av_codec_is_encoder(codec)) continue;
        if (codec->capabilities & (AV_CODEC_CAP_EXPERIMENTAL | AV_CODEC_CAP_HARDWARE)) continue;
        // Encoders that only wrap a hardware device also carry the hybrid flag or a device pixel format.
        if (codec->capabilities & AV_CODEC_CAP_HYBRID) continue;
        if (codec->pix_fmts) {
            bool software = false;
            for (const AVPixelFormat* f = codec->pix_fmts; *f != AV_PIX_FMT_NONE; ++f) {
                const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(*f);
                software = software || (desc && !(desc->flags & AV_PIX_FMT_FLAG_HWACCEL));
            }
            if (!software) continue;
        }
        if (avformat_query_codec(avi, codec->id, FF_COMPLIANCE_NORMAL) != 1) continue;
        const unsigned int tag = av_codec_get_tag(avi->codec_tag, codec->id);
        if (tag == 0) continue;
        codecs.push_back({FourCC(tag), codec->name, Description(codec), SizeMultiple(codec)});
    }
    return codecs;
}

}  // namespace

void QuietVideoLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

const std::vector<VideoCodec>& AviVideoCodecs() {
    QuietVideoLog();
    static const std::vector<VideoCodec> codecs = ListCodecs();
    return codecs;
}

int FindVideoCodec(const std::vector<VideoCodec>& codecs, const std::string& encoder) {
    for (size_t i = 0; i < codecs.size(); ++i)
        if (codecs[i].encoder == encoder) return static_cast<int>(i);
    return -1;
}

std::string VideoErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace tessarium
