#pragma once
#include "model/ColourTable.h"

namespace tessarium {

// The five Ministeck piece kinds, in this order: (width, height) = (rows, length along the row).
// The L-shape (three studs of a 2 x 2 square) is kind 4, its ID "L-shape"; the others are named "<w>x<h>".
inline constexpr int kMinisteckKindCount = 5;
inline constexpr int kMinisteckLShapeIndex = 4;

// Turns the colours of `current` into a Ministeck table. The stone kinds become the five
// Ministeck pieces, all enabled; every colour keeps its name, RGB and enabled flag (the editor's master colour
// check) and is numbered by its position (i + 1); every piece is available exactly in the enabled colours, with
// cost 0 and amount 0 (Ministeck pieces are priced by sets and strips). The table is a Ministeck table without
// pictures, not a BrickLink or combination table; its unity is kept. Entry texts and stoneBySize are filled.
ColourTable MakeMinisteckTable(const ColourTable& current);

}  // namespace tessarium
