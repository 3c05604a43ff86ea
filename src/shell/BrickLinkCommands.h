#pragma once
#include <memory>
#include <string>
#include <vector>

#include "shell/Command.h"

namespace tessarium {

struct Folders;
struct Session;

// The Settings folder of the data folder, where the four BrickLink data files live.
std::string BrickLinkSettingsFolder(const Folders& folders);

// The BrickLink data that ships with the program (program folder + "/BrickLink") goes into the Settings
// folder when the Settings folder has none of the four files yet; files already there are never touched.
// Returns how many files were copied; problems are left for the read to report.
int InstallShippedBrickLinkData(const Folders& folders);

// Reads the four files of the Settings folder into session.bricklink.data (replacing what was there) and
// derives the Duplo catalogue from the catalogue. A file that is damaged is shown as a warning naming the
// file and the record; missing files are listed in readProblems but not shown (a first start has none).
// Returns true when all four files were read whole.
bool LoadBrickLinkData(Session& session);

// The wanted-list export: fills the rows from the current run and marks the panel shown. A table with the
// combo flag lists its square and round plates (FillComboExportGrid); when one of its colours does not
// resolve, the flag is cleared, text 340 is shown and the rows stay as they were (false). Other tables: see
// FillSingleExportGrid. False, with a warning, when no mosaic exists.
bool ExportWantedList(Session& session);
// Where the wanted list goes: the results folder of the current picture + "/Bricklink_Wantedlist.xml".
std::string WantedListPath(const Session& session);
// Writes the rows to `path` (empty: WantedListPath), shows interface text 330 and closes the panel. Throws
// PlatformError when the file cannot be written.
std::string ExportXML(Session& session, const std::string& path = {});

// Commands of the BrickLink menu items that need no window: the wanted-list export, writing it, and "Save
// Combo results".
std::vector<std::shared_ptr<const Command>> BrickLinkCommands();

}  // namespace tessarium
