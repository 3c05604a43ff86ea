#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "platform/JpegRowEncoder.h"
#include "platform/PlatformError.h"
#include "support/TempFolder.h"

namespace tessarium {
namespace {

using testing::TempFolder;

Image Noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    Image image(width, height);
    for (Argb& pixel : image.pixels) pixel = MakeArgb(random() % 256, random() % 256, random() % 256);
    return image;
}

// Only the named file and nothing beside it (no temporary file left over).
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Rows drawn from the top while the encoder runs (later rows still hold garbage until drawn) give the very
// bytes of encoding the finished picture in one go.
TEST(JpegRowEncoder, EncodingWhileDrawingEqualsEncodingTheFinishedPicture) {
    const Image finished = Noise(301, 257, 1);
    TempFolder dir;
    WriteJpegFile(finished, dir.File("whole.jpg"), 100);

    for (int step : {1, 7, 64, 300}) {
        SCOPED_TRACE(step);
        Image drawing = Noise(301, 257, 99);   // what the picture holds before its rows are drawn
        JpegRowEncoder encoder(drawing, dir.File("rows.jpg"), 100);
        std::thread drawer([&] {
            for (int y = 0; y < drawing.height; y += step) {
                const int end = std::min(drawing.height, y + step);
                std::copy(finished.pixels.begin() + static_cast<std::ptrdiff_t>(y) * finished.width,
                          finished.pixels.begin() + static_cast<std::ptrdiff_t>(end) * finished.width,
                          drawing.pixels.begin() + static_cast<std::ptrdiff_t>(y) * drawing.width);
                encoder.RowsFinal(end);
            }
        });
        drawer.join();
        encoder.Finish();
        EXPECT_EQ(ReadWholeFile(dir.File("rows.jpg")), ReadWholeFile(dir.File("whole.jpg")));
    }
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"rows.jpg", "whole.jpg"}));
}

// An encoder given up before Finish (the drawing stopped half-way, or never began) leaves an existing file as
// it was and no temporary file behind.
TEST(JpegRowEncoder, GivenUpEncodingLeavesTheOldFile) {
    TempFolder dir;
    WriteFileAtomic(dir.File("result.jpg"), "the previous result");
    const Image picture = Noise(64, 300, 2);
    for (int rows : {0, 1, 150}) {
        SCOPED_TRACE(rows);
        {
            JpegRowEncoder encoder(picture, dir.File("result.jpg"), 100);
            if (rows > 0) encoder.RowsFinal(rows);
        }
        EXPECT_EQ(ReadWholeFile(dir.File("result.jpg")), "the previous result");
        EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"result.jpg"}));
    }
}

TEST(JpegRowEncoder, FolderThatCannotBeWrittenIsReportedAtOnce) {
    TempFolder dir;
    const Image picture = Noise(8, 8, 3);
    EXPECT_THROW(JpegRowEncoder(picture, dir.File("missing/result.jpg"), 100), PlatformError);
}

}  // namespace
}  // namespace tessarium
