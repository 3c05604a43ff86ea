#include "shell/DuploPath.h"

#include "render/ColourCharts.h"
#include "layout/DuploGrid.h"
#include "engine/MosaicSize.h"
#include "render/ResultRenderer.h"
#include "engine/StudCensus.h"
#include "engine/Thresholds.h"
#include "layout/BrickFitting.h"
#include "layout/BrickLayout.h"
#include "platform/Numeric.h"
#include "shell/MosaicPipeline.h"
#include "shell/SizeCommands.h"

namespace tessarium {

namespace {

// Writes the size controls with OpeningProject set for the moment of the write, so the size handler does not
// react to them.
void WriteSizeSpins(Session& session, int W, int H) {
    EngineState& engine = session.engine;
    const bool opening = engine.OpeningProject;
    engine.OpeningProject = true;
    session.controls.studsAcross = W;
    session.controls.studsDown = H;
    engine.OpeningProject = opening;
}

// Halve size: W' goes to studsAcross (the size handler reacts and sets the automatic height); an odd H' is made even,
// which unchecks the automatic vertical size. The spins end at W' x H' either way, because the matching pass
// takes its size from them.
void HalveSize(Session& session) {
    EngineState& engine = session.engine;
    MainControls& c = session.controls;
    const DuploHalfSize half =
        HalveDuploSize(RoundHalfEven(c.studsAcross), engine.PictureWidth, engine.PictureHeight, engine.CellRatio);
    c.studsAcross = half.W;
    SizeChange(session, SizeSource::HorSize);
    if (half.oddFixed) c.autoHeight = false;
    WriteSizeSpins(session, half.W, half.H);
    engine.W = half.W;
    engine.H = half.H;
}

// Census and brick fitting at the coarse size; true when fitting ran to its end. A project being opened keeps
// its stored bricks, which are stored at the full size: they are restored (and counted) with the stones at
// their table sizes, and DoubleGrid then leaves the grid as it is.
bool FitCoarse(Session& session) {
    EngineState& engine = session.engine;
    session.census = TakeStudCensus(session.mosaic, session.table.ColourCount());
    if (!engine.KeepRunning) return false;
    if (engine.OpeningProject) {
        DoubleDuploStones(session.table);
        RestoreBrickLayout(session.projectGrid, session.table, session.bricks, session.usage, engine.EstimatedCost);
        HalveDuploStones(session.table);
        return true;
    }
    FitControl control{[&engine]() { return engine.KeepRunning; }, [&session]() { session.ui->Pump(); }};
    FitResult fit = FitBricks(session.mosaic, session.census, session.table, session.exclusion,
                              session.controls.wall, session.bricks, session.usage, engine.EstimatedCost,
                              control);
    if (!fit.completed) return false;
    session.view.estimatedCostText =
        Format("%s: %3.0f %s", session.texts.Text(TextId::EstimatedCost).c_str(), fit.estimateShown,
               session.currency.c_str());
    return true;
}

}  // namespace

void DoubleGrid(Session& session, bool draw) {
    EngineState& engine = session.engine;
    DoubleDuploStones(session.table);
    const int coarseW = engine.W, coarseH = engine.H;
    if (!engine.OpeningProject) {
        BrickGrid coarse = session.bricks;
        // Fitting that never started (a cancel during matching) left no coarse layout: double an empty one.
        if (coarse.W != coarseW || coarse.H != coarseH) coarse.Reset(coarseW, coarseH);
        session.bricks = DoubleBrickGrid(coarse);
    }
    engine.W = 2 * coarseW;
    engine.H = 2 * coarseH;
    WriteSizeSpins(session, engine.W, engine.H);
    if (!engine.OpeningProject) SizeChange(session, SizeSource::Other);
    if (draw && !engine.Iterating) DrawSessionResult(session);
}

void RunDuploPath(Session& session) {
    EngineState& engine = session.engine;
    MainControls& c = session.controls;
    const double horSize = c.studsAcross, verSize = c.studsDown;
    const int W = engine.W, H = engine.H;

    HalveDuploStones(session.table);
    bool halved = true;
    bool completed = false;
    try {
        HalveSize(session);
        RunMatchingPass(session);
        UsageTable usageTable;
        ThresholdCallbacks callbacks{[&session]() { FitCoarse(session); }, [&session]() { RunMatchingPass(session); },
                                     [&session](int used) { session.view.coloursUsedText = Format("%d", used); }, {}};
        RunThresholdStep(c, session.table, engine, session.usage, session.exclusion, usageTable, callbacks);
        session.view.builderButtonEnabled = false;
        session.ui->Pump();
        completed = FitCoarse(session) && engine.KeepRunning;
        halved = false;
        DoubleGrid(session, completed);
    } catch (...) {
        // Give the stones their sizes and the controls the size they had before the run.
        if (halved) {
            DoubleDuploStones(session.table);
            const bool opening = engine.OpeningProject;
            engine.OpeningProject = true;
            c.studsAcross = horSize;
            c.studsDown = verSize;
            engine.OpeningProject = opening;
            engine.W = W;
            engine.H = H;
        }
        throw;
    }

    // The bookkeeping runs after a cancel too; a cancelled result is not saved.
    FinishBookkeeping(session, completed);
    if (c.library == Library::Lego) {
        if (!CheckCoverage(session.bricks, engine.W, engine.H)) {
            const InterfaceTexts& t = session.texts;
            session.ui->ShowMessage(
                MessageKind::Warning,
                t.Text(TextId::NotEveryStudCovered) + "\r" + t.Text(TextId::CheckAmountsAndThresholds),
                MessageButtons::Ok);
        }
        session.view.exportWantedListEnabled = true;
    }
    int active = DrawBrickColourChart(session.brickChart, session.table);
    session.view.loadText = LoadLabelText(session.texts.Text(TextId::Load), active, MemoryEstimateMB(session));
}

}  // namespace tessarium
