/*
 * Checks picture files end to end: bytes go to a temporary folder, come back through
 * ReadImageFile, and are compared with known pixels or with the text of the error raised. The
 * inputs are stored photographs, BMPs assembled byte by byte, PNGs and JPEGs encoded directly by
 * libpng and libjpeg, and files made by the project's own writers. Damaged copies start from valid
 * bytes, and ReadOutcome turns a PlatformError into a string so that good and bad reads can be
 * judged the same way. The tests share no mutable state: the photo table is constant and each test
 * that writes files makes its own folder, so they can run in any order.
 */
#include <gtest/gtest.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "platform/ImageIO.h"
#include "platform/PlatformError.h"
#include "platform/Resample.h"

namespace tessarium {
namespace {

using testing::PhotoDir;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// ----- helpers that build picture files byte by byte -------------------------------------------------------

void Put16(std::string& s, size_t at, uint32_t v) {
    // Low byte first, as BMP stores numbers. The string must already be long enough, and bits
    // above the sixteenth are dropped, so a negative height cast to uint32_t keeps its 16-bit
    // two's complement form.
    s[at] = static_cast<char>(v & 255);
    s[at + 1] = static_cast<char>((v >> 8) & 255);
}
// Little-endian like Put16: 54 becomes 36 00 00 00 in hex. It overwrites four existing bytes and
// never grows the string.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 255);
}
// PNG stores its numbers most significant byte first, so 20000 (0x4E20) becomes 00 00 4E 20.
void PutBe32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * (3 - i))) & 255);
}

// The tests fill this by position, as in {24, w, h, true}, so the order of the fields must not
// change. Width and height stay positive here; topDown alone decides the sign that is written.
struct BmpSpec {
    int bitsPerPixel = 24;
    int width = 0, height = 0;
    bool topDown = false;
    // 12 selects the old core layout with 16-bit sizes, and 52 or more means the header has room
    // for the colour masks.
    uint32_t headerSize = 40;
    // The tests use 0 for plain pixels and 3 for bit fields, which need masks as well.
    uint32_t compression = 0;
    std::vector<uint32_t> masks{};  // written after a 40-byte header, or inside a larger one
    std::vector<Argb> palette{};
    // In the BMP format 0 means the full palette for the depth, so a shorter palette has to state
    // its length here.
    uint32_t coloursUsed = 0;
};

