#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/RankSort.h"

namespace tessarium {
namespace {

std::vector<int> Keys(int n) {
    std::vector<int> k(n + 1, 0);
    for (int i = 1; i <= n; ++i) k[i] = i;
    return k;
}

TEST(RankSort, SortsAscendingAndCarriesKeys) {
    std::mt19937 random(7);
    for (int n : {1, 2, 4, 5, 13, 14, 40, 41, 200}) {
        std::vector<int> v(n + 1, 0);
        for (int i = 1; i <= n; ++i) v[i] = static_cast<int>(random() % 50);
        std::vector<int> original = v;
        std::vector<int> k = Keys(n);
        RankSort(v, k, n);
        EXPECT_TRUE(std::is_sorted(v.begin() + 1, v.end())) << n;
        for (int i = 1; i <= n; ++i) EXPECT_EQ(original[k[i]], v[i]) << n;
    }
}

TEST(RankSort, FourOrFewerKeepTheOrderOfEqualValues) {
    // The score example of pass M: (10, 0, 5, 0) sorts to (0, 0, 5, 10) with keys (2, 4, 3, 1).
    std::vector<int> v{0, 10, 0, 5, 0};
    std::vector<int> k = Keys(4);
    RankSort(v, k, 4);
    EXPECT_EQ(v, (std::vector<int>{0, 0, 0, 5, 10}));
    EXPECT_EQ(k, (std::vector<int>{0, 2, 4, 3, 1}));
}

TEST(RankSort, LongerArraysDecideTiesByTheGapChains) {
    // With n = 5 the gap 4 pass runs first: position 5 (value 1) jumps over position 1 (value 2), and the
    // equal value at position 4 stays behind it. A stable sort would give keys 2, 4, 5 for the ones.
    std::vector<int> v{0, 2, 1, 3, 1, 1};
    std::vector<int> k = Keys(5);
    RankSort(v, k, 5);
    EXPECT_EQ(v, (std::vector<int>{0, 1, 1, 1, 2, 3}));
    EXPECT_EQ(k, (std::vector<int>{0, 5, 2, 4, 1, 3}));
}

}  // namespace
}  // namespace tessarium
