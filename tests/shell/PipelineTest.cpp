#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render/ResultRenderer.h"
#include "layout/BrickLayout.h"
#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "shell/InterfaceTexts.h"
#include "shell/MosaicPipeline.h"
#include "shell/PictureCommands.h"
#include "shell/ProjectCommands.h"
#include "shell/SizeCommands.h"
#include "shell/SessionFixture.h"
#include "shell/TableCommands.h"

namespace tessarium::testing {
namespace {

class Pipeline : public SessionTest {
protected:
    void LoadBuiltinAndPicture(const std::string& photo, int width) {
        std::string builtin = WriteBuiltinTable(session.folders.work);
        ASSERT_TRUE(ReadTableFile(session, builtin));
        session.sourceFile = Photo(photo);
        session.controls.studsAcross = width;
        LoadPicture(session);
        session.resultBase = (root / "results" / "out_result").string();
    }
};

TEST_F(Pipeline, BuiltinTableRunCoversEveryStudAndRestoresTheButton) {
    LoadBuiltinAndPicture("rocket.jpg", 48);
    MosaicApproach(session);
    const EngineState& e = session.engine;
    EXPECT_EQ(e.W, 48);
    EXPECT_EQ(e.H, 32);  // 427 / 640 of 48, from the 512 x 342 working copy
    EXPECT_TRUE(e.MosaicExists);
    EXPECT_FALSE(e.Busy);
    EXPECT_TRUE(EveryStudCoveredOnce(session.bricks));
    EXPECT_EQ(StudsOfUsage(session), e.W * e.H);
    EXPECT_EQ(session.resultImage.width, 48 * 20);
    EXPECT_EQ(session.resultImage.height, 32 * 20);
    EXPECT_EQ(session.view.mosaicButtonCaption, "Create mosaic");
    EXPECT_FALSE(session.view.mosaicButtonCancels);
    EXPECT_GT(e.UsedColourCount, 1);
    EXPECT_EQ(session.view.coloursUsedText, std::to_string(e.UsedColourCount));
    EXPECT_TRUE(FileExists(session.resultBase + ".jpg"));
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
    // The builder records every stud with the piece over it.
    EXPECT_EQ(session.builder.W, 48);
    EXPECT_EQ(session.builder.H, 32);
}

// The JPEG saved after a run is encoded while the result is drawn: it holds exactly the bytes of the finished
// result encoded on its own, and nothing else is left in the results folder.
TEST_F(Pipeline, SavedJpegIsTheFinishedResultEncoded) {
    LoadBuiltinAndPicture("astronaut.png", 150);
    std::filesystem::create_directories(root / "results");
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    const std::string alone = (root / "alone.jpg").string();
    WriteJpegFile(session.resultImage, alone, 100);
    EXPECT_EQ(ReadWholeFile(session.resultBase + ".jpg"), ReadWholeFile(alone));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root / "results")) names.push_back(entry.path().filename());
    EXPECT_EQ(names, (std::vector<std::string>{"out_result.jpg"}));
}

// A run cancelled while its result is drawn saves nothing, keeps the previous result file and leaves no
// half-written file behind.
TEST_F(Pipeline, CancelWhileDrawingKeepsThePreviousResultFile) {
    LoadBuiltinAndPicture("astronaut.png", 120);
    session.controls.outputMultiplier = 40;   // a result of 4800 x 4800 pixels: its drawing takes a few pumps
    std::filesystem::create_directories(root / "results");
    WriteFileAtomic(session.resultBase + ".jpg", "the previous result");
    const std::string drawing = session.texts.Window(WindowText::PhaseDrawing, "Drawing the result...");
    bool cancelled = false;
    ui.onPump = [&]() {
        if (session.view.activityText != drawing || cancelled) return;
        CancelMosaicCreation(session);
        cancelled = true;
    };
    MosaicApproach(session);
    ASSERT_TRUE(cancelled) << "the drawing ended before the window was let run";
    EXPECT_EQ(ReadWholeFile(session.resultBase + ".jpg"), "the previous result");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(root / "results")) names.push_back(entry.path().filename());
    EXPECT_EQ(names, (std::vector<std::string>{"out_result.jpg"}));
}

