/*
 * Writes the result's parts lists: one .xls workbook for the whole layout, or one workbook each
 * for the square and the round plates its studs split into. The whole-layout list is built from
 * the session and a table, staged in an AtomicFileWriter and handed to the caller. The direct
 * write is that same staging followed at once by Commit, so the two cannot differ in content.
 */
#include "shell/PartsListCommand.h"

#include "outputs/ComboPartsList.h"
#include "outputs/PartsList.h"
#include "render/ResultFiles.h"
#include "shell/ComboResolution.h"

namespace tessarium {

// The temporary writer lives until the end of this statement, so Commit runs before it is
// destroyed.
void WritePartsListFor(Session& session, const ColourTable& table, const std::string& basePath) {
    StagePartsListFor(session, table, basePath)->Commit();
}

std::unique_ptr<AtomicFileWriter> StagePartsListFor(Session& session, const ColourTable& table,
                                                    const std::string& basePath) {
    const InterfaceTexts& texts = session.texts;
    // The colours come from the table passed in, which for a run is its own copy; the rest is read
    // from the session.
    PartsListInputs inputs{table,
                           session.bricks,
                           session.usage,
                           session.engine,
                           session.controls,
                           [&texts](TextId id) { return texts.Text(id); },
                           session.ministeckSets,
                           session.ministeckStrips,
                           session.ministeckSetPrice,
                           session.ministeckStripPrice,
                           session.view.optimiseSavingText};
    const PartsListFile workbook = MakePartsList(inputs);
    auto file = std::make_unique<AtomicFileWriter>(basePath + ".xls");
    file->Write(workbook.bytes);
    // The warning waits until Write has returned, so a write that throws shows no message about
    // the palette.
    if (!workbook.warning.empty()) session.ui->ShowMessage(MessageKind::Warning, workbook.warning, MessageButtons::Ok);
    return file;
}

void WritePartsListFor(Session& session, const std::string& basePath) {
    WritePartsListFor(session, session.table, basePath);
}

// LoadReadPicture fills resultsFolder; while it is empty, the folder is derived from the source
// picture's name.
std::string ComboResultsFolder(const Session& session) {
    return session.resultsFolder.empty() ? DefineSaveName(session.sourceFile).resultsFolder : session.resultsFolder;
}

std::vector<std::string> SaveComboResults(Session& session) {
    if (!session.engine.MosaicExists) return {};
    const std::optional<ComboPlates> plates = ResolveSessionCombos(session);
    if (!plates) return {};
    const InterfaceTexts& texts = session.texts;
    const ComboPartsListInputs inputs{*plates, session.table, session.bricks, session.engine,
                                      [&texts](TextId id) { return texts.Text(id); }};
    std::vector<std::string> written;
    std::string warning;
    for (PlateKind kind : {PlateKind::Square, PlateKind::Round}) {
        const std::string path = ComboPartsListPath(ComboResultsFolder(session), session.sourceFile, kind);
        warning = WriteComboPartsList(inputs, kind, path);
        written.push_back(path);
    }
    // One message at most for the pair, after both workbooks; a session without a UiHost goes
    // without it.
    if (!warning.empty() && session.ui) session.ui->ShowMessage(MessageKind::Warning, warning, MessageButtons::Ok);
    return written;
}

}  // namespace tessarium
