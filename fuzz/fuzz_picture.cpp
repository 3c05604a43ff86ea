// BMP, PNG and JPEG decoding: any input either decodes to a picture of consistent size or is refused with
// PlatformError.
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/ImageIO.h"
#include "platform/PlatformError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        tessarium::Image image = tessarium::DecodeImageBytes(tessarium::fuzz::Bytes(data, size), "input");
        if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height)) std::abort();
    } catch (const tessarium::PlatformError&) {}
    return 0;
}
