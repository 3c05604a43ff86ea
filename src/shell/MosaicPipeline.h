#pragma once
#include <string>

#include "render/ResultRenderer.h"
#include "shell/Command.h"
#include "shell/Session.h"

namespace tessarium {

// How a run of Create mosaic ended.
struct RunStatus {
    CommandStatus status = CommandStatus::Done;
    // Why the run failed; shown through the UiHost as the general error display before the run returned.
    std::string message;
    // False when the run did not begin: another run was active, or the wall question was answered No. Nothing
    // was changed then.
    bool started = true;
};

// "Create mosaic": matches the source picture to the table's colours, covers the studs with stones, draws the
// result and does the bookkeeping, saving and builder data. Runs on the calling (UI) thread and lets the
// message loop run through the session's UiHost, so Cancel (CancelMosaicCreation) gets through. Does nothing
// while a run is in progress (failed, not started) and when the wall question is answered No (cancelled, not
// started).
// An exception of any kind ends the run: its message is shown as the general error display and the run
// fails. However the run ends, the program is back at rest afterwards: not busy, the button "Create mosaic"
// and not cancelling, the gauge hidden, no colour-limit iteration, and the session's table as it was except
// for the colour checks a run that did not fail set on purpose.
RunStatus MosaicApproach(Session& session);

// The click handler of the button while a run is active: the run stops at its next row, column or stone kind.
void CancelMosaicCreation(Session& session);

// The saving label of an optimised covering: what the optimiser saved against the fixed layout and what that
// layout would have cost, both in currency units.
std::string OptimiseSavingText(const Session& session, double saving, double fixedCost);

// Writes what the automatic save of a run writes, for the session's result as it stands (after brick
// replacements, say): the result picture as JPEG and BMP and the parts list as the controls ask, put in place
// together; the parts list counts the colours the result uses now. Cancelled, with nothing written, when
// CancelMosaicCreation came while the files were written; failed, with nothing written, when the results
// folder cannot be written (the user has been told). Throws PlatformError when a file cannot be written.
CommandStatus SaveResultFiles(Session& session);

// The matching pass of the selected accuracy (M, H or X), from the source picture into session.mosaic.
void RunMatchingPass(Session& session);

// The drawing settings of the session's result. The builder's stud sheet is made only when the builder may
// be shown for this result (colours used times the memory estimate below its limit).
RenderContext RenderContextFor(const Session& session);

}  // namespace tessarium
