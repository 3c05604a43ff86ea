#include <gtest/gtest.h>

#include <vector>

#include "engine/MatchingFixtures.h"
#include "engine/MatchingPass.h"
#include "engine/Preparation.h"
#include "platform/PlatformError.h"
#include "support/RecordingProgress.h"

namespace tessarium {
namespace {

using testing::Colour;
using testing::TableOf;

TEST(WorkingCopy, ResamplesTo512WideAndRotatesCounterClockwise) {
    Image landscape(1024, 768, MakeArgb(1, 2, 3));
    Image copy = MakeWorkingCopy(landscape, false);
    EXPECT_EQ(copy.width, 512);
    EXPECT_EQ(copy.height, 384);

    // A 4 x 2 picture with a marker in its top-right corner: a quarter turn counter-clockwise makes it 2 x 4
    // with the marker top-left, then 512 x 1024.
    Image small(4, 2, MakeArgb(0, 0, 0));
    small.At(3, 0) = MakeArgb(255, 0, 0);
    copy = MakeWorkingCopy(small, true);
    EXPECT_EQ(copy.width, 512);
    EXPECT_EQ(copy.height, 1024);
    EXPECT_EQ(copy.At(0, 0), MakeArgb(255, 0, 0));
    EXPECT_EQ(copy.At(511, 1023), MakeArgb(0, 0, 0));

    struct Case {
        int w, h, height;
    } cases[] = {{1000, 333, 170}, {1024, 3, 2}, {1024, 5, 2}, {1024, 1, 1}, {4096, 1, 1}, {241, 427, 907}};
    for (const Case& c : cases) EXPECT_EQ(MakeWorkingCopy(Image(c.w, c.h), false).height, c.height) << c.w << "x" << c.h;

    EXPECT_THROW(MakeWorkingCopy(Image(), false), PlatformError);
}

// A 512 x 384 picture whose pixel values say where they came from: red = x / 2, green = y / 2.
Image Coordinates() {
    Image picture(512, 384);
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 512; ++x) picture.At(x, y) = MakeArgb(x / 2, y / 2, 0);
    return picture;
}

struct CropFixture {
    MainControls controls;
    EngineState state;
    CropSelection selection;
    CropFixture(int W, int H) {
        controls.studsAcross = W;
        controls.studsDown = H;
        state.PictureWidth = 512;
        state.PictureHeight = 384;
    }
};

TEST(AutoCrop, CentresTheMosaicAspect) {
    struct Case {
        int W, H, x1, y1, x2, y2;
    } cases[] = {
        {48, 48, 64, 0, 448, 384},    // narrower than the picture: columns 64..447 remain
        {64, 32, 0, 64, 512, 320},    // wider than the picture
        {64, 48, 0, 0, 512, 384},     // the picture's own aspect
        {100, 62, 0, 33, 512, 351},   // (384 - 317.44) / 2 = 33.28
    };
    for (const Case& c : cases) {
        CropFixture f(c.W, c.H);
        Image target = Coordinates();
        AutoCropSelection(target, f.controls, f.state, f.selection);
        EXPECT_EQ(f.state.W, c.W);
        EXPECT_EQ(f.state.H, c.H);
        EXPECT_EQ((std::vector<int>{f.selection.x1, f.selection.y1, f.selection.x2, f.selection.y2}),
                  (std::vector<int>{c.x1, c.y1, c.x2, c.y2}))
            << c.W << "x" << c.H;
        EXPECT_EQ(f.selection.W, 0);   // the stored size is left as it was
        EXPECT_EQ(target.width, c.x2 - c.x1);
        EXPECT_EQ(target.height, c.y2 - c.y1);
        EXPECT_EQ(target.At(0, 0), MakeArgb(c.x1 / 2, c.y1 / 2, 0));
    }
}

TEST(AutoCrop, KeepsAUserSelectionUntilTheAspectChanges) {
    CropFixture f(96, 96);
    f.controls.autoCrop = false;
    f.selection = {10, 20, 210, 220, 48, 48};   // made for 48 x 48; 96 x 96 has the same aspect
    Image target = Coordinates();
    AutoCropSelection(target, f.controls, f.state, f.selection);
    EXPECT_EQ(target.width, 200);
    EXPECT_EQ(target.At(0, 0), MakeArgb(5, 10, 0));

    // The same selection with 64 x 32: replaced by the automatic crop, even with CBAutoCrop unchecked.
    f.controls.studsAcross = 64;
    f.controls.studsDown = 32;
    target = Coordinates();
    AutoCropSelection(target, f.controls, f.state, f.selection);
    EXPECT_EQ((std::vector<int>{f.selection.x1, f.selection.y1, f.selection.x2, f.selection.y2, f.selection.W,
                                f.selection.H}),
              (std::vector<int>{0, 64, 512, 320, 48, 48}));
    EXPECT_EQ(target.height, 256);

    // No selection and no automatic crop: the picture stays whole.
    CropFixture none(48, 48);
    none.controls.autoCrop = false;
    target = Coordinates();
    AutoCropSelection(target, none.controls, none.state, none.selection);
    EXPECT_EQ(target.width, 512);
    EXPECT_EQ(target.height, 384);
}

TEST(PassPicture, CropsResamplesAndCallsTheHooks) {
    // Left quarter red, the rest blue: the centred 48 x 48 crop (columns 64..447) loses most of the red.
    Image source(512, 384, MakeArgb(0, 0, 255));
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 128; ++x) source.At(x, y) = MakeArgb(255, 0, 0);
    CropFixture f(8, 6);
    int filterCalls = 0;
    std::vector<std::pair<int, int>> engineSizes;
    PreparationHooks hooks;
    hooks.filter = [&](const Image& s) {
        ++filterCalls;
        return s;
    };
    hooks.engine = [&](Image& p) { engineSizes.push_back({p.width, p.height}); };

