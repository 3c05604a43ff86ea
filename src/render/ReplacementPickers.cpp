/*
 * Draws two clickable colour charts and finds the colour under a click. Both builders start from
 * the same bordered ground and append one position per colour in table order, so an index into
 * positions is also the colour's index in the table. PickerColourAt relies on that order and on
 * the hit radius the builder stored.
 */
#include "render/ReplacementPickers.h"

#include <cmath>

#include "platform/Canvas.h"
#include "platform/Numeric.h"

namespace tessarium {

namespace {

constexpr Argb kGround = MakeArgb(240, 240, 240);
constexpr Argb kBorder = MakeArgb(150, 150, 150);
constexpr Argb kGridLine = MakeArgb(200, 200, 200);
constexpr Argb kBlack = MakeArgb(0, 0, 0);

// A rectangle's outline from (x1, y1) to (x2 - 1, y2 - 1), the canvas rule of filled rectangles.
void Outline(Image& image, int x1, int y1, int x2, int y2, Argb colour) {
    DrawPolyline(image, {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}, {x1, y1}}, colour);
}

Image Ground() {
    Image picture(kPickerSize, kPickerSize, kGround);
    Outline(picture, 0, 0, kPickerSize, kPickerSize, kBorder);
    return picture;
}

}  // namespace

ColourPicker CreateEditYUV32(const ColourTable& table) {
    ColourPicker picker;
    picker.picture = Ground();
    for (int i = 1; i <= 4; ++i) {
        // 62.5 and 187.5 are ties and round to the even neighbour, so the inner lines lie at 62,
        // 125 and 188.
        const int at = RoundHalfEven(kPickerSize * i / 4.0);
        DrawLine(picker.picture, at, 1, at, kPickerSize - 1, kGridLine);
        DrawLine(picker.picture, 1, at, kPickerSize - 1, at, kGridLine);
    }
    picker.hitRadius = 6;
    for (const BrickColour& c : table.colours) {
        const double r = c.red, g = c.green, b = c.blue;
        const double y = (0.299 * r + 0.587 * g + 0.114 * b) / 255;
        const double u = (-0.168736 * r - 0.331264 * g + 0.5 * b) / 255;
        const double v = (0.5 * r - 0.418688 * g - 0.081312 * b) / 255;
        // Multiplying by y pulls dark colours towards the centre, and greys land at (125, 125).
        // Pure blue has y 0.114, u 0.5 and v -0.081, which gives x = 159 and py = 131; the
        // subtraction makes a larger v lie higher.
        const int x = RoundHalfEven((2 * u * y * 1.2 + 0.5) * kPickerSize);
        const int py = kPickerSize - RoundHalfEven((2 * y * v * 1.2 + 0.5) * kPickerSize);
        picker.positions.push_back({x, py});
        FillEllipse(picker.picture, x - 8, py - 8, x + 8, py + 8, MakeArgb(c.red, c.green, c.blue), kBlack);
    }
    return picker;
}

ColourPicker CreateEditXY(const ColourTable& table) {
    ColourPicker picker;
    picker.picture = Ground();
    const int n = table.ColourCount();
    // Without colours k would be 0 and the cell size below would divide by it.
    if (n == 0) return picker;
    // For 10 colours the root 3.16 rounds to 3, and 9 cells are too few, so k becomes 4. Then s =
    // round(57.5) = 58 and rows = 3.
    int k = RoundHalfEven(std::sqrt(static_cast<double>(n)));
    if (k * k < n) ++k;
    const int s = RoundHalfEven((246.0 - 4 * k) / k);
    // Neighbouring centres are s + 4 apart, so the hit boxes of two cells do not overlap.
    picker.hitRadius = RoundHalfEven(s / 2.0);
    const int rows = (n + k - 1) / k;
    for (int index = 0; index < n; ++index) {
        const int j = index / k, c = index % k + 1;
        int x1 = 4 * c + (c - 1) * s, x2 = 4 * c + c * s;
        int y1 = 4 * (j + 1) + j * s, y2 = 4 * (j + 1) + (j + 1) * s;
        if (c == k)
            x2 = 246;
        else if (j == rows - 1)
            y2 = 246;
        const BrickColour& colour = table.colours[static_cast<size_t>(index)];
        FillRect(picker.picture, x1, y1, x2, y2, MakeArgb(colour.red, colour.green, colour.blue));
        Outline(picker.picture, x1, y1, x2, y2, kBlack);
        // The point is the centre of the s x s square, not of the stretched cell: with 10 colours
        // the third row starts at 128 and its points lie at 157, although its cells reach down to
        // 246.
        picker.positions.push_back({RoundHalfEven(x1 + s / 2.0), RoundHalfEven(y1 + s / 2.0)});
    }
    return picker;
}

int PickerColourAt(const ColourPicker& picker, int x, int y) {
    const int r = picker.hitRadius;
    for (size_t i = 0; i < picker.positions.size(); ++i) {
        const auto [px, py] = picker.positions[i];
        if (x - r < px && px < x + r && y - r < py && py < y + r) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace tessarium
