#include <gtest/gtest.h>

#include <set>

#include "outputs/WorkbookPalette.h"
#include "platform/Biff8Workbook.h"

namespace tessarium::testing {
namespace {

// Up to 54 colours each get their own entry with white and black after them; from 55 on, the 56 colours
// covering the most studs get entries and every other one the nearest fill, so no colour is left without one.
TEST(WorkbookPalette, EveryColourHasAFillAtEveryCount) {
    for (int n : {1, 54, 55, 56, 57, 80}) {
        std::vector<uint32_t> rgbs;
        std::vector<long long> studs;
        for (int j = 0; j < n; ++j) {
            rgbs.push_back(static_cast<uint32_t>((j * 37 % 256) << 16 | (j * 91 % 256) << 8 | (j * 13 % 256)));
            studs.push_back(j == n - 1 ? 1000 : j);   // the last colour is the most used
        }
        const WorkbookPalette palette = MakeWorkbookPalette(rgbs, studs);
        ASSERT_EQ(palette.entryOf.size(), static_cast<size_t>(n));
        std::set<int> own;
        for (int j = 0; j < n; ++j) {
            EXPECT_GE(palette.entryOf[j], 0) << n;
            if (palette.rgbOf[j] == rgbs[j]) own.insert(j);
        }
        EXPECT_TRUE(own.count(n - 1)) << n;
        if (n <= 54) {
            EXPECT_EQ(own.size(), static_cast<size_t>(n));
            EXPECT_EQ(palette.white, n + 1);
            EXPECT_EQ(palette.black, n + 2);
        } else {
            EXPECT_GE(own.size(), static_cast<size_t>(std::min(n, kPaletteEntries)));
            EXPECT_EQ(palette.shared, n - std::min(n, kPaletteEntries));
            EXPECT_EQ(palette.white, kPaletteWhite);
            EXPECT_LE(palette.entries.size(), static_cast<size_t>(kPaletteEntries));
        }
    }
}

}  // namespace
}  // namespace tessarium::testing
