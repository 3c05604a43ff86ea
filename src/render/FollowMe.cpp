#include "render/FollowMe.h"

#include "platform/Numeric.h"

namespace tessarium {

namespace {

// Walks boundaries of `step` pixels until one reaches `position`, then converts the boundary back to a stud
// number with the unrounded stud size.
int StudAlong(int position, int step, double studSize) {
    long long boundary = step;
    while (boundary < position) boundary += step;
    return RoundHalfEven(static_cast<double>(boundary) / studSize) - 1;
}

// Characters of a UTF-8 text (continuation bytes are not counted).
int CharacterCount(const std::string& text) {
    int count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

std::optional<FollowMeStud> FollowMeStudAt(const FollowMeInput& input) {
    // The zoom factor is a 32-bit value; products are formed in double from it.
    const float z = static_cast<float>(input.zoom) / 100.0f;
    const double studWidth = static_cast<double>(z) * input.multiplier;
    const double studHeight = studWidth * static_cast<double>(input.cellRatio);
    const int stepX = RoundHalfEven(studWidth);
    const int stepY = RoundHalfEven(studHeight);
    if (stepX <= 0 || stepY <= 0) return std::nullopt;

    const int x = input.mouseX + input.scrollX - input.offsetX;
    const int y = input.mouseY + input.scrollY - input.offsetY;
    FollowMeStud stud;
    stud.column = StudAlong(x, stepX, studWidth);
    stud.row = StudAlong(y, stepY, studHeight);
    return stud;
}

std::optional<std::string> FollowMeText(const FollowMeInput& input, const BuilderGrid& builder,
                                        const ColourTable& table, const std::string& brickWord,
                                        const std::string& lShapeWord) {
    const std::optional<FollowMeStud> stud = FollowMeStudAt(input);
    if (!stud) return std::nullopt;
    const int column = stud->column, row = stud->row;
    if (column < 0 || column >= input.W || row < 0 || row >= input.H) return std::nullopt;
    // A record that cannot be read (a builder grid of another size, a colour the table lacks) leaves the
    // label as it is.
    if (column >= builder.W || row >= builder.H) return std::nullopt;
    const BuilderCell& cell = builder.At(column, row);
    if (cell.color < 0 || cell.color >= table.ColourCount()) return std::nullopt;
    const std::string& name = table.colours[static_cast<size_t>(cell.color)].name;
    if (cell.studhor <= 0)
        return Format("%s at %d x %d (2x2  %s)", name.c_str(), cell.originColumn + 1, cell.originRow + 1,
                      lShapeWord.c_str());
    return Format("%s at %d x %d (%d x %d %s)", name.c_str(), cell.originColumn + 1, cell.originRow + 1,
                  cell.studhor, cell.studver, brickWord.c_str());
}

LabelPlacement PlaceFollowMeLabel(int mouseX, int mouseY, int pictureWidth, const std::string& text) {
    LabelPlacement placement;
    placement.top = mouseY <= 60 ? mouseY + 20 : mouseY - 60;
    // "More than half the picture width", compared without rounding the half.
    placement.left = 2 * mouseX > pictureWidth ? mouseX - 10 * CharacterCount(text) : mouseX + 20;
    return placement;
}

}  // namespace tessarium
