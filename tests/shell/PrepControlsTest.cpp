#include <gtest/gtest.h>

#include <filesystem>

#include "model/EngineState.h"
#include "shell/PrepCommands.h"
#include "shell/PrepFixture.h"
#include "shell/SelectionCommands.h"
#include "shell/SizeCommands.h"

namespace tessarium::testing {
namespace {

using PrepControls = PrepTest;

void SelectLibrary(Session& s, bool ministeck) {
    s.controls.library = ministeck ? Library::Ministeck : Library::Lego;
    SetLibraryType(s);
}

TEST_F(PrepControls, LibraryTypeSwitchesTheWallAndTheBrickLinkMenu) {
    UseTable(session, MakeTable({{"Black", 0, 0, 0}, {"White", 255, 255, 255}}));
    LoadCoordinates(100);
    SetSidewaysMosaic(session, true);
    ASSERT_EQ(session.controls.studsDown, 62);

    // Ministeck: no wall (switched off properly, so the rows are square again), no BrickLink, no 3D studs.
    SelectLibrary(session, true);
    EXPECT_FALSE(session.controls.wall);
    EXPECT_FALSE(session.view.wallEnabled);
    EXPECT_EQ(session.engine.CellRatio, 1.0f);
    EXPECT_EQ(session.controls.studsDown, 75);
    EXPECT_TRUE(session.view.studsDownEnabled);
    EXPECT_FALSE(session.view.bricklinkMenuEnabled);
    EXPECT_FALSE(session.controls.studs3D);
    EXPECT_FALSE(session.view.studs3DEnabled);
    EXPECT_EQ(session.view.baseplateItems.size(), 4u);   // the Ministeck plates
    EXPECT_EQ(session.view.sizeText.rfind("Size: 30.0 x 22.5 cm", 0), 0u) << session.view.sizeText;
    EXPECT_FALSE(session.view.costRangeText.empty());

    SelectLibrary(session, false);
    EXPECT_TRUE(session.view.wallEnabled);
    EXPECT_FALSE(session.controls.wall);
    EXPECT_TRUE(session.view.bricklinkMenuEnabled);
    EXPECT_TRUE(session.controls.studs3D);
    EXPECT_TRUE(session.view.studs3DEnabled);
    EXPECT_EQ(session.view.baseplateItems.size(), 2u);
    EXPECT_EQ(session.view.sizeText.rfind("Size: 80.0 x 60.0 cm", 0), 0u) << session.view.sizeText;
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PrepControls, RotateOriginalReloadsTheTurnedPictureAndDropsItsSelection) {
    LoadCoordinates(48);
    SaveSelection(session, 0, 0, 100, 100);
    EXPECT_EQ(session.crop.x2, 133);   // 48 x 36 studs: 100 pixels down make 133 across

    // The same picture again keeps the selection.
    RotateOriginal(session);
    EXPECT_EQ(session.crop.x2, 133);

    // Turned a quarter turn counter-clockwise: 768 x 1024, so 512 x 683, the old top-right corner at the top left.
    session.controls.rotateSource = true;
    RotateOriginal(session);
    EXPECT_EQ(session.engine.PictureWidth, 512);
    EXPECT_EQ(session.engine.PictureHeight, 683);
    EXPECT_EQ(session.controls.studsDown, 64);
    EXPECT_EQ(RedOf(session.sourcePicture.At(0, 0)), 255);
    EXPECT_EQ(GreenOf(session.sourcePicture.At(0, 0)), 0);
    EXPECT_EQ(session.crop.x2, 0);   // the selection belonged to the unturned picture

    // A picture that cannot be read any more: reported, the previous one stays.
    std::filesystem::remove(session.sourceFile);
    session.controls.rotateSource = false;
    RotateOriginal(session);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, MessageKind::Error);
    EXPECT_EQ(session.engine.PictureHeight, 683);

    // Before any picture was chosen there is nothing to reload.
    Session fresh;
    ScriptedUiHost host;
    InitSession(fresh, host);
    RotateOriginal(fresh);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_TRUE(fresh.sourcePicture.Empty());
}

TEST_F(PrepControls, ResetColorsChecksTheTableColoursAgain) {
    ColourTable table = MakeTable({{"Black", 0, 0, 0}, {"Red", 255, 0, 0}, {"Green", 0, 255, 0}, {"Blue", 0, 0, 255}});
    UseTable(session, table);
    std::vector<BrickColour>& colours = session.table.colours;
    colours[2].enabled = false;   // not a colour of the table file
    for (BrickColour& c : colours) c.inUse = false;
    colours[2].inUse = true;

    MainControls& c = session.controls;
    c.accuracy = Accuracy::X;
    ResetColors(session);
    EXPECT_TRUE(colours[0].inUse);
    EXPECT_TRUE(colours[1].inUse);
    EXPECT_TRUE(colours[2].inUse);   // left as it was
    EXPECT_TRUE(colours[3].inUse);
    EXPECT_FALSE(session.view.picturesForLayoutEnabled);
    EXPECT_TRUE(c.accuracy == Accuracy::X);       // only the photo-mosaic check selects accuracy M

    colours[2].inUse = false;
    ResetColors(session);
    EXPECT_FALSE(colours[2].inUse);

    c.photoMosaic = true;
    ResetColors(session, true);
    EXPECT_TRUE(session.view.picturesForLayoutEnabled);
    EXPECT_TRUE(c.accuracy == Accuracy::M);
    EXPECT_FALSE(c.accuracy == Accuracy::H);
    EXPECT_FALSE(c.accuracy == Accuracy::X);

    c.photoMosaic = false;
    ResetColors(session, true);
    EXPECT_FALSE(session.view.picturesForLayoutEnabled);
}

}  // namespace
}  // namespace tessarium::testing
