#pragma once
#include "engine/Preparation.h"
#include "platform/Progress.h"
#include "shell/Session.h"

namespace tessarium {

// The source picture rendered with the photo filter: a layer of the filter colour over the picture, with the
// blend mode of filterBlendMode and the opacity of filterTransparency, merged into one picture.
Image ProcessFilter(const Image& source, const MainControls& controls);

// The filter and the grayscale or dither engine of the session's controls, for the matching passes; the
// dither engine dithers against the colours checked in `table` and reports through `progress`. When an
// engine ran, the prepared picture goes through "tmp~.png" in the work folder and is read back, so the
// picture the pass matches is exactly what was saved. The hooks refer to `table` and `progress`, which must
// outlive them.
PreparationHooks PreparationHooksFor(Session& session, const ColourTable& table, Progress& progress);

}  // namespace tessarium
