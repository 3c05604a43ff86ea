#pragma once
#include <memory>
#include <string>
#include <vector>

#include "model/PictureLibraryData.h"
#include "shell/Command.h"

// The photo mosaic's commands: "Picture library" (CreateNewLibrary), which makes a colour table from a folder
// of pictures, and the two options of the picture library group, "Apply" and "Use pictures for layout"
// (UsePicturesMosaic); and the step of a table read that re-derives a picture library table from its folder.

namespace tessarium {

struct Session;

// CreatePictureLibrary, ApplyPhotoMosaic and UsePicturesMosaic.
std::vector<std::shared_ptr<const Command>> PictureLibraryCommands();

// The last step of "Picture library": the library of `folder` (read through the session's cache) becomes a new
// Lego table, every cost 10, written to `tablePath` and read back as the current table (the one before it becomes
// the previous table). False, after a message, when the folder does not exist or cannot be read, holds no
// library pictures, or the table cannot be written; the current table is then unchanged. When two picture
// groups share an average colour, the table is made but lacks pictures for the groups before the last of them:
// a warning names them.
bool CreateLibraryTable(Session& session, const std::string& folder, const std::string& tablePath);

// How the session derives tables: part numbers from the BrickLink catalogue and, once start-up is complete and
// the BrickLink data holds the square and round 1 x 1 plates, combination prices (used average, 0.05 where the
// price is not a number).
LibraryDerivation DerivationFor(const Session& session, bool newLibrary);

// After a table was read: a Lego table that names a picture for every entry is re-derived from its picture folder
// (read through the session's library cache) when every picture it names exists and the folder holds library
// pictures; when a picture is missing, the table does not count as having its pictures and both photo-mosaic
// options are unchecked. A table whose folder holds no library pictures (pictures for the picture layout of an
// ordinary table) is kept as written.
void RederivePictureTable(Session& session, bool picturesMissing);

// "Use pictures for layout" (also the Ministeck L-shape option's follow-up): the 3D studs and their depth are
// offered exactly while it is unchecked.
void UsePicturesMosaic(Session& session);

}  // namespace tessarium