// `values` are row-major from the top: palette indexes up to 8 bits, raw little-endian words for 16 and 32
// bits, colours for 24 bits. Row padding is filled with 0xAB so a reader that takes padding for pixels shows.
std::string MakeBmp(const BmpSpec& layout, const std::vector<uint32_t>& values) {
    // The core header differs in two ways handled below: its width and height take 16 bits, and
    // its palette entries take three bytes instead of four.
    const bool core = layout.headerSize == 12;
    std::string header(layout.headerSize, '\0');
    Put32(header, 0, layout.headerSize);
    if (core) {
        Put16(header, 4, static_cast<uint32_t>(layout.width));
        Put16(header, 6, static_cast<uint32_t>(layout.topDown ? -layout.height : layout.height));
        // The number of colour planes, which the format fixes at 1.
        Put16(header, 8, 1);
        Put16(header, 10, static_cast<uint32_t>(layout.bitsPerPixel));
    } else {
        // A negative height is how BMP marks rows stored from the top down; the cast keeps its
        // two's complement bits.
        Put32(header, 4, static_cast<uint32_t>(layout.width));
        Put32(header, 8, static_cast<uint32_t>(layout.topDown ? -layout.height : layout.height));
        Put16(header, 12, 1);
        Put16(header, 14, static_cast<uint32_t>(layout.bitsPerPixel));
        Put32(header, 16, layout.compression);
        Put32(header, 32, layout.coloursUsed);
    }
    std::string extra;
    if (!layout.masks.empty()) {
        // Masks start at offset 40 in the larger headers. Three of them end at byte 52, which is
        // where this limit comes from; four end at 56 and so need a header of at least that size.
        if (layout.headerSize >= 52) {
            for (size_t i = 0; i < layout.masks.size(); ++i) Put32(header, 40 + 4 * i, layout.masks[i]);
        } else {
            // After a 40-byte header the masks come as separate bytes, placed before the palette,
            // and they push the pixel offset back: three masks move it from 54 to 66.
            extra.assign(4 * layout.masks.size(), '\0');
            for (size_t i = 0; i < layout.masks.size(); ++i) Put32(extra, 4 * i, layout.masks[i]);
        }
    }
    for (Argb c : layout.palette) {
        // Palette entries are stored blue first. The fourth byte exists in every layout but the
        // core one, where adding it would shift each later entry.
        extra += static_cast<char>(BlueOf(c));
        extra += static_cast<char>(GreenOf(c));
        extra += static_cast<char>(RedOf(c));
        if (!core) extra += '\0';
    }
    // Rounds each row up to whole 32-bit units. Five 24-bit pixels are 120 bits, (120 + 31) / 32 =
    // 4 units, so 16 bytes with one of padding; five 32-bit pixels already fill 20 bytes and get
    // none.
    const size_t stride = (static_cast<size_t>(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
    std::string pixels;
    for (int r = 0; r < layout.height; ++r) {
        // Maps the stored row r to the picture row y. With three rows stored bottom-up, r = 0
        // takes y = 2, while values stays in top-down order for both layouts.
        int y = layout.topDown ? r : layout.height - 1 - r;
        std::string row(stride, static_cast<char>(0xAB));
        // Holds just the bytes that carry pixels: five 4-bit pixels need (20 + 7) / 8 = 3. It
        // starts at zero because the 1-bit and 4-bit cases OR their values in.
        std::vector<uint8_t> packed((static_cast<size_t>(layout.width) * layout.bitsPerPixel + 7) / 8, 0);
        for (int x = 0; x < layout.width; ++x) {
            uint32_t v = values[static_cast<size_t>(y) * layout.width + x];
            switch (layout.bitsPerPixel) {
                // The leftmost pixel sits in the highest bit, so x = 2 is shifted by 5. The value
                // must be 0 or 1, or it would spill into its neighbours.
                case 1: packed[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8)); break;
                // Even columns take the high half of the byte and odd columns the low half.
                case 4: packed[x / 2] |= static_cast<uint8_t>(v << (x % 2 ? 0 : 4)); break;
                case 8: packed[x] = static_cast<uint8_t>(v); break;
                case 16: packed[2 * x] = v & 255, packed[2 * x + 1] = (v >> 8) & 255; break;
                case 24:
                    packed[3 * x] = static_cast<uint8_t>(BlueOf(v));
                    packed[3 * x + 1] = static_cast<uint8_t>(GreenOf(v));
                    packed[3 * x + 2] = static_cast<uint8_t>(RedOf(v));
                    break;
                case 32:
                    for (int i = 0; i < 4; ++i) packed[4 * x + i] = (v >> (8 * i)) & 255;
                    break;
            }
        }
        std::copy(packed.begin(), packed.end(), row.begin());
        pixels += row;
    }
    // The 14-byte file header holds the total size at byte 2 and the start of the pixels at byte
    // 10. For a 5 x 3 picture at 24 bits with a 40-byte header these are 54 + 3 * 16 = 102 and 54.
    std::string file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const size_t offset = 14 + header.size() + extra.size();
    Put32(file, 2, static_cast<uint32_t>(offset + pixels.size()));
    Put32(file, 10, static_cast<uint32_t>(offset));
    return file + header + extra + pixels;
}

// Computes the checksum that PNG chunks carry, one bit at a time, so a test can alter a header and
// still leave it valid. The bytes are read as unsigned char because a sign-extended value would
// disturb the upper 24 bits.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // The expression 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The target of libpng's output. MakePng hands libpng its address, so it has to outlive the write
// struct.
struct PngBuffer {
    std::string bytes;
};
// libpng calls this for successive pieces of the output, so it must append rather than replace.
void AppendPng(png_structp png, png_bytep data, size_t length) {
    static_cast<PngBuffer*>(png_get_io_ptr(png))->bytes.append(reinterpret_cast<char*>(data), length);
}
// libpng's default flush treats the I/O pointer as a FILE, which PngBuffer is not, so an empty
// function has to be supplied.
void NoFlush(png_structp) {}

// A PNG written by libpng itself from packed rows, for the colour types our writer never produces.
std::string MakePng(int width, int height, int colourType, int bitDepth, const std::vector<std::string>& rows,
                    const std::vector<png_color>& palette = {}, const std::vector<png_byte>& transparency = {},
                    bool interlaced = false) {
    PngBuffer buffer;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero value. The failure is then
    // recorded against the running test and an empty string is returned in place of a file.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng could not write the test picture";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &buffer, AppendPng, NoFlush);
    // The colour type and depth are set first because libpng checks the palette against them.
    // Nothing set here reaches the buffer until png_write_info.
    png_set_IHDR(png, info, width, height, bitDepth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!transparency.empty()) {
        // These are alpha values for palette entries. There may be fewer than there are colours,
        // and PNG treats the remaining entries as opaque.
        png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
    }
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    // The API wants non-const row pointers, hence the cast. They point into rows, which must hold
    // one string per picture line, each as long as a packed line: one byte for three 1-bit pixels,
    // 18 for three 16-bit RGB pixels.
    for (const std::string& row : rows) pointers.push_back(reinterpret_cast<png_bytep>(const_cast<char*>(row.data())));
    // This call runs the seven interlace passes itself when they are asked for, so the rows are
    // handed over once in either mode.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return buffer.bytes;
}

// A JPEG written by libjpeg itself in a colour space our writer never produces (gray, CMYK).
std::string MakeJpeg(int width, int height, J_COLOR_SPACE space, int components, const std::string& samples) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on an error, so callers must pass values
    // libjpeg accepts.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // A null buffer with size 0 makes jpeg_mem_dest allocate the memory with malloc, and the
    // caller then has to free it.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on in_color_space, so that must be set first. The quality comes
    // afterwards because this call would reset it.
    jpeg_set_defaults(&info);
    // The highest quality keeps rounding losses small enough for the tight tolerances of the gray
    // and CMYK tests.
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<char*>(samples.data() + static_cast<size_t>(info.next_scanline) * width * components));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied after jpeg_finish_compress, which completes the data and sets the final buffer and
    // size, and before the buffer is freed.
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// The worst of the three colour channels, with alpha ignored: (154, 147, 151) against (150, 147,
// 152) gives 4.
int MaxChannelDifference(Argb a, Argb b) {
    return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                     std::abs(BlueOf(a) - BlueOf(b))});
}

// Averages over pixels and channels: two pixels that differ by 6 in total give 6 / (3 * 2) = 1.0.
// The index runs over a, so a must not be empty and b must have at least as many pixels.
double MeanDifference(const Image& a, const Image& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        sum += std::abs(RedOf(a.pixels[i]) - RedOf(b.pixels[i])) + std::abs(GreenOf(a.pixels[i]) - GreenOf(b.pixels[i])) +
               std::abs(BlueOf(a.pixels[i]) - BlueOf(b.pixels[i]));
    }
    return sum / (3.0 * a.pixels.size());
}

