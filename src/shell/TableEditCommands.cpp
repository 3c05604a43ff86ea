/*
 * Lets the user edit, save and sort the session's colour table. Edits go to a model built from the
 * table; RecordEdit turns each into an undo step, and SaveColorTable later commits the model to
 * the table. Colour-list checks are the exception: a step writes them straight into the table. The
 * "Save as" paths write a file, read it back and build the editor again from the result. A
 * successful table read marks the editor stale, and edits are ignored until it is rebuilt. Sorting
 * bypasses the model: it re-reads, reorders and rewrites the table itself.
 */
#include "shell/TableEditCommands.h"

#include <filesystem>
#include <utility>

#include "engine/ColourSorting.h"
#include "layout/MinisteckTable.h"
#include "outputs/Dataset.h"
#include "platform/PlatformError.h"
#include "render/ColourCharts.h"
#include "shell/Session.h"
#include "shell/StandardCommands.h"
#include "shell/TableCommands.h"

namespace tessarium {

namespace {

// Reported by the commands below when they end early, because the table may already have been
// re-read, reordered or committed by then.
constexpr Changes kTableChanges{false, true, false, false, true};

// Original leaves the switch and shares the final return, so a value outside the four cases also
// means file order.
ColourSortKey KeyOf(ColourSort sort) {
    switch (sort) {
        case ColourSort::Hue:
            return ColourSortKey::Hue;
        case ColourSort::Rgb:
            return ColourSortKey::Rgb;
        case ColourSort::Perceptive:
            return ColourSortKey::Perceptive;
        case ColourSort::Original:
            break;
    }
    return ColourSortKey::Original;
}

// The file name without its folder and its 4-character extension.
std::string BaseName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    // Cuts by count, not at the dot: "Set1.xml" gives "Set1". A name shorter than four characters
    // stays whole.
    if (name.size() >= 4) name.erase(name.size() - 4);
    return name;
}

// Writes the session's table as a table file (no project part), with the writer of the selected library.
void WriteTable(Session& session, const std::string& path) {
    // Rebuilds the entry texts from the table first, so they match the table being written; this
    // is why the session cannot be const here.
    BuildEntryTexts(session.table);
    DatasetWriteContext context{session.table, session.controls, session.sourceFile, session.bricks, 0, 0, false};
    SaveDataset(path, false, context);
}

// The general error display for a platform failure of a save; the table keeps its in-memory state.
bool ReportFailure(Session& session, const std::exception& error) {
    session.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
    // The fixed false lets a caller show the error and leave with one return statement.
    return false;
}

// One edit of the editor as an undo step: the difference of the editor before and after, plus the colour-list
// checks the edit changed.
class EditorStep : public UndoStep {
public:
    // Each entry of listChecks holds a colour index and that colour's inUse flag before and after
    // the edit.
    EditorStep(Session& session, std::string caption, TableEditModel::Difference difference,
               std::vector<std::pair<int, std::pair<bool, bool>>> listChecks)
        : session_(session),
          caption_(std::move(caption)),
          difference_(std::move(difference)),
          listChecks_(std::move(listChecks)) {}

    void Do() override { Put(true); }
    void Undo() override { Put(false); }
    std::string Caption() const override { return caption_; }

private:
    // Serves both directions: the model gets the difference forwards or backwards, and the colour
    // list gets the second or first flag of each pair.
    void Put(bool forward) {
        session_.tableEditor.model.Apply(difference_, forward);
        // Without list checks only the model has changed, so the chart and the table version stay
        // as they are until a commit.
        if (listChecks_.empty()) return;
        for (const auto& [colour, states] : listChecks_) {
            // The undo stack is emptied when the editor is rebuilt, not when a table is read, so a
            // step can meet a table with fewer colours than it was made for.
            if (colour < session_.table.ColourCount())
                session_.table.colours[static_cast<size_t>(colour)].inUse = forward ? states.second : states.first;
        }
        DrawBrickColourChart(session_.brickChart, session_.table);
        ++session_.versions.table;
    }

