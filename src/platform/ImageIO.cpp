#include "platform/ImageIO.h"

// clang-format off
#include <cstdio>   // jpeglib.h needs FILE and size_t declared first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on
#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/JpegRowEncoder.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// Anything larger than this is taken for a damaged or hostile header rather than a photograph.
constexpr int64_t kMaxPixels = 200'000'000;

[[noreturn]] void ReadFailure(const std::string& path, const std::string& reason) {
    throw PlatformError("Cannot read the picture \"" + path + "\": " + reason);
}

[[noreturn]] void WriteFailure(const std::string& path, const std::string& reason) {
    throw PlatformError("Cannot write the picture \"" + path + "\": " + reason);
}

// Empty when the size is acceptable, else the reason it is not.
std::string DimensionProblem(int64_t width, int64_t height) {
    std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) return "the picture size " + size + " has no pixels";
    if (width > kMaxPixels || height > kMaxPixels || width * height > kMaxPixels) {
        return "the picture size " + size + " is too large";
    }
    return {};
}

// The same check for the decoders' setjmp functions, which keep C++ objects out of their own frames: the
// reason goes into a plain buffer.
[[gnu::noinline]] bool SizeAcceptable(char* problem, size_t capacity, int64_t width, int64_t height) {
    std::string reason = DimensionProblem(width, height);
    std::snprintf(problem, capacity, "%s", reason.c_str());
    return reason.empty();
}

void CheckWritable(const Image& image, const std::string& path) {
    if (image.Empty() || image.pixels.size() != static_cast<size_t>(image.width) * image.height) {
        WriteFailure(path, "the picture is empty");
    }
}

// ---------------------------------------------------------------------------------------------------------
// BMP

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

// One colour channel packed into a 16- or 32-bit pixel under a bit mask, widened to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m = 0) : mask(m) {
        if (mask == 0) return;
        shift = std::countr_zero(mask);
        bits = std::countr_one(mask >> shift);
    }
    int Get(uint32_t pixel) const {
        if (bits == 0) return 0;
        uint32_t value = (pixel & mask) >> shift;
        if (bits >= 8) return static_cast<int>((value >> (bits - 8)) & 255);
        uint32_t max = (1u << bits) - 1;
        return static_cast<int>(((value & max) * 255 + max / 2) / max);
    }
};

constexpr uint32_t kBiRgb = 0, kBiBitfields = 3, kBiAlphaBitfields = 6;

