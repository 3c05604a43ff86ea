// INI text (configuration and language files): parsing, the typed reads and writing back.
#include <string>

#include "FuzzSupport.h"
#include "platform/IniFile.h"

// Parses the fuzz input once, asks twelve section and key pairs for four value types, then changes
// one number and parses the serialized text again. No exception is caught here, so one that
// escapes the INI code ends the run as a finding.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using tessarium::IniFile;
    IniFile ini = IniFile::Parse(tessarium::fuzz::Bytes(data, size));
    for (const char* section : {"Settings", "interface", "Files"}) {
        for (const char* key : {"TilesHorizontal", "1", "BrickDepth", "Source_01"}) {
            (void)ini.ReadString(section, key, "");
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadFloat(section, key, 0);
            (void)ini.ReadBool(section, key, false);
        }
    }
    ini.WriteFloat("Settings", "TilesHorizontal", ini.ReadFloat("Settings", "TilesHorizontal", 96));
    IniFile again = IniFile::Parse(ini.Serialize());
    (void)again.HasSection("Settings");
    return 0;
}