    Session& session_;
    std::string caption_;
    TableEditModel::Difference difference_;
    std::vector<std::pair<int, std::pair<bool, bool>>> listChecks_;
};

// Runs `edit` on the editor and records what it changed as one undo step.
template <typename Edit>
void RecordEdit(Session& session, const std::string& caption, Edit&& edit,
                std::vector<std::pair<int, std::pair<bool, bool>>> listChecks = {}) {
    TableEditorState& editor = session.tableEditor;
    // A full copy, because the step is found by comparing the whole model before and after; the
    // edit need not say what it touched.
    const TableEditModel before = editor.model;
    edit(editor.model);
    TableEditModel::Difference difference = TableEditModel::Compare(before, editor.model);
    // An edit that changes nothing leaves no step, unless it brings list checks: those are applied
    // only by the step itself.
    if (difference.Empty() && listChecks.empty()) return;
    // The edit is done already: put the editor back so the stack's Do() makes it again.
    editor.model.Apply(difference, false);
    // Do() replays the stored difference, not the edit, so the edit runs just once and anything it
    // captured, such as a cell message, is set once. This is also the point where the list checks
    // reach the table.
    editor.undo.Push(std::make_unique<EditorStep>(session, caption, std::move(difference), std::move(listChecks)));
}

// A path given by the caller skips the dialog; otherwise the chosen file comes back in `path`, and
// false means that none was chosen.
bool ChooseTableFile(Session& session, const std::string& title, std::string& path, bool save) {
    if (!path.empty()) return true;
    FileDialogRequest request{title, "All table set files|*.xml", session.folders.colourTables, ""};
    return save ? session.ui->ChooseSaveFile(request, path) : session.ui->ChooseOpenFile(request, path);
}

// Replaces whatever follows the last dot: "set.txt" and "set" both become "set.xml", and "v1.2"
// becomes "v1.xml".
std::string ForceXml(std::string path) {
    std::filesystem::path file(path);
    file.replace_extension(".xml");
    return file.string();
}

// An edit reaches the editor only while it is built for the current table.
bool EditorOfTable(const Session& session) {
    const TableEditorState& editor = session.tableEditor;
    // The sizes must agree as well as the flag, so an index checked against the table by IsColour
    // or IsStone also fits the model.
    return editor.editorBuilt && editor.model.Colours() == session.table.ColourCount() &&
           editor.model.Stones() == session.table.StoneCount();
}
bool IsColour(const Session& session, int colour) { return colour >= 0 && colour < session.table.ColourCount(); }
bool IsStone(const Session& session, int stone) { return stone >= 0 && stone < session.table.StoneCount(); }

// After the table was read anew, the editor shows the new table.
void RebuildEditor(Session& session) {
    // CreateColorsInterface returns at once while the editor counts as built, and a failed read
    // leaves that flag set, so it has to be cleared here first.
    ForgetColorsInterface(session);
    CreateColorsInterface(session);
}

}  // namespace

// --- Colour sorting ---

std::string SortedTableFile(const Session& session) {
    // With tableFile "sets/Set1.xml" this is "Set1 (Sorted).xml" in the work folder, so the user's
    // own file is not overwritten.
    return session.folders.work + "/" + BaseName(session.tableFile) + " (Sorted).xml";
}

