#include "platform/Numeric.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace tessarium {

int64_t RoundHalfEven64(double value) {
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

int RoundHalfEven(double value) { return static_cast<int>(RoundHalfEven64(value)); }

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
