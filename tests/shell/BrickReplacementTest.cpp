#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

#include "outputs/Dataset.h"
#include "outputs/WantedList.h"
#include "render/ResultRenderer.h"
#include "shell/BrickReplacement.h"
#include "shell/BuilderCommands.h"
#include "shell/Command.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/ProjectCommands.h"
#include "shell/SessionFixture.h"
#include "shell/Startup.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

// Everything a replacement touches, to compare before and after byte for byte.
struct Snapshot {
    std::vector<int> bricks, builder, usage;
    uint32_t costBits = 0;
    PixelBuffer result;
    std::string costText, title, coloursText;
    std::vector<int> colourUsed;
    int usedColours = 0;

    static Snapshot Of(const Session& s) {
        Snapshot p;
        for (const BrickCell& c : s.bricks.cells) p.bricks.insert(p.bricks.end(), {c.color, c.studhor, c.studver});
        for (const BuilderCell& c : s.builder.cells)
            p.builder.insert(p.builder.end(), {c.color, c.studhor, c.studver, c.originColumn, c.originRow});
        p.usage = s.usage.grid.cells;
        std::memcpy(&p.costBits, &s.engine.EstimatedCost, sizeof p.costBits);
        p.result = s.resultImage.pixels;
        p.costText = s.view.estimatedCostText;
        p.title = s.view.builderTitle;
        p.coloursText = s.view.coloursUsedText;
        p.colourUsed = s.colourUsed;
        p.usedColours = s.engine.UsedColourCount;
        return p;
    }
    bool operator==(const Snapshot&) const = default;
};

// The usage counts against the bricks in the grid: per colour, the counts of the kinds that lie as a piece of
// some size add up to the pieces of that size, no count is negative, the estimate is the cost of the counted
// stones and the wanted list (which, like the workbook, lists the counts) asks for exactly the pieces laid.
// A wall lays every kind one stud high with its height along the row, a 1 x 2 kind as a one-stud piece.
void ExpectCountsAddUpToTheGrid(const Session& s, const std::string& when) {
    SCOPED_TRACE(when);
    const bool wall = s.controls.wall;
    auto footprint = [wall](int across, int down) {
        return wall ? std::pair{across, down} : std::pair{std::min(across, down), std::max(across, down)};
    };
    std::map<std::tuple<int, int, int>, int> laid, counted;
    int pieces = 0;
    for (const BrickCell& cell : s.bricks.cells) {
        if (cell.studhor <= 0 || cell.studver <= 0) continue;
        const auto [a, b] = footprint(cell.studhor, cell.studver);
        ++laid[{a, b, cell.color}];
        ++pieces;
    }
    double cost = 0;
    for (int st = 0; st < s.usage.Stones(); ++st)
        for (int c = 0; c < s.usage.Colours(); ++c) {
            const int n = s.usage.At(st, c);
            const Stone& stone = s.table.stones[static_cast<size_t>(st)];
            EXPECT_GE(n, 0) << stone.ID << " in " << s.table.colours[static_cast<size_t>(c)].name;
            if (n <= 0) continue;
            const auto [a, b] = wall ? std::pair{stone.width == 1 && stone.height == 2 ? 1 : stone.height, 1}
                                     : footprint(stone.width, stone.height);
            counted[{a, b, c}] += n;
            cost += static_cast<double>(n) * s.table.Entry(st, c).cost;
        }
    EXPECT_EQ(counted, laid);
    EXPECT_EQ(static_cast<double>(s.engine.EstimatedCost), cost);
    // BrickLink data that knows every part and colour of the table, so that the wanted list can be made.
    BrickLinkData bricklink;
    for (const BrickColour& colour : s.table.colours)
        bricklink.colours.push_back({colour.number, colour.name, "", colour.red, colour.green, colour.blue});
    for (const Stone& stone : s.table.stones)
        bricklink.catalogue.push_back({stone.ID, "Brick", 0, stone.ID, stone.width, stone.height, 0});
    bricklink.Index();
    std::vector<WantedRow> rows;
    ASSERT_TRUE(FillSingleExportGrid(rows, s.table, s.usage, bricklink, true));
    int wanted = 0;
    for (const WantedRow& row : rows) wanted += row.amount;
    EXPECT_EQ(wanted, pieces);
}