bool SortColors(Session& session) {
    // Every sort starts from the file order, so sorting twice with one key gives one order.
    const std::string tableFile = session.tableFile;
    const bool read = ReadTableFile(session, tableFile);
    // Done before the result is looked at, so the mosaic ends even when the read fails.
    session.engine.MosaicExists = false;
    if (!read) return false;
    ForgetColorsInterface(session);
    const ColourSortKey key = KeyOf(session.panels.colourSort);
    // The read has just restored the file order, so there is nothing to reorder or write.
    if (key == ColourSortKey::Original) return true;

    ReorderColours(session.table, ColourSortOrder(session.table, key), true);
    const std::string sorted = SortedTableFile(session);
    try {
        WriteTable(session, sorted);
    } catch (const std::exception& error) {
        return ReportFailure(session, error);
    }
    bool done = true;
    if (session.controls.picturesForLayout) {
        // The library's pictures are laid as they are: the colour list follows the sorted names, all checked.
        for (BrickColour& colour : session.table.colours) colour.inUse = true;
        // No read follows on this path, so the chart and the table version, which ReadTableFile
        // would refresh, are updated here.
        DrawBrickColourChart(session.brickChart, session.table);
        ++session.versions.table;
    } else {
        // Reading the file back also renews what depends on the table, such as the shades and the
        // chart. The status panel then shows the sorted file's name.
        done = ReadTableFile(session, sorted);
    }
    // tableFile must keep naming the unsorted file: otherwise the next sort would start from the
    // sorted order and write "Set1 (Sorted) (Sorted).xml".
    session.tableFile = tableFile;
    session.engine.MosaicExists = false;
    return done;
}

// --- The editor ---

void ForgetColorsInterface(Session& session) { session.tableEditor.editorBuilt = false; }

void CreateColorsInterface(Session& session, const std::function<void(int, int)>& progress) {
    TableEditorState& editor = session.tableEditor;
    // An editor already built is kept, so pending edits survive when the editor is opened again.
    if (editor.editorBuilt) return;
    // For 10 stones and 20 colours this is 10 x 20 + 1 = 201, and `progress` is called once, with
    // (201, 201).
    const int maximum = session.table.StoneCount() * session.table.ColourCount() + 1;
    editor.model = TableEditModel(session.table);
    // Old steps are differences against the previous model and would not fit the new one.
    editor.undo.Clear();
    editor.undo.SetClean();
    if (progress) progress(maximum, maximum);
    editor.editorBuilt = true;
}

void OpenColorsInterface(Session& session, const std::function<void(int, int)>& progress) {
    TableEditorState& editor = session.tableEditor;
    // Has to come before the editor is built, since the model takes its cells from the entry
    // texts.
    if (!editor.entryTextsBuilt) {
        BuildEntryTexts(session.table);
        editor.entryTextsBuilt = true;
    }
    CreateColorsInterface(session, progress);
}

CellMessage EditTableCell(Session& session, EditGrid grid, int stone, int colour, const std::string& text) {
    CellMessage message = CellMessage::None;
    // A stale editor or an index out of range also returns None, so None alone does not prove that
    // the cell was changed.
    if (!EditorOfTable(session) || !IsStone(session, stone) || !IsColour(session, colour)) return message;
    RecordEdit(session, grid == EditGrid::Cost ? "price" : "amount",
               [&](TableEditModel& model) { message = model.EditCell(grid, stone, colour, text); });
    // Shown after the edit is recorded, so the model and the undo stack are already up to date
    // while the box is open.
    if (message != CellMessage::None)
        session.ui->ShowMessage(MessageKind::Information, CellMessageText(message), MessageButtons::Ok);
    return message;
}

void MasterColorCheckBox(Session& session, int colour, bool checked) {
    if (!EditorOfTable(session) || !IsColour(session, colour)) return;
    // Taken before the edit, because the list's check can differ from the master check. If the
    // colour was unchecked in the list and is now checked, the pair is (false, true) and Undo puts
    // false back.
    const bool listBefore = session.table.colours[static_cast<size_t>(colour)].inUse;
    RecordEdit(
        session, "colour check",
        [&](TableEditModel& model) { model.SetColourChecked(session.table, colour, checked); },
        {{colour, {listBefore, checked}}});
}

