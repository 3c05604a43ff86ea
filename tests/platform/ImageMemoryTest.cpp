#include <gtest/gtest.h>

#include "platform/Image.h"

namespace tessarium {
namespace {

// 16 MB: large enough for the large-page advice and for more than one step of the hand-over.
Image Pattern(int w, int h) {
    Image image(w, h);
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<Argb>(i * 2654435761u);
    return image;
}

TEST(ImageMemory, HandingMemoryOverLeavesEveryPixelAsItWas) {
    Image image = Pattern(2048, 2048);
    const Image before = image;
    PopulateMemory(image.pixels.data(), image.pixels.size() * sizeof(Argb));
    // An unaligned, partial block too: only whole pages inside it are asked for.
    PopulateMemory(reinterpret_cast<const char*>(image.pixels.data()) + 3, 5000);
    EXPECT_TRUE(image.pixels == before.pixels);
}

TEST(ImageMemory, ResizingForOverwriteKeepsTheMemoryOnlyWhileTheSizeStays) {
    Image image = Pattern(640, 480);
    const Argb* memory = image.pixels.data();
    image.ResizeForOverwrite(480, 640);   // the same number of pixels
    EXPECT_EQ(image.pixels.data(), memory);
    EXPECT_EQ(image.width, 480);
    EXPECT_EQ(image.height, 640);
    image.ResizeForOverwrite(100, 50);
    EXPECT_EQ(image.pixels.size(), 5000u);
    EXPECT_EQ(image.pixels.capacity(), 5000u) << "the larger block is let go, not kept";
}

}  // namespace
}  // namespace tessarium