class BrickReplacement : public SessionTest {
protected:
    // A run of a 20-stud mosaic with four colours whose stones cost differently per colour.
    void RunMosaic() {
        ColourTable table = MakeTable({{"White", 242, 243, 242},
                                       {"Black", 27, 42, 52},
                                       {"Red", 196, 40, 27},
                                       {"Blue", 13, 105, 171}});
        for (size_t s = 0; s < table.entries.size(); ++s)
            for (size_t c = 0; c < table.colours.size(); ++c)
                table.entries[s][c].cost = static_cast<int>(3 + 7 * s + 11 * c);
        UseTable(session, table);
        const std::string file = (root / "data" / "replace.xml").string();
        WriteDatasetLego(file, false,
                         DatasetWriteContext{session.table, session.controls, session.sourceFile, session.bricks, 0, 0,
                                             false});
        ASSERT_TRUE(OpenTable(session, file));
        session.sourceFile = Photo("rocket.jpg");
        session.controls.studsAcross = 20;
        LoadPicture(session);
        session.resultBase = (root / "results" / "rocket").string();
        ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
        ASSERT_TRUE(BuilderAvailable(session));
    }

    // The first brick of more than one stud (scanning rows), as a stud inside it that is not its origin, whose
    // stone kind the run also laid in another colour; that colour is `other`.
    BuilderBrick LargeBrick(int* other = nullptr) {
        for (int j = 0; j < session.builder.H; ++j)
            for (int i = 0; i < session.builder.W; ++i) {
                const BuilderCell& cell = session.builder.At(i, j);
                if (cell.studhor * cell.studver <= 1 || (cell.originColumn == i && cell.originRow == j)) continue;
                const BuilderBrick brick = BrickAt(session, i, j);
                for (int c = 0; c < session.table.ColourCount() && brick.stone >= 0; ++c)
                    if (c != brick.colour && session.usage.At(brick.stone, c) > 0) {
                        if (other) *other = c;
                        return brick;
                    }
            }
        return {};
    }

    // A run of the built-in table, whose 1 x 2 bricks come as two kinds (3004 and 3065, the second not in every
    // colour), as a top view or bricked like a wall.
    void RunBuiltin(bool wall) {
        session.tableFile = WriteBuiltinTable(session.folders.work);
        ASSERT_TRUE(ReadTableFile(session, session.tableFile));
        session.controls.wall = wall;
        session.sourceFile = Photo("rocket.jpg");
        session.controls.studsAcross = 24;
        LoadPicture(session);
        session.resultBase = (root / "results" / "rocket").string();
        ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
        ASSERT_TRUE(BuilderAvailable(session));
    }

    int ColourNamed(const std::string& name) const {
        for (int c = 0; c < session.table.ColourCount(); ++c)
            if (session.table.colours[static_cast<size_t>(c)].name == name) return c;
        return -1;
    }

    // The origin of the first brick of studhor x studver studs, scanning rows; {-1, -1} when there is none.
    std::pair<int, int> FirstBrick(int studhor, int studver, int notColour = -1) const {
        for (int j = 0; j < session.bricks.H; ++j)
            for (int i = 0; i < session.bricks.W; ++i) {
                const BrickCell& cell = session.bricks.At(i, j);
                if (cell.studhor == studhor && cell.studver == studver && cell.color != notColour) return {i, j};
            }
        return {-1, -1};
    }