// Runs the reader and reports what happened: "ok", or the PlatformError text. Any other exception fails.
std::string ReadOutcome(const std::string& path, Image* image = nullptr) {
    try {
        Image read = ReadImageFile(path);
        // Checks the size rule that indexing by x and y relies on, for each successful read made
        // through this helper.
        EXPECT_EQ(read.pixels.size(), static_cast<size_t>(read.width) * read.height);
        // Filled on success alone; after an error the caller's picture is left as it was.
        if (image) *image = std::move(read);
        return "ok";
    } catch (const PlatformError& e) {
        return e.what();
    }
}

// Asks for two things: the read must fail with a PlatformError, and the message must contain the
// path so a user can tell which file is bad. The why text just labels a failure.
void ExpectReadError(const std::string& path, const std::string& why) {
    std::string outcome = ReadOutcome(path);
    EXPECT_NE(outcome, "ok") << why;
    EXPECT_NE(outcome.find(path), std::string::npos) << why << ": " << outcome;
}

// ----- the real photographs --------------------------------------------------------------------------------

struct Pixel {
    int x, y, r, g, b;
};
struct Photo {
    const char* name;
    int width, height;
    // Decides how strictly the pixels are compared: exactly for false, within 6 per channel for
    // true.
    bool lossy;
    std::vector<Pixel> pixels;  // reference values decoded by FFmpeg
};

const std::vector<Photo>& Photos() {
    // Each picture is sampled at its four corners and at half its width and a third of its height,
    // rounded down (451 x 300 gives 225, 100). The corners differ from each other, so flipped rows
    // or columns would show.
    static const std::vector<Photo> photos = {
        {"astronaut.png", 512, 512, false, {{0, 0, 154, 147, 151}, {511, 0, 125, 119, 110}, {0, 511, 184, 167, 172},
                                            {511, 511, 0, 0, 0}, {256, 170, 213, 201, 201}, {170, 256, 42, 23, 13}}},
        {"camera.png", 512, 512, false, {{0, 0, 200, 200, 200}, {511, 0, 190, 190, 190}, {0, 511, 25, 25, 25},
                                         {511, 511, 149, 149, 149}, {256, 170, 218, 218, 218}}},
        {"chelsea.bmp", 451, 300, false, {{0, 0, 143, 120, 104}, {450, 0, 45, 27, 13}, {0, 299, 139, 103, 71},
                                          {450, 299, 162, 138, 128}, {225, 100, 186, 140, 106}}},
        {"coffee.png", 600, 400, false, {{0, 0, 21, 13, 8}, {599, 0, 228, 184, 140}, {0, 399, 197, 141, 100},
                                         {599, 399, 143, 60, 29}, {300, 133, 225, 135, 49}}},
        {"rocket.jpg", 640, 427, true, {{0, 0, 17, 33, 58}, {639, 0, 7, 18, 36}, {0, 426, 25, 26, 30},
                                        {639, 426, 83, 61, 37}, {320, 142, 93, 85, 82}, {213, 213, 53, 75, 114}}},
        {"rocket_portrait.jpg", 241, 427, true, {{0, 0, 21, 37, 63}, {240, 0, 18, 30, 54}, {0, 426, 170, 104, 7},
                                                 {240, 426, 190, 175, 120}, {120, 142, 93, 83, 82}}},
    };
    return photos;
}

// Adds nothing but the path lookup. The photographs are read in place, and altered copies go to a
// temporary folder.
class RealPhotos : public ::testing::Test {
protected:
    static std::string PathOf(const std::string& name) { return PhotoDir() + "/" + name; }
};

TEST_F(RealPhotos, EveryPhotoLoadsWithItsSizeAndKnownPixels) {
    for (const Photo& photo : Photos()) {
        Image image = ReadImageFile(PathOf(photo.name));
        // A wrong size has to stop the test here, since the sample positions below are valid for
        // the expected size alone.
        ASSERT_EQ(image.width, photo.width) << photo.name;
        ASSERT_EQ(image.height, photo.height) << photo.name;
        for (const Pixel& p : photo.pixels) {
            Argb expected = MakeArgb(p.r, p.g, p.b);
            // The JPEG references come from another decoder, whose upsampling and IDCT differ slightly.
            EXPECT_LE(MaxChannelDifference(image.At(p.x, p.y), expected), photo.lossy ? 6 : 0)
                << photo.name << " at " << p.x << "," << p.y;
        }
        // Stops at the first bad pixel, because a 512 x 512 picture could otherwise print 262144
        // failures.
        for (Argb c : image.pixels) ASSERT_EQ(AlphaOf(c), 255) << photo.name;
    }
}

TEST_F(RealPhotos, PortraitJpegIsTheCropOfTheLandscapeOne) {
    // rocket_portrait.jpg was cut from rocket.jpg at x = 200 and saved again; the two decodes must agree
    // apart from the second compression.
    Image landscape = ReadImageFile(PathOf("rocket.jpg"));
    Image portrait = ReadImageFile(PathOf("rocket_portrait.jpg"));
    // The last two arguments are the exclusive right and bottom edges: 441 - 200 = 241 columns,
    // the width of the portrait file.
    Image cut = Crop(landscape, 200, 0, 441, 427);
    ASSERT_EQ(cut.width, portrait.width);
    EXPECT_LT(MeanDifference(cut, portrait), 2.0);
    // A shift by one column would be far worse: the test can tell a misplaced crop.
    EXPECT_GT(MeanDifference(Crop(landscape, 201, 0, 442, 427), portrait), 2.0);
}

