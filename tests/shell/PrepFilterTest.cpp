#include <gtest/gtest.h>

#include "shell/FilterCommands.h"
#include "shell/PrepFixture.h"
#include "shell/PreparationHooks.h"

namespace tessarium::testing {
namespace {

using PrepFilter = PrepTest;

TEST_F(PrepFilter, ApplyFilterBuildsTheLayerAndTheViewShowsWhatThePassesRender) {
    LoadCoordinates();
    EXPECT_FALSE(session.filterLayer.visible);
    EXPECT_EQ(session.pictureView.pixels, session.sourcePicture.pixels);

    MainControls& c = session.controls;
    c.photoFilter = true;
    c.filterColour = MakeArgb(255, 0, 0);
    c.filterTransparency = 40;
    c.filterBlendMode = 4;   // Multiply
    ApplyFilter(session);
    const FilterLayer& layer = session.filterLayer;
    EXPECT_TRUE(layer.visible);
    EXPECT_EQ(layer.picture.width, 512);
    EXPECT_EQ(layer.picture.height, 384);
    EXPECT_EQ(layer.picture.At(0, 0), MakeArgb(255, 0, 0));
    EXPECT_EQ(layer.picture.At(511, 383), MakeArgb(255, 0, 0));
    EXPECT_EQ(layer.opacity, 102);   // round(40 * 2.55)
    EXPECT_EQ(layer.mode, 4);

    // Pixel (200, 100) is (100, 50, 0); multiplied by red it is (100, 0, 0); at 102/255 green moves 2/5 of the
    // way from 50 to 0.
    EXPECT_EQ(session.pictureView.At(200, 100), MakeArgb(100, 30, 0));
    // The matching passes merge the same layer.
    EXPECT_EQ(session.pictureView.pixels, ProcessFilter(session.sourcePicture, c).pixels);

    // Unchecked: the layer is hidden, the view is the plain picture again.
    c.photoFilter = false;
    c.filterColour = MakeArgb(0, 0, 255);
    ApplyFilter(session);
    EXPECT_FALSE(layer.visible);
    EXPECT_EQ(layer.picture.At(0, 0), MakeArgb(255, 0, 0));   // not rebuilt while the filter is off
    EXPECT_EQ(session.pictureView.pixels, session.sourcePicture.pixels);
}

TEST_F(PrepFilter, FilterBarChangeSetsLabelOpacityAndMode) {
    LoadCoordinates();
    session.controls.photoFilter = true;
    ApplyFilter(session);
    struct Case {
        int bar, mode;
        const char* label;
        int opacity, layerMode;
    } cases[] = {
        {0, 0, "Filter transparency: 0%", 0, 0},       {30, 11, "Filter transparency: 30%", 76, 11},  // 76.5
        {50, 17, "Filter transparency: 50%", 128, 17}, {70, 43, "Filter transparency: 70%", 178, 43},  // 178.5
        {100, 44, "Filter transparency: 100%", 255, 17},   // a mode the list does not hold: XFader
        {90, -1, "Filter transparency: 90%", 230, 17},
    };
    for (const Case& k : cases) {
        session.controls.filterTransparency = k.bar;
        session.controls.filterBlendMode = k.mode;
        FilterBarChange(session);
        EXPECT_EQ(session.view.filterTransparencyText, k.label);
        EXPECT_EQ(session.filterLayer.opacity, k.opacity) << k.bar;
        EXPECT_EQ(session.filterLayer.mode, k.layerMode) << k.mode;
        EXPECT_EQ(session.pictureView.pixels, ProcessFilter(session.sourcePicture, session.controls).pixels)
            << k.bar << " " << k.mode;
    }
    // At 0 the white XFader layer leaves the picture as it is; at 100 it covers it.
    session.controls.filterBlendMode = 17;
    session.controls.filterTransparency = 0;
    FilterBarChange(session);
    EXPECT_EQ(session.pictureView.pixels, session.sourcePicture.pixels);
    session.controls.filterTransparency = 100;
    FilterBarChange(session);
    EXPECT_EQ(session.pictureView.At(10, 10), MakeArgb(255, 255, 255));
}

TEST_F(PrepFilter, ColourDialogIsSeededWithTheFilterColourAndStoresTheChoice) {
    LoadCoordinates();
    MainControls& c = session.controls;
    c.photoFilter = true;
    c.filterColour = MakeArgb(10, 20, 30);
    c.filterBlendMode = 0;   // Normal
    c.filterTransparency = 100;
    ApplyFilter(session);

    // Cancel: nothing changes.
    FilterShapeMouseUp(session);
    ASSERT_EQ(ui.colourDialogs.size(), 1u);
    EXPECT_EQ(ui.colourDialogs[0].first, "Set color");
    EXPECT_EQ(ui.colourDialogs[0].second, MakeArgb(10, 20, 30));
    EXPECT_EQ(c.filterColour, MakeArgb(10, 20, 30));

    // OK: the colour is stored and the layer rebuilt with it.
    ui.colours.push_back(MakeArgb(0, 128, 255));
    FilterShapeMouseUp(session);
    EXPECT_EQ(ui.colourDialogs[1].second, MakeArgb(10, 20, 30));
    EXPECT_EQ(c.filterColour, MakeArgb(0, 128, 255));
    EXPECT_EQ(session.filterLayer.picture.At(5, 5), MakeArgb(0, 128, 255));
    EXPECT_EQ(session.pictureView.At(300, 200), MakeArgb(0, 128, 255));   // Normal at full opacity
}

TEST_F(PrepFilter, LoadingAPictureRebuildsOrHidesTheLayer) {
    session.controls.photoFilter = true;
    session.controls.filterColour = MakeArgb(0, 255, 0);
    LoadCoordinates();
    EXPECT_TRUE(session.filterLayer.visible);
    EXPECT_EQ(session.filterLayer.picture.height, 384);

    session.sourceFile = Photo("rocket_portrait.jpg");   // 241 x 427: 512 x 907
    LoadPicture(session);
    EXPECT_EQ(session.filterLayer.picture.width, 512);
    EXPECT_EQ(session.filterLayer.picture.height, 907);
    EXPECT_EQ(session.pictureView.height, 907);

    session.controls.photoFilter = false;
    LoadPicture(session);
    EXPECT_FALSE(session.filterLayer.visible);
    EXPECT_EQ(session.pictureView.pixels, session.sourcePicture.pixels);
}

TEST_F(PrepFilter, ColourTweakAndMixLabels) {
    LoadCoordinates();
    session.controls.contrast = -5;
    session.controls.saturation = 7;
    session.controls.redWeight = 10;
    ColorTweakChange(session);
    EXPECT_EQ(session.view.contrastText, "Contrast: -5");
    EXPECT_EQ(session.view.saturationText, "Saturation: 7");
    // The view shows the adjusted picture, not the untouched copy.
    EXPECT_EQ(session.pictureView.pixels, session.sourcePicture.pixels);
    EXPECT_NE(session.pictureView.pixels, session.originalPicture.pixels);

    session.controls.ditherMix = 48;
    MixBarChange(session);
    EXPECT_EQ(session.view.ditherMixText, " Dither mix: 48%");   // text 20 is a caption with a leading space
}

}  // namespace
}  // namespace tessarium::testing
