#pragma once
#include <stdexcept>
#include <string>

namespace tessarium {

// A failure of the platform layer: a file that cannot be opened, read or written, a picture that does not
// decode, a value that does not convert. Command handlers catch it and show it as the general error display.
class PlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tessarium
