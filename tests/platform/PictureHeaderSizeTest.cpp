#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/ImageIO.h"
#include "platform/PlatformError.h"
#include "support/TempFolder.h"

namespace tessarium {
namespace {

using testing::TempFolder;

std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Store(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The size comes from the header alone: each file is cut short after its header, so a decoder would fail on
// it, and the JPEG carries a large segment before its frame header, as camera pictures with a thumbnail do.
TEST(PictureHeaderSize, ComesFromTheHeaderOfEachFormatWithoutThePixels) {
    TempFolder folder;
    const Image picture(70, 130, MakeArgb(10, 200, 30));
    WriteBmpFile(picture, folder.File("full.bmp"));
    WritePngFile(picture, folder.File("full.png"));
    WriteJpegFile(picture, folder.File("full.jpg"), 90);

    Store(folder.File("cut.bmp"), Contents(folder.File("full.bmp")).substr(0, 60));
    Store(folder.File("cut.png"), Contents(folder.File("full.png")).substr(0, 40));
    std::string bmp = Contents(folder.File("full.bmp"));
    for (int k = 0; k < 4; ++k) bmp[22 + k] = static_cast<char>(((-130) >> (8 * k)) & 255);   // top-down rows
    Store(folder.File("topdown.bmp"), bmp);
    const std::string jpeg = Contents(folder.File("full.jpg"));
    std::string thumbnail = "\xFF\xE1";
    thumbnail += static_cast<char>(0xEA);
    thumbnail += static_cast<char>(0x62);   // 60002 bytes: the length field and 60000 bytes of data
    thumbnail += std::string(60000, 'x');
    Store(folder.File("exif.jpg"), jpeg.substr(0, 2) + thumbnail + jpeg.substr(2, 600));

    for (const char* name : {"cut.bmp", "topdown.bmp", "cut.png", "exif.jpg"}) {
        SCOPED_TRACE(name);
        const std::optional<PictureFileSize> size = ReadImageFileSize(folder.File(name));
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, 70);
        EXPECT_EQ(size->height, 130);
    }
    EXPECT_THROW(ReadImageFile(folder.File("cut.png")), PlatformError);
}

TEST(PictureHeaderSize, IsUnknownForWhatIsNoPictureWithoutReadingIt) {
    TempFolder folder;
    Store(folder.File("text.jpg"), "not a picture at all");
    Store(folder.File("empty.png"), "");
    Store(folder.File("nosof.jpg"), std::string("\xFF\xD8\xFF\xD9", 4));
    ASSERT_EQ(mkfifo(folder.File("pipe.png").c_str(), 0600), 0);   // opening it to read would wait forever
    for (const char* name : {"text.jpg", "empty.png", "nosof.jpg", "pipe.png", "missing.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadImageFileSize(folder.File(name)).has_value());
    }
}

}  // namespace
}  // namespace tessarium
