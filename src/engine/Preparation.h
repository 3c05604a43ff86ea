#pragma once
#include <functional>

#include "model/Controls.h"
#include "model/EngineState.h"
#include "platform/Image.h"
#include "platform/Progress.h"
#include "platform/Resample.h"

namespace tessarium {

// Width of the working copy of every loaded picture.
constexpr int kWorkingWidth = 512;

// The working copy of a freshly loaded picture: turned a quarter turn counter-clockwise when `rotate`
// ("Rotate source"; a positive right angle, as the picture platform measures angles), then resampled with
// the Nearest filter to 512 pixels wide and round(512 * height / width) high (at least 1 pixel, so very
// wide pictures still give a picture). Throws PlatformError for an empty picture.
Image MakeWorkingCopy(const Image& loaded, bool rotate);

// The crop of a matching pass. W and H are re-read from studsAcross and studsDown into `state`. A new centred
// crop of the aspect W : H is computed and stored in `selection` (its W and H are left as they were) when
// autoCrop is checked and there is no selection (x2 = 0), or when there is a selection made for another
// aspect. `target` (the source picture, PictureWidth x PictureHeight) is then cut to columns x1..x2-1 and
// rows y1..y2-1, or left whole when that range is empty.
void AutoCropSelection(Image& target, const MainControls& controls, EngineState& state, CropSelection& selection);

// Steps that other parts of the engine plug into the preparation.
struct PreparationHooks {
    // Renders the source picture with the photo filter layer into a new picture; called only when
    // photoFilter is checked. Empty: the picture is copied as it is.
    std::function<Image(const Image& source)> filter;
    // The grayscale or dither engine, run on the resampled picture of every pass (it does nothing for
    // "Full color"). Empty: no engine.
    std::function<void(Image& picture)> engine;
};

// The resampling filter of the passes: None with "Preserve sharp edges (resize)", else Nearest.
ResampleFilter PassFilter(const MainControls& controls);

// Prepares the picture of a matching pass from the source picture: copy (through the filter hook when
// photoFilter is checked), crop (when `crop`), resample to subsampling*W x subsampling*H with PassFilter,
// then the engine hook. subsampling is 1 for pass M, 3 for H and 5 for X. W and H are re-read from the
// size spin edits into `state`. `progress` has the message loop turn while the resample runs.
Image PreparePassPicture(const Image& source, const MainControls& controls, EngineState& state,
                         CropSelection& selection, int subsampling, bool crop, const PreparationHooks& hooks = {},
                         Progress& progress = Progress::None());

}  // namespace tessarium
