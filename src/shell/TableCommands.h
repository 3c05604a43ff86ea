#pragma once
#include <string>

#include "shell/Session.h"

namespace tessarium {

// Reads a colour table or project file into the session's table and applies what the window shows: the
// missing-picture warning, the status and type panels, the library radio buttons, the edge colours and the
// brick-colour chart, and, for a project being opened (engine.OpeningProject), its colour checks; the table
// version is raised. Errors of the file are shown through the UI host; returns false when the file could not
// be read at all (the previous table is then still in place).
bool ReadTableFile(Session& session, const std::string& path);

// Reads `tableFile`, falling back to `previousTableFile` and then to the built-in table in the work folder.
bool ReadCurrentTable(Session& session);

// "Open table": the current table becomes the previous one and `path` the current one, then it is read.
bool OpenTable(Session& session, const std::string& path);

// The status panel after a read: `label` (the "Color table" text), ": " and the file name without folder and
// extension.
std::string TableStatusText(const std::string& label, const std::string& path);

}  // namespace tessarium
