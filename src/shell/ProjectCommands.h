#pragma once
#include <string>

#include "shell/MosaicPipeline.h"
#include "shell/Session.h"

namespace tessarium {

// Writes the table, the settings and (when a mosaic exists) the brick layout to `path`, with the Lego or the
// Ministeck writer by the library type. Throws PlatformError when the file cannot be written; an existing file
// is then left as it was. A written project holds the brick replacements made so far: they count as saved.
void SaveProjectFile(Session& session, const std::string& path);

// "Save project": asks for a name (proposing "MyProject"), confirms before replacing an existing project and
// saves it in the data folder's Projects folder.
// Returns false when the user cancelled or the save failed (the failure is shown).
bool SaveAsProject(Session& session);

// "Open project" in two steps. ReadProject reads the project's table and settings (wall mode included) and
// loads its picture at the project's size. Opening is all or nothing: when the file cannot be read, misses an
// element, holds a setting outside its control's range or names a picture that is missing or unreadable, the
// reason is shown, false is returned and the session is as it was.
// RunOpenedProject then re-runs the mosaic, which takes the stored bricks instead of fitting new ones (or fits
// new ones when the project stored none).
bool ReadProject(Session& session, const std::string& path);
RunStatus RunOpenedProject(Session& session);

// Both steps; false when the project or its picture could not be read or the run failed (the reason is shown).
bool OpenProjectFile(Session& session, const std::string& path);

}  // namespace tessarium
