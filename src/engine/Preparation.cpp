/*
 * Prepares pictures for matching: a fixed-width working copy when one is loaded, then a filtered,
 * cropped and resampled picture for each pass. The pass preparation writes the mosaic size into
 * the engine state before resampling, because the target size is derived from it. The crop
 * selection is shared between passes and may be rewritten by them.
 */
#include "engine/Preparation.h"

#include <algorithm>
#include <cstdint>

#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/PumpedWork.h"

namespace tessarium {

Image MakeWorkingCopy(const Image& loaded, bool rotate) {
    if (loaded.Empty()) throw PlatformError("The picture has no pixels");
    // Without rotation `turned` stays empty and the reference below binds to the loaded picture,
    // so nothing is copied.
    const Image turned = rotate ? RotateCounterClockwise(loaded) : Image();
    const Image& picture = rotate ? turned : loaded;
    // 800 x 600 becomes 0.75 * 512 = 384 rows; 2000 x 1 would round to 0 and is raised to 1.
    const int height = std::max(1, RoundHalfEven(static_cast<double>(picture.height) / picture.width * kWorkingWidth));
    return Resample(picture, kWorkingWidth, height, ResampleFilter::Nearest);
}

void AutoCropSelection(Image& target, const MainControls& controls, EngineState& state, CropSelection& selection) {
    state.W = RoundHalfEven(controls.studsAcross);
    state.H = RoundHalfEven(controls.studsDown);
    const int W = state.W, H = state.H;
    const int PW = state.PictureWidth, PH = state.PictureHeight;
    // With a stored size of 0 x 0 the products would both be 0 and look like a matching aspect; a
    // height of 1 makes them differ, so the crop is computed anew.
    const int64_t h0 = selection.H == 0 ? 1 : selection.H;
    const int64_t w0 = selection.W;
    const bool hasSelection = selection.x2 != 0;
    // w0 / h0 != W / H, compared exactly by cross-multiplying.
    const bool aspectChanged = hasSelection && w0 * H != static_cast<int64_t>(W) * h0;
    if ((controls.autoCrop && !hasSelection) || aspectChanged) {
        if (W > 0 && H > 0 && PW > 0 && PH > 0) {
            // The wider mosaic keeps the full width and trims rows, otherwise columns go. A 512 x
            // 384 picture for 48 x 48 studs takes the second branch: x1 = (512 - 384) / 2 = 64 and
            // x2 = 448.
            if (static_cast<int64_t>(W) * PH > static_cast<int64_t>(PW) * H) {   // W / H > PW / PH
                selection.x1 = 0;
                selection.y1 = RoundHalfEven((PH - static_cast<double>(PW) * H / W) / 2);
                selection.x2 = PW;
                selection.y2 = RoundHalfEven(PH - selection.y1);
            } else {
                selection.x1 = RoundHalfEven((PW - static_cast<double>(PH) * W / H) / 2);
                selection.y1 = 0;
                selection.x2 = RoundHalfEven(PW - selection.x1);
                selection.y2 = PH;
            }
        }
    }
    // The right and lower edges are exclusive, so x1 = 5, x2 = 6 still cuts one column, while an
    // unset selection leaves the picture whole.
    if (selection.x2 - 1 < selection.x1 || selection.y2 - 1 < selection.y1) return;
    target = Crop(target, selection.x1, selection.y1, selection.x2, selection.y2);
}

ResampleFilter PassFilter(const MainControls& controls) {
    return controls.keepSharpEdges ? ResampleFilter::None : ResampleFilter::Nearest;
}

Image PreparePassPicture(const Image& source, const MainControls& controls, EngineState& state,
                         CropSelection& selection, int subsampling, bool crop, const PreparationHooks& hooks,
                         Progress& progress) {
    // The filter runs before the crop because the selection is measured on the whole source
    // picture.
    Image picture = (controls.photoFilter && hooks.filter) ? hooks.filter(source) : source;
    if (crop) {
        AutoCropSelection(picture, controls, state, selection);
    } else {
        state.W = RoundHalfEven(controls.studsAcross);
        state.H = RoundHalfEven(controls.studsDown);
    }
    if (picture.Empty()) throw PlatformError("There is no picture to make a mosaic from");
    if (state.W <= 0 || state.H <= 0) throw PlatformError("The mosaic size must be at least 1 x 1 studs");
    // The resample of a large mosaic (6480 x 6480 pixels at 1296 studs and X) takes a good part of a second: it
    // runs on a worker while the calling thread keeps the message loop turning. The result is the same.
    const int width = subsampling * state.W, height = subsampling * state.H;
    const ResampleFilter filter = PassFilter(controls);
    // The worker reads `picture` by reference, so it must stay untouched until the call returns
    // and the result replaces it. The flag passed in is ignored: a started resample runs to its
    // end.
    picture = RunWhilePumping(progress, [&picture, width, height, filter](const std::atomic<bool>&) {
        return Resample(picture, width, height, filter);
    });
    if (hooks.engine) hooks.engine(picture);
    return picture;
}

}  // namespace tessarium