Image DecodeBmp(const std::string& file, const std::string& path) {
    const auto* data = reinterpret_cast<const uint8_t*>(file.data());
    const size_t size = file.size();
    if (size < 14 + 12) ReadFailure(path, "the BMP file is truncated");
    const uint32_t pixelOffset = Le32(data + 10);
    const uint32_t headerSize = Le32(data + 14);
    if (headerSize != 12 && (headerSize < 40 || headerSize > 4096)) {
        ReadFailure(path, "unsupported BMP header of " + std::to_string(headerSize) + " bytes");
    }
    if (14 + static_cast<size_t>(headerSize) > size) ReadFailure(path, "the BMP file is truncated");

    int64_t width = 0, height = 0;
    int bitsPerPixel = 0;
    uint32_t compression = kBiRgb, coloursUsed = 0;
    size_t paletteEntrySize = 4;
    uint32_t masks[3] = {0, 0, 0};
    bool haveMasks = false;
    const uint8_t* h = data + 14;
    if (headerSize == 12) {  // the old OS/2 core header: 16-bit sizes, 3-byte palette entries
        width = Le16(h + 4);
        height = static_cast<int16_t>(Le16(h + 6));
        bitsPerPixel = Le16(h + 10);
        paletteEntrySize = 3;
    } else {
        width = static_cast<int32_t>(Le32(h + 4));
        height = static_cast<int32_t>(Le32(h + 8));
        bitsPerPixel = Le16(h + 14);
        compression = Le32(h + 16);
        coloursUsed = Le32(h + 32);
        if (headerSize >= 52) {  // V2 and later headers carry the masks themselves
            for (int i = 0; i < 3; ++i) masks[i] = Le32(h + 40 + 4 * i);
            haveMasks = true;
        }
    }
    size_t paletteOffset = 14 + static_cast<size_t>(headerSize);
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
        if (bitsPerPixel != 16 && bitsPerPixel != 32) ReadFailure(path, "BMP bit fields need 16 or 32 bits per pixel");
        if (!haveMasks) {  // a plain info header is followed by the three masks (four with alpha)
            size_t maskBytes = compression == kBiAlphaBitfields ? 16 : 12;
            if (paletteOffset + maskBytes > size) ReadFailure(path, "the BMP file is truncated");
            for (int i = 0; i < 3; ++i) masks[i] = Le32(data + paletteOffset + 4 * i);
            paletteOffset += maskBytes;
        }
    } else if (compression != kBiRgb) {
        ReadFailure(path, "compressed BMP files (compression " + std::to_string(compression) + ") are not supported");
    } else if (bitsPerPixel == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else if (bitsPerPixel == 32) {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 &&
        bitsPerPixel != 32) {
        ReadFailure(path, "unsupported BMP depth of " + std::to_string(bitsPerPixel) + " bits per pixel");
    }

    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (std::string problem = DimensionProblem(width, height); !problem.empty()) ReadFailure(path, problem);

    std::vector<Argb> palette;
    if (bitsPerPixel <= 8) {
        size_t count = coloursUsed == 0 || coloursUsed > (1u << bitsPerPixel) ? (1u << bitsPerPixel) : coloursUsed;
        if (paletteOffset + count * paletteEntrySize > size) ReadFailure(path, "the BMP palette is truncated");
        palette.resize(256, MakeArgb(0, 0, 0));  // indexes beyond the stored palette read as black
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = data + paletteOffset + i * paletteEntrySize;
            palette[i] = MakeArgb(e[2], e[1], e[0]);
        }
    }

    const int64_t rowBytes = (width * bitsPerPixel + 7) / 8;
    const int64_t stride = (width * bitsPerPixel + 31) / 32 * 4;
    // The padding of the last row is not needed, some writers leave it off.
    if (pixelOffset < 14 + headerSize || static_cast<int64_t>(pixelOffset) + stride * (height - 1) + rowBytes >
                                             static_cast<int64_t>(size)) {
        ReadFailure(path, "the BMP pixel data is truncated");
    }

    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    Image image(static_cast<int>(width), static_cast<int>(height));
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* row = data + pixelOffset + r * stride;
        Argb* out = &image.pixels[static_cast<size_t>(topDown ? r : height - 1 - r) * static_cast<size_t>(width)];
        switch (bitsPerPixel) {
            case 1:
            case 4:
            case 8: {
                const int perByte = 8 / bitsPerPixel;
                const int valueMask = (1 << bitsPerPixel) - 1;
                for (int64_t x = 0; x < width; ++x) {
                    int shift = 8 - bitsPerPixel * (1 + static_cast<int>(x % perByte));
                    out[x] = palette[(row[x / perByte] >> shift) & valueMask];
                }
                break;
            }
            case 16:
                for (int64_t x = 0; x < width; ++x) {
                    uint32_t pixel = Le16(row + 2 * x);
                    out[x] = MakeArgb(red.Get(pixel), green.Get(pixel), blue.Get(pixel));
                }
                break;
            case 24:
                for (int64_t x = 0; x < width; ++x) {
                    const uint8_t* p = row + 3 * x;
                    out[x] = MakeArgb(p[2], p[1], p[0]);
                }
                break;
            case 32:
                for (int64_t x = 0; x < width; ++x) {
                    uint32_t pixel = Le32(row + 4 * x);
                    out[x] = MakeArgb(red.Get(pixel), green.Get(pixel), blue.Get(pixel));
                }
                break;
        }
    }
    return image;
}

void PutLe16(std::string& out, size_t at, uint32_t v) {
    out[at] = static_cast<char>(v & 255);
    out[at + 1] = static_cast<char>((v >> 8) & 255);
}
void PutLe32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 255);
}

