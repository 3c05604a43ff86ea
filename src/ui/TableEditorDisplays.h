#pragma once
#include <QWidget>
#include <functional>

#include "shell/Session.h"

namespace tessarium::ui {

// "Edit color table": the one editor window of `owner` (made on first use) built from the table and shown.
// `changed` runs after the editor changed what the main window shows.
void ShowTableEditor(Session& session, QWidget* owner, std::function<void()> changed);
// The editor window of `owner`, when it has one.
class TableEditorWindow* FindTableEditor(QWidget* owner);
// "Show cost" (costMode) and "Show amount" of a Lego mosaic: a new form, on top and centred on `owner`.
class LegoCostFormWindow* ShowLegoCostForm(const Session& session, QWidget* owner, bool costMode);

}  // namespace tessarium::ui