TEST_F(RealPhotos, BmpAndPngRoundTripsAreExactAndJpegIsClose) {
    TempFolder dir;
    for (const char* name : {"astronaut.png", "chelsea.bmp", "camera.png"}) {
        Image original = ReadImageFile(PathOf(name));
        WriteBmpFile(original, dir.File("copy.bmp"));
        WritePngFile(original, dir.File("copy.png"));
        WriteJpegFile(original, dir.File("copy.jpg"), 95);
        EXPECT_EQ(ReadImageFile(dir.File("copy.bmp")).pixels, original.pixels) << name;
        EXPECT_EQ(ReadImageFile(dir.File("copy.png")).pixels, original.pixels) << name;
        Image jpeg = ReadImageFile(dir.File("copy.jpg"));
        // MeanDifference walks both pictures with one index, so a wrong width must end the test
        // first.
        ASSERT_EQ(jpeg.width, original.width);
        EXPECT_LT(MeanDifference(jpeg, original), 3.0) << name;
    }
    // The written BMP is 24-bit, bottom-up, with rows padded to four bytes (451 * 3 = 1353 -> 1356).
    std::string bmp = ReadBytes(dir.File("copy.bmp"));
    ASSERT_GE(bmp.size(), 54u);
    // Captures bmp by reference, so after the reassignment below it reads the bytes of cat.bmp.
    // The casts to uint8_t keep bytes above 127 from being sign-extended.
    auto le32 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
                                     static_cast<uint8_t>(bmp[at + 2]) << 16 | static_cast<uint8_t>(bmp[at + 3]) << 24);
    };
    Image cat = ReadImageFile(PathOf("chelsea.bmp"));
    WriteBmpFile(cat, dir.File("cat.bmp"));
    bmp = ReadBytes(dir.File("cat.bmp"));
    // 14 bytes of file header and 40 of picture header make 54, and 300 padded rows bring the
    // total to 406854.
    EXPECT_EQ(bmp.size(), 54u + 1356u * 300u);
    EXPECT_EQ(le32(2), bmp.size());
    EXPECT_EQ(le32(14), 40u);
    // A positive height is what marks the rows as bottom-up.
    EXPECT_EQ(le32(22), 300u);
    EXPECT_EQ(bmp[28], 24);
    EXPECT_EQ(le32(30), 0u);
    // ImageMagick wrote the original the same way, so the pixel data is byte for byte the same.
    EXPECT_EQ(bmp.substr(54), ReadBytes(PathOf("chelsea.bmp")).substr(54));
}

TEST_F(RealPhotos, TruncatedAndCorruptedCopiesAreErrorsNamingTheFile) {
    TempFolder dir;
    for (const Photo& photo : Photos()) {
        const std::string original = ReadBytes(PathOf(photo.name));
        const std::string path = dir.File(std::string("damaged-") + photo.name);
        // The cuts fall in the signature or headers and in the picture data. Dropping 30 bytes
        // goes past PNG's 12-byte closing chunk and past the 3 padding bytes that end chelsea.bmp,
        // so more than an optional tail is lost.
        for (size_t keep : {size_t{1}, size_t{10}, size_t{40}, original.size() / 2, original.size() - 30}) {
            WriteBytes(path, original.substr(0, keep));
            ExpectReadError(path, std::string(photo.name) + " cut to " + std::to_string(keep) + " bytes");
        }
    }
    // Corruption where each format notices it: the PNG header's checksum, the JPEG's frame header, the BMP's
    // pixel offset.
    std::string png = ReadBytes(PathOf("coffee.png"));
    png[20] ^= 0x40;  // inside IHDR: the CRC no longer matches
    WriteBytes(dir.File("bad.png"), png);
    ExpectReadError(dir.File("bad.png"), "IHDR checksum");

    std::string jpeg = ReadBytes(PathOf("rocket.jpg"));
    // Finds the baseline frame header. After the two marker bytes come a two-byte length, the
    // sample precision at +4, the height at +5 and the width at +7.
    size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    jpeg[sof + 4] = 12;  // 12-bit samples, which this build of the library does not decode
    WriteBytes(dir.File("bad.jpg"), jpeg);
    ExpectReadError(dir.File("bad.jpg"), "JPEG precision");

    std::string bmp = ReadBytes(PathOf("chelsea.bmp"));
    // Far beyond the end of the file yet still positive as a signed 32-bit number, so a test for
    // negative offsets would not catch it.
    Put32(bmp, 10, 0x7FFFFFF0);
    WriteBytes(dir.File("bad.bmp"), bmp);
    ExpectReadError(dir.File("bad.bmp"), "BMP pixel offset");
}

TEST_F(RealPhotos, AbsurdSizesInHeadersAreRefusedBeforeDecoding) {
    TempFolder dir;
    // JPEG: the frame header claims 65000 x 65000.
    std::string jpeg = ReadBytes(PathOf("rocket.jpg"));
    size_t sof = jpeg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    // 0xFDE8 is 65000, stored high byte first; the two positions are the height and the width.
    for (size_t at : {sof + 5, sof + 7}) jpeg[at] = static_cast<char>(0xFD), jpeg[at + 1] = static_cast<char>(0xE8);
    WriteBytes(dir.File("huge.jpg"), jpeg);
    std::string outcome = ReadOutcome(dir.File("huge.jpg"));
    // Looks for the words and not just for a failure, so that an error from later decoding cannot
    // pass for the size check.
    EXPECT_NE(outcome.find("too large"), std::string::npos) << outcome;

    // PNG: IHDR of 20000 x 20000 with a correct checksum.
    std::string png = ReadBytes(PathOf("camera.png"));
    // Eight signature bytes, the chunk length and the chunk type put the width at byte 16 and the
    // height at byte 20.
    PutBe32(png, 16, 20000);
    PutBe32(png, 20, 20000);
    // The checksum covers the four type bytes and 13 data bytes, 17 from byte 12 on, and is stored
    // right after them at 29. It must be computed after both sizes are changed, or the file would
    // be refused for its checksum instead.
    PutBe32(png, 29, Crc32(png.substr(12, 17)));
    WriteBytes(dir.File("huge.png"), png);
    outcome = ReadOutcome(dir.File("huge.png"));
    EXPECT_NE(outcome.find("too large"), std::string::npos) << outcome;
}

