#pragma once
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/ColourTable.h"

namespace tessarium::testing {

// The BrickLink colour list of the test data (colorId,name,hex; real data in which 17 RGB values are shared by
// several colours) as table colours in file order, each enabled and checked; at most `limit` of them.
inline std::vector<BrickColour> ReadBrickLinkColours(const std::string& path,
                                                     int limit = std::numeric_limits<int>::max()) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::string line;
    std::getline(in, line);  // header
    std::vector<BrickColour> colours;
    while (static_cast<int>(colours.size()) < limit && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        const size_t a = line.find(','), b = line.rfind(',');
        const unsigned long hex = std::stoul(line.substr(b + 1), nullptr, 16);
        BrickColour c;
        c.number = std::stoi(line.substr(0, a));
        c.name = line.substr(a + 1, b - a - 1);
        c.red = static_cast<int>((hex >> 16) & 255);
        c.green = static_cast<int>((hex >> 8) & 255);
        c.blue = static_cast<int>(hex & 255);
        c.argb = MakeArgb(c.red, c.green, c.blue);
        c.enabled = c.inUse = true;
        colours.push_back(c);
    }
    return colours;
}

}  // namespace tessarium::testing
