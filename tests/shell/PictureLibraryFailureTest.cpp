#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ImageIO.h"
#include "shell/PictureLibraryCommands.h"
#include "shell/SessionFixture.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

namespace fs = std::filesystem;

// What "Picture library" says when the folder it is given cannot make a usable table: the message names what
// went wrong, not a consequence of it.
class PictureLibraryFailure : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        session.tableFile = WriteBuiltinTable(session.folders.work);
        ASSERT_TRUE(ReadTableFile(session, session.tableFile));
        ui.messages.clear();
    }

    // A one-colour 60 x 60 picture.
    void Picture(const fs::path& folder, const std::string& name, Argb colour) {
        fs::create_directories(folder);
        WritePngFile(Image(60, 60, colour), (folder / name).string());
    }

    std::string OnlyMessage() {
        EXPECT_EQ(ui.messages.size(), 1u);
        return ui.messages.empty() ? std::string() : ui.messages.back().text;
    }
};

TEST_F(PictureLibraryFailure, AFolderThatIsNotThereIsNamedForWhatItIs) {
    const fs::path file = root / "file.txt";
    std::ofstream(file) << "text";
    struct Case {
        fs::path folder;
        const char* said;
    };
    for (const Case& c : {Case{root / "missing", "does not exist"}, Case{file, "is not a folder"},
                          Case{file / "below", "does not exist"}}) {
        SCOPED_TRACE(c.folder);
        ui.messages.clear();
        EXPECT_FALSE(CreateLibraryTable(session, c.folder.string(), (root / "t.xml").string()));
        const std::string text = OnlyMessage();
        EXPECT_NE(text.find(c.said), std::string::npos) << text;
        EXPECT_EQ(text.find("holds no library pictures"), std::string::npos) << text;
    }
    // An empty folder that can be read does hold no library pictures.
    fs::create_directories(root / "empty");
    ui.messages.clear();
    EXPECT_FALSE(CreateLibraryTable(session, (root / "empty").string(), (root / "t.xml").string()));
    EXPECT_NE(OnlyMessage().find("holds no library pictures"), std::string::npos);
}

// Two groups of the same average colour become two table colours of one RGB, and all their pictures stand for
// the last: the first has none, so the table cannot serve the picture layout. The warning names the groups.
// Groups whose pictures average to the same colour stay two colours, each with its own pictures: the table
// serves the photo mosaic and nothing needs to be said.
TEST_F(PictureLibraryFailure, GroupsOfTheSameAverageColourKeepTheirOwnPictures) {
    const fs::path folder = root / "lib";
    Picture(folder, "crimson_1.png", MakeArgb(200, 10, 10));
    Picture(folder, "scarlet_1.png", MakeArgb(200, 10, 10));
    Picture(folder, "navy_1.png", MakeArgb(10, 10, 120));
    EXPECT_TRUE(CreateLibraryTable(session, folder.string(), (root / "lib.xml").string()));
    EXPECT_TRUE(session.table.picturesComplete);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(session.table.ColourCount(), 3);
}

}  // namespace
}  // namespace tessarium::testing
