#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "outputs/Dataset.h"
#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "platform/Resample.h"
#include "render/PictureLayout.h"
#include "shell/Command.h"
#include "shell/PictureCommands.h"
#include "shell/PictureLibraryCommands.h"
#include "shell/ProjectCommands.h"
#include "shell/SessionFixture.h"
#include "shell/TableCommands.h"
#include "shell/TableEditCommands.h"

namespace tessarium::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test library of scripts/make_test_library, made once for all tests of this file; tests that change it
// work on a copy.
class PhotoMosaic : public SessionTest {
protected:
    static void SetUpTestSuite() {
        library_ = std::make_unique<TempFolder>();
        const std::string command = "/usr/bin/python3 " + std::string(TESSARIUM_SOURCE_DIR) +
                                    "/scripts/make_test_library " + library_->Path() + "/lib > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    static void TearDownTestSuite() { library_.reset(); }

    void SetUp() override {
        SessionTest::SetUp();
        session.folders.colourTables = (root / "data" / "ColourTables").string();
        fs::create_directories(session.folders.colourTables);
        session.tableFile = WriteBuiltinTable(session.folders.work);
        ASSERT_TRUE(ReadTableFile(session, session.tableFile));
    }

    static std::string Library() { return library_->Path() + "/lib"; }
    std::string LibraryCopy() {
        const fs::path copy = root / "lib";
        fs::copy(Library(), copy);
        return copy.string();
    }

    // "Picture library" on `folder`, answering Yes and naming the table `name`.
    CommandResult CreateLibrary(const std::string& folder, const std::string& name) {
        ui.answers = {Answer::Yes};
        ui.folders = {folder};
        ui.texts = {name};
        return commands.Run(session, CommandId::CreatePictureLibrary);
    }

    void StartPicture(int width) {
        session.sourceFile = Photo("rocket.jpg");
        session.controls.studsAcross = width;
        LoadPicture(session);
        session.resultBase = (root / "results" / "rocket").string() + "_result";
    }

    const CommandSet commands = CommandSet::Standard();
    static std::unique_ptr<TempFolder> library_;
};

std::unique_ptr<TempFolder> PhotoMosaic::library_;

TEST_F(PhotoMosaic, PictureLibraryMakesATableFromTheFolder) {
    const std::string builtin = session.tableFile;
    ASSERT_TRUE(CreateLibrary(Library(), "Holiday.pics").Done());
    const std::string table = session.folders.colourTables + "/Holiday.xml";
    EXPECT_EQ(session.tableFile, table);
    EXPECT_EQ(session.previousTableFile, builtin);
    EXPECT_TRUE(fs::exists(table));
    EXPECT_EQ(ui.messages.size(), 1u);   // the question, nothing else

    const ColourTable& t = session.table;
    ASSERT_EQ(t.ColourCount(), 6);
    // Colours in the scan's (name) order; the groups of the script's library.
    const char* names[] = {"blue", "gray", "green", "purple", "red", "yellow"};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(t.colours[static_cast<size_t>(c)].name, names[c]);
    // Stone kinds by first appearance: blue_01..04 are 1 x 1, blue_05 and blue_06 1 x 2, blue_07 (180 x 120) 2 x 3,
    // then green_07 (120 x 120) 2 x 2.
    ASSERT_EQ(t.StoneCount(), 4);
    const int sizes[4][2] = {{1, 1}, {1, 2}, {2, 3}, {2, 2}};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(t.stones[static_cast<size_t>(s)].width, sizes[s][0]);
        EXPECT_EQ(t.stones[static_cast<size_t>(s)].height, sizes[s][1]);
    }
    EXPECT_TRUE(t.picturesComplete);
    EXPECT_EQ(t.pictureFolder, Library());
    EXPECT_FALSE(t.bricklink);
    for (int c = 0; c < 6; ++c) {
        EXPECT_TRUE(t.Entry(0, c).available);
        EXPECT_EQ(t.Entry(0, c).cost, 10);
        EXPECT_TRUE(t.Entry(1, c).available);
    }
    EXPECT_EQ(t.PictureFile(4, 1, 1), "red_08.jpg");   // the last 1 x 1 red picture (90 x 90)
    EXPECT_EQ(t.PictureFile(3, 1, 1), "purple_04.jpg");
    EXPECT_TRUE(session.view.photoMosaicEnabled);
    EXPECT_TRUE(commands.IsEnabled(session, CommandId::ApplyPhotoMosaic));
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::UsePicturesMosaic));   // until "Apply" is checked
    ASSERT_TRUE(commands.Run(session, CommandId::ApplyPhotoMosaic, {"", 1}).Done());
    EXPECT_TRUE(commands.IsEnabled(session, CommandId::UsePicturesMosaic));
    ASSERT_TRUE(commands.Run(session, CommandId::UsePicturesMosaic, {"", 1}).Done());
    EXPECT_FALSE(session.view.studs3DEnabled);
    EXPECT_FALSE(session.view.depthEnabled);
    ASSERT_TRUE(commands.Run(session, CommandId::UsePicturesMosaic, {"", 0}).Done());
    EXPECT_TRUE(session.view.studs3DEnabled);
    EXPECT_TRUE(session.view.depthEnabled);
}

