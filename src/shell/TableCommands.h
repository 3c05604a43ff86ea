#pragma once
#include <string>

#include "outputs/Dataset.h"
#include "shell/Session.h"

namespace tessarium {

// Reads a colour table or project file into the session's table and applies what the window shows: the
// missing-picture warning, the status and type panels, the library radio buttons, the edge colours and the
// brick-colour chart, and, for a project being opened (engine.OpeningProject), its colour checks; the table
// version is raised. Errors of the file are shown through the UI host; returns false when the file could not
// be read (the previous table is still in place when it could not be parsed at all). Outside the opening of a
// project, a read that replaced the table ends the current mosaic (engine.MosaicExists), whose bricks it
// emptied.
// A dataset file read into copies of the session's table, settings, picture path and stored bricks.
struct DatasetCopy {
    ColourTable table;
    MainControls controls;
    std::string source;
    BrickGrid storedGrid;
    DatasetReadResult result;
};
// Reads `path` into `copy`, leaving the session as it is; shows the reader's message and returns false when the
// file cannot be read.
bool ReadDatasetCopy(Session& session, const std::string& path, DatasetCopy& copy);

bool ReadTableFile(Session& session, const std::string& path);

// Reads `tableFile`, falling back to `previousTableFile` and then to the built-in table in the work folder when
// a file is missing or cannot be read; a fallback after an unreadable file is reported as a warning.
// `tableFile` names the table read afterwards.
bool ReadCurrentTable(Session& session);

// "Open table": `path` is read; when it could be read the current table becomes the previous one and `path`
// the current one. A file that cannot be read leaves both names as they were.
bool OpenTable(Session& session, const std::string& path);

// The status panel after a read: `label` (the "Color table" text), ": " and the file name without folder and
// extension.
std::string TableStatusText(const std::string& label, const std::string& path);

}  // namespace tessarium
