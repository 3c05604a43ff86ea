/*
 * Reads a colour table or project, derives a table from pictures or takes the built-in one, prints
 * it to stdout and can save it again. RunTableCommand first walks the arguments and then insists
 * on exactly one source. The table goes through a fixed order of steps: switch off colours and
 * stones by file position, sort, print, write. The read result travels along and tells the later
 * steps whether the source was a project and whether its brick layout still fits. A wrong command
 * line returns 2, and a failure while working returns 1.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "cli/Commands.h"
#include "cli/OptionValue.h"
#include "engine/ColourSorting.h"
#include "engine/PictureLibrary.h"
#include "model/ColourTable.h"
#include "outputs/Dataset.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"

namespace tessarium::cli {

namespace {

// The text is itself the format string, so a percent sign added to it would have to be doubled.
void PrintTableUsage() {
    std::fprintf(stderr,
                 "usage: tessarium-cli table FILE|--builtin|--derive DIR [--separator S] [--sort hue|rgb|perceptive]\n"
                 "                           [--disable-colour N]... [--disable-stone N]... [--write OUT]\n"
                 "  FILE        a colour table or project file (.xml)\n"
                 "  --builtin   the built-in table\n"
                 "  --derive DIR\n"
                 "              a new table made from the picture library in DIR: one colour per picture group (the\n"
                 "              name before the separator, default \"_\"), one stone kind per picture size in 60-pixel\n"
                 "              units, every cost 10\n"
                 "  --write OUT write the table back to OUT (Lego or Ministeck form as the file's library says;\n"
                 "              a project keeps its settings and brick layout)\n"
                 "  --sort KEY  re-order the colours by hue, by red + green + blue (rgb) or by red-difference\n"
                 "              chroma (perceptive); equal keys keep the order the engine's rank sort leaves\n"
                 "  --disable-colour N, --disable-stone N\n"
                 "              switch off colour or stone kind N (1-based, in file order, before sorting);\n"
                 "              a switched-off colour or (Lego) stone kind is not written\n");
}

// A private temporary folder that is removed again when the command ends.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::error_code error;
        std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) base = "/tmp";
        std::string pattern = (base / "tessarium-table-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place with a unique ending and creates the
        // folder, so it needs a writable buffer, and the pattern has to end in those characters.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw PlatformError("Cannot create a temporary folder in \"" + base.string() + "\"");
        }
        path_ = pattern;
    }
    ~TemporaryFolder() {
        // The error code form is used because a throw from a destructor during unwinding would end
        // the program; a folder that cannot be removed is left behind silently.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    // A copy would hold the same path, and the first of the two to go would delete the folder
    // under the other.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// A cost counts in parts of `unity`, and the cast keeps the fraction: cost 25 with unity 100 gives
// 0.25, where integer division would give 0.
std::string Price(int cost, int unity) { return Format("%.2f", static_cast<double>(cost) / unity); }

// Switched-off colours and stones are still listed, since the loops test `available` and never
// `enabled`.
void PrintTable(const std::string& file, const ColourTable& table) {
    std::printf("table: %s\n", file.c_str());
    std::printf("unity: %d\n", table.unity);
    std::printf("library: %s\n", table.library.c_str());
    std::printf("folder: %s\n", table.folder.c_str());
    std::printf("bricklink: %s\n", table.bricklink ? "True" : "False");
    std::printf("combo: %s\n", table.combo ? "True" : "False");
    std::printf("pictures complete: %s\n", table.picturesComplete ? "True" : "False");

    std::printf("colours: %d\n", table.ColourCount());
    std::printf("  %-6s %-24s %5s %5s %5s\n", "number", "name", "red", "green", "blue");
    for (const BrickColour& colour : table.colours) {
        std::printf("  %-6d %-24s %5d %5d %5d\n", colour.number, colour.name.c_str(), colour.red, colour.green,
                    colour.blue);
    }

    std::printf("stones: %d\n", table.StoneCount());
    std::printf("  %-12s %s\n", "ID", "size");
    for (const Stone& stone : table.stones) {
        std::printf("  %-12s %d x %d\n", stone.ID.c_str(), stone.width, stone.height);
    }

    std::printf("entries:\n");
    std::printf("  %-12s %-6s %-24s %10s %7s\n", "ID", "number", "colour", "cost", "amount");
    for (int s = 0; s < table.StoneCount(); ++s) {
        for (int c = 0; c < table.ColourCount(); ++c) {
            const StoneColour& entry = table.Entry(s, c);
            if (!entry.available) continue;
            std::printf("  %-12s %-6d %-24s %10s %7d\n", table.stones[s].ID.c_str(), table.colours[c].number,
                        table.colours[c].name.c_str(), Price(entry.cost, table.unity).c_str(), entry.amount);
        }
    }
}

}  // namespace

int RunTableCommand(int argc, char** argv) {
    std::string file;
    std::string output;
    bool builtin = false;
    std::string deriveFolder, separator = "_";
    ColourSortKey sortKey = ColourSortKey::Original;
    std::vector<int> disabledColours, disabledStones;
    // Takes the next argument as a 1-based position and moves `i` onto it only when it is good. A
    // following option needs no check of its own, because text such as "--sort" fails as a number.
    // Repeated options add to the list, and 0 is refused, so the n - 1 used as an index later
    // cannot be negative.
    auto number = [&](int& i, const char* option, std::vector<int>& into) {
        int value = 0;
        if (i + 1 >= argc || !ParseInt(argv[i + 1], value) || value < 1) {
            std::fprintf(stderr, "tessarium-cli table: %s needs a number of 1 or more\n", option);
            return false;
        }
        into.push_back(value);
        ++i;
        return true;
    };
    // The loop starts at 0, so the caller has to pass argv without the program and command names.
    for (int i = 0; i < argc; ++i) {
        std::string argument = argv[i];
        // A value option followed by nothing, or by the next option, is a wrong command line.
        auto value = [&]() -> std::optional<std::string> {
            // The exception becomes an empty optional here, with the reason already printed, so
            // the branches below only have to return 2.
            try {
                return TakeOptionValue(argc, argv, i);
            } catch (const UsageError& error) {
                std::fprintf(stderr, "tessarium-cli table: %s\n", error.what());
                PrintTableUsage();
                return std::nullopt;
            }
        };
        if (argument == "--help" || argument == "-h") {
            PrintTableUsage();
            return 0;
        } else if (argument == "--builtin") {
            builtin = true;
        } else if (argument == "--write") {
            const std::optional<std::string> target = value();
            if (!target) return 2;
            output = *target;
        } else if (argument == "--derive" || argument == "--separator") {
            const std::optional<std::string> text = value();
            if (!text) return 2;
            // An empty deriveFolder means further down that --derive was not given, so an empty
            // value has to be refused here.
            if (text->empty()) {
                std::fprintf(stderr, "tessarium-cli table: %s needs a value\n", argument.c_str());
                PrintTableUsage();
                return 2;
            }
            if (argument == "--derive") {
                deriveFolder = AbsoluteFolder(*text);
            } else {
                separator = *text;
            }
        } else if (argument == "--sort") {
            const std::optional<std::string> given = value();
            if (!given) return 2;
            const std::string& key = *given;
            if (key == "hue") {
                sortKey = ColourSortKey::Hue;
            } else if (key == "rgb") {
                sortKey = ColourSortKey::Rgb;
            } else if (key == "perceptive") {
                sortKey = ColourSortKey::Perceptive;
            } else {
                std::fprintf(stderr, "tessarium-cli table: --sort takes hue, rgb or perceptive\n");
                PrintTableUsage();
                return 2;
            }
        } else if (argument == "--disable-colour") {
            if (!number(i, "--disable-colour", disabledColours)) return 2;
        } else if (argument == "--disable-stone") {
            if (!number(i, "--disable-stone", disabledStones)) return 2;
        } else if (!argument.empty() && argument[0] == '-') {
            // Whatever else starts with a dash ends here, so a file of that kind has to be given
            // as "./-name.xml".
            std::fprintf(stderr, "tessarium-cli table: unknown option \"%s\"\n", argument.c_str());
            PrintTableUsage();
            return 2;
        } else if (file.empty()) {
            file = argument;
        } else {
            std::fprintf(stderr, "tessarium-cli table: more than one file given\n");
            PrintTableUsage();
            return 2;
        }
    }
    // Counts the sources given: "--builtin parts.xml" makes 1 + 1 + 0 = 2 and is refused, as is no
    // source at all with 0.
    if ((builtin ? 1 : 0) + (file.empty() ? 0 : 1) + (deriveFolder.empty() ? 0 : 1) != 1) {
        std::fprintf(stderr, "tessarium-cli table: give one of FILE, --builtin and --derive DIR\n");
        PrintTableUsage();
        return 2;
    }

    try {
        // Declared outside the `if` so that the folder lasts until the try block is left; declared
        // inside, it would be gone before ReadDataset opens the file.
        std::unique_ptr<TemporaryFolder> temporary;
        if (builtin) {
            temporary = std::make_unique<TemporaryFolder>();
            file = WriteBuiltinTable(temporary->Path());
        }

        ColourTable table;
        MainControls controls;
        std::string sourcePicture;
        BrickGrid projectGrid;
        BrickGrid brickGrid;
        DatasetReadContext readContext{table, controls, sourcePicture, projectGrid, &brickGrid};
        DatasetReadResult result;
        if (deriveFolder.empty()) {
            result = ReadDataset(file, readContext);
        } else {
            const PictureLibrary library = BuildPictureLibrary(deriveFolder, separator);
            if (library.Empty()) {
                std::fprintf(stderr, "tessarium-cli table: \"%s\" holds no library pictures (names with \"%s\", "
                                     ".bmp, .jpg or .png, at least 60 x 60 pixels)\n",
                             deriveFolder.c_str(), separator.c_str());
                return 1;
            }
            LibraryDerivation how;
            how.newLibrary = true;
            DeriveTableFromLibrary(table, library, how);
            // ReadDataset does not run on this path, so the library is set by hand; the "written"
            // line at the end goes by it.
            controls.library = Library::Lego;
            file = deriveFolder + " (" + std::to_string(library.Size()) + " library pictures)";
        }
        if (result.mandatoryMissing) {
            std::fprintf(stderr, "tessarium-cli table: %s (\"%s\": <%s> is missing)\n", kDatasetReadErrorMessage,
                         file.c_str(), result.missingElement.c_str());
            return 1;
        }
        if (!result.missingPictures.empty()) {
            std::fprintf(stderr, "tessarium-cli table: warning: %zu picture(s) named by the table do not exist:\n",
                         result.missingPictures.size());
            for (const std::string& line : result.missingPictures) std::fprintf(stderr, "  %s\n", line.c_str());
        }
        // Replaced only after reading, so that the listing does not show the path of a temporary
        // file that is about to vanish.
        if (builtin) file = "(built-in table)";
        // The numbers mean positions in the file, so this has to come before ReorderColours
        // changes them. In a table of 5 colours, 5 switches off colours[4], while 6 ends the
        // command with 2. Naming a colour twice does no harm.
        for (int n : disabledColours) {
            if (n > table.ColourCount()) {
                std::fprintf(stderr, "tessarium-cli table: the table has no colour %d\n", n);
                return 2;
            }
            table.colours[static_cast<size_t>(n - 1)].enabled = false;
        }
        for (int n : disabledStones) {
            if (n > table.StoneCount()) {
                std::fprintf(stderr, "tessarium-cli table: the table has no stone kind %d\n", n);
                return 2;
            }
            table.stones[static_cast<size_t>(n - 1)].enabled = false;
        }
        if (sortKey != ColourSortKey::Original) {
            // The project's checks belong to the file's colour order too, so they have to be on
            // the colours before these move.
            if (result.hasSettings) ApplyColourChecks(table, result.activeColours);
            ReorderColours(table, ColourSortOrder(table, sortKey), true);
            // A project's brick layout names colours by index; it belongs to the file order.
            result.hasData = false;
            result.activeColours.clear();   // applied above, and moved with their colours
        }
        PrintTable(file, table);
        if (result.hasSettings) {
            std::printf("project: source picture \"%s\", %d x %d studs, brick layout %s\n", sourcePicture.c_str(),
                        projectGrid.W, projectGrid.H, result.hasData ? "stored" : "not stored");
        }

        if (!output.empty()) {
            // Without --sort the project's colour checks reach the table only here, after the
            // listing; after a sort activeColours is already empty.
            if (result.hasSettings) ApplyColourChecks(table, result.activeColours);
            // hasData is false after a sort, so the writer is told that there is no layout, as its
            // colour indices would no longer fit.
            DatasetWriteContext writeContext{table,         controls,      sourcePicture, projectGrid,
                                             projectGrid.W, projectGrid.H, result.hasData};
            SaveDataset(output, result.hasSettings, writeContext);
            std::printf("written: %s (%s)\n", output.c_str(), (controls.library == Library::Lego) ? "Lego" : "Ministeck");
        }
        return 0;
    } catch (const PlatformError& error) {
        // Unwinding has destroyed the locals of the try block by now, so the temporary folder is
        // removed before the reason is printed.
        std::fprintf(stderr, "tessarium-cli table: %s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessarium-cli table: %s\n", error.what());
        return 1;
    }
}

}  // namespace tessarium::cli