TEST_F(PhotoMosaic, PictureLibraryStopsOnNoCancelAndEmptyFolders) {
    const std::string before = session.tableFile;
    struct Case {
        std::deque<Answer> answers;
        std::deque<std::string> folders, texts;
    } cases[] = {
        {{Answer::No}, {Library()}, {"x"}},     // the question answered No
        {{Answer::Yes}, {}, {"x"}},             // the folder dialog cancelled
        {{Answer::Yes}, {Library()}, {}},       // the name cancelled
        {{Answer::Yes}, {Library()}, {""}},     // an empty name
    };
    for (const Case& c : cases) {
        ui.answers = c.answers;
        ui.folders = c.folders;
        ui.texts = c.texts;
        EXPECT_EQ(commands.Run(session, CommandId::CreatePictureLibrary).status, CommandStatus::Cancelled);
        EXPECT_EQ(session.tableFile, before);
        EXPECT_EQ(session.table.ColourCount(), 8);
    }
    // A folder without library pictures: a warning, nothing changes.
    ui.messages.clear();
    fs::create_directories(root / "empty");
    WriteFileAtomic((root / "empty" / "sky.jpg").string(), "x");   // no separator
    EXPECT_EQ(CreateLibrary((root / "empty").string(), "Empty").status, CommandStatus::Failed);
    EXPECT_EQ(session.tableFile, before);
    EXPECT_EQ(session.table.ColourCount(), 8);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].kind, MessageKind::Warning);
}

TEST_F(PhotoMosaic, AFolderHoldingATableOffersToOpenIt) {
    const std::string folder = LibraryCopy();
    ASSERT_TRUE(CreateLibrary(folder, "First").Done());
    const std::string other = folder + "/other.xml";
    fs::copy_file(session.folders.colourTables + "/First.xml", other);
    session.tableFile = WriteBuiltinTable(session.folders.work);
    ASSERT_TRUE(ReadTableFile(session, session.tableFile));
    ui.answers = {Answer::Yes, Answer::Yes};
    ui.folders = {folder};
    ui.files = {other};
    ASSERT_TRUE(commands.Run(session, CommandId::CreatePictureLibrary).Done());
    EXPECT_EQ(session.tableFile, other);
    EXPECT_EQ(session.table.ColourCount(), 6);
    EXPECT_TRUE(ui.texts.empty());   // no name was asked
}

