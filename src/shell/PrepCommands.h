#pragma once
#include "shell/Session.h"

namespace tessarium {

// Handlers of the size, library and colour-mode controls of the main window.

// "Apply" of the baseplate group (fitBaseplates) clicked, or another plate chosen: with the check the sizes snap to
// the plate of baseplateIndex (the Lego or the Ministeck list by the library type), without it the increments return
// to 2; then the size bookkeeping runs for the new size. Nothing happens while a project is being opened.
void SetBoardSize(Session& session);

// The library type, guidelines or keepSharpEdges clicked: after start-up the window is
// adjusted to the library (ApplyLibraryType), the size bookkeeping runs, "Bricked like a wall" is enabled for
// Lego and switched off and disabled otherwise, and the "Bricklink" menu is enabled only for Lego.
void SetLibraryType(Session& session);

// "Rotate source", "Show intermediate results" or "Optimize for cost" clicked: the source picture is loaded
// again (turned when "Rotate source" is checked). A picture that cannot be read is reported through the UI host
// and the previous one is kept. Does nothing before a picture was chosen.
void RotateOriginal(Session& session);

// "Reset colors", a colour-mode or accuracy radio button, "Apply" of the picture library or "Minimize use of
// 1x1" clicked: every colour the table file holds (enabled) is checked again in the colour list; other checks
// stay, and the brick-colour chart follows the checks (the table version is raised). "Use pictures for layout" is enabled exactly while the
// photo mosaic (photoMosaic) is checked.
// `fromMosaic`: the click came from photoMosaic, which also selects accuracy M.
void ResetColors(Session& session, bool fromMosaic = false);

}  // namespace tessarium
