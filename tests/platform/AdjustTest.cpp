/*
 * Checks the pixel adjustments on 1 x 1 images against results worked out by hand. Adjustments
 * that take a single integer go through One, which applies them to a fresh pixel and returns what
 * became of it. The colour weights and the combined tweaks take more arguments, so their tests
 * call them on images directly. The combined test chains the three steps the other tests cover one
 * by one.
 */
#include <gtest/gtest.h>

#include "platform/Adjust.h"

namespace tessarium {
namespace {

Argb One(Argb c, void (*op)(Image&, int), int value) {
    Image image(1, 1, c);
    op(image, value);
    return image.At(0, 0);
}

// A weight w scales its channel by 1 + 3w/100: 10 gives 1.3, -10 gives 0.7 and 1 gives 1.03.
TEST(ApplyColourWeights, ScalesRoundsHalfEvenAndClamps) {
    struct Case { double weight; int in, out; };
    const Case cases[] = {
        {10, 5, 6},      // 6.5 -> 6
        {10, 15, 20},    // 19.5 -> 20
        {10, 200, 255},  // 260 clamped
        {-10, 5, 4},     // 3.5 -> 4
        {-10, 255, 178}, // 178.5 -> 178
        {1, 50, 52},     // 51.5 -> 52
        {0, 77, 77},
        {-10, 0, 0},
    };
    for (const Case& c : cases) {
        // The weight goes to one channel at a time; the others carry weight 0 and must not change.
        Image r(1, 1, MakeArgb(c.in, 33, 44, 120));
        // This pixel has alpha 120, so the comparison also fails if the weights touch alpha.
        ApplyColourWeights(r, c.weight, 0, 0);
        EXPECT_EQ(r.At(0, 0), MakeArgb(c.out, 33, 44, 120)) << c.weight << " " << c.in;
        Image g(1, 1, MakeArgb(33, c.in, 44));
        ApplyColourWeights(g, 0, c.weight, 0);
        EXPECT_EQ(g.At(0, 0), MakeArgb(33, c.out, 44)) << c.weight << " " << c.in;
        Image b(1, 1, MakeArgb(33, 44, c.in));
        ApplyColourWeights(b, 0, 0, c.weight);
        EXPECT_EQ(b.At(0, 0), MakeArgb(33, 44, c.out)) << c.weight << " " << c.in;
    }
}

// Each channel becomes 128 + (v - 128) * (1 + value/100), clamped to 0..255. At -100 the factor is
// 0, which leaves 128 everywhere.
TEST(Contrast, StretchesAroundMidGrey) {
    EXPECT_EQ(One(MakeArgb(0, 200, 128), Contrast, 20), MakeArgb(0, 214, 128));     // -25.6, 214.4, 128
    EXPECT_EQ(One(MakeArgb(0, 255, 128), Contrast, -20), MakeArgb(26, 230, 128));   // 25.6, 229.6
    EXPECT_EQ(One(MakeArgb(3, 250, 90), Contrast, -100), MakeArgb(128, 128, 128));
    EXPECT_EQ(One(MakeArgb(3, 250, 90), Contrast, 0), MakeArgb(3, 250, 90));
}

TEST(AdjustSaturation, MixesWithRec601Gray) {
    // Y = 0.299*200 + 0.587*100 + 0.114*100 = 129.9
    EXPECT_EQ(One(MakeArgb(200, 100, 100), AdjustSaturation, 40), MakeArgb(228, 88, 88));
    // At -100 only the gray value is left, 129.9 rounded to 130.
    EXPECT_EQ(One(MakeArgb(200, 100, 100), AdjustSaturation, -100), MakeArgb(130, 130, 130));
    EXPECT_EQ(One(MakeArgb(90, 90, 90), AdjustSaturation, 40), MakeArgb(90, 90, 90));
    // Y = 81.76, so red would reach 317.3 and the others -18.7.
    EXPECT_EQ(One(MakeArgb(250, 10, 10), AdjustSaturation, 40), MakeArgb(255, 0, 0));  // clamped
}

TEST(ApplyColourTweaks, WeightsThenContrastThenDoubledSaturation) {
    Image image(1, 1, MakeArgb(200, 100, 100));
    ApplyColourTweaks(image, 0, 0, 0, 0, 20);  // saturation bar 20 -> AdjustSaturation(40)
    EXPECT_EQ(image.At(0, 0), MakeArgb(228, 88, 88));
    // Contrast works on the rounded result of the weights, and saturation on the rounded result of
    // contrast.
    Image ordered(1, 1, MakeArgb(100, 100, 100));
    // Weights: (130, 100, 100). Contrast 20: 128 + 2 * 1.2 = 130.4 -> 130, 128 - 28 * 1.2 = 94.4 -> 94.
    // Saturation 10: Y = 104.764; 104.764 + 25.236 * 1.1 = 132.52 -> 133; 104.764 - 10.764 * 1.1 = 92.92 -> 93.
    ApplyColourTweaks(ordered, 10, 0, 0, 20, 5);
    EXPECT_EQ(ordered.At(0, 0), MakeArgb(133, 93, 93));
}

}  // namespace
}  // namespace tessarium
