// The importer of BrickLink's catalogue download: the first byte picks the source that gets the rest of the
// input (colour list, parts list as text or XML, codes as text or XML, prices); the other sources are small
// fixed files.
#include <string>

#include "FuzzSupport.h"
#include "platform/PlatformError.h"
#include "shell/BrickLinkImport.h"

namespace {

// The stream is a temporary that closes at the end of its statement, so the file is complete on
// disk before the path is returned. Each call overwrites the file of that name, so no input sees
// what an earlier one left there.
std::string Fixture(const std::string& name, const std::string& text) {
    const std::string path = tessarium::fuzz::ScratchFolder() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessarium;
    // An empty input has no selector byte, and size - 1 would wrap around to a huge length.
    if (size == 0) return 0;
    BrickLinkImportSources sources;
    // The fixed files refer to each other: part 3024 is in the parts, codes and prices, and Black
    // in the codes is colour 11 in the prices.
    sources.colours = Fixture("colors.xml",
                              "<CATALOG><ITEM><COLOR>11</COLOR><COLORNAME>Black</COLORNAME><COLORRGB>212121</COLORRGB>"
                              "</ITEM><ITEM><COLOR>1</COLOR><COLORNAME>White</COLORNAME><COLORRGB>FFFFFF</COLORRGB>"
                              "</ITEM></CATALOG>");
    sources.parts = {Fixture("Parts.txt",
                             "Category ID\tCategory Name\tNumber\tName\tAlternate Item Number\tWeight\tDimensions\r\n"
                             "26\tPlate\t3024\tPlate 1 x 1\t\t0.4\t1 x 1 x 0.33\r\n"
                             "4\tDUPLO, Brick\t3437\tDuplo Brick 2 x 2\t\t5\t2 x 2 x 2\r\n")};
    sources.codes = Fixture("codes.txt", "Item No\tColor\tCode\r\n3024\tBlack\t1\r\n3437\tWhite\t2\r\n");
    sources.prices = Fixture("prices.csv", "partId,colorId,usedlots,newlots,usedavg\r\n3024,11,3,4,0.05\r\n");
    const std::string file = fuzz::InputFile("input", data + 1, size - 1);
    // The remainder picks the source, so bytes 1 and 7 both replace the parts list. Cases 0, 2 and
    // 4 hand over the same bytes under a name ending in .xml.
    switch (data[0] % 6) {
        case 0: sources.colours = fuzz::InputFile("input.xml", data + 1, size - 1); break;
        case 1: sources.parts = {file}; break;
        case 2: sources.parts = {fuzz::InputFile("input.xml", data + 1, size - 1)}; break;
        case 3: sources.codes = file; break;
        case 4: sources.codes = fuzz::InputFile("input.xml", data + 1, size - 1); break;
        default: sources.prices = file; break;
    }
    // A PlatformError is an accepted way to refuse bad input; any other exception escapes and ends
    // the run as a finding.
    try {
        BrickLinkImportReport report;
        const BrickLinkData imported = ImportBrickLinkDownload(sources, report);
        // An import that succeeds must hold exactly as many price records as part colours, even
        // where a part such as 3437 has no price row.
        if (imported.prices.size() != imported.partColours.size()) __builtin_trap();
    } catch (const PlatformError&) {}
    return 0;
}
