#include "shell/MosaicPipeline.h"

#include "render/ColourCharts.h"
#include "engine/ColourMatching.h"
#include "engine/MatchingPass.h"
#include "engine/MosaicSize.h"
#include "render/ResultFiles.h"
#include "render/ResultRenderer.h"
#include "engine/StudCensus.h"
#include "engine/Thresholds.h"
#include "layout/BrickFitting.h"
#include "layout/BrickLayout.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "shell/DuploPath.h"
#include "shell/LibraryClassification.h"
#include "shell/MinisteckCommand.h"
#include "shell/PartsListCommand.h"
#include "shell/PreparationHooks.h"
#include "shell/SizeCommands.h"

namespace tessarium {

namespace {

// Progress and pumping of the matching passes through the program's UiHost.
PassCallbacks CallbacksFor(UiHost& ui) {
    PassCallbacks callbacks;
    callbacks.setProgress = [&ui](int maximum, int value) { ui.SetProgress(maximum, value); };
    callbacks.pump = [&ui]() { ui.Pump(); };
    return callbacks;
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
void UpdateUsedColours(Session& session) {
    ColourTable& table = session.table;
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

void AutoSave(Session& session) {
    const MainControls& c = session.controls;
    if (!c.autoSave) return;
    AutoSaveResult(OpaqueCopy(session.resultImage), session.resultBase, c.saveJpeg, c.saveBmp);
    if (c.saveWorkbook) WritePartsListFor(session, session.resultBase);
    session.view.showSavedMosaicEnabled = true;
    session.view.showSavedWorkbookEnabled = true;
}

// Census, fitting, bookkeeping and saving; a run cancelled during census or fitting skips the bookkeeping.
void Finish(Session& session) {
    session.view.builderButtonEnabled = false;
    session.ui->Pump();
    RunCensusAndFitting(session);
    if (!session.engine.KeepRunning) return;
    FinishBookkeeping(session, true);
}

}  // namespace

void FinishBookkeeping(Session& session, bool save) {
    UpdateUsedColours(session);
    if (save) AutoSave(session);
    session.view.gaugeValue = 0;
    session.ui->SetProgress(session.view.gaugeMax, 0);
    session.view.saveComboDataEnabled = true;
    session.view.builderButtonEnabled = BuilderAllowed(session.engine.UsedColourCount, MemoryEstimateMB(session));
    session.view.gaugeVisible = false;
    session.ui->ShowProgress(false);
    session.view.amountButtonEnabled = true;
    session.view.costButtonEnabled = true;
}

namespace {

void Restore(Session& session) {
    session.view.mosaicButtonCaption = session.texts.Text(TextId::CreateMosaic);
    session.view.mosaicButtonCancels = false;
    session.view.gaugeVisible = false;
    session.view.gaugeValue = 0;
    session.ui->ShowProgress(false);
    session.engine.Busy = false;
    session.engine.MosaicExists = true;
    session.engine.KeepRunning = true;
}

}  // namespace

void DrawSessionResult(Session& session) {
    RenderContext context = RenderContextFor(session);
    DrawResult(session.resultImage, session.bricks, context, session.folders.work);
    session.view.fitZoom = FitZoom(session.view.viewWidth, session.view.viewHeight, session.resultImage.width,
                                   session.resultImage.height);
    session.view.zoomBarMaximum = kZoomBarMaximum;
}

RenderContext RenderContextFor(const Session& session) {
    RenderContext context = MakeRenderContext(session.table, session.engine, session.controls);
    int used = 0;
    for (int c = 0; c < session.usage.Colours(); ++c) {
        bool any = false;
        for (int s = 0; s < session.usage.Stones(); ++s) any = any || session.usage.At(s, c) > 0;
        used += any ? 1 : 0;
    }
    context.WriteBuilderSheet = BuilderAllowed(used, MemoryEstimateMB(session));
    return context;
}

void RunMatchingPass(Session& session) {
    RunMatchingPass(session.sourcePicture, session.controls, session.engine, session.crop, session.table,
                    session.mosaic, CallbacksFor(*session.ui), PreparationHooksFor(session));
}

void RunCensusAndFitting(Session& session) {
    EngineState& engine = session.engine;
    session.census = TakeStudCensus(session.mosaic, session.table.ColourCount());
    if (!engine.KeepRunning) return;
    if (session.controls.library != Library::Lego) {
        RunMinisteckFitting(session);
        return;
    }
    if (engine.OpeningProject) {
        // A project being opened keeps its stored bricks instead of fitting new ones.
        RestoreBrickLayout(session.projectGrid, session.table, session.bricks, session.usage, engine.EstimatedCost);
    } else {
        FitControl control{[&engine]() { return engine.KeepRunning; }, [&session]() { session.ui->Pump(); }};
        FitResult fit = FitBricks(session.mosaic, session.census, session.table, session.exclusion,
                                  session.controls.wall, session.bricks, session.usage, engine.EstimatedCost,
                                  control);
        if (!fit.completed) return;
        session.view.estimatedCostText = Format("%s: %3.0f %s", session.texts.Text(TextId::EstimatedCost).c_str(),
                                     fit.estimateShown, session.currency.c_str());
    }
    if (!engine.Iterating) DrawSessionResult(session);
}

void CancelMosaicCreation(Session& session) {
    session.engine.KeepRunning = false;
    session.view.mosaicButtonCancels = false;
}

void MosaicApproach(Session& session) {
    EngineState& engine = session.engine;
    MainControls& c = session.controls;
    if (engine.Busy) return;
    if (!ConfirmWall(session)) return;

    engine.KeepRunning = true;
    session.view.mosaicButtonCaption = session.texts.Text(TextId::CancelRun) + "...";
    session.view.mosaicButtonCancels = true;
    session.ui->Pump();

    engine.Busy = true;
    bool rotated = false;
    try {
        ClassifyForRun(session);
        if (c.photoMosaic) c.accuracy = Accuracy::M;
        engine.Multiplier = RoundHalfEven(c.outputMultiplier);
        session.view.gaugeVisible = true;
        session.ui->ShowProgress(true);
        SetBuilderTitle(session);

        if (engine.DuploLayout) {
            // Duplo layouts take their own path and join again at the builder data.
            RunDuploPath(session);
        } else {
            if (c.wall) {
                PreRotateWallStones(session.table);
                rotated = true;
            }
            RunMatchingPass(session);
            UsageTable usageTable;
            ThresholdCallbacks thresholdCallbacks{
                [&session]() { RunCensusAndFitting(session); }, [&session]() { RunMatchingPass(session); },
                [&session](int used) { session.view.coloursUsedText = Format("%d", used); }, {}};
            RunThresholdStep(c, session.table, engine, session.usage, session.exclusion, usageTable,
                             thresholdCallbacks);
            Finish(session);
            if ((c.library == Library::Lego) && !CheckCoverage(session.bricks, engine.W, engine.H)) {
                const InterfaceTexts& t = session.texts;
                session.ui->ShowMessage(MessageKind::Warning,
                                        t.Text(TextId::NotEveryStudCovered) + "\r" +
                                            t.Text(TextId::CheckAmountsAndThresholds),
                                        MessageButtons::Ok);
            }
            if (c.library == Library::Lego) session.view.exportWantedListEnabled = true;
            if (rotated) {
                PostRotateWallStones(session.table);
                rotated = false;
            }
            int active = DrawBrickColourChart(session.brickChart, session.table);
            session.view.loadText = LoadLabelText(session.texts.Text(TextId::Load), active, MemoryEstimateMB(session));
        }
        // A run cancelled before its first fitting has no layout of this size yet: the builder then shows an
        // empty mosaic instead of reading a layout of another size.
        if (session.bricks.W != engine.W || session.bricks.H != engine.H) session.bricks.Reset(engine.W, engine.H);
        BuildBricks(session.bricks, session.builder);
    } catch (const PlatformError& error) {
        if (rotated) PostRotateWallStones(session.table);
        engine.Iterating = false;
        session.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
    }
    Restore(session);
}

}  // namespace tessarium
