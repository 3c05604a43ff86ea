// The four BrickLink data files: each reader on any bytes, then what was read written as documents and read again.
#include <string>

#include "FuzzSupport.h"
#include "model/BrickLinkData.h"
#include "outputs/BrickLinkFiles.h"
#include "platform/PlatformError.h"

namespace {

std::string TextFile(const std::string& name, const std::string& text) {
    return tessarium::fuzz::InputFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tessarium;
    const std::string path = fuzz::InputFile("data.xml", data, size);
    BrickLinkData read;
    auto attempt = [](auto&& step) {
        try {
            step();
        } catch (const PlatformError&) {}
    };
    attempt([&] { ReadBrickLinkCatalogue(path, read.catalogue); });
    attempt([&] { ReadBrickLinkPartColours(path, read.partColours); });
    attempt([&] { ReadBrickLinkColours(path, read.colours); });
    attempt([&] { ReadBrickLinkPrices(path, read.prices, &read.samplePrices); });
    read.Index();
    // What was read writes as documents that read back with as many records.
    BrickLinkData again;
    attempt([&] { ReadBrickLinkCatalogue(TextFile("c.xml", BrickLinkCatalogueText(read)), again.catalogue); });
    attempt([&] { ReadBrickLinkPartColours(TextFile("p.xml", BrickLinkPartColoursText(read)), again.partColours); });
    attempt([&] { ReadBrickLinkColours(TextFile("k.xml", BrickLinkColoursText(read)), again.colours); });
    attempt([&] { ReadBrickLinkPrices(TextFile("v.xml", BrickLinkPricesText(read)), again.prices); });
    if (again.catalogue.size() != read.catalogue.size() || again.partColours.size() != read.partColours.size() ||
        again.colours.size() != read.colours.size() || again.prices.size() != read.prices.size())
        __builtin_trap();
    return 0;
}