// Writes a 24-bit bottom-up BMP into `file` row by row, so a large picture is never held a second time.
void StreamBmp(const Image& image, AtomicFileWriter& file, const std::string& path) {
    const uint64_t stride = (static_cast<uint64_t>(image.width) * 3 + 3) / 4 * 4;
    const uint64_t pixelBytes = stride * static_cast<uint64_t>(image.height);
    if (54 + pixelBytes > 0xFFFFFFFFu) WriteFailure(path, "the picture is too large for a BMP file");
    std::string header(54, '\0');
    header[0] = 'B';
    header[1] = 'M';
    PutLe32(header, 2, static_cast<uint32_t>(54 + pixelBytes));
    PutLe32(header, 10, 54);
    PutLe32(header, 14, 40);
    PutLe32(header, 18, static_cast<uint32_t>(image.width));
    PutLe32(header, 22, static_cast<uint32_t>(image.height));  // positive: rows stored bottom-up
    PutLe16(header, 26, 1);
    PutLe16(header, 28, 24);
    PutLe32(header, 30, kBiRgb);
    PutLe32(header, 34, static_cast<uint32_t>(pixelBytes));
    PutLe32(header, 38, 2835);  // 72 dots per inch
    PutLe32(header, 42, 2835);
    file.Write(header);
    // Rows go out in chunks of about a megabyte.
    const size_t rowsPerChunk = std::max<size_t>(1, (size_t{1} << 20) / static_cast<size_t>(std::max<uint64_t>(stride, 1)));
    std::string chunk;
    for (int y = image.height - 1; y >= 0; --y) {
        const size_t at = chunk.size();
        chunk.resize(at + static_cast<size_t>(stride), '\0');
        char* row = &chunk[at];
        const Argb* in = &image.pixels[static_cast<size_t>(y) * image.width];
        for (int x = 0; x < image.width; ++x) {
            row[3 * x] = static_cast<char>(BlueOf(in[x]));
            row[3 * x + 1] = static_cast<char>(GreenOf(in[x]));
            row[3 * x + 2] = static_cast<char>(RedOf(in[x]));
        }
        if (chunk.size() >= rowsPerChunk * stride || y == 0) {
            file.Write(chunk);
            chunk.clear();
        }
    }
}

// ---------------------------------------------------------------------------------------------------------
// JPEG (libjpeg-turbo). The library reports errors through a handler that must not return; the default one
// ends the process, ours jumps back to the setjmp in the calling function, which cleans up and reports.
// Everything a job needs, the library's own struct included, lives in a struct that outlives the jump and is
// reached through a pointer set before it; the functions holding the setjmp keep no C++ objects of their own.

struct JpegErrors {
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    (*info->err->format_message)(info, errors->message);
    longjmp(errors->jump, 1);
}

// Warnings are silent, except those that mean the picture is incomplete or damaged: the data ends early, a
// segment is cut short, or a scan repeats or contradicts the scans before it. Those are treated as errors, so
// a truncated file is never shown as a half-grey picture, and a file that repeats one scan thousands of times
// (each repeat costs a pass over the whole picture) is refused at the first repeat.
void JpegEmitMessage(j_common_ptr info, int level) {
    if (level >= 0) return;
    info->err->num_warnings++;
    const int code = info->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_BOGUS_PROGRESSION ||
        code == JWRN_NOT_SEQUENTIAL) {
        JpegErrorExit(info);
    }
}

void JpegOutputMessage(j_common_ptr) {}

JpegErrors* InstallJpegErrors(JpegErrors& errors) {
    jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegErrorExit;
    errors.manager.emit_message = JpegEmitMessage;
    errors.manager.output_message = JpegOutputMessage;
    errors.message[0] = '\0';
    return &errors;
}

// Scans of a progressive file: each costs a pass over every block of the picture, and a valid progression
// may have hundreds, so the number allowed shrinks as the picture grows, within these bounds.
constexpr int kMinJpegScans = 64, kMaxJpegScans = 500;
constexpr int64_t kJpegBlockScanBudget = 400'000'000;
// What the decoder itself may allocate (the coefficients of a progressive picture), beside our own picture.
constexpr long kJpegLibraryMemory = 1L << 30;

// The decoder's progress hook, with what it needs to stop a read: the library's struct comes first, so the
// pointer the library holds is a pointer to the whole guard.
struct JpegScanGuard {
    jpeg_progress_mgr manager{};
    int maxScans = kMaxJpegScans;
    JpegErrors* errors = nullptr;
};

struct JpegReadJob {
    jpeg_decompress_struct info{};
    JpegScanGuard scans;
    const unsigned char* data = nullptr;
    size_t size = 0;
    Image image;
    char problem[JMSG_LENGTH_MAX + 64] = {};
    JpegErrors errors;
};

