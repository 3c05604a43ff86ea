#pragma once
#include "support/TempFolder.h"
// Small tables and folders shared by the result-drawing tests.
#include <filesystem>
#include <string>

#include <unistd.h>

#include "model/ColourTable.h"
#include "platform/Image.h"

namespace tessarium::testing {

// A colour with its edge colours set directly, so a test can tell fill, light edge and dark edge apart.
inline BrickColour MakeColour(const std::string& name, Argb fill, Argb light, Argb dark, bool inUse = true) {
    BrickColour colour;
    colour.name = name;
    colour.red = RedOf(fill);
    colour.green = GreenOf(fill);
    colour.blue = BlueOf(fill);
    colour.argb = Opaque(fill);
    colour.enabled = true;
    colour.inUse = inUse;
    colour.shadeLight = light;
    colour.shadeDark = dark;
    return colour;
}

inline constexpr Argb kFill = MakeArgb(200, 40, 30);
inline constexpr Argb kLight = MakeArgb(250, 120, 110);
inline constexpr Argb kDark = MakeArgb(90, 10, 5);
inline constexpr Argb kWhitePixel = MakeArgb(255, 255, 255);

inline ColourTable TwoColourTable() {
    ColourTable table;
    table.colours.push_back(MakeColour("Red", kFill, kLight, kDark));
    table.colours.push_back(MakeColour("Blue", MakeArgb(0, 85, 191), MakeArgb(0, 119, 255), MakeArgb(0, 51, 115)));
    return table;
}


}  // namespace tessarium::testing