// ----- BMP variants -----------------------------------------------------------------------------------------

std::vector<Argb> TestPalette(int count) {
    std::vector<Argb> palette;
    // Gives distinct colours for up to 256 entries: 37 and 256 share no factor, so no red value
    // repeats and a wrong index cannot yield the right colour. Entry 7 is (259 % 256, 255 - 77,
    // 707 % 256) = (3, 178, 195).
    for (int i = 0; i < count; ++i) palette.push_back(MakeArgb(i * 37 % 256, 255 - i * 11 % 256, i * 101 % 256));
    return palette;
}

TEST(BmpReader, ReadsEveryDepthBothRowOrdersAndPaddedRows) {
    const int w = 5, h = 3;  // odd width: every depth needs row padding
    Image colours(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) colours.At(x, y) = MakeArgb(x * 50 + 3, y * 80 + 5, 200 - x * 10 - y);

    // The layout and values build the file; expected is the picture from the top row down,
    // whichever way the file stores its rows.
    struct Case {
        const char* name;
        BmpSpec layout;
        std::vector<uint32_t> values;
        Image expected;
    };
    std::vector<Case> cases;
    for (int bits : {1, 4, 8}) {
        for (bool topDown : {false, true}) {
            int count = bits == 4 ? 3 : (1 << bits);  // the 4-bit case stores a short palette
            // The 4-bit file stores three colours and says so; with 0 in that field the format
            // would promise 16.
            BmpSpec layout{bits, w, h, topDown, 40, 0, {}, TestPalette(count), bits == 4 ? 3u : 0u};
            std::vector<uint32_t> indexes;
            Image expected(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // The remainder keeps each index inside the stored palette. With two colours
                    // this makes a checkerboard; at x = 4, y = 2 the sum 26 gives 0, 2 and 26 for
                    // 1, 4 and 8 bits.
                    uint32_t index = static_cast<uint32_t>(x * 3 + y * 7) % count;
                    indexes.push_back(index);
                    expected.At(x, y) = layout.palette[index];
                }
            cases.push_back({"palette", layout, indexes, expected});
        }
    }
    std::vector<uint32_t> rgb(colours.pixels.begin(), colours.pixels.end());
    std::vector<uint32_t> bgrx, rgba;
    for (Argb c : colours.pixels) {
        bgrx.push_back((c & 0xFFFFFFu) | 0x5A000000u);  // junk in the unused byte must not matter
        // Red sits in the top byte here, unlike in the plain layout, so a reader that ignored the
        // masks would mix up the channels. The low byte is named by a mask in the V4 case alone,
        // and the expected picture is the same with and without it.
        rgba.push_back(static_cast<uint32_t>(RedOf(c)) << 24 | GreenOf(c) << 16 | BlueOf(c) << 8 | 0x12);
    }
    cases.push_back({"24 bottom-up", {24, w, h, false}, rgb, colours});
    cases.push_back({"24 top-down", {24, w, h, true}, rgb, colours});
    // The pixels start at 14 + 124 = 138, so a reader that assumed a 40-byte header would take
    // header bytes for pixels.
    cases.push_back({"24 V5 header", {24, w, h, false, 124}, rgb, colours});
    cases.push_back({"32 BI_RGB", {32, w, h, false}, bgrx, colours});
    cases.push_back({"32 top-down", {32, w, h, true}, bgrx, colours});
    cases.push_back({"32 bit fields", {32, w, h, false, 40, 3, {0xFF000000u, 0xFF0000u, 0xFF00u}}, rgba, colours});
    cases.push_back({"32 V4 bit fields", {32, w, h, true, 108, 3, {0xFF000000u, 0xFF0000u, 0xFF00u, 0xFFu}}, rgba,
                     colours});
    {
        // This header has no field for a colour count, so all 256 entries are stored. At three
        // bytes each they put the pixels at 14 + 12 + 768 = 794.
        BmpSpec core{8, w, h, false, 12, 0, {}, TestPalette(256)};
        std::vector<uint32_t> indexes;
        Image expected(w, h);
        for (int i = 0; i < w * h; ++i) {
            indexes.push_back(static_cast<uint32_t>(i * 17 % 256));
            expected.pixels[i] = core.palette[i * 17 % 256];
        }
        cases.push_back({"OS/2 core header", core, indexes, expected});
    }
    // 16 bits: 5-5-5 by default, 5-6-5 by bit fields; 5 and 6 bit values widen to the full byte range.
    {
        Image expected(3, 1);
        // Five bits widen to eight so that 31 becomes 255: 16 gives 16 * 255 / 31 = 131.6, so 132,
        // and 1 gives 8. Repeating the high bits leads to the same numbers, (16 << 3) | (16 >> 2)
        // = 132.
        expected.pixels = {MakeArgb(255, 255, 255), MakeArgb(0, 0, 0), MakeArgb(132, 132, 8)};
        cases.push_back({"16 5-5-5", {16, 3, 1}, {0x7FFF, 0x0000, (16u << 10) | (16u << 5) | 1u}, expected});
        Image expected565(3, 1);
        // Green has six bits here, so its middle value 32 becomes 32 * 255 / 63 = 129.5, rounded
        // to 130. A reader that used the 5-5-5 layout would miss it.
        expected565.pixels = {MakeArgb(255, 255, 255), MakeArgb(0, 0, 0), MakeArgb(132, 130, 8)};
        cases.push_back({"16 5-6-5", {16, 3, 1, false, 40, 3, {0xF800, 0x07E0, 0x001F}},
                         {0xFFFF, 0x0000, (16u << 11) | (32u << 5) | 1u}, expected565});
    }

    TempFolder dir;
    for (const Case& c : cases) {
        std::string path = dir.File("variant.bmp");
        WriteBytes(path, MakeBmp(c.layout, c.values));
        Image image;
        // Comparing with "ok" prints the reader's own error text when a case fails, and stopping
        // here avoids comparing an unfilled picture.
        ASSERT_EQ(ReadOutcome(path, &image), "ok") << c.name << " " << c.layout.bitsPerPixel;
        ASSERT_EQ(image.width, c.expected.width) << c.name;
        ASSERT_EQ(image.height, c.expected.height) << c.name;
        EXPECT_EQ(image.pixels, c.expected.pixels) << c.name << " " << c.layout.bitsPerPixel << " bits"
                                                   << (c.layout.topDown ? " top-down" : "");
    }
}

