#pragma once
#include "model/Grid2D.h"

namespace tessarium {

// One cell of the brick layout. Only a piece's origin cell (its top-left stud) carries the piece; every other
// cell of the piece keeps colour 0 and spans 0. Ministeck L-shapes use negative codes: all three studs have
// studhor -2; the corner stud has studver 1..4 (orientation), an arm stud 5 (above the corner), 6 (below),
// 7 (left of it) or 8 (right of it).
struct BrickCell {
    int color = 0;
    int studhor = 0;
    int studver = 0;
};

// The brick layout, one cell per stud.
using BrickGrid = Grid2D<BrickCell>;

// Ministeck L-shapes in the brick grid: all three studs carry studhor -2; the corner stud holds the
// orientation (1..4) in studver, each arm stud the arm's direction seen from the corner.
inline constexpr int kLShapeSpan = -2;
inline constexpr int kLArmAbove = 5;
inline constexpr int kLArmBelow = 6;
inline constexpr int kLArmLeft = 7;
inline constexpr int kLArmRight = 8;

// The two arms of orientation 1..4 as offsets from the corner, with the code each arm stud carries:
//   1: right, above   2: right, below   3: below, left   4: above, left
struct LArm {
    int dx, dy, code;
};
struct LArms {
    LArm first, second;
};
// True for the corner stud of an L-shape.
inline bool IsLShapeCorner(const BrickCell& cell) {
    return cell.studhor < 0 && cell.studver >= 1 && cell.studver <= 4;
}

// The arms of `orientation`; orientation must be 1..4.
inline LArms LShapeArms(int orientation) {
    constexpr LArm kRight{1, 0, kLArmRight}, kAbove{0, -1, kLArmAbove}, kBelow{0, 1, kLArmBelow},
        kLeft{-1, 0, kLArmLeft};
    switch (orientation) {
        case 1: return {kRight, kAbove};
        case 2: return {kRight, kBelow};
        case 3: return {kBelow, kLeft};
        default: return {kAbove, kLeft};
    }
}

// The builder's per-stud record of the piece covering it.
struct BuilderCell {
    int color = 0;
    int studhor = 0;
    int studver = 0;
    int originColumn = 0;
    int originRow = 0;
};

using BuilderGrid = Grid2D<BuilderCell>;

}  // namespace tessarium
