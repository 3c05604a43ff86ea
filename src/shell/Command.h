#pragma once
#include <map>
#include <memory>
#include <string>

namespace tessarium {

struct Session;

// Every menu item, button and command-line action of the program.
enum class CommandId {
    CreateMosaic,          // starts a run; while one is active the button cancels it (CancelMosaic)
    CancelMosaic,
    NewPicture,            // argument: the picture file (asked for when empty)
    OpenRecentPicture,     // argument: the 0-based position in the recent pictures
    SaveMosaic,            // argument: the result file (asked for when empty)
    PrintMosaic,           // the print options for the result picture
    PrintSpecial,          // opens the "Print special" panel (the PDF blueprint)
    PrintBlueprint,        // the panel's Print: writes the blueprint and opens it
    ClosePrintSpecial,     // the panel's Cancel
    OpenTable,             // argument: the table file (asked for when empty)
    OpenProject,           // argument: the project file (asked for when empty)
    SaveProject,
    OpenResultsFolder,
    OpenSourceFolder,
    OpenBricksFolder,
    ShowSavedMosaic,
    ShowSavedSpreadsheet,
    ShowCost,              // the Ministeck pieces' cost per colour, in a window of its own
    ShowAmount,            // the Ministeck pieces per colour, in a window of its own
    ResetColours,          // every colour the table file holds is checked again
    ChooseFilterColour,    // the photo filter's colour, from the colour dialog
    ChangeLanguage,        // argument: the 0-based position in the language menu
    Help,
    Undo,
    Redo,
    // BrickLink: the wanted-list export panel and its "Create Export xml file" (argument: the file, empty for
    // the results folder).
    ExportWantedList,
    WriteWantedList,
    SaveComboResults,      // the square and round plate workbooks of a combination mosaic
    ShowBuilder,           // the builder window, its colour layers built first after each run
    // Colour table editor and colour sorting.
    SortColours,           // re-orders the table's colours by the chosen sort button
    SaveTableAs,           // "Save table as ...": argument: the file (asked for when empty)
    EditColourTable,       // shows the colour table editor
    // Photo mosaic: "Picture library" makes a table from a folder (argument: the folder, asked for when empty);
    // the picture library's "Apply" and "Use pictures for layout" (index 1 checks, 0 unchecks).
    CreatePictureLibrary,
    ApplyPhotoMosaic,
    UsePicturesMosaic,
    // Video mosaic.
    OpenVideo,             // argument: the video file (asked for when empty)
    CreateVideo,           // makes the mosaic video of the opened video
};

// What a command changed, so a window redraws only that.
struct Changes {
    bool picture = false;   // the source picture and its view
    bool table = false;     // the colour table, its colour list and chart
    bool result = false;    // the result picture and the charts of a run
    bool bricks = false;    // the brick layout and the builder's records
    bool view = false;      // labels, enabled states, menus

    Changes& operator|=(const Changes& other) {
        picture |= other.picture;
        table |= other.table;
        result |= other.result;
        bricks |= other.bricks;
        view |= other.view;
        return *this;
    }
    bool Any() const { return picture || table || result || bricks || view; }
    static Changes All() { return {true, true, true, true, true}; }
};

// Version counters of what commands change: a view keeps the numbers it last showed and redraws a part only
// when its number moved on.
struct SessionVersions {
    unsigned long long picture = 0, table = 0, result = 0, bricks = 0, view = 0;

    void Raise(const Changes& changes) {
        picture += changes.picture;
        table += changes.table;
        result += changes.result;
        bricks += changes.bricks;
        view += changes.view;
    }
    // The parts whose numbers moved on since `earlier`.
    Changes Since(const SessionVersions& earlier) const {
        return {picture != earlier.picture, table != earlier.table, result != earlier.result, bricks != earlier.bricks,
                view != earlier.view};
    }
};

enum class CommandStatus { Done, Cancelled, Failed };

// The general error display's text for an exception that carries no message of its own.
inline constexpr const char* kUnexpectedErrorText = "The command ended with an unexpected error.";

struct [[nodiscard]] CommandResult {
    CommandStatus status = CommandStatus::Done;
    // Why a command failed; it has been shown to the user by the time the result reaches the caller.
    std::string message;
    Changes changed;

    bool Done() const { return status == CommandStatus::Done; }
    static CommandResult Cancelled(Changes changed = {}) { return {CommandStatus::Cancelled, {}, changed}; }
    static CommandResult Failed(std::string message, Changes changed = {}) {
        return {CommandStatus::Failed, std::move(message), changed};
    }
};

struct CommandArguments {
    std::string path;   // a file the command works on; empty: the command asks for it
    int index = -1;     // a position in a list (recent pictures, languages)
};

class Command {
public:
    virtual ~Command() = default;
    virtual CommandId Id() const = 0;
    // Whether the command can run now; menus and buttons show this, and a disabled command does not run.
    virtual bool IsEnabled(const Session& session) const = 0;
    // Runs the command. Messages for the user go through the session's UiHost; a failure is returned with its
    // message (a command may throw instead: CommandSet::Run turns the exception into a failed result).
    virtual CommandResult Run(Session& session, const CommandArguments& arguments) const = 0;
};

// The commands of one front end, found by id. The shell's own commands come with Standard(); a window adds the
// ones that need it (printing through its printer, its own windows) with Add.
class CommandSet {
public:
    static CommandSet Standard();

    void Add(std::shared_ptr<const Command> command);
    const Command* Find(CommandId id) const;
    bool IsEnabled(const Session& session, CommandId id) const;

    // Runs a command by id: a command that is missing or disabled does nothing and fails without a message;
    // an exception of any kind becomes a failed result whose message is shown through the UiHost. The version
    // counters of what the command changed are raised, so views know what to redraw.
    CommandResult Run(Session& session, CommandId id, const CommandArguments& arguments = {}) const;

private:
    std::map<CommandId, std::shared_ptr<const Command>> commands_;
};

}  // namespace tessarium
