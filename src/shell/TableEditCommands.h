#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/LegoCostForm.h"
#include "model/TableEditModel.h"
#include "shell/Command.h"
#include "shell/UndoStack.h"

// The colour table editor's work on the session (the editor window only shows TableEditorState and calls
// these), and the colour sort of the colour-matching panel.

namespace tessarium {

struct Session;

// The editor's state for the current table.
struct TableEditorState {
    TableEditModel model;
    bool editorBuilt = false;       // the model was built from the current table
    bool entryTextsBuilt = false;   // the entry texts were rebuilt once in this program run
    UndoStack undo;                 // the editor's own edits, taken back with Undo inside the editor
};

// --- Colour sorting ---

// Re-reads the table from tableFile, sorts its colours by the key of the chosen sort button (Original keeps
// file order), writes the sorted table to "<name> (Sorted).xml" in the work folder and reads it from there (with
// "Use pictures for layout" checked the colour list is only re-checked, nothing is read). tableFile keeps
// naming the unsorted file. The current mosaic ends (MosaicExists cleared), since its colour indices no longer
// fit. Returns false when a read or the write failed (the message was shown).
bool SortColors(Session& session);
// The file the sorted table is written to.
std::string SortedTableFile(const Session& session);

// --- The editor ---

// Builds the editor from the current table (nothing when it is built already): every check set, the cells
// from the entry texts; Modified is cleared and the editor's undo history starts anew. `progress` is told
// each colour and stone kind done (maximum S x N + 1).
void CreateColorsInterface(Session& session, const std::function<void(int done, int maximum)>& progress = {});
// "Edit color table": the first time in the run the entry texts are rebuilt, then CreateColorsInterface.
void OpenColorsInterface(Session& session, const std::function<void(int done, int maximum)>& progress = {});
// The editor is stale: the next OpenColorsInterface builds it from the table again.
void ForgetColorsInterface(Session& session);

// Edits, each an undo step of the editor. A cell text that is refused or corrected shows its message in a plain
// message box; the return is what the cell edit raised.
CellMessage EditTableCell(Session& session, EditGrid grid, int stone, int colour, const std::string& text);
void MasterColorCheckBox(Session& session, int colour, bool checked);
void MasterSetCheckBox(Session& session, int stone, bool checked);
void EditColourName(Session& session, int colour, const std::string& name);
void UndoTableEdit(Session& session);
void RedoTableEdit(Session& session);

// Commits the editor to the table (names, entries, enabled flags); the colour list shows the new names.
void SaveColorTable(Session& session);
// "Update table" (save false) and "Save" (save true): commits, says so, and for Save writes tableFile as a
// table. Returns false when the write failed (the message was shown).
bool ApplyChanges(Session& session, bool save);
// "Save as ...": `path` (asked for when empty; ".xml" is forced) gets the committed table, becomes tableFile
// and is read back. Returns false when cancelled or failed.
bool SaveAsNewTable(Session& session, std::string path = {});
// "Save as Ministeck": asks first; then the colours become a Ministeck table written to `path` (asked for when
// empty), which becomes tableFile and is read back.
bool SaveAsMinisteckTable(Session& session, std::string path = {});
// "Open table" of the editor: `path` (asked for when empty) is read and the editor built anew from it.
bool LoadColorSet(Session& session, std::string path = {});
// "Cancel changes": only when the editor holds changes, and the user agrees: the cells are refilled from the
// table. Returns whether the cells were reset.
bool CancelChanges(Session& session);
// "Exit": whether the editor may close (asks when it holds changes).
bool ExitTable(Session& session);
// Every master check can be clicked exactly when it is checked (after every save).
void DisableInactiveColours(Session& session);

// The Lego amount form (costMode false) or cost form of the last run, for a main window of the given client
// height.
LegoCostFormModel LegoCostForm(const Session& session, bool costMode, int mainClientHeight);

// The commands of this file: the colour sort and "Save table as ...".
std::vector<std::shared_ptr<const Command>> TableEditCommands();

}  // namespace tessarium
