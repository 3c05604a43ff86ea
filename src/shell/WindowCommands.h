#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/MinisteckLibrary.h"
#include "shell/Command.h"
#include "shell/Session.h"

namespace tessarium {

// What some commands show in windows of the front end's own. A command whose display is missing cannot run.
struct CommandDisplays {
    // "Show cost" and "Show amount": a new overview window of the Ministeck pieces laid.
    std::function<void(const MinisteckOverviewModel&)> ministeckOverview;
    // "Print mosaic": the print options for the session's result picture.
    std::function<void()> printOptions;
    // Colour table editor and Lego cost forms: "Edit color table" shows the editor; "Show cost" and "Show amount"
    // of a Lego mosaic show a new cost form (true) or amount form (false).
    std::function<void()> tableEditor;
    std::function<void(bool costMode)> legoCostForm;
};

// The commands of the main window's buttons and menu items beyond the standard ones: the Ministeck overviews,
// printing the result, the "Print special" panel (open, print, cancel), resetting the colour checks and choosing
// the photo filter's colour.
std::vector<std::shared_ptr<const Command>> WindowCommands(CommandDisplays displays);

// Why a command that needs a mosaic cannot run now, which the window shows when its menu item is chosen (the
// text "Save mosaic" shows in the same case): the "no mosaic yet" text for Print mosaic and Print special while no mosaic exists
// and no run is active; empty for any other command or state.
std::string MissingMosaicMessage(const Session& session, CommandId id);

}  // namespace tessarium