TEST_F(PhotoMosaic, ATableReadReDerivesFromCompletePicturesAndDropsTheOptionsWhenOneIsMissing) {
    const std::string folder = LibraryCopy();
    ASSERT_TRUE(CreateLibrary(folder, "Lib").Done());
    const std::string path = session.tableFile;
    const Argb red = session.table.colours[4].argb;
    const int reads = session.pictureLibrary.Reads();

    // A file whose red colour and one cost were changed: the colours come from the pictures again, the cost stays.
    std::string text = ReadText(path);
    const size_t name = text.find("<name>red</name>");   // the first one is the colour set's
    ASSERT_NE(name, std::string::npos);
    const size_t redStart = text.find("<red>", name) + 5, redEnd = text.find("</red>", name);
    ASSERT_EQ(text.substr(redStart, redEnd - redStart), std::to_string(RedOf(red)));
    text.replace(redStart, redEnd - redStart, "1");
    const size_t cost = text.find("<cost>10</cost>");
    ASSERT_NE(cost, std::string::npos);
    text.replace(cost, 15, "<cost>7</cost>");
    WriteFileAtomic(path, text);
    session.controls.photoMosaic = session.controls.picturesForLayout = true;
    ASSERT_TRUE(commands.Run(session, CommandId::OpenTable, {path}).Done());
    EXPECT_EQ(session.table.colours[4].argb, red);
    EXPECT_EQ(session.table.Entry(0, 0).cost, 7);
    EXPECT_EQ(session.pictureLibrary.Reads(), reads);   // the folder did not change: nothing was read again
    EXPECT_TRUE(session.controls.photoMosaic);
    EXPECT_TRUE(session.view.photoMosaicEnabled);
    EXPECT_FALSE(session.view.depthEnabled);   // "Use pictures for layout" is checked

    // One picture the table names is gone: a warning, both options unchecked and disabled.
    fs::remove(folder + "/" + session.table.PictureFile(0, 1, 1));
    ui.messages.clear();
    ASSERT_TRUE(commands.Run(session, CommandId::OpenTable, {path}).Done());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Warning);
    EXPECT_FALSE(session.table.picturesComplete);
    EXPECT_FALSE(session.controls.photoMosaic);
    EXPECT_FALSE(session.controls.picturesForLayout);
    EXPECT_FALSE(session.view.photoMosaicEnabled);
    EXPECT_FALSE(commands.IsEnabled(session, CommandId::ApplyPhotoMosaic));
    EXPECT_TRUE(session.view.depthEnabled);
    EXPECT_TRUE(session.view.studs3DEnabled);
    EXPECT_EQ(session.table.colours[4].red, 1);   // read as written
}

// A sorted library table keeps its order in the session, in the sorted file and when that file is read again,
// although every read of a library table derives the table from its folder anew.
TEST_F(PhotoMosaic, ASortedLibraryTableStaysSorted) {
    // Three plain groups whose name order (the folder's) is not their RGB order.
    const fs::path folder = root / "plain";
    fs::create_directories(folder);
    const struct {
        const char* name;
        int level;
    } pictures[] = {{"a_1.bmp", 250}, {"b_1.bmp", 10}, {"c_1.bmp", 128}};
    for (const auto& p : pictures)
        WriteBmpFile(Image(60, 60, MakeArgb(p.level, p.level, p.level)), (folder / p.name).string());
    ASSERT_TRUE(CreateLibrary(folder.string(), "Plain").Done());
    auto names = [](const ColourTable& table) {
        std::vector<std::string> out;
        for (const BrickColour& colour : table.colours) out.push_back(colour.name);
        return out;
    };
    ASSERT_EQ(names(session.table), (std::vector<std::string>{"a", "b", "c"}));

    session.panels.colourSort = ColourSort::Rgb;
    ASSERT_TRUE(SortColors(session));
    const std::vector<std::string> sorted{"b", "c", "a"};
    EXPECT_EQ(names(session.table), sorted) << "the session";
    EXPECT_EQ(session.table.PictureFile(0, 1, 1), "b_1.bmp") << "the pictures move with their colours";

    ColourTable written;
    MainControls controls;
    std::string source;
    BrickGrid grid;
    DatasetReadContext context{written, controls, source, grid, nullptr};
    ReadDataset(SortedTableFile(session), context);
    EXPECT_EQ(names(written), sorted) << "the sorted file";

    ASSERT_TRUE(ReadTableFile(session, SortedTableFile(session)));
    EXPECT_EQ(names(session.table), sorted) << "the sorted file read again";
    EXPECT_EQ(session.table.PictureFile(0, 1, 1), "b_1.bmp");
    EXPECT_TRUE(session.table.picturesComplete);
}