    // Replaces the first brick of studhor x studver studs (not yet in the new colour) by the colour
    // `newColourName`: the brick is the kind `stone`, which exists in that colour. Then a series of replacements
    // over the whole layout and undo of half of them; the counts add up to the grid all along.
    void CheckReplacesTheKindLaid(bool wall, int studhor, int studver, const char* stone, const char* newColourName) {
        RunBuiltin(wall);
        ExpectCountsAddUpToTheGrid(session, "after the run");
        const int newColour = ColourNamed(newColourName);
        const auto [i, j] = FirstBrick(studhor, studver, newColour);
        ASSERT_GE(i, 0) << "the run laid such a brick";
        const BuilderBrick brick = BrickAt(session, i, j);
        ASSERT_GE(brick.stone, 0);
        EXPECT_EQ(session.table.stones[static_cast<size_t>(brick.stone)].ID, stone);
        const int kindBefore = session.usage.At(brick.stone, newColour);
        const float costBefore = session.engine.EstimatedCost;
        ui.messages.clear();
        ASSERT_TRUE(ReplaceBrick(session, i, j, newColour)) << (ui.messages.empty() ? "" : ui.messages[0].text);
        EXPECT_EQ(session.usage.At(brick.stone, newColour), kindBefore + 1);
        EXPECT_EQ(session.engine.EstimatedCost,
                  costBefore - static_cast<float>(session.table.Entry(brick.stone, brick.colour).cost) +
                      static_cast<float>(session.table.Entry(brick.stone, newColour).cost));
        ExpectCountsAddUpToTheGrid(session, "after the first replacement");

        // Every brick met on a coarse walk over the layout goes to the next colour its kind allows.
        int replaced = 0;
        for (int y = 0; y < session.bricks.H; y += 3)
            for (int x = 0; x < session.bricks.W; x += 2) {
                const BuilderBrick other = BrickAt(session, x, y);
                if (!other.valid) continue;
                for (int step = 1; step < session.table.ColourCount(); ++step) {
                    const int colour = (other.colour + step) % session.table.ColourCount();
                    if (!OfferFor(session, other, colour).accepted) continue;
                    ASSERT_TRUE(ReplaceBrick(session, x, y, colour));
                    ++replaced;
                    break;
                }
            }
        EXPECT_GT(replaced, 10);
        ExpectCountsAddUpToTheGrid(session, "after a series of replacements");
        for (int k = 0; k < replaced / 2; ++k) ASSERT_TRUE(commands.Run(session, CommandId::Undo).Done());
        ExpectCountsAddUpToTheGrid(session, "after undoing half of them");
    }

    const CommandSet commands = CommandSet::Standard();
};

TEST_F(BrickReplacement, TheKindThatLiesThereIsReplaced_OneByTwoOfATopViewIs3004WhichExistsInOrange) {
    CheckReplacesTheKindLaid(false, 2, 1, "3004", "Orange");
}

TEST_F(BrickReplacement, TheKindThatLiesThereIsReplaced_TwoStudPieceOfAWallIsA2x2SeenFromTheSide) {
    CheckReplacesTheKindLaid(true, 2, 1, "3003", "Purple");
}

TEST_F(BrickReplacement, TheKindThatLiesThereIsReplaced_OneStudPieceOfAWallIsATurned1x2) {
    CheckReplacesTheKindLaid(true, 1, 1, "3004", "Orange");
}

