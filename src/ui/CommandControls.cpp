#include "ui/CommandControls.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <algorithm>

#include "shell/InterfaceTexts.h"
#include "shell/WindowCommands.h"

namespace tessarium::ui {

const std::vector<CommandControl>& CommandControlTable() {
    using Kind = CommandControl::Kind;
    static const std::vector<CommandControl> table = {
        // Menus
        {"Newpicture1", CommandId::NewPicture},
        {"Openpicture1", CommandId::OpenRecentPicture},
        {"Source_", CommandId::OpenRecentPicture, Kind::Numbered},
        {"Savemosaic1", CommandId::SaveMosaic},
        {"Printmosaic1", CommandId::PrintMosaic},
        {"Printspecial1", CommandId::PrintSpecial},
        {"Opentable1", CommandId::OpenTable},
        {"Openproject1", CommandId::OpenProject},
        {"Saveproject1", CommandId::SaveProject},
        {"OpenResultsfolder1", CommandId::OpenResultsFolder},
        {"OpenSourcefolder1", CommandId::OpenSourceFolder},
        {"OpenBricksfolder1", CommandId::OpenBricksFolder},
        {"Showmosaic1", CommandId::ShowSavedMosaic},
        {"Openxls1", CommandId::ShowSavedSpreadsheet},
        {"Language_", CommandId::ChangeLanguage, Kind::Numbered},
        {"Createmosaic1", CommandId::CreateMosaic},
        {"help1", CommandId::Help},
        {"Undo1", CommandId::Undo},
        {"Redo1", CommandId::Redo},
        {"Savetable1", CommandId::SaveTableAs},
        {"Edittable1", CommandId::EditColourTable},
        {"OpenColorsBtn", CommandId::EditColourTable},
        {"Exportlist1", CommandId::ExportWantedList},
        {"SaveCombodata1", CommandId::SaveComboResults},
        {"Openvideo1", CommandId::OpenVideo},
        // Buttons
        {"MosaicBtn", CommandId::CreateMosaic, Kind::CancelsRun},
        {"ResetColorsBtn", CommandId::ResetColours},
        {"CostBtn", CommandId::ShowCost},
        {"AmountBtn", CommandId::ShowAmount},
        {"BuilderBtn", CommandId::ShowBuilder},
        {"FilterShape", CommandId::ChooseFilterColour},
        {"PrintBtn", CommandId::PrintBlueprint},
        {"CancelBtn", CommandId::ClosePrintSpecial},
        {"ExportBtn", CommandId::WriteWantedList},
        // Photo mosaic: the "Picture library" button and the picture library group's two options.
        {"ControlLibBtn", CommandId::CreatePictureLibrary},
        {"RBMosaic", CommandId::ApplyPhotoMosaic},
        {"RBUsePict", CommandId::UsePicturesMosaic},
        {"CreateVidBtn", CommandId::CreateVideo},
    };
    return table;
}

namespace {

// The table entry of a control name and, for a numbered item, its index argument.
const CommandControl* EntryFor(const QString& name, int& index) {
    for (const CommandControl& entry : CommandControlTable()) {
        const QString key = QString::fromLatin1(entry.name);
        if (entry.kind != CommandControl::Kind::Numbered) {
            if (name == key) return &entry;
            continue;
        }
        if (!name.startsWith(key)) continue;
        bool number = false;
        const int position = name.mid(key.size()).toInt(&number);
        if (number && position >= 1) {
            index = position - 1;
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

CommandControls::CommandControls(Session& session, const CommandSet& commands, AfterRun afterRun)
    : session_(session), commands_(commands), afterRun_(std::move(afterRun)) {}

void CommandControls::Bind(QObject* root) {
    // Controls deleted with a rebuilt menu leave the list.
    std::erase_if(bound_, [](const Bound& b) { return b.control.isNull(); });
    QList<QObject*> objects = root->findChildren<QObject*>();
    objects.prepend(root);
    for (QObject* object : objects) {
        if (object->objectName().isEmpty()) continue;
        if (std::any_of(bound_.begin(), bound_.end(), [object](const Bound& b) { return b.control == object; }))
            continue;
        int index = -1;
        const CommandControl* entry = EntryFor(object->objectName(), index);
        if (!entry) continue;
        if (auto* action = qobject_cast<QAction*>(object)) {
            QObject::connect(action, &QAction::triggered, action, [this, action] { RunBound(action); });
        } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
            QObject::connect(button, &QAbstractButton::clicked, button, [this, button] { RunBound(button); });
        } else if (!qobject_cast<QMenu*>(object)) {
            continue;
        }
        bound_.push_back({object, *entry, index});
    }
}

CommandId CommandControls::CurrentId(const Bound& bound) const {
    if (bound.entry.kind == CommandControl::Kind::CancelsRun && session_.view.mosaicButtonCancels)
        return CommandId::CancelMosaic;
    return bound.entry.id;
}

CommandResult CommandControls::Run(CommandId id, const CommandArguments& arguments) {
    if (beforeRun_ && !beforeRun_(id)) return CommandResult::Cancelled();
    CommandResult result = commands_.Run(session_, id, arguments);
    if (afterRun_) afterRun_(id, result);
    return result;
}

void CommandControls::RunBound(const QObject* control) {
    auto bound = std::find_if(bound_.begin(), bound_.end(), [control](const Bound& b) { return b.control == control; });
    if (bound == bound_.end()) return;
    // The command may rebind rebuilt menus, so nothing of the list is used once it runs.
    const CommandId id = CurrentId(*bound);
    // A printing command chosen without a mosaic says what is missing, in the status bar, where the window
    // tells what it did last (no box to close, and nothing else happens).
    if (!commands_.IsEnabled(session_, id)) {
        const std::string why = MissingMosaicMessage(session_, id);
        if (why.empty()) return;
        session_.view.activityText = why;
        session_.view.activityFolder.clear();
        if (afterRun_) afterRun_(id, CommandResult::Failed(why));
        return;
    }
    CommandArguments arguments;
    arguments.index = bound->index;
    (void)Run(id, arguments);
}

bool CommandControls::Trigger(const QString& name) {
    auto bound = std::find_if(bound_.begin(), bound_.end(),
                              [&name](const Bound& b) { return b.control && b.control->objectName() == name; });
    if (bound == bound_.end()) return false;
    RunBound(bound->control.data());
    return true;
}

QString CommandControls::DisabledHint() const {
    const InterfaceTexts& t = session_.texts;
    if (session_.engine.Busy)
        return QString::fromStdString(t.Window(WindowText::NeedsIdle, "Available when the running mosaic is finished"));
    if (!session_.engine.MosaicExists)
        return QString::fromStdString(t.Window(WindowText::NeedsMosaic, "Create a mosaic first"));
    return QString();
}

void CommandControls::Refresh() {
    const QString why = DisabledHint();
    for (const Bound& bound : bound_) {
        if (!bound.control) continue;
        // Commands that explain why they cannot run yet stay clickable (RunBound shows the explanation).
        const bool enabled = commands_.IsEnabled(session_, CurrentId(bound)) ||
                             !MissingMosaicMessage(session_, CurrentId(bound)).empty();
        // A disabled control says what enables it; an enabled one shows its own hint again. A hint that differs
        // from the one shown here last was set by the captions of a language: it becomes the control's own.
        QObject* control = bound.control.data();
        auto hint = [&](const QString& current) {
            if (current != control->property("shownHint").toString() || !control->property("ownHint").isValid())
                control->setProperty("ownHint", current);
            const QString own = control->property("ownHint").toString();
            const QString shown = enabled || why.isEmpty() ? own : own.isEmpty() ? why : own + "\n" + why;
            control->setProperty("shownHint", shown);
            return shown;
        };
        if (auto* action = qobject_cast<QAction*>(control)) {
            action->setEnabled(enabled);
            if (action->menu() == nullptr) {
                // A QAction without a tool tip of its own reports its text.
                const QString current = action->toolTip() == action->text() ? QString() : action->toolTip();
                const QString shown = hint(current);
                if (current != shown) action->setToolTip(shown);
            }
        } else if (auto* widget = qobject_cast<QWidget*>(control)) {
            widget->setEnabled(enabled);
            const QString shown = hint(widget->toolTip());
            if (widget->toolTip() != shown) widget->setToolTip(shown);
        }
    }
}

}  // namespace tessarium::ui
