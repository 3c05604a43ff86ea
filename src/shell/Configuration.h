#pragma once
#include <string>
#include <vector>

#include "shell/Session.h"

namespace tessarium {

// The configuration file: "LegoConfig.ini" in the Settings folder of the data folder.
inline constexpr const char* kConfigurationFileName = "LegoConfig.ini";
std::string ConfigurationPath(const Folders& folders);

// The number of recent pictures the configuration keeps (keys Source_01 .. Source_10).
inline constexpr int kRecentPictureLimit = 10;
// "Source_%2.2d" for a 1-based position.
std::string RecentPictureKey(int position);

// Reads the configuration into the session, as the main window does when it is created:
// - no file: every control keeps its value, the folders stay as they are and tableFile becomes the built-in
//   table in the work folder;
// - otherwise every key is read (a missing key gives its default; numeric controls are kept inside the
//   range their control allows), the Files entries go into session.configuredPictures as they stand, and
//   tableFile falls back to previousTableFile and then to the built-in table when the file is gone.
// Returns false when there was no configuration file. Throws PlatformError when the file exists but cannot
// be read.
bool ReadConfiguration(Session& session);

// Writes every key of the configuration from the session, creating the Settings folder and the file when
// needed. The existing file is read first and only the program's keys are replaced, so Files keys beyond
// the number of recent pictures and any other entries stay as they are. The file is replaced atomically;
// throws PlatformError "Unable to write to <path>" when it cannot be written.
void WriteConfiguration(Session& session);

// ReadCurrency (first activation): when the configuration file exists, selects currency item `Currency`,
// sets the Currency edit to `Unity` (default "100"), takes the currency code from the selected item and,
// when the edit holds a whole number greater than 0, makes it the table's unity. Returns false when there
// was no configuration file (nothing changes then).
bool ReadCurrency(Session& session);

// The table file to read: tableFile when it exists, else previousTableFile when that exists, else the
// built-in table "EmergencySet.xml" in the work folder.
std::string ResolveTableFile(const std::string& tableFile, const std::string& previousTableFile,
                             const std::string& workFolder);

// The 169 items of the currency list, "code - name", in their fixed order (the stored index depends on it).
const std::vector<std::string>& CurrencyItems();
// The currency code of an item: its first three characters. An index outside the list gives "".
std::string CurrencyCode(int index);

}  // namespace tessarium
