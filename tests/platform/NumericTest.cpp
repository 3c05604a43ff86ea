/*
 * Pins rounding, number formatting and integer parsing to exact results. Rounding is tested at
 * ties, close beside them and beyond the integer ranges, and Format must settle ties the same way.
 * ParseInt must take the whole text or refuse it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Numeric.h"

namespace tessarium {
namespace {

TEST(RoundHalfEven, HalvesGoToEven) {
    struct Case { double in; int out; };
    for (Case c : {Case{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3},
                   {62.4999975, 62}, {-0.4, 0}, {-0.6, -1}}) {
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    }
}

TEST(RoundHalfEven, ValuesBeyondTheResultSaturate) {
    // Converting such a value to an integer directly is undefined (the sanitizer build stops there).
    const double nan = std::nan("");
    EXPECT_EQ(RoundHalfEven(2.5e9), INT32_MAX);
    EXPECT_EQ(RoundHalfEven(-2.5e9), INT32_MIN);
    EXPECT_EQ(RoundHalfEven(1e300), INT32_MAX);
    EXPECT_EQ(RoundHalfEven(nan), 0);
    EXPECT_EQ(RoundHalfEven64(1e300), INT64_MAX);
    EXPECT_EQ(RoundHalfEven64(-1e300), INT64_MIN);
    EXPECT_EQ(RoundHalfEven64(nan), 0);
    // Too large for 32 bits, where it saturates, but exact in 64.
    EXPECT_EQ(RoundHalfEven64(2.5e9), 2500000000);
    // A tie just inside the range: it goes to the even 2147483646, not up to INT32_MAX.
    EXPECT_EQ(RoundHalfEven(2147483646.5), 2147483646);
}

TEST(Format, NumberFormatsUsedByTheProgram) {
    EXPECT_EQ(Format("%3.2f", 2.7), "2.70");
    EXPECT_EQ(Format("%3.0f", 12.5), " 12");  // exact halves go to even, like every other rounding here
    EXPECT_EQ(Format("%3.1f", 38.4), "38.4");
    // 1.25 is exact in binary, so this is a true tie and goes to the even digit 2.
    EXPECT_EQ(Format("%3.1f", 1.25), "1.2");
    EXPECT_EQ(Format("%2.2d", 3), "03");
    EXPECT_EQ(Format("%4.4d", 7), "0007");
    EXPECT_EQ(Format("%2d", 3), " 3");
    EXPECT_EQ(Format("%d.  %s", 1, "a.jpg"), "1.  a.jpg");
}

TEST(ParseInt, AcceptsOnlyWholeIntegers) {
    int v = 0;
    EXPECT_TRUE(ParseInt("42", v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(ParseInt("-7", v));
    EXPECT_EQ(v, -7);
    // The last text is all digits but exceeds the range of int.
    for (const char* bad : {"", "4x", "x", "1.5", " 1", "99999999999"}) EXPECT_FALSE(ParseInt(bad, v)) << bad;
}

}  // namespace
}  // namespace tessarium
