// Configuration and project files written by the version before the settings got their typed names. The
// keys and element names are the formats', not the code's: these files must read into the same choices and
// write back to the same text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "outputs/Dataset.h"
#include "platform/AtomicFile.h"
#include "shell/Configuration.h"
#include "shell/SessionFixture.h"

namespace tessarium::testing {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(TESSARIUM_TEST_DIR) + "/shell/fixtures/earlier-version/" + name;
}

// The lines of a project's settings block from <settings> up to the colour checks: the elements the option
// controls are stored in.
std::string SettingsBlock(const std::string& text) {
    const size_t begin = text.find("<settings>");
    const size_t end = text.find("<activecolors>");
    EXPECT_NE(begin, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    return begin == std::string::npos || end == std::string::npos ? "" : text.substr(begin, end - begin);
}

class EarlierVersionFiles : public SessionTest {};

TEST_F(EarlierVersionFiles, ConfigurationReadsIntoTheSameChoicesAndWritesBackUnchanged) {
    const std::filesystem::path settings = root / "data" / "Settings";
    std::filesystem::create_directories(settings);
    std::filesystem::copy_file(Fixture("LegoConfig.ini"), settings / "LegoConfig.ini");
    session.tableFile = session.previousTableFile = "";

    ASSERT_TRUE(ReadConfiguration(session));
    const MainControls& c = session.controls;
    EXPECT_EQ(c.library, Library::Ministeck);
    EXPECT_EQ(c.studsAcross, 64);
    EXPECT_EQ(c.baseplateIndex, 1);
    EXPECT_FALSE(c.autoCrop);
    EXPECT_TRUE(c.fitBaseplates);
    EXPECT_FALSE(c.autoHeight);
    EXPECT_TRUE(c.keepSharpEdges);
    EXPECT_EQ(c.filterTransparency, 35);
    EXPECT_EQ(c.filterBlendMode, 4);
    EXPECT_FALSE(c.studs3D);
    EXPECT_EQ(c.depthIntensity, 7);
    EXPECT_EQ(c.shadeDepth, 12);
    EXPECT_EQ(c.outputMultiplier, 16);
    EXPECT_FALSE(c.autoSave);
    EXPECT_TRUE(c.saveColourLayers);
    EXPECT_TRUE(c.saveBmp);
    EXPECT_FALSE(c.saveJpeg);
    EXPECT_FALSE(c.saveWorkbook);
    EXPECT_TRUE(c.photoMosaic);
    EXPECT_TRUE(c.picturesForLayout);
    EXPECT_TRUE(c.ministeckFewer1x1);
    EXPECT_FALSE(c.ministeckLShapes);
    EXPECT_FALSE(c.ministeckOptimiseCost);
    EXPECT_TRUE(c.guidelines);
    EXPECT_EQ(session.currencyIndex, 2);
    EXPECT_TRUE(session.startMaximized);
    EXPECT_EQ(session.videoCodec, 1);
    EXPECT_EQ(session.skinIndex, 5);
    EXPECT_EQ(session.language, "Deutsch");
    EXPECT_EQ(session.catalogueVersion, "1.5.0.1");
    ASSERT_GE(session.configuredPictures.size(), 2u);
    EXPECT_EQ(session.configuredPictures[0], "/tmp/p/one.jpg");
    EXPECT_EQ(session.configuredPictures[1], "/tmp/p/two.png");

    // Written again from the typed choices, every key comes out as it was read. The table file falls back
    // when the named one is gone, so those two entries are the ones the read settled on.
    session.recentPictures = {"/tmp/p/one.jpg", "/tmp/p/two.png"};
    session.tableFile = "/tmp/tables/Mine.xml";
    session.previousTableFile = "/tmp/tables/Old.xml";
    WriteConfiguration(session);
    EXPECT_EQ(ReadWholeFile((settings / "LegoConfig.ini").string()), ReadWholeFile(Fixture("LegoConfig.ini")));
}

// Each project, read and written again, gives back the settings it was read from, element by element.
TEST_F(EarlierVersionFiles, ProjectsReadIntoTheSameChoicesAndWriteBackUnchanged) {
    struct Case {
        const char* file;
        Library library;
        Accuracy accuracy;
        ColourMode mode;
        GrayEngine gray;
        DitherEngine dither;
        int mix;
    } cases[] = {
        {"project-gray-x.xml", Library::Lego, Accuracy::X, ColourMode::GrayScale, GrayEngine::OrderedDither,
         DitherEngine::FloydSteinberg, 100},
        {"project-dither-h.xml", Library::Lego, Accuracy::H, ColourMode::Dithered, GrayEngine::BlackWhiteMax,
         DitherEngine::Stucki, 60},
        {"project-ministeck.xml", Library::Ministeck, Accuracy::M, ColourMode::FullColour, GrayEngine::BlackWhiteMax,
         DitherEngine::FloydSteinberg, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.file);
        ColourTable table;
        MainControls controls;
        std::string source;
        BrickGrid projectGrid, bricks;
        DatasetReadContext read{table, controls, source, projectGrid, &bricks};
        const DatasetReadResult result = ReadDataset(Fixture(k.file), read);
        ASSERT_TRUE(result.hasData);
        EXPECT_EQ(controls.library, k.library);
        EXPECT_EQ(controls.accuracy, k.accuracy);
        EXPECT_EQ(controls.colourMode, k.mode);
        EXPECT_EQ(controls.grayEngine, k.gray);
        EXPECT_EQ(controls.ditherEngine, k.dither);
        EXPECT_EQ(controls.ditherMix, k.mix);

        const std::string written = (root / k.file).string();
        SaveDataset(written, true, DatasetWriteContext{table, controls, source, projectGrid, projectGrid.W,
                                                       projectGrid.H, true});
        EXPECT_EQ(SettingsBlock(ReadWholeFile(written)), SettingsBlock(ReadWholeFile(Fixture(k.file))));
    }
}

// The gray project's other settings, which the earlier version wrote under the same element names.
TEST_F(EarlierVersionFiles, ProjectSettingsKeepTheirValues) {
    ColourTable table;
    MainControls c;
    std::string source;
    BrickGrid projectGrid, bricks;
    DatasetReadContext read{table, c, source, projectGrid, &bricks};
    ReadDataset(Fixture("project-gray-x.xml"), read);
    EXPECT_EQ(c.studsAcross, 24);
    EXPECT_EQ(c.studsDown, 16);
    EXPECT_FALSE(c.autoCrop);
    EXPECT_TRUE(c.photoFilter);
    EXPECT_EQ(c.filterTransparency, 30);
    EXPECT_EQ(c.filterBlendMode, 5);
    EXPECT_EQ(c.filterColour, MakeArgb(0x33, 0x66, 0x99));
    EXPECT_FALSE(c.studs3D);
    EXPECT_EQ(c.outputMultiplier, 8);
    EXPECT_TRUE(c.keepSharpEdges);
    EXPECT_EQ(c.redWeight, 2);
    EXPECT_EQ(c.greenWeight, -3);
    EXPECT_EQ(c.blueWeight, 4);
    EXPECT_EQ(projectGrid.W, 24);
    EXPECT_EQ(projectGrid.H, 16);
}

}  // namespace
}  // namespace tessarium::testing
