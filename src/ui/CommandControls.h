#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

#include "shell/Command.h"
#include "shell/Session.h"

namespace tessarium::ui {

// A menu item or button of the window that runs a command, found by its control name.
struct CommandControl {
    enum class Kind {
        Plain,
        // A family of numbered items (recent pictures "Source_01", languages "Language_1"): `name` is the part
        // before the number, and the number, counted from 1, gives the command's 0-based index argument.
        Numbered,
        // The mosaic button: while the run it started can be cancelled it runs CancelMosaic instead.
        CancelsRun,
    };
    const char* name;
    CommandId id;
    Kind kind = Kind::Plain;
};

// The window's one table of control names and their commands. A submenu in it is enabled with its command but
// runs nothing itself.
const std::vector<CommandControl>& CommandControlTable();

// Binds the window's menu items and buttons to the commands of the table: a click runs the command through the
// command set, then `afterRun` (told which command ran and how it ended) shows the session again; Refresh
// enables every bound control exactly when its command can run.
class CommandControls {
public:
    using AfterRun = std::function<void(CommandId, const CommandResult&)>;
    CommandControls(Session& session, const CommandSet& commands, AfterRun afterRun);

    // Binds `root` and the actions, buttons and submenus below it that the table names. Controls bound before
    // are left as they are, so a rebuilt menu can be bound again.
    void Bind(QObject* root);

    // Asked before a command runs from a control; false leaves it unrun (the user declined a question).
    void SetBeforeRun(std::function<bool(CommandId)> beforeRun) { beforeRun_ = std::move(beforeRun); }

    // Runs a command as a click on its control does.
    CommandResult Run(CommandId id, const CommandArguments& arguments = {});
    // Runs the command of a bound control by its name; false when no such control is bound.
    bool Trigger(const QString& name);

    void Refresh();

private:
    struct Bound {
        QPointer<QObject> control;
        CommandControl entry;
        int index = -1;        // the index argument of a numbered item
    };
    CommandId CurrentId(const Bound& bound) const;
    // Why commands are disabled now (a run is busy, no mosaic yet); empty when neither.
    QString DisabledHint() const;
    void RunBound(const QObject* control);

    Session& session_;
    const CommandSet& commands_;
    AfterRun afterRun_;
    std::function<bool(CommandId)> beforeRun_;
    std::vector<Bound> bound_;
};

}  // namespace tessarium::ui