TEST(BmpReader, DamagedHeadersAndDataAreErrors) {
    TempFolder dir;
    std::vector<uint32_t> values(5 * 3, MakeArgb(1, 2, 3));
    const std::string good = MakeBmp({24, 5, 3}, values);
    // Each call starts from a fresh copy of good, so the changes do not add up. Offsets in the
    // file are 14 more than in the header: width 18, height 22, depth 28, compression 30, colour
    // count 46.
    auto variant = [&](const char* why, auto change) {
        std::string bytes = good;
        change(bytes);
        std::string path = dir.File("variant.bmp");
        WriteBytes(path, bytes);
        ExpectReadError(path, why);
    };
    variant("zero width", [](std::string& b) { Put32(b, 18, 0); });
    variant("zero height", [](std::string& b) { Put32(b, 22, 0); });
    variant("negative width", [](std::string& b) { Put32(b, 18, static_cast<uint32_t>(-5)); });
    // Its positive counterpart does not fit in 32 bits, so simply negating the height would
    // overflow.
    variant("most negative height", [](std::string& b) { Put32(b, 22, 0x80000000u); });
    variant("400 megapixels", [](std::string& b) { Put32(b, 18, 20000), Put32(b, 22, 20000); });
    // The row size of about 6.4 billion bytes overflows 32-bit arithmetic even though there is a
    // single row.
    variant("wide and flat", [](std::string& b) { Put32(b, 18, 0x7FFFFFFF), Put32(b, 22, 1); });
    variant("depth 7", [](std::string& b) { Put16(b, 28, 7); });
    variant("RLE8", [](std::string& b) { Put16(b, 28, 8), Put32(b, 30, 1); });
    // The BMP format defines bit fields for 16 and 32 bits per pixel, not for 24.
    variant("bit fields on 24 bits", [](std::string& b) { Put32(b, 30, 3); });
    variant("header size 20", [](std::string& b) { Put32(b, 14, 20); });
    variant("header larger than the file", [](std::string& b) { Put32(b, 14, 4000); });
    variant("pixel offset inside the header", [](std::string& b) { Put32(b, 10, 20); });
    // Two bytes go because a row is 15 bytes of pixels and one of padding: the first removal takes
    // the padding, the second a real colour byte.
    variant("one byte short", [](std::string& b) { b.pop_back(); b.pop_back(); });
    // 256 entries of four bytes need 1024 bytes, while the whole file has 102.
    variant("palette beyond the file", [](std::string& b) { Put16(b, 28, 8); Put32(b, 46, 256); });
    // Keeps the BMP signature but ends after nine bytes, inside the 14-byte file header.
    variant("not a picture", [](std::string& b) { b = "BMnothing"; });

    // The padding of the last stored row may be missing: some writers leave it off.
    std::string shortPadding = good.substr(0, good.size() - 1);
    WriteBytes(dir.File("short.bmp"), shortPadding);
    Image image;
    EXPECT_EQ(ReadOutcome(dir.File("short.bmp"), &image), "ok");
    // Rows are stored bottom-up, so the last stored row is the top one and this is the pixel right
    // before the missing byte.
    EXPECT_EQ(image.At(4, 0), MakeArgb(1, 2, 3));
}

// ----- PNG and JPEG variants ----------------------------------------------------------------------------------

