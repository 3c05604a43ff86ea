#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/Command.h"

namespace tessarium {

// The commands the shell runs on its own, without a window: pictures, tables, projects, the run, folders and
// saved results, language, help, undo and redo.
std::vector<std::shared_ptr<const Command>> StandardCommands();

// A command made of its two functions; most commands are small enough not to need a class of their own.
using CommandEnabledTest = std::function<bool(const Session&)>;
using CommandAction = std::function<CommandResult(Session&, const CommandArguments&)>;
std::shared_ptr<const Command> MakeCommand(CommandId id, CommandEnabledTest enabled, CommandAction action);

// Opens `path` as the picture to work on: it is read first, so a file that cannot be read changes nothing;
// then it becomes the current picture, first in the recent pictures, with the colour checks reset.
void OpenNewPicture(Session& session, const std::string& path);

}  // namespace tessarium
