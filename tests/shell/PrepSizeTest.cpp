/*
 * Checks how the mosaic's size in studs, the crop of the source picture and the wall mode depend
 * on one another. The tests set values in session.controls, call the command that reacts to them,
 * and then read the result from the crop, the engine, the mosaic or the texts and enabled flags of
 * the view. Setting a control alone recalculates nothing, so the call after it is part of the
 * setup. Expected numbers follow from the 512 x 384 working copy of the coordinates picture, whose
 * red and green values tell which pixel a stud was taken from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/MosaicSize.h"
#include "shell/MosaicPipeline.h"
#include "shell/PrepCommands.h"
#include "shell/PrepFixture.h"
#include "shell/SelectionCommands.h"
#include "shell/SizeCommands.h"

namespace tessarium::testing {
namespace {

using PrepSize = PrepTest;

// W and H are the mosaic size the selection was made for, not the size of the rectangle; x2 and y2
// lie one past the last column and row.
std::vector<int> Rect(const CropSelection& s) { return {s.x1, s.y1, s.x2, s.y2, s.W, s.H}; }

// Automatic height goes off before the size is set, so that H stands as given instead of being
// derived from the picture.
void SetSize(Session& session, int W, int H) {
    session.controls.autoHeight = false;
    session.controls.studsAcross = W;
    session.controls.studsDown = H;
    SizeChange(session, SizeSource::Other);
}

// No range check: the caller passes 0 to 2, one value for each matching pass.
void SelectAccuracy(MainControls& c, int which) {
    c.accuracy = static_cast<Accuracy>(which);
}

TEST_F(PrepSize, CropsThroughTheMatchingPasses) {
    UseTable(session, MakeTable({{"Black", 0, 0, 0}, {"Red", 255, 0, 0}}));
    LoadCoordinates(48);
    EXPECT_EQ(session.controls.studsDown, 36);

    // 512 x 384 with 48 x 48 and the automatic crop: columns 64..447 remain.
    SetSize(session, 48, 48);
    RunMatchingPass(session);
    // A square of the full height is 384 wide, so (512 - 384) / 2 = 64 columns go on either side.
    // W and H stay 0 because no selection was saved.
    EXPECT_EQ(Rect(session.crop), (std::vector<int>{64, 0, 448, 384, 0, 0}));
    EXPECT_EQ(session.mosaic.width, 48);
    EXPECT_EQ(session.mosaic.height, 48);

    // A selection made for 48 x 48 stays while the aspect stays, also with the automatic crop off ...
    session.controls.autoCrop = false;
    // The last argument does not decide the bottom edge. The height follows from the width and the
    // mosaic's aspect: 200 * 48 / 48 = 200, so y2 is 50 + 200 = 250, not 100.
    SaveSelection(session, 100, 50, 300, 100);
    EXPECT_EQ(Rect(session.crop), (std::vector<int>{100, 50, 300, 250, 48, 48}));
    SetSize(session, 96, 96);
    RunMatchingPass(session);
    EXPECT_EQ(Rect(session.crop), (std::vector<int>{100, 50, 300, 250, 48, 48}));
    // ... and gives way to the automatic crop of the new aspect when the mosaic becomes 64 x 48.
    SetSize(session, 64, 48);
    RunMatchingPass(session);
    // 64 x 48 is 4:3 like the picture, so nothing is cut off. The automatic crop replaces the
    // rectangle but leaves the recorded 48 x 48 alone.
    EXPECT_EQ(Rect(session.crop), (std::vector<int>{0, 0, 512, 384, 48, 48}));
}

TEST_F(PrepSize, WallPassMTakesTheWholePictureWhilePassesHAndXCrop) {
    // Black for the dark top-left corner of the picture, red further right (red = x / 2 there).
    UseTable(session, MakeTable({{"Black", 0, 0, 0}, {"Red", 255, 0, 0}}));
    LoadCoordinates(48);
    SetSidewaysMosaic(session, true);
    EXPECT_EQ(session.controls.studsDown, 30);   // 384 / 512 * 48 / 1.2
    // The selection uses the plain stud counts, without the wall's cell ratio: 100 * 30 / 48 =
    // 62.5, and the half goes to the even 62.
    SaveSelection(session, 300, 0, 400, 0);
    EXPECT_EQ(Rect(session.crop), (std::vector<int>{300, 0, 400, 62, 48, 30}));   // 100 x 62.5, rounded

    for (int accuracy = 0; accuracy < 3; ++accuracy) {
        SelectAccuracy(session.controls, accuracy);
        RunMatchingPass(session);
        EXPECT_EQ(session.mosaic.width, 48);
        EXPECT_EQ(session.mosaic.height, 30);
        // Stud (0, 0): the picture's black corner without a crop, the selection's red (150, 0..31, 0) with it.
        EXPECT_EQ(session.mosaic.Colour(0, 0), accuracy == 0 ? 0 : 1) << accuracy;
        // The whole-picture pass ignores the selection but must not overwrite it, since the two
        // passes after it in this loop still crop with it.
        EXPECT_EQ(Rect(session.crop), (std::vector<int>{300, 0, 400, 62, 48, 30}));
    }
}

// Snapping goes down to a multiple of the plate, not to the nearest one: 63 studs on plates of 32
// become 32, although 64 is closer. The size texts use 0.8 cm for a Lego stud and 0.3 cm for a
// Ministeck square, so 96 studs give 76.8 cm and 48 squares 14.4 cm.
TEST_F(PrepSize, BaseplateSnappingForBothLibraries) {
    struct Case {
        bool ministeck;
        int box;
        int hor, ver, snappedHor, snappedVer, incHor, incVer;
        const char* size;
    } cases[] = {
        {false, 0, 100, 63, 96, 32, 32, 32, "Size: 76.8 x 25.6 cm"},
        {false, 1, 100, 63, 96, 48, 48, 48, "Size: 76.8 x 38.4 cm"},
        {true, 1, 50, 50, 48, 32, 16, 32, "Size: 14.4 x 9.6 cm"},     // Ministeck 16 x 32
        {true, 3, 100, 130, 96, 128, 32, 64, "Size: 28.8 x 38.4 cm"},  // Ministeck 32 x 64
    };
    for (const Case& k : cases) {
        // A new session for each case keeps the library, size and steps of the case before from
        // leaking in.
        Session s;
        ScriptedUiHost host;
        InitSession(s, host);
        UseTable(s, MakeTable({{"Black", 0, 0, 0}, {"White", 255, 255, 255}}));
        s.controls.library = k.ministeck ? Library::Ministeck : Library::Lego;
        s.controls.studsAcross = k.hor;
        s.controls.studsDown = k.ver;
        s.controls.fitBaseplates = true;
        s.controls.baseplateIndex = k.box;
        SetBoardSize(s);
        EXPECT_EQ(s.controls.studsAcross, k.snappedHor) << k.ministeck << " " << k.box;
        EXPECT_EQ(s.controls.studsDown, k.snappedVer) << k.ministeck << " " << k.box;
        EXPECT_EQ(s.controls.acrossStep, k.incHor);
        EXPECT_EQ(s.controls.downStep, k.incVer);
        // The size bookkeeping ran for the snapped size.
        EXPECT_EQ(s.view.sizeText.rfind(k.size, 0), 0u) << s.view.sizeText;
        EXPECT_EQ(s.engine.W, k.snappedHor);

        // Switching the fit off returns the steps to 2 but keeps the snapped size; the 100 typed
        // before is not restored.
        s.controls.fitBaseplates = false;
        SetBoardSize(s);
        EXPECT_EQ(s.controls.acrossStep, 2);
        EXPECT_EQ(s.controls.downStep, 2);
        EXPECT_EQ(s.controls.studsAcross, k.snappedHor);
    }

    // Not while a project is being opened.
    session.controls.fitBaseplates = true;
    session.controls.studsAcross = 100;
    session.engine.OpeningProject = true;
    // While OpeningProject is set, neither the size nor the steps may change, although the fit is
    // checked.
    SetBoardSize(session);
    EXPECT_EQ(session.controls.studsAcross, 100);
    EXPECT_EQ(session.controls.acrossStep, 2);
}

TEST_F(PrepSize, MemoryEstimateSizeTextAndLoadLabel) {
    std::vector<std::tuple<std::string, int, int, int>> colours;
    for (int i = 0; i < 10; ++i) colours.emplace_back("Grey " + std::to_string(i), i * 25, i * 25, i * 25);
    UseTable(session, MakeTable(colours));
    SetSize(session, 48, 48);
    EXPECT_EQ(session.controls.outputMultiplier, 20);
    EXPECT_EQ(MemoryEstimateMB(session), 2.7f);
    EXPECT_EQ(session.view.sizeText, "Size: 38.4 x 38.4 cm (2.70 MB)");
    EXPECT_EQ(session.view.loadText, "Load: 3%");   // round(10 * 2.7 / 10)
    EXPECT_EQ(session.view.selectionAspectW, 48);
    EXPECT_EQ(session.view.selectionAspectH, 48);

    // 38.4 cm / 2.54 = 15.1 inch; the memory figure does not depend on the unit.
    session.controls.units = Units::Inches;
    SizeChange(session, SizeSource::Other);
    EXPECT_EQ(session.view.sizeText, "Size: 15.1 x 15.1 inch (2.70 MB)");

    // Ministeck squares are 3 mm, and the cost range is shown before fitting.
    session.controls.units = Units::Metric;
    session.controls.library = Library::Ministeck;
    // Emptied first, so that the range found below must come from this SizeChange.
    session.view.costRangeText.clear();
    SizeChange(session, SizeSource::Other);
    EXPECT_EQ(session.view.sizeText, "Size: 14.4 x 14.4 cm (2.70 MB)");
    // 2304 studs: round(2304 / 127 * 0.15) = 3 sets' worth up to round(2304 / 20 * 0.15) = 17 strips' worth.
    EXPECT_NE(session.view.costRangeText.find("3 - 17 EUR"), std::string::npos) << session.view.costRangeText;

    // Only checked colours count for the load; the aspect of left-view selections follows the size.
    for (int i = 0; i < 5; ++i) session.table.colours[i].inUse = false;
    SetSize(session, 64, 40);
    EXPECT_EQ(session.view.loadText, "Load: 2%");   // 3.0 MB: round(5 * 3 / 10) = round(1.5), to even
    EXPECT_EQ(session.view.selectionAspectW, 64);
    EXPECT_EQ(session.view.selectionAspectH, 40);
}

TEST_F(PrepSize, WallModeSizesRowsAndReloadsThePictureWhenSwitchedOff) {
    LoadCoordinates(100);
    MainControls& c = session.controls;
    EXPECT_EQ(c.studsDown, 75);
    // Switched on beforehand, so that finding it off below proves that the wall mode cleared it.
    c.picturesForLayout = true;

    SetSidewaysMosaic(session, true);
    // 384 / 512 * 100 / 1.2000000477 = 62.4999975
    EXPECT_EQ(session.engine.CellRatio, kWallCellRatio);
    EXPECT_EQ(c.studsDown, 62);
    // A wall row is 0.8 * 1.2 = 0.96 cm high, so 62 rows give 59.5 cm, while the width stays 100 *
    // 0.8 = 80 cm.
    EXPECT_EQ(session.view.sizeText.rfind("Size: 80.0 x 59.5 cm", 0), 0u) << session.view.sizeText;
    EXPECT_TRUE(c.autoHeight);
    EXPECT_FALSE(c.autoCrop);
    EXPECT_FALSE(c.picturesForLayout);
    EXPECT_FALSE(c.studs3D);
    EXPECT_FALSE(session.view.studs3DEnabled);
    EXPECT_FALSE(session.view.autoHeightEnabled);
    EXPECT_FALSE(session.view.autoCropEnabled);
    EXPECT_FALSE(session.view.studsDownEnabled);

    // Switching off loads the picture again: the quarter turn checked meanwhile shows that it was re-read.
    c.rotateSource = true;
    SetSidewaysMosaic(session, false);
    EXPECT_EQ(session.engine.CellRatio, 1.0f);
    // Turned, the file is 768 x 1024, and at 512 wide it is 512 * 1024 / 768 = 683 high. The
    // mosaic follows with 100 * 683 / 512 = 133 rows.
    EXPECT_EQ(session.engine.PictureHeight, 683);
    EXPECT_EQ(c.studsDown, 133);
    EXPECT_TRUE(c.autoCrop);
    EXPECT_TRUE(c.studs3D);
    EXPECT_TRUE(session.view.studs3DEnabled);
    EXPECT_TRUE(session.view.autoHeightEnabled);
    EXPECT_TRUE(session.view.autoCropEnabled);
    EXPECT_TRUE(session.view.studsDownEnabled);
    EXPECT_TRUE(ui.messages.empty());

    // A Duplo layout has flatter wall rows.
    c.rotateSource = false;
    // Loads the picture unturned, so the count below starts from 384 rows of pixels again.
    LoadPicture(session);
    session.engine.DuploLayout = true;
    SetSidewaysMosaic(session, true);
    EXPECT_EQ(session.engine.CellRatio, kDuploWallCellRatio);
    EXPECT_EQ(c.studsDown, 124);
}

// Leaving the wall mode reads the picture file again, which fails here. The mode must still end
// completely, with the cell ratio back at 1 and the controls released, while the picture in memory
// stays and a single error names the file.
TEST_F(PrepSize, WallSwitchedOffWithThePictureGoneKeepsThePreviousPicture) {
    LoadCoordinates(100);
    SetSidewaysMosaic(session, true);
    std::filesystem::remove(session.sourceFile);
    SetSidewaysMosaic(session, false);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_NE(ui.messages[0].text.find("coordinates.png"), std::string::npos) << ui.messages[0].text;
    EXPECT_EQ(session.engine.CellRatio, 1.0f);
    EXPECT_EQ(session.engine.PictureWidth, 512);
    EXPECT_EQ(session.sourcePicture.height, 384);
    EXPECT_TRUE(session.view.studsDownEnabled);
}

}  // namespace
}  // namespace tessarium::testing
