/*
 * Checks how INI text is parsed, searched, changed and written back, and which number texts count
 * as valid. The number test sends the same literals through IniFile::ReadFloat and ParseFloat, so
 * both must agree on validity. The parsing test builds one large text, reads keys from it, then
 * writes into the same object and inspects its serialized form, so the order of its steps matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/IniFile.h"
#include "platform/Numeric.h"

namespace tessarium::testing {
namespace {

TEST(IniNumbers, NonFiniteValuesAreInvalidAndGiveTheFallback) {
    struct Case {
        const char* text;
        bool valid;
        double value;
    };
    const Case cases[] = {
        {"96", true, 96},       {"2.5", true, 2.5},   {"2,5", true, 2.5}, {"-1e3", true, -1000},
        {"1e-400", true, 0},    {"nan", false, 0},    {"NaN", false, 0},  {"-nan", false, 0},
        {"nan(0x1)", false, 0}, {"inf", false, 0},    {"-INF", false, 0}, {"infinity", false, 0},
        {"1e999", false, 0},    {"-1e999", false, 0}, {"", false, 0},     {"5x", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const IniFile ini = IniFile::Parse(std::string("[Settings]\nTilesHorizontal=") + c.text + "\n");
        // The fallback 7 is none of the expected values, so it cannot pass for a parsed one:
        // "1e-400" underflows to a valid 0, while "nan" must give 7.
        const double read = ini.ReadFloat("Settings", "TilesHorizontal", 7);
        EXPECT_TRUE(std::isfinite(read));
        EXPECT_EQ(read, c.valid ? c.value : 7.0);
        double parsed = 0;
        std::string text = c.text;
        // ReadFloat gets "2,5" as written; the direct ParseFloat call gets "2.5".
        for (char& ch : text)
            if (ch == ',') ch = '.';
        EXPECT_EQ(ParseFloat(text, parsed), c.valid);
    }
}

// A language file of many keys in one section, plus many small sections: every key keeps its first value and
// is found without regard to case. (How long this takes is measured in bench/bench_inifile.cpp.)
TEST(IniParsing, LargeSectionsKeepTheFirstOfEachKey) {
    constexpr int kKeys = 160000, kSections = 20000;
    std::string text = "[Texts]\n";
    text.reserve(static_cast<size_t>(kKeys) * 24);
    for (int i = 0; i < kKeys; ++i) text += "Key" + std::to_string(i) + "=value " + std::to_string(i) + "\n";
    for (int i = 0; i < kKeys; i += 1000) text += "KEY" + std::to_string(i) + "=repeated\n";  // ignored
    for (int i = 0; i < kSections; ++i) text += "[S" + std::to_string(i) + "]\nA=" + std::to_string(i) + "\n";
    text += "[texts]\nkey5=later section of the same name\nExtra=added\n";
    IniFile ini = IniFile::Parse(text);
    // Keys 0 and 1000 are repeated as KEY0 and KEY1000, and key 5 in the later [texts]; the first
    // value must win each time.
    for (int i : {0, 1, 5, 999, 1000, 77777, kKeys - 1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ini.ReadString("TEXTS", "kEy" + std::to_string(i), "?"), "value " + std::to_string(i));
    }
    EXPECT_EQ(ini.ReadString("Texts", "Extra", "?"), "added");
    EXPECT_EQ(ini.ReadInteger("s19999", "a", -1), 19999);
    EXPECT_FALSE(ini.HasKey("Texts", "Key160000"));

    ini.WriteString("texts", "KEY7", "changed");
    ini.WriteString("Texts", "New", "appended");
    EXPECT_EQ(ini.ReadString("Texts", "key7", "?"), "changed");
    const std::string written = ini.Serialize();
    EXPECT_EQ(written.rfind("[Texts]\nKey0=value 0\n", 0), 0u);  // the first spelling and order stay
    EXPECT_NE(written.find("\nKey7=changed\nKey8=value 8\n"), std::string::npos);
    // New follows Extra at the end of the first section, so [texts] was merged into [Texts].
    EXPECT_NE(written.find("\nExtra=added\nNew=appended\n\n[S0]"), std::string::npos);
}

}  // namespace
}  // namespace tessarium::testing
