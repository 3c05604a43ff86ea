#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/Session.h"

namespace tessarium {

// Program start, the parts that need no window. The window program runs, in this order:
//   SetStartValues, CreateMainWindowState (main window creation), and on the first activation of the main
//   window FirstActivation; on closing SaveConfigurationOnClose.

// The values before the configuration is read: unity 100, CellRatio 1, currency "EUR", codec index 100 (not
// configured), no crop selection, every run flag cleared.
void SetStartValues(Session& session);

// The main window's creation, the parts that need no window: takes the folders (the work folder already exists,
// see ResolveFolders), writes the built-in table to "EmergencySet.xml" in the work folder, reads the
// configuration, builds the language menu and loads the language, loads the recent pictures and then the
// current source picture; leftovers of killed runs are removed from SaveFolders. Failures (a built-in table or configuration that cannot be written or read, a
// picture that cannot be read) are shown as error messages and start-up goes on with what there is.
// Returns false when there was no configuration file.
bool CreateMainWindowState(Session& session, const Folders& folders);

// What runs that were killed earlier leave behind (the temporary file of a save, ...), removed at every start
// of the window program and of tessarium-cli. Each step looks only in the folders it is given and leaves alone
// what is younger than this process, so a save running in another instance is not disturbed; a step never
// throws. To clean up another kind of leftover, add its step to the list in Startup.cpp.
using LeftoverCleanup = void (*)(const std::vector<std::string>& folders);
const std::vector<LeftoverCleanup>& LeftoverCleanups();
// Runs every step over `folders` (empty names and duplicates skipped).
void RemoveLeftovers(const std::vector<std::string>& folders);
// The folders the program saves to: work, results and settings.
std::vector<std::string> SaveFolders(const Folders& folders);

// The steps of the first activation that other parts of the program own; the window fills in what it has.
// They run in the order listed, between the core's own steps (see FirstActivation). Empty steps are skipped.
struct FirstActivationSteps {
    std::function<void()> loadBrickLinkData;        // read the BrickLink data files
    std::function<void()> applyLanguageToForms;     // captions of the other four windows
    std::function<void()> applyLibraryType;         // adjust the main window to the library type
    std::function<void()> showMinisteckCostRange;   // only called for the Ministeck library
    std::function<void()> startInternetCheck;
    std::function<void()> buildBrickLinkOverview;
};

// The first activation of the main window, once (guarded by session.startupComplete): BrickLink data, the
// colour table (tableFile, else previousTableFile, else the built-in table) with its shades, the configured
// currency and unity (which win over the table's unity), the other windows' captions and the library type,
// the automatic vertical size, the Ministeck cost range, the internet check and the BrickLink overview; then
// sets startupComplete. The window applies ControlHints, the settings pages and "Start maximized" itself.
// Returns false when start-up was already complete (nothing is done then).
bool FirstActivation(Session& session, const FirstActivationSteps& steps = {});

// Closing: writes the configuration; a failure is shown as an error message and closing goes on. Returns
// whether the configuration was written.
bool SaveConfigurationOnClose(Session& session);

// The 22 controls that get a hint from the language file, with the id of their hint text.
const std::vector<std::pair<const char*, TextId>>& HintBindings();
// The hints for the current texts: (control name, hint text).
std::vector<std::pair<std::string, std::string>> ControlHints(const InterfaceTexts& texts);

// "Start maximized": the screen's work area less a 6-pixel margin on every side.
struct WindowRect {
    int left = 0, top = 0, width = 0, height = 0;
};
WindowRect MaximizedPlacement(const WindowRect& workArea);

// The date panel: " d mmmm yyyy   hh:mm" (a leading space, day without leading zero, the full English month
// name, the four-digit year, three spaces, 24-hour hours and minutes with leading zeros).
std::string DateTimeText(const std::tm& local);
std::string DateTimeText();  // now, in local time
// Width of the date panel for its text: round(length x 5.75) pixels.
int DatePanelWidth(const std::string& text);

// The memory panel: " %d / %d MB" with the working set and the available memory in megabytes (bytes / 1024 /
// 1024, rounded). A figure that could not be read (negative) shows as 0.
std::string RamPanelText(int64_t workingSetBytes, int64_t availableBytes);
std::string RamPanelText();  // the figures of this process and machine

}  // namespace tessarium
