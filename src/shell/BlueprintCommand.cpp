/*
 * Runs the panel for the PDF blueprint and turns the current mosaic into that PDF. Opening the
 * panel also computes its page count, and a print request checks the mosaic, the results folder
 * and the target file before anything is drawn, saved and opened. The functions share the Session:
 * printPanel holds the page size and the shown mark, and blueprintBusy bars a second drawing while
 * one is running. A print that fails leaves the panel open, so it can be repeated with the same
 * settings.
 */
#include "shell/BlueprintCommand.h"

#include <new>

#include "render/ResultFiles.h"
#include "outputs/Blueprint.h"
#include "outputs/ComboBlueprint.h"
#include "platform/AtomicFile.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "model/ComboName.h"
#include "shell/ComboResolution.h"
#include "shell/ResultsFolder.h"

namespace tessarium {

namespace {

// Clears blueprintBusy however the generation ends.
class BusyFlag {
public:
    // Sets the flag without looking at its old value, so the caller has to test it first. The
    // referenced bool must outlive this object, because the destructor writes to it.
    explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyFlag() { flag_ = false; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

private:
    bool& flag_;
};

// The normal blueprint, or for a combination table the blueprint of its square and round plates (nothing is
// written when a colour does not resolve: text 340 says so).
bool MakeBlueprint(Session& session, const std::string& path) {
    // Tested before the guard is built: a refused request that built a BusyFlag would clear the
    // mark of the run still in progress when it returned.
    if (session.blueprintBusy) return false;
    BusyFlag busy(session.blueprintBusy);
    // The page size is rounded here in the same way as in CalculateSpecialPages, so the count on
    // the panel and the drawn pages start from the same whole studs.
    const BlueprintInputs inputs{session.table,
                                 session.bricks,
                                 RoundHalfEven(session.printPanel.studsAcross),
                                 RoundHalfEven(session.printPanel.studsDown),
                                 (session.controls.units == Units::Metric),
                                 session.texts.Text(TextId::Colour)};
    std::optional<ComboPlates> plates;
    if (session.table.combo) {
        // Resolved before any drawing, so a return here leaves an existing file at `path`
        // untouched.
        plates = ResolveSessionCombos(session);
        if (!plates) return false;
    }
    try {
        BlueprintDocument document;
        if (plates) {
            const ComboBlueprintInputs combo{*plates,
                                             session.bricks,
                                             inputs.studsAcross,
                                             inputs.studsDown,
                                             inputs.metric,
                                             inputs.colourWord,
                                             CataloguePicturePath(session.folders.data, kSquarePlatePart),
                                             CataloguePicturePath(session.folders.data, kRoundPlatePart)};
            document = DrawComboBlueprint(combo).document;
        } else {
            document = DrawBlueprint(inputs);
        }
        WriteFileAtomic(path, document.pdf);
        session.ui->ShellOpen(path);
        // A document that stopped part-way still counts as success, since its file was written:
        // the caller then closes the panel.
        if (!document.error.empty())
            session.ui->ShowMessage(MessageKind::Error, document.error, MessageButtons::Ok);
        return true;
    } catch (const PlatformError& error) {
        session.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
    } catch (const std::bad_alloc&) {
        // Running out of memory ends this one command and not the program; the false return keeps
        // the panel open.
        session.ui->ShowMessage(MessageKind::Error, "Not enough memory for the blueprint of " + path,
                                MessageButtons::Ok);
    }
    return false;
}

}  // namespace

void PrintSpecial(Session& session) {
    if (!session.engine.MosaicExists) return;
    session.printPanel.shown = true;
    CalculateSpecialPages(session);
}

void CalculateSpecialPages(Session& session) {
    const PrintSpecialPanel& panel = session.printPanel;
    try {
        BlueprintPageCount count = CountBlueprintPages(session.engine.W, session.engine.H,
                                                       RoundHalfEven(panel.studsAcross), RoundHalfEven(panel.studsDown));
        session.printPanel.pagesText = Format("%d", count.Total());
    } catch (const PlatformError&) {
        // A page size that cannot be counted shows as 0 pages and raises no message, because this
        // runs while the numbers are still being changed.
        session.printPanel.pagesText = std::string(1, '0');  // not = "0": GCC 12 warns wrongly about that
    }
}

void PrintCancel(Session& session) { session.printPanel.shown = false; }

std::string BlueprintPath(const Session& session) {
    std::string folder = session.resultsFolder;
    // The fallback folder is worked out for this call and not stored, as the session is const
    // here.
    if (folder.empty()) folder = DefineSaveName(session.sourceFile).resultsFolder;
    return BlueprintFileName(folder, session.sourceFile);
}

bool PrintSpecialPages(Session& session) {
    if (!session.engine.MosaicExists || session.sourceFile.empty()) return false;
    // Comes before BlueprintPath because it may change the session, and the path is built from the
    // folder the session holds.
    if (!EnsureWritableResults(session)) return false;
    const std::string path = BlueprintPath(session);
    // Asked before the drawing, so that a PDF still open elsewhere costs a message and not a
    // finished drawing that cannot be saved.
    if (BlueprintFileHeld(path)) {
        const InterfaceTexts& t = session.texts;
        session.ui->ShowMessage(MessageKind::Warning,
                                t.Text(TextId::PdfFileInUse) + "\r" + t.Text(TextId::CloseItAndPrintAgain),
                                MessageButtons::Ok);
        return false;
    }
    if (!MakeBlueprint(session, path)) return false;
    session.printPanel.shown = false;
    return true;
}

}  // namespace tessarium
