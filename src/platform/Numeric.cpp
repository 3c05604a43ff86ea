#include "platform/Numeric.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tessarium {

int64_t RoundHalfEven64(double value) {
    // Converting a double outside the range of the integer is undefined, so values beyond it saturate (they
    // come only from data no caller can use, such as a price of 1e300) and NaN gives 0.
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return INT64_MAX;
    if (value <= -9223372036854775808.0) return INT64_MIN;
    // nearbyint follows the current rounding mode, which is round-to-nearest-even unless someone changed it;
    // computing it by hand keeps the result independent of the floating-point environment.
    double floorValue = std::floor(value);
    double fraction = value - floorValue;
    int64_t result = static_cast<int64_t>(floorValue);
    if (fraction > 0.5 || (fraction == 0.5 && (result % 2 != 0))) {
        ++result;
    }
    return result;
}

int RoundHalfEven(double value) {
    const int64_t rounded = RoundHalfEven64(value);
    if (rounded > INT32_MAX) return INT32_MAX;
    if (rounded < INT32_MIN) return INT32_MIN;
    return static_cast<int>(rounded);
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return result;
}

bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(begin, &end, 10);
    if (end == begin || *end != '\0' || errno == ERANGE || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    if (text[0] == ' ' || text[0] == '\t' || text[0] == '\n') return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ParseFloat(const std::string& text, double& value) {
    if (text.empty()) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(begin, &end);
    if (end == begin || *end != '\0' || !std::isfinite(parsed)) return false;
    if (errno == ERANGE && std::fabs(parsed) > 1.0) return false;  // overflow; an underflow to 0 is taken
    value = parsed;
    return true;
}

}  // namespace tessarium
