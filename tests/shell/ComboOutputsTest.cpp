#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/Command.h"
#include "shell/ComboFixture.h"
#include "shell/ComboResolution.h"
#include "shell/PartsListCommand.h"
#include "shell/SessionFixture.h"

namespace tessarium::testing {
namespace {

namespace fs = std::filesystem;

// The session's outputs: the combo flag follows the resolution, a failure shows text 340 and writes nothing.
class ComboOutputsTest : public SessionTest {
protected:
    void MakeResult(const std::vector<std::string>& names, const std::vector<int>& studs) {
        UseTable(session, ComboTable(names));
        session.bricklink.data = PlateData();
        session.usage = Usage(studs);
        // A 2 x 2 layout of 1 x 1 plates: colours 0, 1 / 1, 0.
        session.bricks.Reset(2, 2, BrickCell{0, 1, 1});
        session.bricks.At(1, 0).color = session.bricks.At(0, 1).color = 1;
        session.engine.W = session.engine.H = 2;
        session.engine.MosaicExists = true;
        session.view.saveComboDataEnabled = true;
        session.sourceFile = Photo("astronaut.png");
        session.resultsFolder = (root / "results").string();
    }
    bool Shown340() const {
        const std::string text = session.texts.Text(TextId::ComboColoursUnresolved);
        for (const auto& message : ui.messages)
            if (message.kind == MessageKind::Error && message.text.rfind(text, 0) == 0) return true;
        return false;
    }
};

TEST_F(ComboOutputsTest, SaveComboResultsWritesTheSquareAndTheRoundWorkbook) {
    MakeResult({"White+Black_1+11_Combo.bmp", "Red+White_5+1_Combo.bmp"}, {2, 2});
    session.table.combo = false;
    const CommandResult result = CommandSet::Standard().Run(session, CommandId::SaveComboResults);
    EXPECT_TRUE(result.Done()) << result.message;
    EXPECT_TRUE(fs::exists(root / "results" / "astronaut_Combo_Square.xls"));
    EXPECT_TRUE(fs::exists(root / "results" / "astronaut_Combo_Round.xls"));
    EXPECT_TRUE(session.table.combo);
    EXPECT_FALSE(Shown340());
}

TEST_F(ComboOutputsTest, AColourThatDoesNotResolveClearsTheFlagShows340AndWritesNothing) {
    MakeResult({"White+Black_1+11_Combo.bmp", "White+Blue_1+7_Combo.bmp"}, {2, 2});
    const CommandResult result = CommandSet::Standard().Run(session, CommandId::SaveComboResults);
    EXPECT_FALSE(result.Done());
    EXPECT_TRUE(Shown340());
    EXPECT_FALSE(session.table.combo);
    EXPECT_TRUE(fs::is_empty(root / "results"));

}

}  // namespace
}  // namespace tessarium::testing
