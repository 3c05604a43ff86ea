/*
 * Keeps the shell's commands by id and is where they are started. Standard fills the set from the
 * command lists, and Run looks a command up, checks that it is enabled, carries it out and then
 * raises the versions of what it changed. An exception from a command ends here as a failed
 * result, shown to the user when the session has a ui.
 */
#include "shell/Command.h"

#include <exception>

#include "shell/BrickLinkCommands.h"
#include "shell/PictureLibraryCommands.h"
#include "shell/Session.h"
#include "shell/StandardCommands.h"
#include "shell/VideoCommands.h"

namespace tessarium {

CommandSet CommandSet::Standard() {
    CommandSet set;
    for (std::shared_ptr<const Command>& command : StandardCommands()) set.Add(std::move(command));
    for (std::shared_ptr<const Command>& command : BrickLinkCommands()) set.Add(std::move(command));
    for (std::shared_ptr<const Command>& command : TableEditCommands()) set.Add(std::move(command));
    for (std::shared_ptr<const Command>& command : PictureLibraryCommands()) set.Add(std::move(command));
    for (std::shared_ptr<const Command>& command : VideoCommands()) set.Add(std::move(command));
    return set;
}

// A command whose id is already present replaces the earlier one, so in Standard a later list wins
// over an earlier list.
void CommandSet::Add(std::shared_ptr<const Command> command) {
    const CommandId id = command->Id();
    commands_[id] = std::move(command);
}

const Command* CommandSet::Find(CommandId id) const {
    auto it = commands_.find(id);
    return it == commands_.end() ? nullptr : it->second.get();
}

bool CommandSet::IsEnabled(const Session& session, CommandId id) const {
    const Command* command = Find(id);
    return command && command->IsEnabled(session);
}

CommandResult CommandSet::Run(Session& session, CommandId id, const CommandArguments& arguments) const {
    const Command* command = Find(id);
    // An unknown or disabled command fails with an empty text, shows no message and raises no
    // versions.
    if (!command || !command->IsEnabled(session)) return CommandResult::Failed("");
    CommandResult result;
    try {
        result = command->Run(session, arguments);
    } catch (const std::exception& error) {
        // The general error display: the command ends and the program goes on with the state it left. It may
        // have changed anything before it failed, so every view looks again.
        result = CommandResult::Failed(error.what(), Changes::All());
        if (session.ui) session.ui->ShowMessage(MessageKind::Error, result.message, MessageButtons::Ok);
    } catch (...) {
        result = CommandResult::Failed(kUnexpectedErrorText, Changes::All());
        if (session.ui) session.ui->ShowMessage(MessageKind::Error, result.message, MessageButtons::Ok);
    }
    // Reached after a caught exception too, which is how Changes::All() gets to the views.
    session.versions.Raise(result.changed);
    return result;
}

}  // namespace tessarium
