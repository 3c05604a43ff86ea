#pragma once
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "model/BrickGrid.h"
#include "platform/JpegRowEncoder.h"
#include "platform/Progress.h"
#include "render/ResultFiles.h"
#include "render/ResultRenderer.h"
#include "shell/Session.h"

namespace tessarium {

// The progress of a run through the session's UiHost: the gauge shows the value of the step begun last, a pump
// lets the message loop run once, and the run counts as cancelled once CancelMosaicCreation has cleared
// engine.KeepRunning.
class SessionProgress final : public Progress {
public:
    explicit SessionProgress(Session& session) : session_(session) {}

    void Start(int maximum) override;
    void Set(int value) override;
    bool Cancelled() override;
    void Pump() override;

private:
    Session& session_;
    int maximum_ = 0;
};

// What the steps of one run of Create mosaic work with: the session, the colour table they read and the
// progress. The table is the run's own copy of the session's table, with the stone sizes this run lays (turned
// for a wall, halved for the Duplo grid); the session's table never holds those sizes, so nothing has to turn
// or double them back. Colour checks that a step sets on purpose (the threshold step, a restored project, the
// used colours of the result) are set in the copy, which matching reads, and reach the session's table when the
// run ends without failing.
struct MosaicRun {
    Session& session;
    ColourTable& table;
    Progress& progress;
    // This run drew its result picture (the bricks, or the Ministeck pieces as they were laid); a run that was
    // cancelled before it did shows its matched picture instead.
    bool resultDrawn;
    // The automatic save's JPEG, encoded while the result is drawn; handed to the save, dropped (the file left
    // as it was) when the run ends without saving.
    std::unique_ptr<JpegRowEncoder> resultJpeg = nullptr;
    // The automatic save's files, written beside their targets; they are put in place together at the very end
    // of a run that was not cancelled, and dropped (every earlier file left as it was) when the run is
    // cancelled or fails.
    std::optional<StagedFiles> savedFiles = std::nullopt;
    // The memory of a session's first result picture, handed over by the system on a worker
    // (`canvasPopulated`) while matching and fitting run; the drawing takes it over.
    Image canvas = {};
    std::future<void> canvasPopulated = {};
    // The builder's records of a large layout, made on a worker from the drawn layout while the save runs.
    std::future<BuilderGrid> builderRecords = {};
};

// Copies every colour's check (BrickColour::inUse) from `from` to `to`; the two are copies of one table.
void TakeColourChecks(ColourTable& to, const ColourTable& from);

// The matching pass of the selected accuracy, from the source picture into session.mosaic, against the colours
// checked in the run's table.
void RunMatchingPass(MosaicRun& run);

// The threshold step on the run's table (exclusions, colours unchecked, the colour limit), with `fit` as its
// census-and-fitting step and the matching pass as its re-match.
void RunThresholds(MosaicRun& run, const std::function<void()>& fit);

// Stud census and fitting for the selected library; then, unless cancelled or iterating, the result drawing.
void RunCensusAndFitting(MosaicRun& run);

// Draws the session's brick layout into the result picture with its studs and fits the result view's zoom.
void DrawRunResult(MosaicRun& run);

// How much of the result's bookkeeping a run does after fitting.
enum class Bookkeeping {
    Skip,      // none (a Lego run cancelled during census or fitting)
    Count,     // used colours, gauge and buttons, without the automatic save (a cancelled Duplo run)
    CountAndSave,
};

// The end of a run after fitting, one step for the Lego and the Duplo path: for a large drawn layout the
// builder's records started on a worker (MosaicRun::builderRecords); the bookkeeping (used colours and
// counts, the automatic save's files staged unless the run was cancelled meanwhile, the gauge and the buttons a
// result enables) as `books` says; for the Lego
// library the warning when not every stud is covered and the wanted-list export; the colour chart and the load
// label.
void FinishFitting(MosaicRun& run, Bookkeeping books);

// The drawing settings of a result drawn with `table`. The builder's stud sheet is made only when the builder
// may be shown for this result (colours used times the memory estimate below its limit).
RenderContext RenderContextFor(const Session& session, const ColourTable& table);

}  // namespace tessarium
