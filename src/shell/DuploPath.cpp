#include "shell/DuploPath.h"

#include "engine/StudCensus.h"
#include "layout/BrickFitting.h"
#include "layout/BrickLayout.h"
#include "layout/DuploGrid.h"
#include "platform/Numeric.h"
#include "shell/InterfaceTexts.h"
#include "shell/SizeCommands.h"

namespace tessarium {

namespace {

constexpr const char* kDuploStudsEmpty =
    "%d of %d Duplo studs stay empty: no piece of the colour table fits into the space left around them in a "
    "colour that offers it. Give the table a 1 x 2 Duplo brick in every colour, or raise its amounts.";

// Writes the size controls with OpeningProject set for the moment of the write, so the size handler does not
// react to them.
void WriteSizeSpins(Session& session, double across, double down) {
    EngineState& engine = session.engine;
    const bool opening = engine.OpeningProject;
    engine.OpeningProject = true;
    session.controls.studsAcross = across;
    session.controls.studsDown = down;
    engine.OpeningProject = opening;
}

// The size of the run while the coarse steps work at half of it: the size controls and W x H as they were
// when the coarse steps began are written back when they end, however they end.
class CoarseSizeScope {
public:
    explicit CoarseSizeScope(Session& session)
        : session_(session),
          across_(session.controls.studsAcross),
          down_(session.controls.studsDown),
          W_(session.engine.W),
          H_(session.engine.H) {}
    CoarseSizeScope(const CoarseSizeScope&) = delete;
    CoarseSizeScope& operator=(const CoarseSizeScope&) = delete;
    ~CoarseSizeScope() {
        WriteSizeSpins(session_, across_, down_);
        session_.engine.W = W_;
        session_.engine.H = H_;
    }

private:
    Session& session_;
    double across_, down_;
    int W_, H_;
};

// Halve size: W' goes to studsAcross (the size handler reacts and sets the automatic height); an odd H' is made
// even, which unchecks the automatic vertical size. The spins end at W' x H' either way, because the matching
// pass takes its size from them.
DuploHalfSize HalveSize(Session& session) {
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
    return half;
}

// Census and brick fitting at the coarse size, then the Duplo leftover step; true when fitting ran to its end.
// `emptyStuds` receives the studs the leftover step could not cover. A project being opened keeps its stored
// bricks, which are stored at the full size: they are restored (and counted) with `full`, the run's table at
// the table's stone sizes, and DoubleGrid then leaves the grid as it is.
bool FitCoarse(MosaicRun& coarse, ColourTable& full, int& emptyStuds) {
    emptyStuds = 0;
    Session& session = coarse.session;
    EngineState& engine = session.engine;
    session.census = TakeStudCensus(session.mosaic, coarse.table.ColourCount());
    if (coarse.progress.Cancelled()) return false;
    if (engine.OpeningProject) {
        RestoreBrickLayout(session.projectGrid, full, session.bricks, session.usage, engine.EstimatedCost);
        TakeColourChecks(coarse.table, full);
        return true;
    }
    FitResult fit = FitBricks(session.mosaic, session.census, coarse.table, session.exclusion,
                              session.controls.wall, session.bricks, session.usage, engine.EstimatedCost,
                              coarse.progress);
    if (!fit.completed) return false;
    emptyStuds = RematchDuploLeftovers(session.mosaic, coarse.table, session.controls.wall, session.bricks,
                                       session.usage, engine.EstimatedCost)
                     .emptyStuds;
    session.view.estimatedCostText =
        Format("%s: %3.0f %s", session.texts.Text(TextId::EstimatedCost).c_str(), fit.estimateShown,
               session.currency.c_str());
    return true;
}

// Says how many Duplo studs stay empty and why: no piece of the table fits into the space left around them.
void TellEmptyStuds(Session& session, int emptyStuds, const DuploHalfSize& half) {
    const std::string text = Format(session.texts.Window(WindowText::DuploStudsEmpty, kDuploStudsEmpty).c_str(),
                                    emptyStuds, half.W * half.H);
    session.ui->ShowMessage(MessageKind::Warning, text, MessageButtons::Ok);
}

// Double grid: the coarse brick grid becomes a 2W' x 2H' grid, W and H double and the size controls show the
// new size; with `draw` the result is drawn with the run's table (Duplo stud texture for an all-Duplo table,
// twice the extra row height per brick on a wall).
void DoubleGrid(MosaicRun& run, const DuploHalfSize& half, bool draw) {
    Session& session = run.session;
    EngineState& engine = session.engine;
    if (!engine.OpeningProject) {
        BrickGrid coarse = session.bricks;
        // Fitting that never started (a cancel during matching) left no coarse layout: double an empty one.
        if (coarse.W != half.W || coarse.H != half.H) coarse.Reset(half.W, half.H);
        session.bricks = DoubleBrickGrid(coarse);
    }
    engine.W = 2 * half.W;
    engine.H = 2 * half.H;
    WriteSizeSpins(session, engine.W, engine.H);
    if (!engine.OpeningProject) SizeChange(session, SizeSource::Other);
    if (draw && !engine.Iterating) DrawRunResult(run);
}

}  // namespace

void RunDuploPath(MosaicRun& run) {
    Session& session = run.session;
    ColourTable coarseTable = run.table;
    HalveDuploStones(coarseTable);
    MosaicRun coarse{session, coarseTable, run.progress, false};

    DuploHalfSize half;
    bool completed = false;
    {
        CoarseSizeScope size(session);
        half = HalveSize(session);
        RunMatchingPass(coarse);
        int emptyStuds = 0;
        RunThresholds(coarse, [&coarse, &run, &emptyStuds]() { FitCoarse(coarse, run.table, emptyStuds); });
        session.view.builderButtonEnabled = false;
        session.ui->Pump();
        completed = FitCoarse(coarse, run.table, emptyStuds) && !run.progress.Cancelled();
        if (completed && emptyStuds > 0) TellEmptyStuds(session, emptyStuds, half);
    }
    TakeColourChecks(run.table, coarseTable);
    DoubleGrid(run, half, completed);
    // The bookkeeping runs after a cancel too; a cancelled result is not saved.
    FinishFitting(run, completed ? Bookkeeping::CountAndSave : Bookkeeping::Count);
}

}  // namespace tessarium
