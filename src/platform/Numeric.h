#pragma once
#include <cstdint>
#include <string>

namespace tessarium {

// Rounds to the nearest integer with halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Every conversion of a
// computed value to an integer goes through here, because stone orders, sizes and page counts depend on it.
// A value beyond the range of the result saturates at its smallest or largest value and NaN gives 0; callers
// whose values may be that large check the range themselves and say what they refused.
int RoundHalfEven(double value);
int64_t RoundHalfEven64(double value);

// Integer division truncating toward zero (what C++ '/' does for int); named so call sites say what they mean.
constexpr int DivTrunc(int a, int b) { return a / b; }

// Clamps a sum written back into a byte.
constexpr uint8_t ClampByte(int value) { return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

// printf-style formatting into a std::string ("%3.2f", "%3.0f", "%3.1f", "%2.0f", "%2.2d", "%4.4d", "%2d",
// "%d", "%s"). Numbers are always written with a full stop as decimal separator.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Parses a whole decimal integer (optional sign, digits, nothing else); false when the text is not one.
bool ParseInt(const std::string& text, int& value);

// Parses a whole decimal number (optional sign, digits with a full stop, optional exponent; what strtod takes
// in the C locale); false when the text is not one or is not finite: "nan", "inf" and values beyond the range
// of a double are invalid values, because every later conversion to an integer needs a finite number.
bool ParseFloat(const std::string& text, double& value);

}  // namespace tessarium
