// Picture files built to cost the reader time or memory out of proportion to their size: the reader refuses
// them early with a reason, and still reads the honest files that come close to the same bounds.
#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/ImageIO.h"
#include "platform/PlatformError.h"

namespace tessarium {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

std::string ReadOutcome(const std::string& path) {
    try {
        Image image = ReadImageFile(path);
        return "ok " + std::to_string(image.width) + " x " + std::to_string(image.height);
    } catch (const PlatformError& error) {
        return error.what();
    }
}

void PutBe16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>((v >> 8) & 255);
    s[at + 1] = static_cast<char>(v & 255);
}
void PutBe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * (3 - i))) & 255);
}
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// A gray JPEG of a soft gradient written by libjpeg: baseline, the library's progressive script, or the scan
// script given.
std::string GrayJpeg(int width, int height, bool progressive, const std::vector<jpeg_scan_info>& script = {}) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    if (!script.empty()) {
        info.scan_info = script.data();
        info.num_scans = static_cast<int>(script.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x) row[x] = static_cast<JSAMPLE>((x * 7 + info.next_scanline * 3) & 255);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

int CountScans(const std::string& jpeg) {
    int scans = 0;
    for (size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2)) ++scans;
    return scans;
}

TEST(HostileJpeg, ARepeatedScanIsADamagedFile) {
    TempFolder dir;
    const std::string jpeg = GrayJpeg(16, 16, true);
    WriteBytes(dir.File("progressive.jpg"), jpeg);
    EXPECT_EQ(ReadOutcome(dir.File("progressive.jpg")), "ok 16 x 16");
    // The last scan (a refinement) once more, 2000 times: each repeat contradicts the progression so far.
    const size_t lastScan = jpeg.rfind("\xFF\xDA");
    const size_t end = jpeg.rfind("\xFF\xD9");
    ASSERT_LT(lastScan, end);
    std::string repeated = jpeg.substr(0, end);
    for (int i = 0; i < 2000; ++i) repeated += jpeg.substr(lastScan, end - lastScan);
    repeated += "\xFF\xD9";
    WriteBytes(dir.File("repeated.jpg"), repeated);
    const std::string outcome = ReadOutcome(dir.File("repeated.jpg"));
    EXPECT_NE(outcome.find("Inconsistent progression sequence"), std::string::npos) << outcome;
}

TEST(HostileJpeg, TheNumberOfScansIsBounded) {
    // A valid progression of a gray picture: the DC, then every AC coefficient on its own in 10 successive
    // approximation steps: 631 scans, each of which the reader would run over the whole picture.
    std::vector<jpeg_scan_info> script;
    script.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
    for (int k = 1; k <= 63; ++k) {
        script.push_back({1, {0, 0, 0, 0}, k, k, 0, 9});
        for (int al = 8; al >= 0; --al) script.push_back({1, {0, 0, 0, 0}, k, k, al + 1, al});
    }
    TempFolder dir;
    const std::string many = GrayJpeg(16, 16, true, script);
    ASSERT_EQ(CountScans(many), 631);
    WriteBytes(dir.File("many.jpg"), many);
    const std::string outcome = ReadOutcome(dir.File("many.jpg"));
    EXPECT_NE(outcome.find("more than 500 scans"), std::string::npos) << outcome;

    // The same kind of script kept below the bound reads.
    script.resize(1 + 10 * 40);
    const std::string fewer = GrayJpeg(16, 16, true, script);
    WriteBytes(dir.File("fewer.jpg"), fewer);
    EXPECT_EQ(ReadOutcome(dir.File("fewer.jpg")), "ok 16 x 16");
}

TEST(HostilePictures, SmallFilesDeclaringHugeSizesAreRefusedBeforeAllocating) {
    TempFolder dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases;
    // JPEG headers (baseline and progressive) patched to 14142 x 14142, 200 million pixels of which the
    // data holds 256.
    for (bool progressive : {false, true}) {
        std::string jpeg = GrayJpeg(16, 16, progressive);
        const size_t frame = jpeg.find(progressive ? "\xFF\xC2" : "\xFF\xC0");
        PutBe16(jpeg, frame + 5, 14142);
        PutBe16(jpeg, frame + 7, 14142);
        cases.push_back({progressive ? "progressive.jpg" : "baseline.jpg", jpeg});
    }
    // A PNG of 14142 x 14142 RGB with one tiny compressed block.
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string ihdr("IHDR\0\0\0\0\0\0\0\0\x08\x02\0\0\0", 17);
    PutBe32(ihdr, 4, 14142);
    PutBe32(ihdr, 8, 14142);
    auto chunk = [&](const std::string& typeAndData) {
        std::string length(4, '\0'), crc(4, '\0');
        PutBe32(length, 0, static_cast<uint32_t>(typeAndData.size() - 4));
        PutBe32(crc, 0, Crc32(typeAndData));
        png += length + typeAndData + crc;
    };
    chunk(ihdr);
    chunk(std::string("IDAT\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 13));
    chunk("IEND");
    cases.push_back({"huge.png", png});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(dir.File(c.name), c.bytes);
        const std::string outcome = ReadOutcome(dir.File(c.name));
        EXPECT_NE(outcome.find("is too short for a picture of 14142 x 14142"), std::string::npos) << outcome;
    }
}

struct PngBytes {
    std::string bytes;
};
void AppendPng(png_structp png, png_bytep data, size_t length) {
    static_cast<PngBytes*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<char*>(data), length);
}
void NoFlush(png_structp) {}

TEST(HostilePictures, HonestFilesThatCompressExtremelyStillRead) {
    TempFolder dir;
    // 2000 x 2000 black gray PNG at the best compression: close to deflate's limit of about 1000 to 1.
    PngBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendPng, NoFlush);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, 2000, 2000, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(2000, 0);
    for (int y = 0; y < 2000; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    ASSERT_LT(out.bytes.size(), 8000u);
    WriteBytes(dir.File("black.png"), out.bytes);
    EXPECT_EQ(ReadOutcome(dir.File("black.png")), "ok 2000 x 2000");

    // A flat gray JPEG of 1024 x 1024: about two bits per block.
    Image flat(1024, 1024, MakeArgb(128, 128, 128));
    WriteJpegFile(flat, dir.File("flat.jpg"), 50);
    EXPECT_EQ(ReadOutcome(dir.File("flat.jpg")), "ok 1024 x 1024");
}

}  // namespace
}  // namespace tessarium
