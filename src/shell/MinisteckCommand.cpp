#include "shell/MinisteckCommand.h"

#include "engine/MinisteckLibrary.h"
#include "render/MinisteckDrawing.h"
#include "render/ResultRenderer.h"
#include "layout/MinisteckFitting.h"
#include "platform/PumpedWork.h"
#include "shell/MosaicPipeline.h"

namespace tessarium {

namespace {

MinisteckRandom RandomFor(const Session& session) {
    if (session.ministeckSeed >= 0) return MinisteckRandom(static_cast<uint64_t>(session.ministeckSeed));
    return MinisteckRandom();
}

}  // namespace

void RunMinisteckFitting(MosaicRun& run) {
    Session& session = run.session;
    EngineState& engine = session.engine;
    const MainControls& c = session.controls;
    // Ministeck pieces are flat tiles seen from the top: they are drawn square whatever the stud cell ratio.
    RenderContext drawing = RenderContextFor(session, run.table);
    drawing.Ministeck = true;
    drawing.CellRatio = 1.0f;

    MinisteckOptions options{c.ministeckFewer1x1, c.ministeckLShapes, c.ministeckOptimiseCost};
    MinisteckRandom random = RandomFor(session);
    MinisteckResultCanvas canvas(session.resultImage, drawing);
    run.resultDrawn = true;   // the canvas shows the pieces as they are laid, also when fitting is cancelled
    MinisteckWork work{session.bricks, session.usage, engine.EstimatedCost, canvas};
    MinisteckFitResult fit =
        FitMinisteck(session.mosaic, session.census, run.table, options, random, work, run.progress);
    if (!fit.completed) return;

    if (c.studs3D && !engine.Iterating) {
        // On a worker while the window keeps pumping: the overlay of a large mosaic takes seconds.
        RunWhilePumping(run.progress, [&](const std::atomic<bool>& stop) {
            DrawStudOverlay(session.resultImage, session.bricks, drawing, &stop);
        });
    }
    session.view.fitZoom = FitZoom(session.view.viewWidth, session.view.viewHeight, session.resultImage.width,
                                   session.resultImage.height);
    session.view.zoomBarMaximum = 100;

    MinisteckCount count = CountSetsAndStrips(run.table, session.usage, MinisteckPrice(session.ministeckSetPrice),
                                              MinisteckPrice(session.ministeckStripPrice));
    session.ministeckSets = count.sets;
    session.ministeckStrips = count.strips;
    // The one cost figure of the mosaic: the table's piece prices when it has them, else sets and strips.
    const MosaicCostInputs costs{run.table, session.usage, true, count.sets, count.strips,
                                 MinisteckPrice(session.ministeckSetPrice), MinisteckPrice(session.ministeckStripPrice)};
    session.ministeckCost = static_cast<float>(MosaicCost(costs));
    session.view.estimatedCostText =
        MinisteckEstimateText(session.texts.Text(TextId::EstimatedCost), session.ministeckCost, session.currency);
}

void MinisteckCostRange(Session& session) {
    MinisteckRange range = tessarium::MinisteckCostRange(
        session.engine.W, session.engine.H, MinisteckPrice(session.ministeckSetPrice),
        MinisteckPrice(session.ministeckStripPrice));
    session.view.costRangeText = MinisteckCostRangeText(session.texts.Text(TextId::MaxCost), range, session.currency);
    session.view.estimatedCostText = MinisteckZeroEstimateText(session.texts.Text(TextId::EstimatedCost), session.currency);
}

void FollowMinisteckCostRange(Session& session) {
    if (session.controls.library == Library::Ministeck) MinisteckCostRange(session);
}

void ApplyLibraryType(Session& session) {
    MainControls& c = session.controls;
    const bool ministeck = c.library != Library::Lego;
    LibraryTypeLayout layout = LibraryTypeFor(ministeck, (c.units == Units::Metric));
    session.view.baseplateItems = layout.baseplates;
    c.baseplateIndex = 0;
    session.view.ministeckPricesVisible = layout.ministeckPricesVisible;
    c.studs3D = layout.CB3DChecked;
    // While the result is drawn from pictures the 3D studs stay disabled (their check is kept).
    session.view.studs3DEnabled = layout.studs3DEnabled && !c.picturesForLayout;
    session.view.pictureLibraryEnabled = layout.pictureLibraryEnabled;
    session.view.costTabVisible = layout.costTabVisible;
    session.view.builderEditVisible = layout.builderEditVisible;
}

MinisteckOverviewModel MinisteckOverview(const Session& session, bool costMode) {
    const InterfaceTexts& t = session.texts;
    const MosaicCostInputs costs{session.table,
                                 session.usage,
                                 session.controls.library == Library::Ministeck,
                                 session.ministeckSets,
                                 session.ministeckStrips,
                                 MinisteckPrice(session.ministeckSetPrice),
                                 MinisteckPrice(session.ministeckStripPrice)};
    return BuildMinisteckOverview(session.table, session.usage, costMode,
                                  t.Text(TextId::MinisteckCostPerPieceAndColour),
                                  t.Text(TextId::MinisteckPiecesPerColour), t.Text(TextId::LShape), &costs);
}

}  // namespace tessarium