// A large run asks for its result's memory and makes the builder's records on workers beside the run: the
// session's first result (fresh memory) is the drawing of its layout, the next run of the same settings
// (reused memory) draws the same pixels, and the builder's records are those of the layout.
TEST_F(Pipeline, LargeRunDrawsTheSameIntoFreshAndReusedMemory) {
    LoadBuiltinAndPicture("astronaut.png", 512);
    session.controls.outputMultiplier = 2;
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    ASSERT_GE(session.engine.W * session.engine.H, 250'000) << "not a large run";
    Image expected;
    DrawResult(expected, session.bricks, RenderContextFor(session));
    EXPECT_TRUE(session.resultImage.pixels == expected.pixels);
    BuilderGrid records;
    BuildBricks(session.bricks, records);
    ASSERT_EQ(session.builder.cells.size(), records.cells.size());
    for (size_t i = 0; i < records.cells.size(); ++i) {
        const BuilderCell &a = session.builder.cells[i], &b = records.cells[i];
        ASSERT_TRUE(a.color == b.color && a.studhor == b.studhor && a.studver == b.studver &&
                    a.originColumn == b.originColumn && a.originRow == b.originRow)
            << "builder cell " << i;
    }

    MosaicApproach(session);
    EXPECT_TRUE(session.resultImage.pixels == expected.pixels);
}

// A large first run cancelled before drawing lets its result memory go and shows the matched studs.
TEST_F(Pipeline, LargeRunCancelledDuringMatchingShowsTheMatchedPicture) {
    LoadBuiltinAndPicture("astronaut.png", 512);
    session.controls.outputMultiplier = 2;
    ui.onPump = [&]() {
        if (ui.pumps == 5) CancelMosaicCreation(session);
    };
    EXPECT_EQ(MosaicApproach(session).status, CommandStatus::Cancelled);
    EXPECT_TRUE(session.resultWithoutParts);
    EXPECT_EQ(session.resultImage.width, session.engine.W * 2);
    EXPECT_FALSE(session.engine.Busy);
}

TEST_F(Pipeline, RunWhileBusyDoesNothing) {
    LoadBuiltinAndPicture("rocket.jpg", 32);
    session.engine.Busy = true;
    MosaicApproach(session);
    EXPECT_FALSE(session.engine.MosaicExists);
    EXPECT_EQ(ui.pumps, 0);
}

TEST_F(Pipeline, WallConfirmationAnsweredNoChangesNothing) {
    LoadBuiltinAndPicture("rocket.jpg", 32);
    SetSidewaysMosaic(session, true);
    ui.answers.push_back(Answer::No);
    MosaicApproach(session);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_FALSE(session.engine.MosaicExists);
    EXPECT_EQ(session.view.mosaicButtonCaption, "Create mosaic");
    EXPECT_EQ(session.table.stones[1].width, 1);  // no stone was turned
}

TEST_F(Pipeline, WallRunTurnsStonesBackAndUsesTallerRows) {
    LoadBuiltinAndPicture("rocket.jpg", 40);
    SetSidewaysMosaic(session, true);
    LoadPicture(session);
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    for (const Stone& stone : session.table.stones) EXPECT_FALSE(stone.width == 2 && stone.height == 1);
    EXPECT_EQ(session.resultImage.height, session.engine.H * 24);  // 20 + round(0.2 * 20)
    EXPECT_TRUE(EveryStudCoveredOnce(session.bricks));
    for (const BrickCell& cell : session.bricks.cells)
        if (cell.studhor > 0) { EXPECT_EQ(cell.studver, 1); }  // every stone one row high on a wall
}

TEST_F(Pipeline, CancelDuringMatchingSkipsSavingButRefreshesTheBuilder) {
    LoadBuiltinAndPicture("rocket.jpg", 48);
    ui.onPump = [&]() {
        if (ui.pumps == 5) CancelMosaicCreation(session);
    };
    MosaicApproach(session);
    EXPECT_FALSE(FileExists(session.resultBase + ".jpg"));
    EXPECT_FALSE(session.engine.Busy);
    EXPECT_TRUE(session.engine.KeepRunning);
    EXPECT_EQ(session.builder.W, 48);
    EXPECT_EQ(session.view.mosaicButtonCaption, "Create mosaic");
    // Rows after the cancel were never matched.
    EXPECT_EQ(session.mosaic.Colour(0, session.mosaic.height - 1), -1);
    // The layout a cancel cut short is not reported as a table that cannot cover the mosaic.
    for (const auto& message : ui.messages)
        EXPECT_EQ(message.text.find(session.texts.Text(TextId::NotEveryStudCovered)), std::string::npos)
            << message.text;
}

// A cancel during the first pass leaves no counts to judge the colours by: the colour limit then unchecks none.
TEST_F(Pipeline, CancelBeforeTheFirstFittingLeavesTheColourChecks) {
    LoadBuiltinAndPicture("rocket.jpg", 48);
    ASSERT_EQ(ActiveColourCount(session.table), session.table.ColourCount());
    session.controls.colourLimit = 4;
    ui.onPump = [&]() {
        if (ui.pumps == 5) CancelMosaicCreation(session);
    };
    EXPECT_EQ(MosaicApproach(session).status, CommandStatus::Cancelled);
    EXPECT_EQ(ActiveColourCount(session.table), session.table.ColourCount());
    EXPECT_FALSE(session.engine.Iterating);
}

TEST_F(Pipeline, TwinColoursCoverEveryStudOnceAndAnUncheckedTwinPlacesNothing) {
    // Two whites with the same RGB, both active: each stud belongs to the twin that won it.
    UseTable(session, MakeTable({{"White", 255, 255, 255},
                                 {"Pearl White", 255, 255, 255},
                                 {"Black", 33, 33, 33},
                                 {"Red", 179, 0, 6},
                                 {"Blue", 0, 87, 166}}));
    session.sourceFile = Photo("astronaut.png");
    session.controls.studsAcross = 64;
    LoadPicture(session);
    session.resultBase = (root / "results" / "twins").string();
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    EXPECT_TRUE(EveryStudCoveredOnce(session.bricks));
    EXPECT_EQ(StudsOfUsage(session), 64 * 64);

    for (BrickColour& c : session.table.colours) c.inUse = true;
    session.table.colours[0].inUse = false;
    MosaicApproach(session);
    EXPECT_EQ(StudsOfUsage(session), 64 * 64);
    for (int s = 0; s < session.usage.Stones(); ++s) EXPECT_EQ(session.usage.At(s, 0), 0);
}

TEST_F(Pipeline, ProjectWithTwinColoursReopensWithTheSameColourIndices) {
    UseTable(session, MakeTable({{"White", 255, 255, 255},
                                 {"Black", 33, 33, 33},
                                 {"Pearl White", 255, 255, 255},
                                 {"Red", 179, 0, 6}}));
    session.sourceFile = Photo("astronaut.png");
    session.controls.studsAcross = 32;
    LoadPicture(session);
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    const std::string project = (root / "data" / "twins.xml").string();
    SaveProjectFile(session, project);

    ScriptedUiHost otherUi;
    Session reopened;
    InitSession(reopened, otherUi);
    ASSERT_TRUE(ReadTableFile(reopened, WriteBuiltinTable(reopened.folders.work)));
    ASSERT_TRUE(OpenProjectFile(reopened, project));
    ASSERT_EQ(reopened.table.ColourCount(), 4);
    ASSERT_EQ(reopened.bricks.cells.size(), session.bricks.cells.size());
    for (size_t i = 0; i < session.bricks.cells.size(); ++i)
        EXPECT_EQ(reopened.bricks.cells[i].color, session.bricks.cells[i].color);
    EXPECT_EQ(reopened.usage.grid.cells, session.usage.grid.cells);
}

TEST_F(Pipeline, FullBrickLinkTableCoversEveryStudExactlyOnce) {
    UseTable(session, MakeTable(BrickLinkColours()));
    ASSERT_GE(session.table.ColourCount(), 200);
    session.sourceFile = Photo("coffee.png");
    session.controls.studsAcross = 64;
    LoadPicture(session);
    session.resultBase = (root / "results" / "bricklink").string();
    MosaicApproach(session);
    const EngineState& e = session.engine;
    EXPECT_TRUE(EveryStudCoveredOnce(session.bricks));
    EXPECT_EQ(CoveredStuds(session.bricks), e.W * e.H);
    EXPECT_EQ(StudsOfUsage(session), e.W * e.H);
    // The photo needs colours whose RGB another colour shares, and the studs of such a colour are its own.
    int usedTwins = 0;
    for (int c = 0; c < session.table.ColourCount(); ++c) {
        if (!session.colourUsed[c]) continue;
        for (int d = 0; d < session.table.ColourCount(); ++d)
            if (d != c && session.table.colours[d].argb == session.table.colours[c].argb) ++usedTwins;
    }
    EXPECT_GT(usedTwins, 0);
}

TEST_F(Pipeline, ColourLimitLeavesThatManyColours) {
    LoadBuiltinAndPicture("astronaut.png", 48);
    session.controls.colourLimit = 4;
    MosaicApproach(session);
    EXPECT_EQ(session.engine.UsedColourCount, 4);
    EXPECT_TRUE(EveryStudCoveredOnce(session.bricks));
}

TEST_F(Pipeline, ProjectReopensToTheSameBricks) {
    LoadBuiltinAndPicture("chelsea.bmp", 40);
    session.controls.studsDown = 30;  // not the picture's aspect: the project's size must survive
    SizeChange(session, SizeSource::VerSize);
    MosaicApproach(session);
    ASSERT_TRUE(session.engine.MosaicExists);
    const std::string project = (root / "data" / "p.xml").string();
    SaveProjectFile(session, project);

    ScriptedUiHost otherUi;
    Session reopened;
    InitSession(reopened, otherUi);
    ASSERT_TRUE(ReadTableFile(reopened, WriteBuiltinTable(reopened.folders.work)));
    ASSERT_TRUE(OpenProjectFile(reopened, project));
    EXPECT_EQ(reopened.engine.W, 40);
    EXPECT_EQ(reopened.engine.H, 30);
    ASSERT_EQ(reopened.bricks.cells.size(), session.bricks.cells.size());
    for (size_t i = 0; i < session.bricks.cells.size(); ++i) {
        EXPECT_EQ(reopened.bricks.cells[i].color, session.bricks.cells[i].color);
        EXPECT_EQ(reopened.bricks.cells[i].studhor, session.bricks.cells[i].studhor);
        EXPECT_EQ(reopened.bricks.cells[i].studver, session.bricks.cells[i].studver);
    }
    EXPECT_FLOAT_EQ(reopened.engine.EstimatedCost, session.engine.EstimatedCost);
    EXPECT_EQ(reopened.resultImage.pixels, session.resultImage.pixels);
}

}  // namespace
}  // namespace tessarium::testing
