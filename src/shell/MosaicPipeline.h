#pragma once
#include "render/ResultRenderer.h"
#include "shell/Session.h"

namespace tessarium {

// "Create mosaic": matches the source picture to the table's colours, covers the studs with stones, draws the
// result and does the bookkeeping, saving and builder data. Runs on the calling (UI) thread and lets the
// message loop run through the session's UiHost, so Cancel (CancelMosaicCreation) gets through. Does nothing
// while a run is in progress. Errors of the platform (a picture or file that cannot be written) end the run
// with a message; the button, gauge and flags are restored in every case.
void MosaicApproach(Session& session);

// The click handler of the button while a run is active: the run stops at its next row, column or stone kind.
void CancelMosaicCreation(Session& session);

// The matching pass of the selected accuracy (M, H or X), from the source picture into session.mosaic.
void RunMatchingPass(Session& session);

// The drawing settings of the session's result. The builder's stud sheet is made only when the builder may
// be shown for this result (colours used times the memory estimate below its limit).
RenderContext RenderContextFor(const Session& session);

// Draws the session's brick layout into the result picture with its studs and fits the result view's zoom.
void DrawSessionResult(Session& session);

// Stud census and fitting for the selected library; then, unless cancelled, the result drawing.
void RunCensusAndFitting(Session& session);

// The bookkeeping after fitting: used colours and counts, the automatic save when `save` is set, the gauge and
// the buttons enabled by a result. The Duplo path runs it after its own fitting.
void FinishBookkeeping(Session& session, bool save);

}  // namespace tessarium
