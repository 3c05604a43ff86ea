#pragma once
#include <cstddef>
#include <vector>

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

// A stone-kind x colour table of integers: UsageMatrix (stones placed) and ExclusionMatrix (0 or 1).
struct StoneColourMatrix {
    int stones = 0, colours = 0;
    std::vector<int> cells;

    void Reset(int s, int n) {
        stones = s;
        colours = n;
        cells.assign(static_cast<size_t>(s) * n, 0);
    }
    int& At(int s, int c) { return cells[static_cast<size_t>(s) * colours + c]; }
    int At(int s, int c) const { return cells[static_cast<size_t>(s) * colours + c]; }
};
using UsageMatrix = StoneColourMatrix;
using ExclusionMatrix = StoneColourMatrix;

// Studs per colour of the matched picture.
using StudCensus = std::vector<int>;

}  // namespace tessarium
