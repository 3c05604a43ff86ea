#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "model/ColourTable.h"
#include "model/EngineState.h"
#include "model/MosaicGrid.h"
#include "layout/BrickFitting.h"
#include "model/BrickGrid.h"
#include "platform/Image.h"
#include "platform/Progress.h"

namespace tessarium {

// The three options of the "Ministeck cost options" group.
struct MinisteckOptions {
    bool ministeckFewer1x1 = false;       // "Minimize use of 1x1": second random lay, join pairs across
    bool ministeckLShapes = false;        // "Use L-shapes": join three singles into an L
    bool ministeckOptimiseCost = false;   // "Optmize for cost": second random lay, join pairs across and down
};

// The uniform generator of the random lay. Every lay reseeds it. Without a seed the seed comes from the clock
// (nanoseconds of the high-resolution clock mixed with a call counter, so two lays within one clock tick still
// differ); two runs therefore give different layouts. With a seed, lay number n of the generator's life is
// seeded from (seed, n), which makes a whole run reproducible while its lays still differ from one another.
class MinisteckRandom {
public:
    MinisteckRandom();
    explicit MinisteckRandom(uint64_t seed);

    void Reseed();
    // A whole number drawn uniformly from 0 .. n - 1 (n >= 1); rejection sampling, so no value is favoured.
    int Next(int n);

private:
    bool seeded_ = false;
    uint64_t seed_ = 0;
    uint64_t lays_ = 0;
    std::mt19937 engine_;
};

// The kinds the algorithms look up by size. They never assume indices.
struct MinisteckKinds {
    int lShape = -1;                      // the table's L-shape kind (ColourTable::lShapeIndex)
    int single = -1;  // the single piece: the first kind other than the L-shape whose width and height are 1
    int pair = -1;                        // the 1 x 2 piece: the last kind with width 1 and height 2
};
MinisteckKinds FindMinisteckKinds(const ColourTable& table);

// Where the pieces are drawn as they are laid, so the picture grows with the fitting. The result drawing
// supplies one; positions and sizes are in studs.
class PieceCanvas {
public:
    virtual ~PieceCanvas() = default;
    // Sizes the picture for a W x H stud layout and clears it white.
    virtual void Clear(int W, int H) = 0;
    virtual void Piece(int x, int y, int across, int down, int colour) = 0;
    // An L-shape whose corner stud is (x, y); orientation 1..4.
    virtual void LShape(int x, int y, int orientation, int colour) = 0;
};

// Everything a fitting run reads and writes besides the picture and the table.
struct MinisteckWork {
    BrickGrid& grid;
    UsageMatrix& usage;
    float& estimatedCost;
    PieceCanvas& canvas;
};

// State of one fitting run: the coverage map and the kind of the piece at every origin cell, so that joining
// pieces always takes them off the count of the kind that was laid there.
class MinisteckFitter {
public:
    MinisteckFitter(const MosaicGrid& source, const ColourTable& table, MinisteckWork work);

    // Marks every stud free (at the start of each colour).
    void ClearCoverage();
    // Four passes of randomly drawn pieces over the studs of colour c (see the .cpp for the exact scan).
    void RandomLay(int c, MinisteckRandom& random);
    // Covers every still free stud of colour c with a single piece; after this every stud of c is covered.
    void FillSingles(int c);
    // Joins three single pieces of one colour around an inner corner stud into an L-shape (whole grid).
    void MergeLShapes();
    // Joins horizontally (across) or vertically (down) neighbouring single pieces into 1 x 2 pieces.
    void MergePairsAcross();
    void MergePairsDown();

    bool Taken(int x, int y) const { return taken_[Index(x, y)] != 0; }
    // The stone kind of the piece whose origin is (x, y); -1 where no piece starts.
    int KindAt(int x, int y) const { return kind_[Index(x, y)]; }

private:
    size_t Index(int x, int y) const { return static_cast<size_t>(y) * W_ + x; }
    bool IsSingle(int x, int y) const;
    void Place(int k, int c, int x, int y, int across, int down);

    const MosaicGrid& source_;
    const ColourTable& table_;
    MinisteckWork work_;
    MinisteckKinds kinds_;
    int W_, H_;
    std::vector<uint8_t> taken_;
    std::vector<int> kind_;
};

struct MinisteckFitResult {
    // False when fitting was cancelled: the grid holds the colours done so far, nothing more was drawn and the
    // cost labels and set counts are left as they were.
    bool completed = false;
};

// Covers the matched studs with Ministeck pieces. Resets the grid (the picture's size), the usage (S x N) and
// the estimate; sizes `result` to W*M x H*M and clears it white; then for every colour whose census entry is
// not 0, in table order: the random lay (twice with ministeckFewer1x1 or ministeckOptimiseCost), single pieces, L-shapes
// (ministeckLShapes), pairs across (ministeckFewer1x1 or ministeckOptimiseCost) and pairs down (ministeckOptimiseCost).
// Progress starts with N and is set to c + 1 after colour c; then the progress is asked whether the user
// cancelled (fitting ends there) and otherwise the message loop is pumped. The stud overlay, the set count and
// the labels are the caller's.
MinisteckFitResult FitMinisteck(const MosaicGrid& source, const StudCensus& census, const ColourTable& table,
                                const MinisteckOptions& options, MinisteckRandom& random, MinisteckWork work,
                                Progress& progress = Progress::None());

// Sets and strips per colour and what they cost.
struct MinisteckCount {
    std::vector<int> sets;                // N entries
    std::vector<int> strips;              // N entries
    float cost = 0;                       // currency units: set price x sets + strip price x strips
};

// CountSetsAndStrips. For each colour: sets = the largest, over every kind that is not a 1 x 1 kind, of
// round(count / f + 0.5) with halves to even (f = 16 for 1 x 2, 12 for 1 x 3, 8 for every other kind); ones =
// the pieces of the 1 x 1 kinds; strips = round((ones - 3 x sets) / 20 + 0.5) with halves to even.
// Two choices of ours: a colour laid with single pieces only (sets 0) still needs its strips, so the strip
// formula runs for every colour (with sets 0 it asks for the strips that hold its singles); and a strip count
// below 0 (a colour needing fewer singles than its sets bring) is 0, since strips cannot be sold back.
// The same count for one colour, given the pieces of every kind laid in it.
struct ColourSetsAndStrips {
    int sets = 0, strips = 0;
};
ColourSetsAndStrips SetsAndStripsOfColour(const ColourTable& table, const std::function<int(int)>& count);

MinisteckCount CountSetsAndStrips(const ColourTable& table, const UsageMatrix& usage, double setPrice,
                                  double stripPrice);

}  // namespace tessarium
