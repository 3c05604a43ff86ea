#include "shell/MosaicPipeline.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <utility>

#include "render/ColourCharts.h"
#include "engine/ColourMatching.h"
#include "engine/MatchingPass.h"
#include "engine/MosaicSize.h"
#include "render/PictureLayout.h"
#include "render/ResultFiles.h"
#include "render/ResultRenderer.h"
#include "engine/StudCensus.h"
#include "engine/Thresholds.h"
#include "layout/BrickFitting.h"
#include "layout/BrickLayout.h"
#include "layout/CostOptimiser.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/PumpedWork.h"
#include "shell/DuploPath.h"
#include "shell/LibraryClassification.h"
#include "shell/MinisteckCommand.h"
#include "shell/MosaicRun.h"
#include "shell/PartsListCommand.h"
#include "shell/PreparationHooks.h"
#include "shell/ResultsFolder.h"
#include "shell/SizeCommands.h"

namespace tessarium {

namespace {

// Runs from this many studs on make their large pieces of work (the result picture's memory, the builder's
// records) on workers beside the rest of the run.
bool IsLargeRun(const EngineState& engine) { return static_cast<long long>(engine.W) * engine.H >= 250'000; }

// Names the phase a run is in for the status bar; the next pump shows it.
void ShowPhase(Session& session, const char* name, const char* fallback) {
    session.view.activityText = session.texts.Window(name, fallback);
    session.view.activityFolder.clear();
}

bool HasStoneOfWidth(const ColourTable& table, int width) {
    for (const Stone& stone : table.stones)
        if (stone.width == width) return true;
    return false;
}

// Asked before a wall run: with 1-wide and 2-wide stones in a non-Duplo table, a wall lays them alike.
bool ConfirmWall(Session& session) {
    if (!session.controls.wall) return true;
    const ColourTable& table = session.table;
    if (session.engine.AllDuploParts || !HasStoneOfWidth(table, 1) || !HasStoneOfWidth(table, 2)) return true;
    const InterfaceTexts& t = session.texts;
    std::string text = t.Text(TextId::WallConfirmationSideways) + "\n" + t.Text(TextId::WallConfirmationWidths) + "\n" +
                       t.Text(TextId::DoYouWantToContinue);
    return session.ui->ShowMessage(MessageKind::Confirmation, text, MessageButtons::YesNo) == Answer::Yes;
}

// Classifies the table's library for this run and shows its kind in the type panel.
void ClassifyForRun(Session& session) {
    LibraryClass kind = ClassifyLibrary(session.table, session.duploCatalogue);
    session.engine.DuploLayout = kind.duploLayout;
    session.engine.AllDuploParts = kind.allDuploParts;
    // A wall's cell ratio follows the table of this run: Duplo bricks are flatter than Lego bricks.
    if (session.controls.wall)
        session.engine.CellRatio = kind.duploLayout ? kDuploWallCellRatio : kWallCellRatio;
    if (kind.mixed) {
        session.ui->ShowMessage(MessageKind::Warning, session.texts.Text(TextId::SomeStonesAreDuplo),
                                MessageButtons::Ok);
    }
    if (kind.duploLayout) {
        session.controls.autoHeight = true;
        if (RoundHalfEven(session.controls.studsAcross) % 2 != 0) {
            session.controls.studsAcross = RoundHalfEven(session.controls.studsAcross) + 1;
            SizeChange(session, SizeSource::HorSize);
        }
    }
    session.view.tableKindText = TableKindText(kind, (session.controls.library == Library::Lego));
}

void SetBuilderTitle(Session& session) {
    const InterfaceTexts& t = session.texts;
    if (session.controls.library == Library::Lego) {
        session.view.builderTitle = Format("Tessarium %s (%s: %3.2f %s)", t.Text(TextId::MosaicBuilder).c_str(),
                                           t.Text(TextId::BuilderEstimatedCost).c_str(),
                                           session.engine.EstimatedCost / session.table.unity,
                                           session.currency.c_str());
    } else {
        session.view.builderTitle = Format("Tessarium %s (%s: %3.2f %s)", t.Text(TextId::MosaicBuilder).c_str(),
                                           t.Text(TextId::EstimatedCost).c_str(),
                                           static_cast<double>(session.ministeckCost), session.currency.c_str());
    }
}

// Which colours and stone kinds the result uses; the colour list shows exactly the used colours.
void UpdateUsedColours(MosaicRun& run) {
    Session& session = run.session;
    ColourTable& table = run.table;
    const int S = table.StoneCount(), N = table.ColourCount();
    session.colourUsed.assign(N, 0);
    session.stoneUsed.assign(S, 0);
    for (BrickColour& colour : table.colours) colour.inUse = false;
    if (session.usage.Stones() == S && session.usage.Colours() == N) {
        for (int s = 0; s < S; ++s) {
            for (int c = 0; c < N; ++c) {
                if (session.usage.At(s, c) > 0) {
                    table.colours[c].inUse = true;
                    session.colourUsed[c] = 1;
                    session.stoneUsed[s] = 1;
                }
            }
        }
    }
    int used = 0;
    for (int flag : session.colourUsed) used += flag;
    session.engine.UsedColourCount = used;
    session.view.coloursUsedText = Format("%d", used);
}

// The automatic save's files of the result as it stands, staged into `files`: the result picture (the JPEG
// encoded while the result was drawn, `early`, when it is for the same file) and the parts list with the colours
// and costs of `table`, as the controls ask. Encoding a large result takes seconds: the pictures are written on
// a worker while the window keeps pumping.
void StageResultFiles(Session& session, const ColourTable& table, std::unique_ptr<JpegRowEncoder> early,
                      Progress& progress, StagedFiles& files) {
    const MainControls& c = session.controls;
    if (early && (!c.saveJpeg || early->Path() != session.resultBase + ".jpg")) early.reset();
    RunWhilePumping(progress, [&result = session.resultImage, &early, &files, base = session.resultBase,
                               jpeg = c.saveJpeg, bmp = c.saveBmp](const std::atomic<bool>&) {
        if (early) files.Add(early->FinishStaged());
        StageAutoSaveResult(result, base, jpeg && !early, bmp, files);
    });
    if (c.saveWorkbook && !progress.Cancelled()) files.Add(StagePartsListFor(session, table, session.resultBase));
}

void ShowSavedFilesEnabled(Session& session) {
    session.view.showSavedMosaicEnabled = true;
    session.view.showSavedWorkbookEnabled = true;
}

// The automatic save of a run that was not cancelled: its files are staged here and put in place when the run
// ends (CommitSavedFiles).
void AutoSave(MosaicRun& run) {
    Session& session = run.session;
    if (!session.controls.autoSave || run.progress.Cancelled()) return;
    // A picture in a folder that cannot be written: the user is told and may save into another folder.
    if (!EnsureWritableResults(session)) return;
    ShowPhase(session, WindowText::PhaseSaving, "Saving the result...");
    StagedFiles files;
    StageResultFiles(session, run.table, std::move(run.resultJpeg), run.progress, files);
    run.savedFiles = std::move(files);
}

// The last step of a run: the automatic save's files go in place together, after the window has turned once
// more, unless Cancel came meanwhile. A cancelled run drops them, so the files of an earlier run stay as they
// were.
void CommitSavedFiles(MosaicRun& run) {
    if (!run.savedFiles) return;
    run.progress.Pump();
    if (run.progress.Cancelled()) return;
    run.savedFiles->Commit();
    ShowSavedFilesEnabled(run.session);
}

// The bookkeeping after fitting: used colours and counts, the automatic save when `save` is set, the gauge and
// the buttons enabled by a result.
void KeepBooks(MosaicRun& run, bool save) {
    Session& session = run.session;
    UpdateUsedColours(run);
    if (save) AutoSave(run);
    session.view.gaugeValue = 0;
    session.ui->SetProgress(session.view.gaugeMax, 0);
    session.view.saveComboDataEnabled = true;
    session.view.builderButtonEnabled = BuilderAllowed(session.engine.UsedColourCount, MemoryEstimateMB(session));
    session.view.gaugeVisible = false;
    session.ui->ShowProgress(false);
    session.view.amountButtonEnabled = true;
    session.view.costButtonEnabled = true;
}

// A session's first result picture takes its memory from the system page by page as it is drawn, which for a
// large picture takes a good part of the drawing's time: the memory is asked for ahead, on a worker, while
// matching and fitting run. A later result reuses the memory of the one before when it keeps its size, and is
// not given a second picture's memory beside it when it changes size.
void StartResultCanvas(MosaicRun& run) {
    const Session& session = run.session;
    const EngineState& engine = session.engine;
    if (!session.resultImage.pixels.empty() || !IsLargeRun(engine) || engine.Multiplier < 1) return;
    const PictureSize size = ResultPictureSize(engine.W, engine.H, engine.Multiplier, engine.CellRatio);
    run.canvas.ResizeForOverwrite(size.width, size.height);
    run.canvasPopulated = std::async(std::launch::async, [memory = run.canvas.pixels.data(),
                                                          bytes = run.canvas.pixels.size() * sizeof(Argb)] {
        PopulateMemory(memory, bytes);
    });
}

// The Lego path (every table that is not a Duplo layout, Ministeck included): matching, thresholds, census and
// fitting at the mosaic's size.
void RunLegoPath(MosaicRun& run) {
    Session& session = run.session;
    // A wall lays its 1 x 2 stones turned, as one-stud pieces seen from their end. Only the run's table turns.
    if (session.controls.wall) PreRotateWallStones(run.table);
    StartResultCanvas(run);
    RunMatchingPass(run);
    RunThresholds(run, [&run]() { RunCensusAndFitting(run); });
    session.view.builderButtonEnabled = false;
    session.ui->Pump();
    RunCensusAndFitting(run);
    // A run cancelled during census or fitting skips the bookkeeping.
    FinishFitting(run, run.progress.Cancelled() ? Bookkeeping::Skip : Bookkeeping::CountAndSave);
}

// The matched picture as the result: each stud cell filled with its cell of the mosaic grid, at the size a
// drawn result of this mosaic has (M pixels per stud across, M plus the wall's extra height down).
void ShowMatchedPicture(Session& session) {
    const MosaicGrid& mosaic = session.mosaic;
    if (mosaic.width <= 0 || mosaic.height <= 0) return;
    const EngineState& engine = session.engine;
    // The Duplo path matches at half the size: its cells stand for two studs each way.
    const int studs = std::max(1, engine.W / mosaic.width);
    const int M = std::max(1, engine.Multiplier);
    const int cellW = M * studs;
    const int cellH = (M + ExtraRowHeight(M, engine.CellRatio)) * studs;
    Image picture(mosaic.width * cellW, mosaic.height * cellH);
    for (int y = 0; y < mosaic.height; ++y)
        for (int x = 0; x < mosaic.width; ++x) {
            const Argb colour = Opaque(mosaic.Rgb(x, y));
            for (int j = y * cellH; j < (y + 1) * cellH; ++j)
                std::fill_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(j) * picture.width + x * cellW, cellW,
                            colour);
        }
    session.resultImage = std::move(picture);
    session.view.fitZoom = FitZoom(session.view.viewWidth, session.view.viewHeight, session.resultImage.width,
                                   session.resultImage.height);
}


// The run between the first pump and the builder data; whatever it leaves undone when it throws, RunGuard puts
// back.
void RunMosaic(Session& session) {
    EngineState& engine = session.engine;
    MainControls& c = session.controls;
    session.ui->Pump();

    engine.Busy = true;
    ClassifyForRun(session);
    if (c.photoMosaic) c.accuracy = Accuracy::M;
    engine.Multiplier = RoundHalfEven(c.outputMultiplier);
    session.view.gaugeVisible = true;
    session.ui->ShowProgress(true);
    SetBuilderTitle(session);

    ColourTable table = session.table;
    SessionProgress progress(session);
    MosaicRun run{session, table, progress, false};
    if (engine.DuploLayout) {
        // Duplo layouts take their own path and join again at the builder data.
        RunDuploPath(run);
    } else {
        RunLegoPath(run);
    }
    run.resultJpeg.reset();   // a JPEG the run did not save (cancelled, not writable) is given up
    // A canvas the run did not draw into is let go only once the worker asking for its memory is done; the
    // window keeps turning meanwhile.
    if (run.canvasPopulated.valid())
        RunWhilePumping(progress, [&populated = run.canvasPopulated](const std::atomic<bool>&) { populated.get(); });
    TakeColourChecks(session.table, table);
    // A run cancelled before it drew its bricks shows what its passes produced: the matched studs, and the
    // prepared picture where matching did not get to. Saving and printing then act on that picture.
    session.resultWithoutParts = progress.Cancelled() && !run.resultDrawn;
    if (session.resultWithoutParts) ShowMatchedPicture(session);

    // A run cancelled before its first fitting has no layout of this size yet: the builder then shows an
    // empty mosaic instead of reading a layout of another size.
    if (session.bricks.W != engine.W || session.bricks.H != engine.H) session.bricks.Reset(engine.W, engine.H);
    // The builder's records of a large mosaic take a while: they are made on a worker into a grid of their own
    // while the window keeps turning, then take the session's place. A small mosaic's are made at once.
    if (!IsLargeRun(engine)) {
        BuildBricks(session.bricks, session.builder);
    } else {
        BuilderGrid builder;
        const BrickGrid& bricks = session.bricks;
        RunWhilePumping(progress, [&bricks, &builder, &early = run.builderRecords](const std::atomic<bool>&) {
            if (early.valid()) {
                builder = early.get();
                // Records of a layout of another size (nothing should resize it after drawing) are made again.
                if (builder.W == bricks.W && builder.H == bricks.H) return;
            }
            BuildBricks(bricks, builder);
        });
        session.builder = std::move(builder);
    }
    CommitSavedFiles(run);
}

// Marks a run as active for its lifetime and puts the program back at rest when the run ends, however it
// ends (done, cancelled, or left by an exception of any kind): not busy, the button back to "Create mosaic",
// not cancelling and enabled as before, the gauge hidden at 0, no colour-limit iteration and no cancel
// pending for the next run. It changes only the session's state, so it cannot fail; the host's own gauge is
// hidden by the caller afterwards.
class RunGuard {
public:
    explicit RunGuard(Session& session)
        : session_(session),
          restCaption_(session.texts.Text(TextId::CreateMosaic)),
          buttonEnabled_(session.view.mosaicButtonEnabled) {
        session.engine.KeepRunning = true;
        session.view.mosaicButtonCaption = session.texts.Text(TextId::CancelRun) + "...";
        session.view.mosaicButtonCancels = true;
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;

    ~RunGuard() {
        MainWindowView& view = session_.view;
        view.mosaicButtonCaption = std::move(restCaption_);
        view.mosaicButtonCancels = false;
        view.mosaicButtonEnabled = buttonEnabled_;
        view.gaugeVisible = false;
        view.gaugeValue = 0;
        EngineState& engine = session_.engine;
        engine.Busy = false;
        engine.Iterating = false;
        engine.KeepRunning = true;
    }

private:
    Session& session_;
    std::string restCaption_;
    bool buttonEnabled_;
};

// Runs one part of a run; an exception of any kind it throws fails the run. The first failure's message is
// the one kept.
template <typename Part>
void Attempt(RunStatus& status, Part&& part) {
    std::string failure;
    try {
        part();
        return;
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
    }
    if (status.status == CommandStatus::Failed) return;
    status.status = CommandStatus::Failed;
    status.message = failure.empty() ? kUnexpectedErrorText : failure;
}

}  // namespace

void TakeColourChecks(ColourTable& to, const ColourTable& from) {
    const size_t n = std::min(to.colours.size(), from.colours.size());
    for (size_t c = 0; c < n; ++c) to.colours[c].inUse = from.colours[c].inUse;
}

void SessionProgress::Start(int maximum) {
    maximum_ = maximum;
    session_.ui->SetProgress(maximum, 0);
}

void SessionProgress::Set(int value) { session_.ui->SetProgress(maximum_, value); }

bool SessionProgress::Cancelled() { return !session_.engine.KeepRunning; }

void SessionProgress::Pump() { session_.ui->Pump(); }

void FinishFitting(MosaicRun& run, Bookkeeping books) {
    Session& session = run.session;
    // The layout is final once drawn: the builder's records of a large one are made on a worker while the
    // save, which mostly waits for the JPEG encoder, leaves a core free. RunMosaic takes them over.
    if (run.resultDrawn && IsLargeRun(session.engine)) {
        run.builderRecords = std::async(std::launch::async, [&bricks = session.bricks] {
            BuilderGrid builder;
            BuildBricks(bricks, builder);
            return builder;
        });
    }
    if (books != Bookkeeping::Skip) KeepBooks(run, books == Bookkeeping::CountAndSave);
    if (session.controls.library == Library::Lego) {
        // A cancelled run stopped its layout part way: its gaps are the cancel's, not the table's.
        if (!run.progress.Cancelled() && !CheckCoverage(session.bricks, session.engine.W, session.engine.H)) {
            const InterfaceTexts& t = session.texts;
            session.ui->ShowMessage(
                MessageKind::Warning,
                t.Text(TextId::NotEveryStudCovered) + "\r" + t.Text(TextId::CheckAmountsAndThresholds),
                MessageButtons::Ok);
        }
        session.view.exportWantedListEnabled = true;
    }
    int active = DrawBrickColourChart(session.brickChart, run.table);
    session.view.loadText = LoadLabelText(session.texts.Text(TextId::Load), active, MemoryEstimateMB(session));
}

// The automatic save's JPEG encoder, started before the drawing so the two overlap; none when the run will
// not save a JPEG or its file cannot be made (the save then finds out and says so itself).
std::unique_ptr<JpegRowEncoder> StartResultJpeg(const Session& session) {
    const MainControls& c = session.controls;
    if (!c.autoSave || !c.saveJpeg || session.resultBase.empty()) return nullptr;
    try {
        return std::make_unique<JpegRowEncoder>(session.resultImage, session.resultBase + ".jpg",
                                                kAutoSaveJpegQuality);
    } catch (const PlatformError&) {
        return nullptr;
    }
}

void DrawRunResult(MosaicRun& run) {
    Session& session = run.session;
    ShowPhase(session, WindowText::PhaseDrawing, "Drawing the result...");
    RenderContext context = RenderContextFor(session, run.table);
    run.resultJpeg.reset();
    // "Use pictures for layout": the brick pictures are drawn over the plain bricks afterwards, so the JPEG is
    // not encoded while the bricks are drawn.
    const bool pictureLayout = session.controls.picturesForLayout && run.table.picturesComplete &&
                               session.controls.library == Library::Lego;
    // The canvas moves in with its memory where it is, so the worker handing it over may go on meanwhile. One
    // of another size (the layout changed size since) stays with the run and is let go at its end.
    const PictureSize canvasSize{run.canvas.width, run.canvas.height};
    if (session.resultImage.pixels.empty() && !run.canvas.pixels.empty() &&
        canvasSize == ResultPictureSize(session.bricks.W, session.bricks.H, context.Multiplier, context.CellRatio))
        std::swap(session.resultImage, run.canvas);
    std::unique_ptr<JpegRowEncoder> jpeg = pictureLayout ? nullptr : StartResultJpeg(session);
    std::function<void(int)> rowsFinal;
    if (jpeg) rowsFinal = [encoder = jpeg.get()](int rows) { encoder->RowsFinal(rows); };
    DrawResult(session.resultImage, session.bricks, context, run.progress, rowsFinal);
    run.resultJpeg = std::move(jpeg);
    if (pictureLayout) {
        const int m = session.engine.Multiplier;
        const bool chosen = session.controls.photoMosaic && session.studPictures.Holds(session.engine.W, session.engine.H);
        DrawPictureLayout(session.resultImage, session.bricks, run.table, chosen ? &session.studPictures : nullptr, m,
                          m + ExtraRowHeight(m, session.engine.CellRatio), run.progress);
    }
    session.view.fitZoom = FitZoom(session.view.viewWidth, session.view.viewHeight, session.resultImage.width,
                                   session.resultImage.height);
    session.view.zoomBarMaximum = kZoomBarMaximum;
    run.resultDrawn = true;
}

RenderContext RenderContextFor(const Session& session, const ColourTable& table) {
    RenderContext context = MakeRenderContext(table, session.engine, session.controls);
    // With "Use pictures for layout" the bricks are still drawn as plain colours first: the picture layout draws
    // over them, and a brick without a readable picture keeps its plain colour instead of a blank area.
    context.picturesForLayout = false;
    return context;
}

RenderContext RenderContextFor(const Session& session) { return RenderContextFor(session, session.table); }

CommandStatus SaveResultFiles(Session& session) {
    if (!EnsureWritableResults(session)) return CommandStatus::Failed;
    // The parts list counts the colours the result uses now, as a run's save counts those it laid.
    ColourTable table = session.table;
    for (size_t c = 0; c < table.colours.size(); ++c)
        table.colours[c].inUse = c < session.colourUsed.size() && session.colourUsed[c] != 0;
    SessionProgress progress(session);
    StagedFiles files;
    StageResultFiles(session, table, nullptr, progress, files);
    if (progress.Cancelled()) {
        session.engine.KeepRunning = true;   // at rest again; the staged files go
        return CommandStatus::Cancelled;
    }
    files.Commit();
    ShowSavedFilesEnabled(session);
    return CommandStatus::Done;
}

void RunMatchingPass(MosaicRun& run) {
    Session& session = run.session;
    ShowPhase(session, WindowText::PhaseMatching, "Matching colours...");
    // The photo mosaic matches against the library of the table's picture folder.
    PhotoMosaicPass photo;
    if (session.controls.photoMosaic && run.table.picturesComplete) {
        photo.library =
            &session.pictureLibrary.Get(run.table.pictureFolder, session.panels.librarySeparator, run.progress);
        photo.studs = &session.studPictures;
    } else {
        session.studPictures.Clear();
    }
    RunMatchingPass(session.sourcePicture, session.controls, session.engine, session.crop, run.table,
                    session.mosaic, run.progress, PreparationHooksFor(session, run.table, run.progress), photo);
}

void RunMatchingPass(Session& session) {
    SessionProgress progress(session);
    MosaicRun run{session, session.table, progress, false};
    RunMatchingPass(run);
}

void RunThresholds(MosaicRun& run, const std::function<void()>& fit) {
    Session& session = run.session;
    UsageTable usageTable;
    ThresholdCallbacks callbacks{fit, [&run]() { RunMatchingPass(run); },
                                 [&session](int used) { session.view.coloursUsedText = Format("%d", used); }, {}};
    RunThresholdStep(session.controls, run.table, session.engine, session.usage, session.exclusion, usageTable,
                     callbacks, run.progress);
}

std::string OptimiseSavingText(const Session& session, double saving, double fixedCost) {
    return Format(session.texts.Window(WindowText::OptimiseSaving, "Optimised: %3.2f %s saved against the fixed scan (%3.2f %s)")
                      .c_str(),
                  saving, session.currency.c_str(), fixedCost, session.currency.c_str());
}

void RunCensusAndFitting(MosaicRun& run) {
    Session& session = run.session;
    EngineState& engine = session.engine;
    ShowPhase(session, WindowText::PhaseFitting, "Fitting bricks...");
    session.census = TakeStudCensus(session.mosaic, run.table.ColourCount());
    if (run.progress.Cancelled()) return;
    if (session.controls.library != Library::Lego) {
        RunMinisteckFitting(run);
        return;
    }
    if (engine.OpeningProject) {
        // A project being opened keeps its stored bricks instead of fitting new ones.
        RestoreBrickLayout(session.projectGrid, run.table, session.bricks, session.usage, engine.EstimatedCost,
                           session.controls.wall);
    } else {
        session.view.optimiseSavingText.clear();
        OptimiseReport report;
        FitResult fit = session.controls.optimiseCost
                            ? FitBricksOptimised(session.mosaic, session.census, run.table, session.exclusion,
                                                 session.controls.wall, session.bricks, session.usage,
                                                 engine.EstimatedCost, report, run.progress)
                            : FitBricks(session.mosaic, session.census, run.table, session.exclusion,
                                        session.controls.wall, session.bricks, session.usage, engine.EstimatedCost,
                                        run.progress);
        if (!fit.completed) return;
        session.view.estimatedCostText = Format("%s: %3.0f %s", session.texts.Text(TextId::EstimatedCost).c_str(),
                                                fit.estimateShown, session.currency.c_str());
        if (session.controls.optimiseCost) {
            const double unity = run.table.unity != 0 ? run.table.unity : 1;
            session.view.optimiseSavingText = OptimiseSavingText(session, static_cast<double>(report.Saving()) / unity,
                                                                 static_cast<double>(report.greedyCost) / unity);
        }
    }
    if (!engine.Iterating) DrawRunResult(run);
}

void CancelMosaicCreation(Session& session) {
    session.engine.KeepRunning = false;
    session.view.mosaicButtonCancels = false;
}

RunStatus MosaicApproach(Session& session) {
    if (session.engine.Busy) return {CommandStatus::Failed, {}, false};
    if (!ConfirmWall(session)) return {CommandStatus::Cancelled, {}, false};

    RunStatus status;
    {
        RunGuard guard(session);
        Attempt(status, [&session, &status]() {
            RunMosaic(session);
            if (!session.engine.KeepRunning) status.status = CommandStatus::Cancelled;
        });
    }
    // The host's gauge follows the view's, which the guard has hidden.
    Attempt(status, [&session]() { session.ui->ShowProgress(false); });
    // A run that began leaves a mosaic to show, print and save: the whole result, or what a cancelled or
    // failed run got to.
    session.engine.MosaicExists = true;
    if (status.status == CommandStatus::Failed)
        session.ui->ShowMessage(MessageKind::Error, status.message, MessageButtons::Ok);
    return status;
}

}  // namespace tessarium