TEST_F(PhotoMosaic, ARunDrawsTheResultFromTheChosenPicturesAndAProjectReopensToTheSamePicture) {
    ASSERT_TRUE(CreateLibrary(Library(), "Lib").Done());
    StartPicture(24);
    session.controls.photoMosaic = true;
    session.controls.picturesForLayout = true;
    session.controls.outputMultiplier = 20;
    session.controls.autoSave = false;
    ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
    const EngineState& e = session.engine;
    ASSERT_TRUE(session.studPictures.Holds(e.W, e.H));
    const PictureLibrary& library = session.pictureLibrary.Get(Library(), "_");
    // Every stud got a picture, and its colour is that picture's group colour.
    for (int y = 0; y < e.H; ++y) {
        for (int x = 0; x < e.W; ++x) {
            const int p = session.studPictures.At(x, y);
            ASSERT_GE(p, 0);
            EXPECT_EQ(session.mosaic.Rgb(x, y), library.pictures[static_cast<size_t>(p)].colour);
        }
    }
    // A 1 x 1 brick shows its own stud's picture, resized to the stud.
    const int m = e.Multiplier;
    int checked = 0;
    for (int x = 0; x < e.W && checked < 5; ++x) {
        for (int y = 0; y < e.H && checked < 5; ++y) {
            const BrickCell& cell = session.bricks.At(x, y);
            if (cell.studhor != 1 || cell.studver != 1) continue;
            const LibraryPicture& picture = library.pictures[static_cast<size_t>(session.studPictures.At(x, y))];
            if (picture.unitsWide != 1 || picture.unitsHigh != 1) continue;
            const Image expected =
                Resample(ReadImageFile(Library() + "/" + picture.name), m, m, ResampleFilter::Nearest);
            for (int v = 0; v < m; ++v)
                for (int u = 0; u < m; ++u)
                    ASSERT_EQ(session.resultImage.At(x * m + u, y * m + v), expected.At(u, v))
                        << "stud " << x << "," << y << " pixel " << u << "," << v;
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
    const Image result = session.resultImage;

    // Saved as a project and opened in a new session with the same options: the same picture.
    const std::string project = (root / "data" / "photo.xml").string();
    SaveProjectFile(session, project);
    ScriptedUiHost otherUi;
    Session other;
    InitSession(other, otherUi);
    other.folders.colourTables = session.folders.colourTables;
    other.tableFile = WriteBuiltinTable(other.folders.work);
    ASSERT_TRUE(ReadTableFile(other, other.tableFile));
    other.controls.photoMosaic = true;
    other.controls.picturesForLayout = true;
    other.controls.autoSave = false;
    ASSERT_TRUE(ReadProject(other, project));
    EXPECT_TRUE(other.table.picturesComplete);
    ASSERT_EQ(RunOpenedProject(other).status, CommandStatus::Done);
    EXPECT_EQ(other.studPictures.picture, session.studPictures.picture);
    ASSERT_EQ(other.resultImage.width, result.width);
    ASSERT_EQ(other.resultImage.height, result.height);
    EXPECT_TRUE(other.resultImage.pixels == result.pixels);
}

}  // namespace
}  // namespace tessarium::testing
