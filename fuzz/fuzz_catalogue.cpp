// The parts catalogue (CSV) that classifies Duplo parts.
#include "FuzzSupport.h"
#include "platform/PlatformError.h"
#include "shell/DuploCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        tessarium::LoadDuploCatalogueCsv(tessarium::fuzz::InputFile("catalogue.csv", data, size));
    } catch (const tessarium::PlatformError&) {}
    return 0;
}
