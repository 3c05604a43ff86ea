/*
 * Runs whole mosaic creations on one photo at 48 x 32 studs and checks which table colours reach
 * the studs after grey, dithered or tinted preparation. SetUp builds the eight-colour table with
 * one colour unchecked, and Run performs a run, checks what must hold in each mode and hands back
 * the colour indices it found. The tests change session.controls between runs and judge the
 * returned set, session.mosaic or the picture saved in the work folder. Controls carry over from
 * one run to the next within a test, while Run puts the colour checks back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/ImageIO.h"
#include "shell/MosaicPipeline.h"
#include "shell/PrepFixture.h"

namespace tessarium::testing {
namespace {

// Whole Create-mosaic runs on a real photo with the grayscale and dither engines and the photo filter.
class PrepEngines : public PrepTest {
protected:
    // The order must match the table built in SetUp, since these values index table.colours and
    // are compared with mosaic.colour. The four neutral colours come first, so an index up to
    // kWhite means a grey.
    enum { kBlack, kDarkGrey, kLightGrey, kWhite, kRed, kBlue, kYellow, kGreen };

    void SetUp() override {
        PrepTest::SetUp();
        UseTable(session, MakeTable({{"Black", 0, 0, 0},
                                     {"Dark grey", 85, 85, 85},
                                     {"Light grey", 170, 170, 170},
                                     {"White", 255, 255, 255},
                                     {"Red", 200, 30, 30},
                                     {"Blue", 30, 60, 200},
                                     {"Yellow", 240, 210, 40},
                                     {"Green", 40, 150, 60}}));
        session.table.colours[kYellow].inUse = false;   // unchecked: no engine may bring it back
        session.sourceFile = Photo("coffee.png");
        session.controls.studsAcross = 48;
        LoadPicture(session);
        session.resultBase = (root / "results" / "coffee_result").string();
    }

    // Runs the command and checks what every run must leave: a finished mosaic whose every stud holds exactly
    // the RGB of an active table colour, covered once by bricks. Returns the colours used.
    std::set<int> Run(const std::string& what) {
        // Taken before the run, so the studs are judged by the checks it started with even if it
        // changes inUse itself.
        std::vector<bool> active;
        for (const BrickColour& c : session.table.colours) active.push_back(c.inUse);
        MosaicApproach(session);
        std::set<int> used;
        EXPECT_TRUE(session.engine.MosaicExists) << what;
        EXPECT_FALSE(session.engine.Busy) << what;
        EXPECT_TRUE(ui.messages.empty()) << what << ": " << (ui.messages.empty() ? "" : ui.messages[0].text);
        EXPECT_EQ(session.mosaic.width, 48) << what;
        EXPECT_EQ(session.mosaic.height, 32) << what;
        for (size_t i = 0; i < session.mosaic.colour.size(); ++i) {
            const int c = session.mosaic.colour[i];
            // An index outside the table, such as the -1 of an unmatched stud, would read past the
            // colours below, so the loop stops at the first one.
            if (c < 0 || c >= session.table.ColourCount()) {
                ADD_FAILURE() << what << ": stud " << i << " has colour " << c;
                break;
            }
            const BrickColour& colour = session.table.colours[c];
            EXPECT_TRUE(active[c]) << what << ": stud " << i << " is " << colour.name;
            EXPECT_EQ(session.mosaic.rgb[i], MakeArgb(colour.red, colour.green, colour.blue)) << what;
            used.insert(c);
        }
        EXPECT_TRUE(EveryStudCoveredOnce(session.bricks)) << what;
        // The next run starts from the same checks.
        for (size_t c = 0; c < active.size(); ++c) session.table.colours[c].inUse = active[c];
        // A message left here would also fail the next run's check for an empty list.
        ui.messages.clear();
        return used;
    }

    std::string RoundTrip() const { return session.folders.work + "/tmp~.png"; }
};

TEST_F(PrepEngines, GrayscaleEnginesLeaveOnlyGreyOrBlackAndWhiteStuds) {
    const std::set<int> plain = Run("full colour");
    EXPECT_GT(plain.size(), 3u);
    // Has to come before the first engine run: the test never deletes the file, so it would be
    // found afterwards.
    EXPECT_FALSE(FileExists(RoundTrip()));   // no engine, no round trip

    session.controls.colourMode = ColourMode::GrayScale;
    const char* names[] = {"gray", "black and white (mean)", "black and white (max)", "ordered", "Floyd-Steinberg"};
    // The index is cast to GrayEngine, so names must follow the order of that enum. Engine 0 keeps
    // shades of grey, the other four leave two levels.
    for (int engine = 0; engine < 5; ++engine) {
        session.controls.grayEngine = static_cast<GrayEngine>(engine);
        const std::set<int> used = Run(names[engine]);
        if (engine == 0) {
            for (int c : used) EXPECT_LE(c, kWhite) << "gray picture matched to a colour: " << c;
            EXPECT_GE(used.size(), 3u);
        } else {
            EXPECT_EQ(used, (std::set<int>{kBlack, kWhite})) << names[engine];
        }
        // The pass matched the picture that went through the work folder.
        Image saved = ReadImageFile(RoundTrip());
        EXPECT_EQ(saved.width, 48);
        EXPECT_EQ(saved.height, 32);
        for (Argb p : saved.pixels) {
            ASSERT_EQ(RedOf(p), GreenOf(p)) << names[engine];
            ASSERT_EQ(GreenOf(p), BlueOf(p)) << names[engine];
            if (engine > 0) { ASSERT_TRUE(RedOf(p) == 0 || RedOf(p) == 255) << names[engine]; }
        }
    }
}

TEST_F(PrepEngines, DitherEnginesMatchOnlyActiveColours) {
    Run("full colour");
    // A copy, because each later run overwrites session.mosaic.
    const std::vector<int> plain = session.mosaic.colour;

    session.controls.colourMode = ColourMode::Dithered;
    struct Case {
        const char* what;
        int engine, mix;
        bool accuracyH;
    } cases[] = {
        {"Floyd-Steinberg", 0, 100, false}, {"Atkinson", 1, 100, false}, {"Stucki", 2, 100, false},
        {"Floyd-Steinberg, mix 50", 0, 50, false}, {"Atkinson on 3 x 3 sub-pixels", 1, 100, true},
    };
    for (const Case& k : cases) {
        session.controls.ditherEngine = static_cast<DitherEngine>(k.engine);
        session.controls.ditherMix = k.mix;
        session.controls.accuracy = k.accuracyH ? Accuracy::H : Accuracy::M;
        Run(k.what);
        EXPECT_NE(session.mosaic.colour, plain) << k.what << ": dithering changed nothing";
        Image saved = ReadImageFile(RoundTrip());
        // Accuracy H prepares 3 x 3 sub-pixels for each stud: 48 x 3 = 144 across and 32 x 3 = 96
        // down.
        EXPECT_EQ(saved.width, k.accuracyH ? 144 : 48) << k.what;
        EXPECT_EQ(saved.height, k.accuracyH ? 96 : 32) << k.what;
        // At mix 100 every processed pixel of the saved picture is an active colour; at 50 they are halfway.
        int paletteInside = 0, inside = 0;
        // The border is left out: at 48 x 32 this visits rows 1 to 28 and columns 2 to 44, which
        // is 1204 pixels.
        for (int y = 1; y < saved.height - 3; ++y) {
            for (int x = 2; x < saved.width - 3; ++x) {
                const Argb p = Opaque(saved.At(x, y));
                bool inPalette = false;
                // The unchecked yellow does not count as a palette colour, which relies on Run
                // having restored the checks.
                for (const BrickColour& c : session.table.colours)
                    inPalette |= c.inUse && p == MakeArgb(c.red, c.green, c.blue);
                paletteInside += inPalette ? 1 : 0;
                ++inside;
            }
        }
        if (k.mix == 100)
            EXPECT_EQ(paletteInside, inside) << k.what;
        else
            EXPECT_LT(paletteInside, inside / 2) << k.what;
    }
}

TEST_F(PrepEngines, PhotoFilterReachesTheMatchedStuds) {
    MainControls& c = session.controls;
    c.photoFilter = true;
    c.filterColour = MakeArgb(200, 30, 30);
    c.filterBlendMode = 0;   // Normal
    // Works as the strength of the layer: at 100 Normal leaves nothing of the photo, and the
    // filter colour is exactly the table's Red, so each stud must be red.
    c.filterTransparency = 100;
    EXPECT_EQ(Run("red filter"), (std::set<int>{kRed}));

    // Half of a white layer on Average lightens the picture: fewer black studs than without the filter.
    c.photoFilter = false;
    Run("no filter");
    // Reads the mosaic of the latest run, so the count without the filter has to be taken before
    // the next Run.
    const auto blacks = [&]() {
        int n = 0;
        for (int colour : session.mosaic.colour) n += colour == kBlack ? 1 : 0;
        return n;
    };
    const int before = blacks();
    c.photoFilter = true;
    // With a plain average, black 0 and white 255 give about 128, and half of that layer over the
    // photo gives about 64, nearer to Dark grey at 85 than to Black at 0.
    c.filterColour = MakeArgb(255, 255, 255);
    c.filterBlendMode = 10;   // Average
    c.filterTransparency = 50;
    Run("white filter");
    EXPECT_LT(blacks(), before);
    EXPECT_GT(before, 0);
}

}  // namespace
}  // namespace tessarium::testing
