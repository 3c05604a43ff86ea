// The configuration file as the program reads it at start-up, and the language file as the interface texts
// read it: both from a file of any content.
#include <string>

#include "FuzzSupport.h"
#include "platform/PlatformError.h"
#include "shell/Configuration.h"
#include "shell/InterfaceTexts.h"
#include "shell/Session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessarium;
    const std::string& folder = fuzz::ScratchFolder();
    std::filesystem::create_directories(folder + "/data/Settings");
    std::filesystem::create_directories(folder + "/work");
    fuzz::InputFile("data/Settings/LegoConfig.ini", data, size);
    Session session;
    session.folders.data = folder + "/data";
    session.folders.work = folder + "/work";
    session.folders.program = folder;
    try {
        ReadConfiguration(session);
    } catch (const PlatformError&) {}
    InterfaceTexts texts;
    texts.Load(folder + "/data/Settings/LegoConfig.ini");
    return 0;
}
