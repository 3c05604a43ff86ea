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

// What either program does at start in the Settings folder: a replacement of the four data files that a killed
// program left half done is finished or rolled back, and the folders a killed install left are removed.
// Never throws.
void CleanUpBrickLinkSettings(const Folders& folders);

// The BrickLink data that ships with the program (program folder + "/BrickLink") goes into the Settings
// folder, as one set, when the Settings folder does not have all four files (a first start, or a first start
// whose copy was cut short); when all four are there nothing is touched. Returns how many files were copied;
// a copy that fails is shown as a warning, changes nothing and is tried again at the next start.
int InstallShippedBrickLinkData(Session& session);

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
