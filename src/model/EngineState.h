#pragma once
#include <cstddef>
#include <vector>

#include "model/Grid2D.h"

namespace tessarium {

// Sizes, snapshot values and run flags of the Create-mosaic command; one instance for the program's life.
struct EngineState {
    int W = 48, H = 48;                  // mosaic size in studs
    int PictureWidth = 0, PictureHeight = 0;
    int Multiplier = 20;                 // result pixels per stud
    float CellRatio = 1.0f;              // stud cell height / width: 1, 1.2 (wall), 0.6056783 (Duplo wall)
    float EstimatedCost = 0.0f;          // price units of all placed stones
    int UsedColourCount = 0;
    bool Busy = false;
    bool KeepRunning = true;
    bool MosaicExists = false;
    bool OpeningProject = false;
    bool DuploLayout = false;
    bool AllDuploParts = false;
    bool Iterating = false;
};

constexpr float kWallCellRatio = 1.2f;
constexpr float kDuploWallCellRatio = 0.6056783f;

// A stone-kind x colour table of integers: UsageMatrix (stones placed) and ExclusionMatrix (0 or 1). Stored as a
// grid with one row per stone kind and one column per colour; At takes the stone kind first.
struct StoneColourMatrix {
    Grid2D<int> grid;

    void Reset(int stones, int colours) { grid.Reset(colours, stones, 0); }
    int Stones() const { return grid.H; }
    int Colours() const { return grid.W; }
    int& At(int s, int c) { return grid.At(c, s); }
    int At(int s, int c) const { return grid.At(c, s); }
};
using UsageMatrix = StoneColourMatrix;
using ExclusionMatrix = StoneColourMatrix;

// Studs per colour of the matched picture.
using StudCensus = std::vector<int>;

}  // namespace tessarium