TEST_F(BrickReplacement, ACaseTableOfColoursCountsAndCosts) {
    RunMosaic();
    int newColour = -1;
    const BuilderBrick brick = LargeBrick(&newColour);
    ASSERT_TRUE(brick.valid);
    ASSERT_GE(brick.stone, 0);
    const int oldColour = brick.colour;
    int otherColour = 0;
    while (otherColour == oldColour || otherColour == newColour) ++otherColour;

    enum class Stock { Unlimited, NotAvailable, UsedUp, OneLeft };
    struct Case {
        const char* name;
        Stock stock;
        bool replaced;
        const char* message;   // part of the message shown, "" for none
    };
    for (const Case& c : {Case{"same size in the new colour, unlimited", Stock::Unlimited, true, ""},
                          Case{"not available in the new colour", Stock::NotAvailable, false, "Not available"},
                          Case{"stock used up", Stock::UsedUp, false, "Only 0 left"},
                          Case{"one left in stock", Stock::OneLeft, true, ""}}) {
        SCOPED_TRACE(c.name);
        RunMosaic();
        ASSERT_EQ(BrickAt(session, brick.column, brick.row).colour, oldColour);
        StoneColour& entry = session.table.Entry(brick.stone, newColour);
        const int usedBefore = session.usage.At(brick.stone, newColour);
        switch (c.stock) {
            case Stock::Unlimited: entry.amount = 0; break;
            case Stock::NotAvailable: entry.available = false; break;
            case Stock::UsedUp: entry.amount = usedBefore; break;
            case Stock::OneLeft: entry.amount = usedBefore + 1; break;
        }
        ASSERT_GT(usedBefore, 0) << "the new colour has stones of this kind, so a stock can be used up";
        const Snapshot before = Snapshot::Of(session);
        const int oldCount = session.usage.At(brick.stone, oldColour);
        const float oldCost = session.engine.EstimatedCost;
        const ReplacementOffer offer = OfferFor(session, brick, newColour);
        const auto undoVersion = session.undo.Version();
        EXPECT_EQ(offer.accepted, c.replaced);
        ui.messages.clear();

        EXPECT_EQ(ReplaceBrick(session, brick.column, brick.row, newColour), c.replaced);
        if (!c.replaced) {
            EXPECT_TRUE(Snapshot::Of(session) == before) << "a refused replacement changes nothing";
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_NE(ui.messages[0].text.find(c.message), std::string::npos) << ui.messages[0].text;
            EXPECT_EQ(session.undo.Version(), undoVersion) << "no undo step";
            continue;
        }
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(session.usage.At(brick.stone, oldColour), oldCount - 1);
        EXPECT_EQ(session.usage.At(brick.stone, newColour), usedBefore + 1);
        EXPECT_EQ(session.usage.At(brick.stone, otherColour), before.usage[session.usage.grid.Index(otherColour, brick.stone)]);
        const float expectedCost = oldCost - static_cast<float>(session.table.Entry(brick.stone, oldColour).cost) +
                                   static_cast<float>(session.table.Entry(brick.stone, newColour).cost);
        EXPECT_EQ(session.engine.EstimatedCost, expectedCost);
        EXPECT_EQ(session.bricks.At(brick.originColumn, brick.originRow).color, newColour);
        for (int j = brick.originRow; j < brick.originRow + brick.studver; ++j)
            for (int i = brick.originColumn; i < brick.originColumn + brick.studhor; ++i)
                EXPECT_EQ(session.builder.At(i, j).color, newColour) << i << ", " << j;
        EXPECT_NE(session.view.builderTitle, before.title) << "the builder's title shows the new estimate";
        // The result picture is what a whole new drawing of the changed layout gives.
        Image redrawn;
        DrawResult(redrawn, session.bricks, RenderContextFor(session));
        EXPECT_TRUE(redrawn.pixels == session.resultImage.pixels) << "the replaced brick is drawn as a run draws it";
        // The stock of the new colour is now used up for the "one left" case.
        if (c.stock == Stock::OneLeft) {
            EXPECT_FALSE(OfferFor(session, brick, newColour).accepted);
        }
    }
}

