/*
 * Takes a session from fixed start values to a ready window, saves its configuration on closing,
 * and supplies hint and status panel texts. SetStartValues comes first, then CreateMainWindowState
 * reads the configuration, language and last picture, and FirstActivation reads the table and
 * currency and runs the window's own steps. The flag startupComplete links them: it is cleared at
 * the beginning and set once the first activation has finished. Expected platform errors are shown
 * and the start goes on with what it has.
 */
#include "shell/Startup.h"

#include <algorithm>
#include <chrono>

#include "model/ColourTable.h"
#include "engine/MosaicSize.h"
#include "platform/AtomicFile.h"
#include "platform/MemoryStatus.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "shell/BrickLinkCommands.h"
#include "shell/Configuration.h"
#include "shell/Languages.h"
#include "shell/PictureCommands.h"
#include "shell/RecentPictures.h"
#include "shell/TableCommands.h"
#include "shell/VideoCommands.h"

namespace tessarium {

namespace {

void ShowError(Session& session, const std::string& text) {
    // Without a UI host the message is dropped, so these steps can also run on a bare session.
    if (session.ui) session.ui->ShowMessage(MessageKind::Error, text, MessageButtons::Ok);
}

const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

void Run(const std::function<void()>& step) {
    // A caller may leave any activation step unset; it is then skipped, where calling it would
    // throw.
    if (step) step();
}

}  // namespace

// Belongs before CreateMainWindowState: called afterwards, it would put values such as the
// configured video codec back to their defaults.
void SetStartValues(Session& session) {
    session.table.unity = 100;
    session.engine.CellRatio = 1.0f;
    session.currency = "EUR";
    session.videoCodec = 100;
    session.crop = CropSelection{};
    EngineState& e = session.engine;
    e.Busy = e.MosaicExists = e.OpeningProject = e.DuploLayout = e.AllDuploParts = e.Iterating = false;
    e.KeepRunning = true;  // "cleared" for a flag that means "go on" is its resting value
    session.startupComplete = false;
}

// The list is built once, on first use. A new kind of leftover is handled by adding a step here;
// RemoveLeftovers runs the steps in this order.
const std::vector<LeftoverCleanup>& LeftoverCleanups() {
    static const std::vector<LeftoverCleanup> steps = {
        // Saves that a killed instance left half-written: "." + name + ".tessarium-tmp-XXXXXX".
        [](const std::vector<std::string>& folders) { RemoveStaleTemporaryFiles(folders); },
    };
    return steps;
}

void RemoveLeftovers(const std::vector<std::string>& folders) {
    std::vector<std::string> distinct;
    // Empty names are dropped and repeats kept once, in first-seen order: \"a\", \"\", \"b\",
    // \"a\" becomes \"a\", \"b\". Names are compared as text, so two spellings of one folder both
    // stay.
    for (const std::string& folder : folders)
        if (!folder.empty() && std::find(distinct.begin(), distinct.end(), folder) == distinct.end())
            distinct.push_back(folder);
    for (LeftoverCleanup step : LeftoverCleanups()) {
        // The try is inside the loop so that a step that throws does not keep the later ones from
        // running.
        try {
            step(distinct);
        } catch (...) {
            // A leftover that cannot be removed now is tried again at the next start.
        }
    }
}

// These are the folders cleaned at start; a half-written save in any other folder stays there, so
// a new place for saves has to be added.
std::vector<std::string> SaveFolders(const Folders& folders) {
    return {folders.work, folders.results, JoinPath(folders.data, "Settings")};
}

bool CreateMainWindowState(Session& session, const Folders& folders) {
    session.folders = folders;
    try {
        WriteBuiltinTable(session.folders.work);
    } catch (const PlatformError& error) {
        ShowError(session, error.what());
    }

    bool configured = false;
    try {
        configured = ReadConfiguration(session);
    } catch (const PlatformError& error) {
        ShowError(session, error.what());
        // The table file has to be settled even when reading the configuration broke off, because
        // FirstActivation reads the current table later.
        session.tableFile = ResolveTableFile(session.tableFile, session.previousTableFile, session.folders.work);
    }
    RemoveLeftovers(SaveFolders(session.folders));
    CleanUpBrickLinkSettings(session.folders);

    BuildLanguageMenu(session);
    LoadLanguage(session);
    // The video tab's codec list, with the configured codec selected.
    FillVideoCodecs(session);

    LoadRecentPictures(session);
    // A picture that no longer exists is passed over silently; one that exists but cannot be read
    // is reported, and the window still opens.
    if (!session.sourceFile.empty() && FileExists(session.sourceFile)) {
        try {
            LoadPicture(session);
        } catch (const PlatformError& error) {
            ShowError(session, error.what());
        }
    }
    // False also when reading the configuration threw, as the flag is assigned only when the call
    // returns.
    return configured;
}

bool FirstActivation(Session& session, const FirstActivationSteps& steps) {
    // Later activations of the window end here, so the steps below are not repeated.
    if (session.startupComplete) return false;
    Run(steps.loadBrickLinkData);

    ReadCurrentTable(session);  // the table with its shades; errors are shown by the reader
    // Taken after the table is read, so the edit starts with that table's unity, such as \"100\".
    session.unityText = std::to_string(session.table.unity);
    try {
        ReadCurrency(session);
    } catch (const PlatformError& error) {
        ShowError(session, error.what());
    }

    Run(steps.applyLanguageToForms);
    Run(steps.applyLibraryType);
    SetAutomaticSize(session.controls, session.engine);
    if (session.controls.library == Library::Ministeck) Run(steps.showMinisteckCostRange);
    Run(steps.startInternetCheck);
    Run(steps.buildBrickLinkOverview);
    // Set last: the steps above still see an unfinished start, and if one of them throws, the next
    // activation begins again from the top.
    session.startupComplete = true;
    return true;
}

bool SaveConfigurationOnClose(Session& session) {
    try {
        WriteConfiguration(session);
        return true;
    } catch (const PlatformError& error) {
        ShowError(session, error.what());
        return false;
    }
}

// Pairs control names with text ids, not texts, so one list serves every language. The names are
// plain strings, and a renamed control has to be renamed here as well.
const std::vector<std::pair<const char*, TextId>>& HintBindings() {
    static const std::vector<std::pair<const char*, TextId>> hints = {
        {"CBFilter", TextId::ApplyPhotoFilterHint},
        {"FilterBar", TextId::FilterTransparencyHint},
        {"FilterFXBox", TextId::FilterBlendHint},
        {"FilterShape", TextId::FilterColourHint},
        {"CBAutoCrop", TextId::AutomaticCropHint},
        {"CBAutoSize", TextId::AutomaticVerticalSizeHint},
        {"CBBoard", TextId::BaseplateHint},
        {"CBHue", TextId::IncludeHueFactorHint},
        {"RedSpin", TextId::RedHint},
        {"GreenSpin", TextId::GreenHint},
        {"BlueSpin", TextId::BlueHint},
        {"CB3D", TextId::ShowBrickIn3DHint},
        {"DepthSpin", TextId::DepthIntensityHint},
        {"MultSpin", TextId::OutputSizeMultiplierHint},
        {"CBAutoSave", TextId::SaveResultAutomaticallyHint},
        {"RBSaveColorMap", TextId::SaveEachColourAsBitmapHint},
        {"CBXLS", TextId::SaveOutputAsExcelHint},
        {"RBLegoLib", TextId::LegoLibraryHint},
        {"RBMinisteckLib", TextId::MinisteckLibraryHint},
        {"ZoomBar", TextId::ZoomHint},
        {"Zoom100Btn", TextId::RealSizeHint},
        {"FitBtn", TextId::FitHint}};
    return hints;
}

std::vector<std::pair<std::string, std::string>> ControlHints(const InterfaceTexts& texts) {
    std::vector<std::pair<std::string, std::string>> hints;
    // The texts are copied in the current language, so the hints have to be fetched again after a
    // language change.
    for (const auto& [control, id] : HintBindings()) hints.emplace_back(control, texts.Text(id));
    return hints;
}

WindowRect MaximizedPlacement(const WindowRect& workArea) {
    // Leaves a margin of 6 on each side, hence 12 off each dimension: a 1920 by 1080 area at 0, 0
    // gives 1908 by 1068 at 6, 6.
    return WindowRect{workArea.left + 6, workArea.top + 6, workArea.width - 12, workArea.height - 12};
}

std::string DateTimeText(const std::tm& local) {
    // Months count from 0 and years from 1900 in std::tm; a month out of range is shown as January
    // rather than read past the table. Day 5, month 2, year 124 at 9:07 gives \" 5 March 2024
    // 09:07\".
    const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
    return Format(" %d %s %d   %02d:%02d", local.tm_mday, kMonths[month], local.tm_year + 1900, local.tm_hour,
                  local.tm_min);
}

std::string DateTimeText() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return DateTimeText(local);
}

// Allows 5.75 per byte of text: the 21 characters of \" 5 March 2024   09:07\" make 120.75,
// rounded to 121.
int DatePanelWidth(const std::string& text) { return RoundHalfEven(static_cast<double>(text.size()) * 5.75); }

std::string RamPanelText(int64_t workingSetBytes, int64_t availableBytes) {
    // A negative count is shown as 0. Dividing by 1024.0 keeps the fraction for the rounding,
    // where halves go to the even number: 1572864 bytes are 1.5 and show as 2, and 2621440 are 2.5
    // and also show as 2.
    auto megabytes = [](int64_t bytes) { return bytes < 0 ? 0 : RoundHalfEven(bytes / 1024.0 / 1024.0); };
    return Format(" %d / %d MB", megabytes(workingSetBytes), megabytes(availableBytes));
}

std::string RamPanelText() { return RamPanelText(WorkingSetBytes(), AvailableMemoryBytes()); }

}  // namespace tessarium