TEST(PngReader, ExpandsEveryColourTypeToOpaqueRgb) {
    TempFolder dir;
    struct Case {
        const char* name;
        std::string file;
        // Alpha is dropped and not blended: a fully transparent pixel is still expected in its
        // stored colour.
        PixelBuffer expected;  // row-major, 3 x 2
    };
    // The 2-bit rows 0x1B and 0xE4 are the indexes 0, 1, 2, 3 and 3, 2, 1, 0. The fourth index of
    // each row lies beyond the three-pixel width and must be ignored.
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {10, 20, 30}};
    // The 1-bit rows 0xA0 and 0x60 begin with the bits 101 and 011, with 1 as white. Samples of 16
    // bits keep their high byte: 0x00FF must become 0, where rounding would give 1. Lengths are
    // passed to the strings explicitly because the data contains zero bytes.
    std::vector<Case> cases = {
        {"gray 1-bit", MakePng(3, 2, PNG_COLOR_TYPE_GRAY, 1, {std::string(1, '\xA0'), std::string(1, '\x60')}),
         {MakeArgb(255, 255, 255), 0xFF000000u, MakeArgb(255, 255, 255), 0xFF000000u, MakeArgb(255, 255, 255),
          MakeArgb(255, 255, 255)}},
        {"gray+alpha", MakePng(3, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {std::string("\x10\x00\x80\xFF\xF0\x40", 6),
                                                                   std::string("\x01\x01\x02\x02\x03\x03", 6)}),
         {MakeArgb(16, 16, 16), MakeArgb(128, 128, 128), MakeArgb(240, 240, 240), MakeArgb(1, 1, 1),
          MakeArgb(2, 2, 2), MakeArgb(3, 3, 3)}},
        {"palette 2-bit with tRNS",
         MakePng(3, 2, PNG_COLOR_TYPE_PALETTE, 2, {std::string(1, '\x1B'), std::string(1, '\xE4')}, palette,
                 {0, 128}),
         {MakeArgb(255, 0, 0), MakeArgb(0, 255, 0), MakeArgb(0, 0, 255), MakeArgb(10, 20, 30),
          MakeArgb(0, 0, 255), MakeArgb(0, 255, 0)}},
        {"RGB 16-bit", MakePng(3, 2, PNG_COLOR_TYPE_RGB, 16,
                               {std::string("\xAB\xCD\x12\x34\x00\xFF" "\xFF\xFF\x00\x00\x80\x80" "\x01\x02\x03\x04\x05\x06", 18),
                                std::string(18, '\x7F')}),
         {MakeArgb(0xAB, 0x12, 0x00), MakeArgb(0xFF, 0x00, 0x80), MakeArgb(0x01, 0x03, 0x05),
          MakeArgb(0x7F, 0x7F, 0x7F), MakeArgb(0x7F, 0x7F, 0x7F), MakeArgb(0x7F, 0x7F, 0x7F)}},
        {"RGBA", MakePng(3, 2, PNG_COLOR_TYPE_RGBA, 8,
                         {std::string("\x01\x02\x03\x00\x04\x05\x06\x80\x07\x08\x09\xFF", 12),
                          std::string("\xFF\x00\x00\x00\x00\xFF\x00\x00\x00\x00\xFF\x00", 12)}),
         {MakeArgb(1, 2, 3), MakeArgb(4, 5, 6), MakeArgb(7, 8, 9), MakeArgb(255, 0, 0), MakeArgb(0, 255, 0),
          MakeArgb(0, 0, 255)}},
    };
    for (const Case& c : cases) {
        WriteBytes(dir.File("variant.png"), c.file);
        Image image;
        ASSERT_EQ(ReadOutcome(dir.File("variant.png"), &image), "ok") << c.name;
        ASSERT_EQ(image.width, 3) << c.name;
        ASSERT_EQ(image.height, 2) << c.name;
        EXPECT_EQ(image.pixels, c.expected) << c.name;
    }
}

TEST(PngReader, InterlacedPictureEqualsTheProgressiveOne) {
    TempFolder dir;
    const int w = 13, h = 11;  // large enough for all seven interlace passes
    std::vector<std::string> rows;
    Image expected(w, h);
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            // Red is unique to each column and green to each row, up to 228 and 230, so a pixel
            // that an interlace pass puts in the wrong place cannot match.
            int r = x * 19, g = y * 23, b = (x * y) % 256;
            row += static_cast<char>(r), row += static_cast<char>(g), row += static_cast<char>(b);
            expected.At(x, y) = MakeArgb(r, g, b);
        }
        rows.push_back(row);
    }
    WriteBytes(dir.File("interlaced.png"), MakePng(w, h, PNG_COLOR_TYPE_RGB, 8, rows, {}, {}, true));
    EXPECT_EQ(ReadImageFile(dir.File("interlaced.png")).pixels, expected.pixels);
}

TEST(JpegReader, GrayAndCmykPictures) {
    TempFolder dir;
    std::string gray;
    // The first 64 samples are four rows of 16, so the top half is dark and the bottom half light.
    // The two pixels checked below, in rows 1 and 6, lie on either side of that edge.
    for (int i = 0; i < 16 * 8; ++i) gray += static_cast<char>(i < 64 ? 40 : 200);
    WriteBytes(dir.File("gray.jpg"), MakeJpeg(16, 8, JCS_GRAYSCALE, 1, gray));
    Image image = ReadImageFile(dir.File("gray.jpg"));
    ASSERT_EQ(image.width, 16);
    EXPECT_LE(MaxChannelDifference(image.At(2, 1), MakeArgb(40, 40, 40)), 2);
    EXPECT_LE(MaxChannelDifference(image.At(12, 6), MakeArgb(200, 200, 200)), 2);
    // This comparison has no tolerance: a gray file holds one channel, so compression losses must
    // hit red and blue alike.
    EXPECT_EQ(RedOf(image.At(12, 6)), BlueOf(image.At(12, 6)));

    // libjpeg marks CMYK files with Adobe's marker, whose convention stores the inks inverted: (255, 0, 0, 255)
    // is no cyan, full magenta and yellow, no black, i.e. red.
    std::string cmyk;
    for (int i = 0; i < 16 * 8; ++i) cmyk += std::string("\xFF\x00\x00\xFF", 4);
    WriteBytes(dir.File("cmyk.jpg"), MakeJpeg(16, 8, JCS_CMYK, 4, cmyk));
    image = ReadImageFile(dir.File("cmyk.jpg"));
    EXPECT_LE(MaxChannelDifference(image.At(5, 5), MakeArgb(255, 0, 0)), 3);
}