void MasterSetCheckBox(Session& session, int stone, bool checked) {
    if (!EditorOfTable(session) || !IsStone(session, stone)) return;
    // No list checks go with a stone, so this step neither redraws the chart nor raises the table
    // version.
    RecordEdit(session, "stone check",
               [&](TableEditModel& model) { model.SetStoneChecked(session.table, stone, checked); });
}

void EditColourName(Session& session, int colour, const std::string& name) {
    if (!EditorOfTable(session) || !IsColour(session, colour)) return;
    RecordEdit(session, "colour name", [&](TableEditModel& model) { model.SetName(colour, name); });
}

// A commit does not empty the stack. Undo after a save takes the edit back in the model, while
// names and entries in the table stay as committed until the next commit.
void UndoTableEdit(Session& session) { session.tableEditor.undo.Undo(); }
void RedoTableEdit(Session& session) { session.tableEditor.undo.Redo(); }

void SaveColorTable(Session& session) {
    TableEditorState& editor = session.tableEditor;
    // Without a built editor there is nothing to commit, so the save functions can call this
    // unconditionally.
    if (!editor.editorBuilt) return;
    editor.model.SaveTo(session.table);
    // The committed state becomes the clean point of the undo history; the steps before it can
    // still be undone.
    editor.undo.SetClean();
    DrawBrickColourChart(session.brickChart, session.table);
    ++session.versions.table;
}

void DisableInactiveColours(Session& session) {
    if (session.tableEditor.editorBuilt) session.tableEditor.model.DisableInactive();
}

bool ApplyChanges(Session& session, bool save) {
    SaveColorTable(session);
    // Speaks of the table in memory, so it appears before the file is written; if the write fails,
    // the error follows and the commit stays.
    session.ui->ShowMessage(MessageKind::Information, session.texts.Text(TextId::ColourTableUpdated),
                            MessageButtons::Ok);
    if (!save) return true;
    try {
        WriteTable(session, session.tableFile);
    } catch (const std::exception& error) {
        return ReportFailure(session, error);
    }
    // Reached only after a successful write, so a plain update leaves the master checks as
    // clickable as before.
    DisableInactiveColours(session);
    return true;
}

namespace {

// After a "Save as": the written file becomes the table in use, read back like Open table, and the editor is
// built again from it.
bool TakeWrittenTable(Session& session, const std::string& path) {
    DisableInactiveColours(session);
    // Set before the read and kept if the read fails. Unlike OpenTable, previousTableFile is not
    // changed.
    session.tableFile = path;
    const bool read = ReadTableFile(session, path);
    // Done whether or not the read succeeded, so that the editor matches the table the session now
    // holds; its undo history starts anew.
    RebuildEditor(session);
    return read;
}

}  // namespace

bool SaveAsNewTable(Session& session, std::string path) {
    if (!ChooseTableFile(session, "Save table", path, true)) return false;
    path = ForceXml(path);
    session.view.mosaicButtonEnabled = true;
    // Comes after the dialog, so cancelling commits nothing, and before the write, so the file
    // contains the pending edits.
    SaveColorTable(session);
    try {
        WriteTable(session, path);
    } catch (const std::exception& error) {
        return ReportFailure(session, error);
    }
    return TakeWrittenTable(session, path);
}

