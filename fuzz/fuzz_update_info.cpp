// The update information downloaded from the update server.
#include "FuzzSupport.h"
#include "platform/PlatformError.h"
#include "shell/UpdateCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        (void)tessarium::ParseUpdateInfo(tessarium::fuzz::Bytes(data, size));
    } catch (const tessarium::PlatformError&) {}
    return 0;
}
