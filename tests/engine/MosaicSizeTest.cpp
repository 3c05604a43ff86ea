/*
 * Checks the arithmetic behind the mosaic size: multiplier limit, memory and load texts, automatic
 * height and snapping to baseplates. The plain functions are tested with tables of cases.
 * SetAutomaticSize, SizeChange and SetBoardSize work on a pair of MainControls and EngineState,
 * and the tests read back what they wrote there. Some tests keep one pair through several calls,
 * so the order of their steps matters.
 */
#include <gtest/gtest.h>

#include "engine/MosaicSize.h"

namespace tessarium {
namespace {

TEST(MosaicSize, MultiplierMaximum) {
    struct Case {
        int W, H, maximum;
    } cases[] = {{48, 48, 60}, {256, 100, 60}, {257, 16, 28}, {16, 257, 28}, {500, 500, 15}, {1000, 20, 8}, {1296, 1296, 6}};
    for (const Case& c : cases) EXPECT_EQ(MultiplierMaximum(c.W, c.H), c.maximum) << c.W << "x" << c.H;
}

TEST(MosaicSize, MemoryEstimateAndTexts) {
    const float memory = MemoryEstimateMB(48, 48, 20);
    // An exact comparison: the estimate must be the same 32-bit value as 2.7f, since the load
    // checks below depend on its tiny excess.
    EXPECT_EQ(memory, 2.7f);
    // A stud counts as 0.8 cm, doubled for Duplo, and as 0.3 cm for Ministeck: 48 x 0.3 = 14.4.
    // The wall ratio stretches only the height, 38.4 x 1.2 = 46.08, and inches divide by 2.54.
    struct Case {
        bool metric, ministeck, duplo;
        float ratio;
        const char* text;
    } cases[] = {
        {true, false, false, 1.0f, "Size: 38.4 x 38.4 cm (2.70 MB)"},
        {true, false, false, kWallCellRatio, "Size: 38.4 x 46.1 cm (2.70 MB)"},
        {true, false, true, 1.0f, "Size: 76.8 x 76.8 cm (2.70 MB)"},
        {true, true, false, 1.0f, "Size: 14.4 x 14.4 cm (2.70 MB)"},
        {false, false, false, 1.0f, "Size: 15.1 x 15.1 inch (2.70 MB)"},
        {false, true, false, 1.0f, "Size: 5.7 x 5.7 inch (2.70 MB)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeText("Size", 48, 48, c.ratio, c.metric, c.ministeck, c.duplo, memory), c.text);

    // The load is colours x memory / 10: 10 x 2.7 / 10 = 2.7, rounded to 3.
    EXPECT_EQ(LoadPercent(10, memory), 3);
    EXPECT_EQ(LoadLabelText("Load", 10, memory), "Load: 3%");
    EXPECT_EQ(LoadPercent(150, memory), 41);   // the 32-bit estimate is 2.70000005, so not quite 40.5
    EXPECT_EQ(LoadPercent(1, 5.0f), 0);        // halves round to even
    EXPECT_EQ(LoadPercent(3, 5.0f), 2);
    EXPECT_TRUE(BuilderAllowed(370, memory));  // 999
    // 371 x 2.7 = 1001.7 is refused while 999 passes, so the limit lies between the two.
    EXPECT_FALSE(BuilderAllowed(371, memory));
}

TEST(MosaicSize, AutomaticVerticalSize) {
    // Wall mode: 384 / 512 * 100 / 1.2000000477 = 62.4999975 gives 62.
    EXPECT_EQ(AutomaticVerticalSize(512, 384, 100, kWallCellRatio), 62);
    // With square cells only the picture's proportions count: 384 / 512 x 100 = 75.
    EXPECT_EQ(AutomaticVerticalSize(512, 384, 100, 1.0f), 75);
    EXPECT_EQ(AutomaticVerticalSize(512, 384, 100, kDuploWallCellRatio), 124);
    EXPECT_EQ(AutomaticVerticalSize(512, 512, 47, 1.0f), 47);

    MainControls controls;
    EngineState state;
    state.PictureWidth = 512;
    state.PictureHeight = 384;
    state.CellRatio = kWallCellRatio;
    controls.studsAcross = 100;
    SetAutomaticSize(controls, state);
    // The size has to arrive in the engine state as well as in the control.
    EXPECT_EQ(state.W, 100);
    EXPECT_EQ(state.H, 62);
    EXPECT_EQ(controls.studsDown, 62);
}

// One pair of controls and state runs through all the steps below, and each step starts from what
// the one before left.
TEST(MosaicSize, SizeChange) {
    MainControls controls;
    EngineState state;
    state.PictureWidth = 512;
    state.PictureHeight = 384;
    SizeChangeContext context;
    context.fromHorSize = true;
    context.activeColours = 10;
    context.sizeLabel = "Size";
    context.loadLabel = "Load";

    controls.studsAcross = 64;
    SizeChangeResult result = SizeChange(controls, state, context);
    EXPECT_TRUE(result.changed);
    EXPECT_EQ(controls.studsDown, 48);   // automatic vertical size
    EXPECT_EQ(state.H, 48);
    EXPECT_EQ(result.memoryMB, MemoryEstimateMB(64, 48, 20));
    // 64 x 0.8 = 51.2 and 48 x 0.8 = 38.4.
    EXPECT_EQ(result.sizeText, "Size: 51.2 x 38.4 cm (3.60 MB)");
    EXPECT_EQ(result.loadText, "Load: 4%");

    // Above 256 studs the multiplier maximum drops and the multiplier follows it.
    controls.studsAcross = 500;
    result = SizeChange(controls, state, context);
    EXPECT_EQ(controls.studsDown, 375);
    EXPECT_EQ(controls.maxOutputMultiplier, 15);
    EXPECT_EQ(controls.outputMultiplier, 15);

    // A change of VerSize, or automatic size off, keeps VerSize.
    controls.studsAcross = 100;
    controls.studsDown = 30;
    context.fromHorSize = false;
    SizeChange(controls, state, context);
    EXPECT_EQ(controls.studsDown, 30);
    EXPECT_EQ(controls.maxOutputMultiplier, 60);
    // The maximum is back at 60, but the multiplier stays at 15: it is lowered to fit and not
    // raised again.
    EXPECT_EQ(controls.outputMultiplier, 15);

    // While a project is being opened the call changes nothing, so W keeps the 100 of the previous
    // step although the control says 48.
    state.OpeningProject = true;
    controls.studsAcross = 48;
    result = SizeChange(controls, state, context);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(state.W, 100);
}

// Sizes are cut down to whole plates, not rounded to the nearest: 63 with a plate height of 32
// gives 32, although 64 is closer. A size below one plate is the exception and is raised to one.
TEST(MosaicSize, BoardSnapsToThePlate) {
    struct Case {
        bool ministeck;
        int box;
        double hor, ver, snappedHor, snappedVer;
    } cases[] = {
        {false, 0, 100, 63, 96, 32},
        {false, 1, 100, 63, 96, 48},
        {true, 1, 50, 50, 48, 32},     // Ministeck 16 x 32
        {true, 3, 100, 100, 96, 64},
        {false, 0, 20, 16, 32, 32},    // below one plate: one plate
        {false, 9, 100, 63, 96, 32},   // an index outside the list takes the first plate
    };
    for (const Case& c : cases) {
        MainControls controls;
        EngineState state;
        controls.fitBaseplates = true;
        controls.baseplateIndex = c.box;
        controls.studsAcross = c.hor;
        controls.studsDown = c.ver;
        SetBoardSize(controls, state, c.ministeck);
        EXPECT_EQ(controls.studsAcross, c.snappedHor) << c.ministeck << " " << c.box;
        EXPECT_EQ(controls.studsDown, c.snappedVer) << c.ministeck << " " << c.box;
    }
    MainControls controls;
    EngineState state;
    controls.fitBaseplates = true;
    controls.baseplateIndex = 1;
    SetBoardSize(controls, state, true);
    // The steps take on the plate's size, so stepping a control moves it by whole plates.
    EXPECT_EQ(controls.acrossStep, 16);
    EXPECT_EQ(controls.downStep, 32);
    controls.fitBaseplates = false;
    // 50 is no multiple of 16, so it would change if snapping were still active.
    controls.studsAcross = 50;
    SetBoardSize(controls, state, true);
    EXPECT_EQ(controls.acrossStep, 2);
    EXPECT_EQ(controls.downStep, 2);
    EXPECT_EQ(controls.studsAcross, 50);

    controls.fitBaseplates = true;
    state.OpeningProject = true;
    SetBoardSize(controls, state, true);
    // The steps keep the 2 from the call before, which shows that opening a project also blocks
    // the board size.
    EXPECT_EQ(controls.acrossStep, 2);
}

}  // namespace
}  // namespace tessarium
