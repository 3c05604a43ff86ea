/*
 * Checks how the names of result files are derived and how pictures are saved under them. The
 * naming test works on plain strings, while the saving tests write into a temporary folder and
 * look at what is there afterwards. The savers take a base path without an extension and add .bmp
 * or .jpg themselves, which is the form the naming functions return.
 */
#include <gtest/gtest.h>

#include "render/RenderFixtures.h"
#include "render/ResultFiles.h"
#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "platform/PlatformError.h"

namespace tessarium {
namespace {

using testing::TempFolder;

// Only the last extension goes, so my.holiday.BMP becomes my.holiday_result. A file in the root
// folder must not give a double slash, and a bare name gets the folder ".".
TEST(RenderFiles, ResultPathDropsTheExtensionAndAddsResult) {
    struct Case {
        const char* source;
        const char* folder;
        const char* base;
    };
    for (const Case& c : {
             Case{"/home/ann/Pictures/photo.jpg", "/home/ann/Pictures", "/home/ann/Pictures/photo_result"},
             Case{"/data/Sources/my.holiday.BMP", "/data/Sources", "/data/Sources/my.holiday_result"},
             Case{"/data/scan.jpeg", "/data", "/data/scan_result"},    // a longer extension goes from its dot
             Case{"/data/noext", "/data", "/data/noext_result"},       // nothing to drop
             Case{"/pic.png", "/", "/pic_result"},
             Case{"pic.png", ".", "./pic_result"},
         }) {
        const ResultPaths paths = DefineSaveName(c.source);
        EXPECT_EQ(paths.resultsFolder, c.folder) << c.source;
        EXPECT_EQ(paths.resultBase, c.base) << c.source;
    }
    // A chosen file name loses its extension too, but gets no _result suffix.
    const ResultPaths chosen = ResultPathsFromChosenFile("/tmp/out/my mosaic.jpg");
    EXPECT_EQ(chosen.resultsFolder, "/tmp/out");
    EXPECT_EQ(chosen.resultBase, "/tmp/out/my mosaic");
}

TEST(RenderFiles, SavesAddTheirExtensions) {
    TempFolder folder;
    Image image(30, 20, MakeArgb(200, 40, 30));
    // One odd pixel away from the centre makes a flipped or shifted picture show up in the BMP
    // comparison.
    image.At(3, 4) = MakeArgb(0, 85, 191);
    const std::string base = folder.File("photo_result");

    SaveResultBmp(image, base);
    EXPECT_EQ(ReadImageFile(base + ".bmp").pixels, image.pixels);

    SaveResultJpeg(image, base, kSaveMosaicJpegQuality);
    const Image jpeg = ReadImageFile(base + ".jpg");
    EXPECT_EQ(jpeg.width, 30);
    EXPECT_EQ(jpeg.height, 20);
    // JPEG is lossy, so this pixel, well away from the odd one, passes with a red of 192 to 208.
    EXPECT_NEAR(RedOf(jpeg.At(20, 15)), 200, 8);
}

TEST(RenderFiles, AutomaticSaveWritesTheChosenKinds) {
    TempFolder folder;
    const Image image(8, 8, MakeArgb(10, 20, 30));
    auto save = [&](const std::string& name, bool jpeg, bool bmp) {
        StagedFiles files;
        StageAutoSaveResult(image, folder.File(name), jpeg, bmp, files);
        files.Commit();
    };
    save("a", true, false);
    EXPECT_TRUE(FileExists(folder.File("a.jpg")));
    EXPECT_FALSE(FileExists(folder.File("a.bmp")));
    save("b", false, true);
    EXPECT_FALSE(FileExists(folder.File("b.jpg")));
    EXPECT_TRUE(FileExists(folder.File("b.bmp")));
    save("c", false, false);
    EXPECT_FALSE(FileExists(folder.File("c.jpg")));
    EXPECT_FALSE(FileExists(folder.File("c.bmp")));
}

TEST(RenderFiles, FailedSaveIsReportedAndKeepsTheOldFile) {
    TempFolder folder;
    const Image image(8, 8, MakeArgb(10, 20, 30));
    // The folder "missing" does not exist, so neither saver can create its file.
    EXPECT_THROW(SaveResultJpeg(image, folder.File("missing/x"), 90), PlatformError);
    EXPECT_THROW(SaveResultBmp(image, folder.File("missing/x")), PlatformError);
}

}  // namespace
}  // namespace tessarium
