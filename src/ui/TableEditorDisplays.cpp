#include "ui/TableEditorDisplays.h"

#include "ui/LegoCostForm.h"
#include "ui/TableEditorWindow.h"

namespace tessarium::ui {

TableEditorWindow* FindTableEditor(QWidget* owner) {
    return owner ? owner->findChild<TableEditorWindow*>("TForm2", Qt::FindDirectChildrenOnly) : nullptr;
}

void ShowTableEditor(Session& session, QWidget* owner, std::function<void()> changed) {
    TableEditorWindow* editor = FindTableEditor(owner);
    // A new table since the editor was last shown: its window is made anew, as is its state.
    if (editor && !session.tableEditor.editorBuilt) {
        delete editor;
        editor = nullptr;
    }
    if (!editor) editor = new TableEditorWindow(session, owner, std::move(changed));
    editor->OpenColorsInterface();
}

LegoCostFormWindow* ShowLegoCostForm(const Session& session, QWidget* owner, bool costMode) {
    const int clientHeight = owner ? owner->height() : 800;
    auto* form = new LegoCostFormWindow(owner, LegoCostForm(session, costMode, clientHeight));
    form->CentreOnOwner();
    form->show();
    form->raise();
    return form;
}

}  // namespace tessarium::ui
