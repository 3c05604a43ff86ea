#pragma once
#include <utility>
#include <vector>

#include "model/ColourTable.h"
#include "platform/Image.h"

namespace tessarium {

// A colour picker of the brick replacement window: its 250 x 250 picture and, per colour of the table, the
// point that stands for the colour (a circle's centre or a grid cell's centre).
struct ColourPicker {
    Image picture;
    std::vector<std::pair<int, int>> positions;
    int hitRadius = 6;   // a click within this distance (exclusive, on both axes) of a position picks its colour
};

inline constexpr int kPickerSize = 250;

// The colour plane: light grey ground, border and quarter lines; every colour is a 16-pixel circle at
// x = round((2 U Y 1.2 + 0.5) 250), y = 250 - round((2 Y V 1.2 + 0.5) 250) of its Y, U and V.
ColourPicker CreateEditYUV32(const ColourTable& table);

// The grid: k x k cells (k = round(sqrt N), one more when k x k < N) of side s = round((246 - 4k) / k), 4 pixels
// apart, filled with the colours in table order; the last column and the last row stretch to pixel 246.
ColourPicker CreateEditXY(const ColourTable& table);

// The colour whose position lies within the picker's hit radius of (x, y), the first in table order; -1 for none.
int PickerColourAt(const ColourPicker& picker, int x, int y);

}  // namespace tessarium