TEST_F(BrickReplacement, UndoAndRedoGiveByteIdenticalStates) {
    RunMosaic();
    const BuilderBrick brick = LargeBrick();
    ASSERT_TRUE(brick.valid);
    const Snapshot before = Snapshot::Of(session);
    int colour = (brick.colour + 1) % session.table.ColourCount();
    ASSERT_TRUE(ReplaceBrick(session, brick.column, brick.row, colour));
    const Snapshot once = Snapshot::Of(session);
    ASSERT_TRUE(ReplaceBrick(session, brick.column, brick.row, (colour + 1) % session.table.ColourCount()));
    const Snapshot twice = Snapshot::Of(session);
    EXPECT_FALSE(once == before);
    EXPECT_FALSE(twice == once);

    ASSERT_TRUE(commands.Run(session, CommandId::Undo).Done());
    EXPECT_TRUE(Snapshot::Of(session) == once);
    ASSERT_TRUE(commands.Run(session, CommandId::Undo).Done());
    EXPECT_TRUE(Snapshot::Of(session) == before);
    ASSERT_TRUE(commands.Run(session, CommandId::Redo).Done());
    EXPECT_TRUE(Snapshot::Of(session) == once);
    ASSERT_TRUE(commands.Run(session, CommandId::Redo).Done());
    EXPECT_TRUE(Snapshot::Of(session) == twice);

    // A new run lays its bricks afresh: a step recorded on the former layout leaves the new one alone.
    ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
    const Snapshot fresh = Snapshot::Of(session);
    if (commands.IsEnabled(session, CommandId::Undo)) (void)commands.Run(session, CommandId::Undo);
    EXPECT_TRUE(Snapshot::Of(session) == fresh);
}

TEST_F(BrickReplacement, SavedProjectReopensWithTheReplacement) {
    RunMosaic();
    const BuilderBrick brick = LargeBrick();
    ASSERT_TRUE(brick.valid);
    const int newColour = (brick.colour + 1) % session.table.ColourCount();
    ASSERT_TRUE(ReplaceBrick(session, brick.column, brick.row, newColour));
    const std::string project = (root / "data" / "replaced.xml").string();
    SaveProjectFile(session, project);

    ScriptedUiHost otherUi;
    Session other;
    InitSession(other, otherUi);
    other.tableFile = WriteBuiltinTable(other.folders.work);
    ASSERT_TRUE(ReadTableFile(other, other.tableFile));
    ASSERT_TRUE(OpenProjectFile(other, project));
    const Snapshot saved = Snapshot::Of(session), reopened = Snapshot::Of(other);
    EXPECT_EQ(reopened.bricks, saved.bricks);
    EXPECT_EQ(reopened.builder, saved.builder);
    EXPECT_EQ(reopened.usage, saved.usage);
    EXPECT_FLOAT_EQ(other.engine.EstimatedCost, session.engine.EstimatedCost);
    EXPECT_EQ(other.builder.At(brick.column, brick.row).color, newColour);
    EXPECT_EQ(other.engine.UsedColourCount, session.engine.UsedColourCount) << "the colours used are counted anew";
    EXPECT_EQ(other.colourUsed, session.colourUsed);
}

