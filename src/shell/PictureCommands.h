#pragma once
#include <string>

#include "shell/Session.h"

namespace tessarium {

// Loads session.sourceFile as the source picture: the result base path from its name, the optional quarter
// turn, the 512-pixel-wide working copy, the colour adjustments, the picture-colour chart and the vertical
// size from the picture's aspect; the filter layer is rebuilt for the new size (or hidden), and a crop
// selection made on another picture (or before a turn) is dropped. Throws PlatformError (naming the file) when
// the picture cannot be read; the previous picture is then kept.
void LoadPicture(Session& session);
// The same for the picture of session.sourceFile already read.
void LoadReadPicture(Session& session, const Image& loaded);

// Re-computes the source picture from the untouched working copy with the colour weights, contrast and
// saturation of the controls, and redraws the picture-colour chart, the labels contrastText ("<Contrast>: n")
// and saturationText ("<Saturation>: n") and the left view. The picture version is raised.
void ColorTweakChange(Session& session);

}  // namespace tessarium