// Called by the decoder as it works through the data: stops a file with more scans than allowed.
void JpegProgress(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    auto* guard = reinterpret_cast<JpegScanGuard*>(info->progress);
    if (info->input_scan_number > guard->maxScans) {
        std::snprintf(guard->errors->message, sizeof guard->errors->message, "the JPEG file has more than %d scans",
                      guard->maxScans);
        longjmp(guard->errors->jump, 1);
    }
}

// Empty when `bytes` of data can hold the blocks the header declares, else the reason. Every block of every
// component costs at least one bit of Huffman code, so a small file declaring a huge picture is damaged or
// hostile and is refused before anything is allocated. Arithmetic coding has no such floor.
[[gnu::noinline]] bool JpegDataCanHoldBlocks(char* problem, size_t capacity, const jpeg_decompress_struct& info,
                                             size_t bytes) {
    if (info.arith_code) return true;
    uint64_t blocks = 0;
    for (int c = 0; c < info.num_components; ++c) {
        blocks += static_cast<uint64_t>(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    }
    if (blocks <= static_cast<uint64_t>(bytes) * 8) return true;
    std::snprintf(problem, capacity, "the file of %zu bytes is too short for a picture of %u x %u", bytes,
                  static_cast<unsigned>(info.image_width), static_cast<unsigned>(info.image_height));
    return false;
}

[[gnu::noinline]] int AllowedJpegScans(const jpeg_decompress_struct& info) {
    int64_t blocks = 1;
    for (int c = 0; c < info.num_components; ++c) {
        blocks += static_cast<int64_t>(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
    }
    return static_cast<int>(std::clamp<int64_t>(kJpegBlockScanBudget / blocks, kMinJpegScans, kMaxJpegScans));
}

[[gnu::noinline]] bool AllocateImage(Image& image, int width, int height) {
    try {
        image.Resize(width, height, MakeArgb(0, 0, 0));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

bool RunJpegRead(JpegReadJob* job) {
    jpeg_decompress_struct& info = job->info;
    info.err = &InstallJpegErrors(job->errors)->manager;
    if (setjmp(job->errors.jump)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(job->problem, sizeof job->problem, "%s", job->errors.message);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kJpegLibraryMemory;
    job->scans.manager.progress_monitor = JpegProgress;
    job->scans.errors = &job->errors;
    info.progress = &job->scans.manager;
    jpeg_mem_src(&info, job->data, static_cast<unsigned long>(job->size));
    jpeg_read_header(&info, TRUE);
    if (!SizeAcceptable(job->problem, sizeof job->problem, info.image_width, info.image_height) ||
        !JpegDataCanHoldBlocks(job->problem, sizeof job->problem, info, job->size)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    job->scans.maxScans = AllowedJpegScans(info);
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : (info.jpeg_color_space == JCS_GRAYSCALE ? JCS_GRAYSCALE : JCS_RGB);
    jpeg_start_decompress(&info);
    const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
    const int components = info.output_components;
    if (!AllocateImage(job->image, width, height)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(job->problem, sizeof job->problem, "not enough memory");
        return false;
    }
    // Adobe's CMYK files store the inks inverted (255 = no ink).
    const bool inverted = info.saw_Adobe_marker;
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(width * components), 1);
    while (info.output_scanline < info.output_height) {
        const int y = static_cast<int>(info.output_scanline);
        jpeg_read_scanlines(&info, row, 1);
        const JSAMPLE* in = row[0];
        Argb* out = &job->image.pixels[static_cast<size_t>(y) * width];
        for (int x = 0; x < width; ++x) {
            const JSAMPLE* p = in + static_cast<size_t>(x) * components;
            if (components == 1) {
                out[x] = MakeArgb(p[0], p[0], p[0]);
            } else if (components == 3) {
                out[x] = MakeArgb(p[0], p[1], p[2]);
            } else {
                int c = p[0], m = p[1], yl = p[2], k = p[3];
                if (!inverted) c = 255 - c, m = 255 - m, yl = 255 - yl, k = 255 - k;
                out[x] = MakeArgb((c * k + 127) / 255, (m * k + 127) / 255, (yl * k + 127) / 255);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

Image DecodeJpeg(const std::string& file, const std::string& path) {
    JpegReadJob job;
    job.data = reinterpret_cast<const unsigned char*>(file.data());
    job.size = file.size();
    if (!RunJpegRead(&job)) ReadFailure(path, job.problem);
    return std::move(job.image);
}

// A libjpeg destination that hands the compressed bytes to an atomic file in chunks, so a large JPEG is never
// held in memory whole. A failed write is remembered (it cannot unwind through the library) and the rest of
// the bytes are dropped; the caller reports it after compressing.
struct JpegFileDestination {
    jpeg_destination_mgr manager{};   // first member: the library sees only this part
    AtomicFileWriter* file = nullptr;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(size_t{1} << 20);
    std::string failure;
};

void JpegHandOver(JpegFileDestination& destination, size_t bytes) {
    if (!destination.failure.empty() || bytes == 0) return;
    try {
        destination.file->Write(std::string_view(reinterpret_cast<const char*>(destination.buffer.data()), bytes));
    } catch (const std::exception& error) {
        destination.failure = error.what();
    }
}

void JpegInitDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegFileDestination*>(info->dest);
    destination->manager.next_output_byte = destination->buffer.data();
    destination->manager.free_in_buffer = destination->buffer.size();
}

boolean JpegEmptyBuffer(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegFileDestination*>(info->dest);
    JpegHandOver(*destination, destination->buffer.size());
    JpegInitDestination(info);
    return TRUE;
}

void JpegTermDestination(j_compress_ptr info) {
    auto* destination = reinterpret_cast<JpegFileDestination*>(info->dest);
    JpegHandOver(*destination, destination->buffer.size() - destination->manager.free_in_buffer);
}

struct JpegWriteJob {
    jpeg_compress_struct info{};
    const Image* image = nullptr;
    int quality = 90;
    JpegFileDestination destination;
    JpegErrors errors;
    // When set, called before each row is read: waits until that row of the picture is final, false when the
    // picture will never be finished (the encoding is then given up).
    std::function<bool(int)> rowFinal;
};

bool RunJpegWrite(JpegWriteJob* job) {
    jpeg_compress_struct& info = job->info;
    info.err = &InstallJpegErrors(job->errors)->manager;
    if (setjmp(job->errors.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    job->destination.manager.init_destination = JpegInitDestination;
    job->destination.manager.empty_output_buffer = JpegEmptyBuffer;
    job->destination.manager.term_destination = JpegTermDestination;
    info.dest = &job->destination.manager;
    const Image& image = *job->image;
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    // The pixels go to the library as they lie in memory, four bytes each with the alpha byte skipped, so no
    // row is converted first.
    info.input_components = 4;
    info.in_color_space = std::endian::native == std::endian::little ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, job->quality, TRUE);
    // At high qualities keep the colour at full resolution (4:4:4): the default halving of the chroma blurs
    // the sharp colour edges between bricks far more than the quality setting suggests.
    if (job->quality >= 90) {
        for (int c = 0; c < info.num_components; ++c) {
            info.comp_info[c].h_samp_factor = 1;
            info.comp_info[c].v_samp_factor = 1;
        }
    }
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        if (job->rowFinal && !job->rowFinal(static_cast<int>(info.next_scanline))) {
            jpeg_destroy_compress(&info);
            std::snprintf(job->errors.message, sizeof job->errors.message, "the picture was not finished");
            return false;
        }
        // The library only reads its input rows.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<Argb*>(&image.pixels[static_cast<size_t>(info.next_scanline) * image.width]));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Compresses `image` into `file`; throws naming `path` when the library or the file fails. With `rowFinal`
// each row is read only once it is final.
void StreamJpeg(const Image& image, int quality, AtomicFileWriter& file, const std::string& path,
                std::function<bool(int)> rowFinal = {}) {
    auto job = std::make_unique<JpegWriteJob>();
    job->image = &image;
    job->quality = std::clamp(quality, 1, 100);
    job->destination.file = &file;
    job->rowFinal = std::move(rowFinal);
    const bool ok = RunJpegWrite(job.get());
    if (!ok) WriteFailure(path, job->errors.message);
    if (!job->destination.failure.empty()) throw PlatformError(job->destination.failure);
}

// ---------------------------------------------------------------------------------------------------------
// PNG (libpng), with the same setjmp discipline as JPEG.

struct PngReadJob {
    const unsigned char* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    Image image;
    std::vector<png_bytep> rows;
    bool keepAlpha = false;  // the picture's alpha channel (or transparent colour) becomes the pixels' alpha
    char problem[256] = {};  // our own reason, when there is one; else libpng's message
    char message[256] = {};
};

void PngError(png_structp png, png_const_charp text) {
    auto* message = static_cast<char*>(png_get_error_ptr(png));
    std::snprintf(message, 256, "%s", text ? text : "PNG error");
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngReadData(png_structp png, png_bytep out, size_t length) {
    auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
    if (length > job->size - job->position) png_error(png, "the PNG file is truncated");
    std::memcpy(out, job->data + job->position, length);
    job->position += length;
}

// Empty when `bytes` of file can hold the rows the header declares, else the reason. Deflate packs at most
// 258 bytes into two bits (1032 to 1), so a file that small cannot hold a picture that large: it is refused
// before the picture is allocated.
[[gnu::noinline]] bool PngDataCanHoldRows(char* problem, size_t capacity, png_uint_32 width, png_uint_32 height,
                                          size_t rowBytes, size_t bytes) {
    const uint64_t raw = static_cast<uint64_t>(height) * (rowBytes + 1);
    if (raw <= static_cast<uint64_t>(bytes) * 1032 + 65536) return true;
    std::snprintf(problem, capacity, "the file of %zu bytes is too short for a picture of %u x %u", bytes,
                  static_cast<unsigned>(width), static_cast<unsigned>(height));
    return false;
}

[[gnu::noinline]] bool AllocatePngRows(PngReadJob* job, png_uint_32 width, png_uint_32 height) {
    if (!AllocateImage(job->image, static_cast<int>(width), static_cast<int>(height))) return false;
    try {
        job->rows.resize(height);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

bool RunPngRead(PngReadJob* job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job->message, PngError, PngWarning);
    if (!png) {
        std::snprintf(job->problem, sizeof job->problem, "cannot start the PNG reader");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(job->problem, sizeof job->problem, "cannot start the PNG reader");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (!job->problem[0]) std::snprintf(job->problem, sizeof job->problem, "%s", job->message);
        return false;
    }
    png_set_read_fn(png, job, PngReadData);
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);  // our own pixel limit below decides
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (!SizeAcceptable(job->problem, sizeof job->problem, width, height)) png_error(png, "size");
    if (!PngDataCanHoldRows(job->problem, sizeof job->problem, width, height, png_get_rowbytes(png, info),
                            job->size)) {
        png_error(png, "size");
    }
    const int colourType = png_get_color_type(png, info), bitDepth = png_get_bit_depth(png, info);
    // Everything becomes 8-bit RGB plus a filler byte of 255, laid out so that the four bytes of a pixel
    // form our 32-bit ARGB value in memory; the picture's own alpha is dropped (pictures are opaque here).
    if (bitDepth == 16) png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    const bool hasAlpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (hasAlpha && !job->keepAlpha) png_set_strip_alpha(png);
    if (hasAlpha && job->keepAlpha && png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if constexpr (std::endian::native == std::endian::little) {
        png_set_bgr(png);
        if (!hasAlpha || !job->keepAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        if (hasAlpha && job->keepAlpha) png_set_swap_alpha(png);
        else png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected PNG row layout");
    if (!AllocatePngRows(job, width, height)) {
        std::snprintf(job->problem, sizeof job->problem, "not enough memory");
        png_error(png, "memory");
    }
    for (png_uint_32 y = 0; y < height; ++y) {
        job->rows[y] = reinterpret_cast<png_bytep>(&job->image.pixels[static_cast<size_t>(y) * width]);
    }
    png_read_image(png, job->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    // whatever the transformations left in alpha
    if (!job->keepAlpha)
        for (Argb& pixel : job->image.pixels) pixel = Opaque(pixel);
    return true;
}

Image DecodePng(const std::string& file, const std::string& path, bool keepAlpha = false) {
    PngReadJob job;
    job.data = reinterpret_cast<const unsigned char*>(file.data());
    job.size = file.size();
    job.keepAlpha = keepAlpha;
    if (!RunPngRead(&job)) ReadFailure(path, job.problem);
    return std::move(job.image);
}

struct PngWriteJob {
    const Image* image = nullptr;
    std::string bytes;
    std::vector<png_byte> row;
    char message[256] = {};
};

void PngWriteData(png_structp png, png_bytep data, size_t length) {
    auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        job->bytes.append(reinterpret_cast<const char*>(data), length);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) png_error(png, "not enough memory");
}

void PngFlush(png_structp) {}

bool RunPngWrite(PngWriteJob* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job->message, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const Image& image = *job->image;
    png_set_write_fn(png, job, PngWriteData, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        const Argb* in = &image.pixels[static_cast<size_t>(y) * image.width];
        png_byte* out = job->row.data();
        for (int x = 0; x < image.width; ++x) {
            out[3 * x] = static_cast<png_byte>(RedOf(in[x]));
            out[3 * x + 1] = static_cast<png_byte>(GreenOf(in[x]));
            out[3 * x + 2] = static_cast<png_byte>(BlueOf(in[x]));
        }
        png_write_row(png, out);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string EncodePng(const Image& image, const std::string& path) {
    PngWriteJob job;
    job.image = &image;
    job.row.resize(static_cast<size_t>(image.width) * 3);
    if (!RunPngWrite(&job)) WriteFailure(path, job.message[0] ? job.message : "cannot start the PNG writer");
    return std::move(job.bytes);
}

// ---------------------------------------------------------------------------------------------------------
// Sizes from headers

// A file read piece by piece at given offsets; a read past the end gives fewer bytes.
class HeaderFile {
public:
    explicit HeaderFile(const std::string& path) {
        // Only a regular file is opened, as for every read: a FIFO would block the open.
        if (RegularFileProblem(path).empty()) file_ = std::fopen(path.c_str(), "rb");
    }
    ~HeaderFile() {
        if (file_) std::fclose(file_);
    }
    HeaderFile(const HeaderFile&) = delete;
    HeaderFile& operator=(const HeaderFile&) = delete;

    bool Open() const { return file_ != nullptr; }
    // Exactly `count` bytes at `offset` into `out`, else false.
    bool Read(int64_t offset, uint8_t* out, size_t count) {
        if (!file_ || std::fseek(file_, static_cast<long>(offset), SEEK_SET) != 0) return false;
        return std::fread(out, 1, count, file_) == count;
    }

private:
    std::FILE* file_ = nullptr;
};

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
uint32_t Be32(const uint8_t* p) { return (static_cast<uint32_t>(Be16(p)) << 16) | Be16(p + 2); }

std::optional<PictureFileSize> Positive(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    return PictureFileSize{static_cast<int>(width), static_cast<int>(height)};
}

std::optional<PictureFileSize> BmpHeaderSize(HeaderFile& file) {
    uint8_t h[26];
    if (!file.Read(0, h, sizeof h)) return std::nullopt;
    const uint32_t headerSize = Le32(h + 14);
    if (headerSize == 12) return Positive(Le16(h + 18), std::abs(static_cast<int16_t>(Le16(h + 20))));
    if (headerSize < 40 || headerSize > 4096) return std::nullopt;
    // A negative height marks rows stored top-down.
    return Positive(static_cast<int32_t>(Le32(h + 18)), std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(h + 22)))));
}

std::optional<PictureFileSize> PngHeaderSize(HeaderFile& file) {
    uint8_t h[24];
    if (!file.Read(0, h, sizeof h) || std::memcmp(h + 12, "IHDR", 4) != 0) return std::nullopt;
    return Positive(Be32(h + 16), Be32(h + 20));
}

// Walks the JPEG's segments up to its frame header (SOF0..SOF15 less DHT, JPG and DAC), which holds the size.
std::optional<PictureFileSize> JpegHeaderSize(HeaderFile& file) {
    int64_t at = 2;
    for (int segments = 0; segments < 10000; ++segments) {
        uint8_t marker[2];
        if (!file.Read(at, marker, 2) || marker[0] != 0xFF) return std::nullopt;
        const uint8_t kind = marker[1];
        if (kind == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (kind == 0x01 || (kind >= 0xD0 && kind <= 0xD7)) {  // markers without a segment
            at += 2;
            continue;
        }
        if (kind == 0xD9 || kind == 0xDA) return std::nullopt;  // end of picture or scan data before any frame
        uint8_t segment[7];
        if (!file.Read(at + 2, segment, 2)) return std::nullopt;
        const uint16_t length = Be16(segment);
        if (length < 2) return std::nullopt;
        const bool frame = kind >= 0xC0 && kind <= 0xCF && kind != 0xC4 && kind != 0xC8 && kind != 0xCC;
        if (frame) {
            if (length < 7 || !file.Read(at + 2, segment, 7)) return std::nullopt;
            return Positive(Be16(segment + 5), Be16(segment + 3));
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureFileSize> ReadImageFileSize(const std::string& path) {
    HeaderFile file(path);
    uint8_t b[8];
    if (!file.Open() || !file.Read(0, b, sizeof b)) return std::nullopt;
    if (b[0] == 'B' && b[1] == 'M') return BmpHeaderSize(file);
    if (png_sig_cmp(b, 0, 8) == 0) return PngHeaderSize(file);
    if (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return JpegHeaderSize(file);
    return std::nullopt;
}

Image ReadImageFile(const std::string& path) {
    return DecodeImageBytes(ReadWholeFile(path, kMaxPictureFileBytes), path);
}

Image DecodeImageBytes(const std::string& file, const std::string& path) {
    const auto* b = reinterpret_cast<const unsigned char*>(file.data());
    if (file.size() >= 2 && b[0] == 'B' && b[1] == 'M') return DecodeBmp(file, path);
    if (file.size() >= 8 && png_sig_cmp(b, 0, 8) == 0) return DecodePng(file, path);
    if (file.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return DecodeJpeg(file, path);
    ReadFailure(path, file.empty() ? "the file is empty" : "it is not a BMP, JPEG or PNG picture");
}

Image ReadPngWithAlpha(const std::string& path) {
    const std::string file = ReadWholeFile(path, kMaxPictureFileBytes);
    const auto* b = reinterpret_cast<const unsigned char*>(file.data());
    if (file.size() < 8 || png_sig_cmp(b, 0, 8) != 0) ReadFailure(path, "it is not a PNG picture");
    return DecodePng(file, path, true);
}

void WriteBmpFile(const Image& image, const std::string& path) { StageBmpFile(image, path)->Commit(); }

void WriteJpegFile(const Image& image, const std::string& path, int quality) {
    StageJpegFile(image, path, quality)->Commit();
}

std::unique_ptr<AtomicFileWriter> StageBmpFile(const Image& image, const std::string& path) {
    CheckWritable(image, path);
    auto file = std::make_unique<AtomicFileWriter>(path);
    StreamBmp(image, *file, path);
    return file;
}

std::unique_ptr<AtomicFileWriter> StageJpegFile(const Image& image, const std::string& path, int quality) {
    CheckWritable(image, path);
    auto file = std::make_unique<AtomicFileWriter>(path);
    StreamJpeg(image, quality, *file, path);
    return file;
}

void WritePngFile(const Image& image, const std::string& path) {
    CheckWritable(image, path);
    WriteFileAtomic(path, EncodePng(image, path));
}

JpegRowEncoder::JpegRowEncoder(const Image& image, const std::string& path, int quality)
    : image_(image), path_(path), quality_(quality), file_(std::make_unique<AtomicFileWriter>(path)) {}

JpegRowEncoder::~JpegRowEncoder() {
    {
        std::lock_guard lock(mutex_);
        aborted_ = true;
    }
    changed_.notify_all();
    if (encoder_.joinable()) encoder_.join();
}

void JpegRowEncoder::RowsFinal(int rows) {
    {
        std::lock_guard lock(mutex_);
        if (rows <= rowsFinal_) return;
        rowsFinal_ = rows;
        if (!encoder_.joinable()) StartEncoder();
    }
    changed_.notify_all();
}

void JpegRowEncoder::StartEncoder() {
    encoder_ = std::thread([this] {
        try {
            if (image_.Empty()) throw PlatformError("Cannot write \"" + path_ + "\": the picture is empty");
            StreamJpeg(image_, quality_, *file_, path_, [this](int row) {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this, row] { return aborted_ || row < rowsFinal_; });
                return !aborted_;
            });
        } catch (const std::exception& error) {
            failure_ = error.what();
        }
    });
}

void JpegRowEncoder::Finish() { FinishStaged()->Commit(); }

std::unique_ptr<AtomicFileWriter> JpegRowEncoder::FinishStaged() {
    if (!file_) throw PlatformError("Cannot write \"" + path_ + "\": the encoding was already finished");
    {
        std::lock_guard lock(mutex_);
        rowsFinal_ = image_.height;
        if (!encoder_.joinable()) StartEncoder();
    }
    changed_.notify_all();
    encoder_.join();
    if (!failure_.empty()) throw PlatformError(failure_);
    return std::move(file_);
}

}  // namespace tessarium