bool SaveAsMinisteckTable(Session& session, std::string path) {
    const std::string question = session.texts.Text(TextId::SaveAsMinisteckTableNotice) + "\n" +
                                 session.texts.Text(TextId::DoYouWantToContinueMinisteck);
    if (session.ui->ShowMessage(MessageKind::Confirmation, question, MessageButtons::YesNo) != Answer::Yes) return false;
    if (!ChooseTableFile(session, "Save table", path, true)) return false;
    path = ForceXml(path);
    session.view.mosaicButtonEnabled = true;
    TableEditorState& editor = session.tableEditor;
    // Only names and colour checks are copied. SaveColorTable is not called, so cell edits that
    // were never committed do not reach the new table.
    if (editor.editorBuilt) {
        // The names and master colour checks of the editor carry over to the Ministeck colours.
        for (int c = 0; c < session.table.ColourCount() && c < editor.model.Colours(); ++c) {
            BrickColour& colour = session.table.colours[static_cast<size_t>(c)];
            colour.name = editor.model.Name(c);
            colour.enabled = editor.model.ColourChecked(c);
        }
        editor.model.SetModified(false);
    }
    // Built from the table as the loop left it, so the names and checks must be copied before
    // this.
    session.table = MakeMinisteckTable(session.table);
    // Set before the write, because the controls are part of what the writer is given.
    session.controls.library = Library::Ministeck;
    try {
        BuildEntryTexts(session.table);
        DatasetWriteContext context{session.table, session.controls, session.sourceFile, session.bricks, 0, 0, false};
        WriteDatasetMinisteck(path, false, context);
    } catch (const std::exception& error) {
        return ReportFailure(session, error);
    }
    return TakeWrittenTable(session, path);
}

bool LoadColorSet(Session& session, std::string path) {
    if (!ChooseTableFile(session, "Open table", path, false)) return false;
    // OpenTable tries the file on copies first, so an unreadable file leaves the table, the editor
    // and its pending edits untouched.
    if (!OpenTable(session, path)) return false;
    RebuildEditor(session);
    return true;
}

bool CancelChanges(Session& session) {
    TableEditorState& editor = session.tableEditor;
    if (!editor.model.Modified()) return false;
    const std::string question = session.texts.Text(TextId::ChangesSinceUpdateAreLost) + "\n" +
                                 session.texts.Text(TextId::CancelTheChanges);
    if (session.ui->ShowMessage(MessageKind::Confirmation, question, MessageButtons::YesNo) != Answer::Yes) return false;
    // The reset is itself an undo step, so Undo brings the discarded cells back. It carries no
    // list checks, so colour-list checks made earlier stay.
    RecordEdit(session, "cancel changes", [&](TableEditModel& model) { model.ResetCells(session.table); });
    return true;
}

// Only answers the question: nothing is discarded or committed. If no table is read in between,
// the next opening shows the same pending edits.
bool ExitTable(Session& session) {
    if (!session.tableEditor.model.Modified()) return true;
    return session.ui->ShowMessage(MessageKind::Confirmation, session.texts.Text(TextId::TableChangedCloseAnyway),
                                   MessageButtons::YesNo) == Answer::Yes;
}

LegoCostFormModel LegoCostForm(const Session& session, bool costMode, int mainClientHeight) {
    const TextId title = costMode ? TextId::CostPerBrickAndColour : TextId::BricksPerColour;
    return CreateLegoCostForm({session.table, session.usage, session.colourUsed, session.stoneUsed, costMode,
                               session.texts.Text(title), mainClientHeight, session.controls.guidelines});
}

std::vector<std::shared_ptr<const Command>> TableEditCommands() {
    return {
        MakeCommand(CommandId::SortColours, [](const Session& s) { return !s.engine.Busy; },
                    [](Session& s, const CommandArguments&) {
                        if (!SortColors(s)) return CommandResult::Failed("", kTableChanges);
                        return CommandResult{CommandStatus::Done, {}, Changes::All()};
                    }),
        MakeCommand(CommandId::SaveTableAs, [](const Session& s) { return !s.engine.Busy; },
                    [](Session& s, const CommandArguments& a) {
                        // SaveColorTable commits only a built editor, so one is made if needed; an
                        // existing one keeps its edits, which are then saved too.
                        if (!s.tableEditor.editorBuilt) OpenColorsInterface(s);
                        // False covers a closed dialog as well as a failed write or read-back.
                        if (!SaveAsNewTable(s, a.path)) return CommandResult::Cancelled(kTableChanges);
                        return CommandResult{CommandStatus::Done, {}, Changes::All()};
                    }),
    };
}

}  // namespace tessarium