TEST(JpegWriter, QualityChangesTheFileAndFailuresKeepTheOldFile) {
    TempFolder dir;
    Image picture(64, 48);
    // The blue product wraps many times across the picture, which leaves fine detail for the low
    // quality to throw away. The smooth red and green stay at or below 252 and 235.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) picture.At(x, y) = MakeArgb(x * 4, y * 5, (x * y) % 256);
    WriteJpegFile(picture, dir.File("low.jpg"), 10);
    WriteJpegFile(picture, dir.File("high.jpg"), 100);
    EXPECT_LT(std::filesystem::file_size(dir.File("low.jpg")), std::filesystem::file_size(dir.File("high.jpg")));
    EXPECT_LT(MeanDifference(ReadImageFile(dir.File("high.jpg")), picture), 2.0);
    // Out-of-range qualities are clamped, not refused.
    WriteJpegFile(picture, dir.File("clamped.jpg"), 1000);
    // Both files come from the same picture, so equal bytes mean that 1000 was treated as 100.
    EXPECT_EQ(ReadBytes(dir.File("clamped.jpg")), ReadBytes(dir.File("high.jpg")));

    // JPEG cannot hold 70000 pixels across: the library's error comes back as PlatformError and the file that
    // was there stays as it was.
    const std::string before = ReadBytes(dir.File("high.jpg"));
    // A try block in place of EXPECT_THROW, because the message must also name the target file.
    // The format's 16-bit width field ends at 65535.
    try {
        WriteJpegFile(Image(70000, 1), dir.File("high.jpg"), 90);
        ADD_FAILURE() << "a 70000-pixel-wide JPEG was written";
    } catch (const PlatformError& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("high.jpg")), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(dir.File("high.jpg")), before);
    // One failure comes from the picture and the next from the path. The check after them shows
    // that the refused PNG does not leave a file behind.
    EXPECT_THROW(WritePngFile(Image(), dir.File("empty.png")), PlatformError);
    EXPECT_THROW(WriteBmpFile(picture, dir.File("no-such-folder/x.bmp")), PlatformError);
    EXPECT_FALSE(std::filesystem::exists(dir.File("empty.png")));
}

TEST(ImageReader, RecognisesTheFormatBySignatureNotName) {
    TempFolder dir;
    Image picture(7, 5);
    for (int i = 0; i < 35; ++i) picture.pixels[i] = MakeArgb(i * 7, 255 - i * 3, i);
    // The function called fixes the format written, so these two names really do contradict their
    // contents.
    WritePngFile(picture, dir.File("really-a-png.jpg"));
    WriteBmpFile(picture, dir.File("really-a-bmp.png"));
    EXPECT_EQ(ReadImageFile(dir.File("really-a-png.jpg")).pixels, picture.pixels);
    EXPECT_EQ(ReadImageFile(dir.File("really-a-bmp.png")).pixels, picture.pixels);
    WriteBytes(dir.File("text.png"), "just some text, not a picture");
    ExpectReadError(dir.File("text.png"), "text");
    WriteBytes(dir.File("empty.bmp"), "");
    ExpectReadError(dir.File("empty.bmp"), "empty file");
    // ReadOutcome catches PlatformError alone, so a missing file or a folder must be reported that
    // way too; another exception type would fail the test.
    ExpectReadError(dir.File("missing.png"), "missing file");
    ExpectReadError(dir.Path(), "a folder");
}

TEST(ImageReader, RandomDamageNeverCrashes) {
    // Small pictures of each format, each damaged a few hundred ways: the reader either returns a picture or
    // throws PlatformError. Run under a sanitizer this also shows reads outside the buffers.
    TempFolder dir;
    Image picture(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) picture.At(x, y) = MakeArgb(x * 6, y * 8, (x + y) * 3);
    WriteBmpFile(picture, dir.File("small.bmp"));
    WritePngFile(picture, dir.File("small.png"));
    WriteJpegFile(picture, dir.File("small.jpg"), 80);
    // A fixed seed, with plain remainders in place of library distributions, repeats the same
    // damage on each run, so a failure can be reproduced.
    std::mt19937 random(2024);
    for (const char* name : {"small.bmp", "small.png", "small.jpg"}) {
        const std::string original = ReadBytes(dir.File(name));
        int errors = 0;
        for (int n = 0; n < 300; ++n) {
            // Each round damages the original afresh with one to six changed bytes, so errors do
            // not pile up until no file can be read.
            std::string bytes = original;
            int changes = 1 + static_cast<int>(random() % 6);
            for (int k = 0; k < changes; ++k) {
                // Headers matter most: half of the changes fall in the first 64 bytes.
                size_t at = random() % 2 ? random() % 64 : random() % bytes.size();
                bytes[at] = static_cast<char>(random());
            }
            // About a quarter of the files are also cut, possibly to nothing. This comes after the
            // changes because the header positions above need at least 64 bytes to be present.
            if (random() % 4 == 0) bytes.resize(random() % bytes.size());
            WriteBytes(dir.File("fuzz"), bytes);
            if (ReadOutcome(dir.File("fuzz")) != "ok") ++errors;
        }
        EXPECT_GT(errors, 0) << name;  // the damage was noticed at least sometimes
    }
}

}  // namespace
}  // namespace tessarium