// Closing asks about replacements no saved project holds: Cancel keeps the program open, No lets them go, Yes
// saves the project first (and a cancelled save keeps the program open). Undo back to the saved state, a new
// run and a saved project leave nothing to ask about.
TEST_F(BrickReplacement, ClosingAsksToSaveUnsavedReplacements) {
    RunMosaic();
    EXPECT_FALSE(UnsavedReplacements(session));
    ui.messages.clear();
    EXPECT_TRUE(MayCloseWithReplacements(session));
    EXPECT_TRUE(ui.messages.empty()) << "nothing replaced: no question";

    const BuilderBrick brick = LargeBrick();
    ASSERT_TRUE(brick.valid);
    const int colour = (brick.colour + 1) % session.table.ColourCount();
    ASSERT_TRUE(ReplaceBrick(session, brick.column, brick.row, colour));
    EXPECT_TRUE(UnsavedReplacements(session));

    const std::filesystem::path projects = root / "data" / "Projects";
    struct Case {
        const char* name;
        Answer answer;
        std::vector<std::string> projectName;   // the save dialog's answer; none cancels it
        bool mayClose;
        bool saved;
    };
    for (const Case& c : {Case{"Cancel stays", Answer::Cancel, {}, false, false},
                          Case{"No lets the replacements go", Answer::No, {}, true, false},
                          Case{"Yes, then the save is cancelled", Answer::Yes, {}, false, false},
                          Case{"Yes saves the project", Answer::Yes, {"Replaced"}, true, true}}) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        ui.answers = {c.answer};
        ui.texts = {c.projectName.begin(), c.projectName.end()};
        EXPECT_EQ(MayCloseWithReplacements(session), c.mayClose);
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages[0].buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(ui.messages[0].text, session.texts.Window(WindowText::UnsavedReplacements, ""));
        EXPECT_EQ(std::filesystem::exists(projects / "Replaced.xml"), c.saved);
        EXPECT_EQ(UnsavedReplacements(session), !c.saved);
    }

    // Saved: nothing to ask. Undo takes the layout away from the saved one, redo brings it back.
    ui.messages.clear();
    EXPECT_TRUE(MayCloseWithReplacements(session));
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_TRUE(commands.Run(session, CommandId::Undo).Done());
    EXPECT_TRUE(UnsavedReplacements(session));
    ASSERT_TRUE(commands.Run(session, CommandId::Redo).Done());
    EXPECT_FALSE(UnsavedReplacements(session));

    // A replacement after the save, undone again: back at the saved layout.
    ASSERT_TRUE(ReplaceBrick(session, brick.column, brick.row, (colour + 1) % session.table.ColourCount()));
    EXPECT_TRUE(UnsavedReplacements(session));
    ASSERT_TRUE(commands.Run(session, CommandId::Undo).Done());
    EXPECT_FALSE(UnsavedReplacements(session));

    // Replacements on a layout that a new run has replaced are gone with it.
    ASSERT_TRUE(ReplaceBrick(session, brick.column, brick.row, (colour + 1) % session.table.ColourCount()));
    EXPECT_TRUE(UnsavedReplacements(session));
    ASSERT_TRUE(commands.Run(session, CommandId::CreateMosaic).Done());
    EXPECT_FALSE(UnsavedReplacements(session));
    // The first replacement on the new layout starts from it: undoing it leaves nothing unsaved.
    const BuilderBrick fresh = LargeBrick();
    ASSERT_TRUE(fresh.valid);
    ASSERT_TRUE(ReplaceBrick(session, fresh.column, fresh.row, (fresh.colour + 1) % session.table.ColourCount()));
    EXPECT_TRUE(UnsavedReplacements(session));
    ASSERT_TRUE(commands.Run(session, CommandId::Undo).Done());
    EXPECT_FALSE(UnsavedReplacements(session));
}

TEST_F(BrickReplacement, StudsWithoutABrickAndOtherLibrariesAreNotReplaced) {
    RunMosaic();
    const Snapshot before = Snapshot::Of(session);
    EXPECT_FALSE(ReplaceBrick(session, -1, 0, 1));
    EXPECT_FALSE(ReplaceBrick(session, session.engine.W, 0, 1));
    const BuilderBrick brick = LargeBrick();
    ui.messages.clear();
    EXPECT_FALSE(ReplaceBrick(session, brick.column, brick.row, brick.colour)) << "the same colour";
    ASSERT_EQ(ui.messages.size(), 1u) << "says why nothing happens";
    EXPECT_NE(ui.messages[0].text.find("already"), std::string::npos) << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find(session.table.colours[static_cast<size_t>(brick.colour)].name),
              std::string::npos);
    EXPECT_FALSE(ReplaceBrick(session, brick.column, brick.row, session.table.ColourCount()));
    session.controls.library = Library::Ministeck;
    EXPECT_FALSE(ReplaceBrick(session, brick.column, brick.row, (brick.colour + 1) % 4));
    EXPECT_TRUE(Snapshot::Of(session) == before);
}

}  // namespace
}  // namespace tessarium::testing
