#pragma once
#include <functional>
#include <memory>
#include <string>

#include "render/BuilderLayers.h"
#include "shell/Command.h"
#include "shell/Session.h"

namespace tessarium {

// How the builder draws the session's layout: brick pictures when the photo mosaic draws the layout from its
// pictures, Lego bricks for a Lego table, Ministeck pieces otherwise.
BuilderKind BuilderKindFor(const Session& session);

// The builder drawing's input from the session: its builder grid, table, layer colours (the colours the layout
// uses), stud and row sizes (16 pixels per stud, round(CellRatio x 16) per row) and how the result drew its studs.
// The source points into the session, which must outlive it.
BuilderSource MakeBuilderSource(const Session& session);

// Whether "Show Builder" can run: a finished run left a builder grid of the mosaic's size, and no run is active.
bool BuilderAvailable(const Session& session);

// Writes the builder's layers as a layered PSD file. A picture beyond the format's 30,000 pixels per side is
// refused with a message saying so. Returns false when nothing was written.
bool SaveBuilderPsd(Session& session, const std::string& path);

// The "Save each color as bitmap" option: the layers go to BuilderLayers.psd in the results folder.
inline constexpr const char* kBuilderPsdName = "BuilderLayers.psd";
void SaveBuilderPsdIfAsked(Session& session);

// "Show Builder": `show` builds (when needed) and shows the builder window of the front end. It is enabled by
// BuilderAvailable.
std::shared_ptr<const Command> MakeShowBuilderCommand(std::function<CommandResult(Session&)> show);

}  // namespace tessarium