    Image m = PreparePassPicture(source, f.controls, f.state, f.selection, 1, true, hooks);
    EXPECT_EQ(m.width, 8);
    EXPECT_EQ(m.height, 6);
    EXPECT_EQ(filterCalls, 0);   // the filter applies only with CBFilter
    // Cropped to 8:6 = the picture's aspect: the whole width stays; two of eight columns are red.
    EXPECT_EQ(m.At(1, 0), MakeArgb(255, 0, 0));
    EXPECT_EQ(m.At(2, 0), MakeArgb(0, 0, 255));

    f.controls.photoFilter = true;
    f.controls.studsDown = 8;
    f.selection = {};
    Image h = PreparePassPicture(source, f.controls, f.state, f.selection, 3, true, hooks);
    EXPECT_EQ(h.width, 24);
    EXPECT_EQ(h.height, 24);
    EXPECT_EQ(filterCalls, 1);
    // Columns 64..447 remain: 64 of 384 red columns = 4 of 24.
    EXPECT_EQ(h.At(3, 0), MakeArgb(255, 0, 0));
    EXPECT_EQ(h.At(4, 0), MakeArgb(0, 0, 255));

    // Without cropping (pass M in wall mode) the whole picture is squeezed to 8 x 8: two red columns.
    Image wall = PreparePassPicture(source, f.controls, f.state, f.selection, 1, false, hooks);
    EXPECT_EQ(wall.At(1, 0), MakeArgb(255, 0, 0));
    EXPECT_EQ(wall.At(2, 0), MakeArgb(0, 0, 255));
    EXPECT_EQ(engineSizes, (std::vector<std::pair<int, int>>{{8, 6}, {24, 24}, {8, 8}}));

    EXPECT_EQ(PassFilter(f.controls), ResampleFilter::Nearest);
    f.controls.keepSharpEdges = true;
    EXPECT_EQ(PassFilter(f.controls), ResampleFilter::None);
}

TEST(MatchingPass, RunsTheSelectedAccuracy) {
    // Left half black, right half white; 4 x 3 studs with every accuracy give two black and two white columns.
    Image source(512, 384, MakeArgb(255, 255, 255));
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 256; ++x) source.At(x, y) = MakeArgb(10, 10, 10);
    const ColourTable table = TableOf({Colour("White", 255, 255, 255), Colour("Black", 0, 0, 0)});
    for (int accuracy = 0; accuracy < 3; ++accuracy) {
        CropFixture f(4, 3);
        f.controls.accuracy = static_cast<Accuracy>(accuracy);
        MosaicGrid grid;
        testing::RecordingProgress progress;
        // The resample before the pass runs on a worker and pumps every 30 ms until it is done, so how often it
        // pumps depends on the machine's load. The pass's own pumps each follow a step of the gauge.
        int stepPumps = 0;
        size_t gaugeSteps = 0;
        progress.onPump = [&] {
            if (progress.shown.size() > gaugeSteps) ++stepPumps;
            gaugeSteps = progress.shown.size();
        };
        RunMatchingPass(source, f.controls, f.state, f.selection, table, grid, progress);
        EXPECT_EQ(grid.colour, (std::vector<int>{1, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0})) << accuracy;
        EXPECT_EQ(stepPumps, accuracy == 0 ? 3 : 4);   // once per row in M, once per column in H and X
    }
}

}  // namespace
}  // namespace tessarium
