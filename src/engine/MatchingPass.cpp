/*
 * Runs one matching pass: the accuracy sets the sub-sampling factor, the picture is prepared with
 * that factor, and one of three matchers fills the grid from it. H and X also hand over the window
 * radius and a resample filter, which pass M does without.
 */
#include "engine/MatchingPass.h"

#include "engine/TileMatching.h"

namespace tessarium {

int Subsampling(Accuracy accuracy) {
    switch (accuracy) {
        case Accuracy::H: return 3;
        case Accuracy::X: return 5;
        case Accuracy::M: break;
    }
    return 1;
}

int WindowRadius(Accuracy accuracy) {
    switch (accuracy) {
        case Accuracy::H: return 1;
        case Accuracy::X: return 2;
        case Accuracy::M: break;
    }
    return 0;
}

void RunMatchingPass(const Image& source, const MainControls& controls, EngineState& state,
                     CropSelection& selection, const ColourTable& table, MosaicGrid& grid,
                     Progress& progress, const PreparationHooks& hooks, const PhotoMosaicPass& photo) {
    const Accuracy accuracy = controls.accuracy;
    const int a = Subsampling(accuracy);
    if (accuracy == Accuracy::M) {
        const Image prepared = PreparePassPicture(source, controls, state, selection, a, !controls.wall, hooks, progress);
        // The photo path needs both a library with pictures and a place to record the choices. If
        // either is missing, pass M falls back to plain colour matching.
        if (photo.library && !photo.library->Empty() && photo.studs) {
            MatchTiles(prepared, *photo.library, table, grid, *photo.studs, progress);
        } else {
            MatchPassM(prepared, table, controls.includeHue, grid, progress);
        }
    } else {
        const Image prepared = PreparePassPicture(source, controls, state, selection, a, true, hooks, progress);
        MatchPassBlocks(prepared, a, WindowRadius(accuracy), PassFilter(controls), table, grid, progress);
    }
}

}  // namespace tessarium
