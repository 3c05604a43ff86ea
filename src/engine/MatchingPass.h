#pragma once
#include "model/ColourTable.h"
#include "engine/ColourMatching.h"
#include "model/Controls.h"
#include "model/EngineState.h"
#include "model/MosaicGrid.h"
#include "engine/Preparation.h"
#include "model/PictureLibraryData.h"

namespace tessarium {

// Sub-sampling factor and window radius of an accuracy: (1, 0) for M, (3, 1) for H, (5, 2) for X.
int Subsampling(Accuracy accuracy);
int WindowRadius(Accuracy accuracy);

// The photo mosaic's part of pass M: with a library that holds pictures, pass M matches every stud's tile against
// the library (MatchTiles) instead of searching the colours, and records the chosen pictures in `studs`.
struct PhotoMosaicPass {
    const PictureLibrary* library = nullptr;
    StudPictures* studs = nullptr;
};

// One matching pass of the selected accuracy: prepares the picture from `source` (pass M crops only
// outside wall mode, H and X always crop), matches it against the checked colours of `table` and writes
// `grid`, reporting through `progress` (which also tells the pass to stop).
void RunMatchingPass(const Image& source, const MainControls& controls, EngineState& state,
                     CropSelection& selection, const ColourTable& table, MosaicGrid& grid,
                     Progress& progress = Progress::None(), const PreparationHooks& hooks = {},
                     const PhotoMosaicPass& photo = {});

}  // namespace tessarium
