#pragma once
#include "engine/MinisteckLibrary.h"
#include "shell/MosaicRun.h"
#include "shell/Session.h"

namespace tessarium {

// Ministeck fitting for the census step of a run (the census is session.census), with the run's table and
// progress: lays the pieces into
// session.bricks, session.usage and the estimate, draws session.resultImage as it goes, runs the stud pass when
// "Show brick in 3D" is checked, then counts sets and strips (session.ministeckSets, ministeckStrips,
// ministeckCost, the mosaic's one cost figure of engine/MosaicCost.h: the table's piece prices when it has them, else
// the sets and strips at the prices of the two price edits) and shows that cost in estimatedCostText. A cancelled fitting leaves
// the labels, counts and cost as they were. The random lay is seeded from session.ministeckSeed when it is 0 or
// more, else from the clock.
void RunMinisteckFitting(MosaicRun& run);

// The cost range shown before fitting (main window first shown, every size change, library not Lego):
// costRangeText "<MaxCost>: low - high <currency>" and estimatedCostText "<EstimatedCost>: 0 <currency>".
void MinisteckCostRange(Session& session);

// The cost range again after a change of the size, the prices or the currency: only the Ministeck library has
// one, so for Lego nothing happens.
void FollowMinisteckCostRange(Session& session);

// The main window adjusted to the library type (first activation and every change of the library type):
// baseplate list for the library and unit (baseplateIndex back to item 0), the price panel and cost tab for Ministeck,
// "Show brick in 3D" checked and enabled for Lego and unchecked and disabled for Ministeck, "Picture library"
// only for Lego, the builder's Edit button only for Lego.
void ApplyLibraryType(Session& session);

// The Ministeck pieces per colour ("Show amount") or their cost ("Show cost") for the overview window.
MinisteckOverviewModel MinisteckOverview(const Session& session, bool costMode);

}  // namespace tessarium
