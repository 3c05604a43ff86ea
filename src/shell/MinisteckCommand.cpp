#include "shell/MinisteckCommand.h"

#include "engine/MinisteckLibrary.h"
#include "engine/MosaicCost.h"
#include "render/MinisteckDrawing.h"
#include "render/ResultRenderer.h"
#include "layout/MinisteckFitting.h"
#include "layout/MinisteckOptimiser.h"
#include "platform/PumpedWork.h"
#include "shell/MosaicPipeline.h"

namespace tessarium {

namespace {

MinisteckRandom RandomFor(const Session& session) {
    if (session.ministeckSeed >= 0) return MinisteckRandom(static_cast<uint64_t>(session.ministeckSeed));
    return MinisteckRandom();
}

// "Optimise cost": replaces the random lay's pieces of every colour where a cheaper covering exists and draws
// the result afresh. False when the user cancelled meanwhile (the layout is then complete but not redrawn, as a
// cancelled fitting leaves it).
bool OptimiseMinisteckLayout(MosaicRun& run, const RenderContext& drawing) {
    Session& session = run.session;
    MinisteckPricing pricing;
    pricing.piecePrices = MosaicCostBasis(run.table, session.usage, true) == CostBasis::PiecePrices;
    pricing.setPrice = MinisteckPrice(session.ministeckSetPrice);
    pricing.stripPrice = MinisteckPrice(session.ministeckStripPrice);
    const MinisteckOptimiseReport report = RunWhilePumping(run.progress, [&](const std::atomic<bool>& stop) {
        return OptimiseMinisteck(session.mosaic, run.table, pricing, session.bricks, session.usage,
                                 session.engine.EstimatedCost, &stop);
    });
    if (run.progress.Cancelled()) return false;
    Image& result = session.resultImage;
    MinisteckResultCanvas canvas(result, drawing);
    canvas.Clear(session.mosaic.width, session.mosaic.height);
    DrawMinisteckPieces(result, session.bricks, drawing.Multiplier, drawing);
    session.view.optimiseSavingText = OptimiseSavingText(session, report.Saving(), report.greedyCost);
    return true;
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
    session.view.optimiseSavingText.clear();
    MinisteckFitResult fit =
        FitMinisteck(session.mosaic, session.census, run.table, options, random, work, run.progress);
    if (!fit.completed) return;
    if (c.optimiseCost && !OptimiseMinisteckLayout(run, drawing)) return;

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
