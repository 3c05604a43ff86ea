/*
 * Carries out the five actions of the bricklink sub-command. RunBrickLinkCommand picks the action
 * from the first argument, sorts the rest into options and positional arguments against that
 * action's own list of names, and turns exceptions into exit codes. Import builds the four data
 * files from downloads and Install unpacks an archive of them, while Show, Table and Combos need a
 * complete set from ReadData before they compute anything. A wrong command line travels as
 * UsageError and a failure of the work as another exception. Results go to stdout, notes and
 * errors to stderr.
 */
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/CliUiHost.h"
#include "cli/Commands.h"
#include "cli/OptionValue.h"
#include "cli/PriceKindOption.h"
#include "model/BrickLinkData.h"
#include "model/ComboName.h"
#include "outputs/BrickLinkFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "shell/BrickLinkCommands.h"
#include "shell/BrickLinkImport.h"
#include "shell/BrickLinkTable.h"
#include "shell/ComboBuilder.h"
#include "shell/DatabaseUpdate.h"
#include "shell/DuploCatalogue.h"
#include "shell/Session.h"
#include "shell/TableCommands.h"

namespace tessarium::cli {

namespace {

// Printed for --help, for a call without an action and after every UsageError. The option names
// that are really accepted stand in the sets in RunBrickLinkCommand, so a new option has to be
// added in both places. The spelling --colors is accepted as well but not listed here.
const char kUsage[] =
    "usage: tessarium-cli bricklink <action> [options]\n"
    "actions:\n"
    "  import   turn BrickLink's catalogue download files into the four BrickLink data files\n"
    "    --from DIR          take colors.xml, categories.xml, Parts.xml or Parts.txt, codes.txt (or codes.xml)\n"
    "                        and prices.csv from DIR where present\n"
    "    --colours FILE      colors.xml            --categories FILE  categories.xml\n"
    "    --parts FILE        Parts.xml or Parts.txt (may be given several times; earlier files win)\n"
    "    --codes FILE        codes.txt or codes.xml\n"
    "    --prices FILE       price CSV: partId,colorId and any of usedlots, newlots, usedqty, newqty, usedmin,\n"
    "                        newmin, usedavg, newavg, usedqtyavg, newqtyavg, usedmax, newmax\n"
    "    --only LIST         keep only these category heads (comma-separated, e.g. Plate,Brick,Tile,Duplo)\n"
    "    --out DIR           folder for the four files (made when missing)\n"
    "  show     read the four files and list their counts\n"
    "    --settings DIR      the folder with the files (default: the data folder's Settings; while that holds\n"
    "                        none of them yet, the BrickLink data shipped with the program)\n"
    "  table    build a Lego colour table from the BrickLink data\n"
    "    --settings DIR      as for show\n"
    "    --colours LIST|common   BrickLink colour numbers or names, or \"common\": plain opaque colours in which\n"
    "                        BrickLink lists the first part\n"
    "    --parts LIST        part numbers (comma-separated)\n"
    "    --price-kind K      0..7 or a name: used-min, used-avg (default), used-qty-avg, used-max, new-min,\n"
    "                        new-avg, new-qty-avg, new-max\n"
    "    --unity N           price units per currency unit (default 100)\n"
    "    --out FILE          the table file to write\n"
    "  combos   pair square (3024) and round (4073) 1 x 1 plates into a combo colour table: one picture per\n"
    "           pair in FOLDER/NAME, the table in the colour tables folder as NAME.xml\n"
    "    --settings DIR      as for show\n"
    "    --colours LIST|common   BrickLink colour numbers or names, or \"common\": plain opaque colours in which\n"
    "                        BrickLink lists the square plate; each is used as square and as round plate where\n"
    "                        BrickLink lists that plate in it\n"
    "    --out FOLDER        where the folder of pictures goes\n"
    "    --name NAME         the table's name\n"
    "    --price-kind K      as for table (default used-avg)\n"
    "  install ARCHIVE  install a BrickLink database archive (zip of the four files)\n"
    "    --settings DIR      the folder to install into (default: the data folder's Settings)\n"
    "Exit codes: 0 done, 1 failed (the reason is on stderr), 2 wrong command line.\n";

// Splits at commas, trims spaces from both ends of an item and drops items that are blank: "
// Plate, ,Light Gray" gives "Plate" and "Light Gray". Spaces inside an item stay, which colour
// names need. Empty text gives an empty list, and callers test for that.
std::vector<std::string> SplitList(const std::string& list) {
    std::vector<std::string> items;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        size_t first = item.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        items.push_back(item.substr(first, item.find_last_not_of(' ') - first + 1));
    }
    return items;
}

// The options keep their command-line order and their repeats. Import relies on both: it collects
// every --parts and lets a later value replace an earlier one.
struct Arguments {
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> positional;
};

// Sorts the arguments after the action name. Anything that begins with "-" has to be in `known`
// and is stored with a value, so there are no bare flags; everything else is positional.
Arguments Parse(int argc, char** argv, const std::set<std::string>& known) {
    Arguments result;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        if (!arg.empty() && arg[0] == '-') {
            if (!known.count(arg)) throw UsageError("unknown option " + arg);
            result.options.emplace_back(arg, TakeOptionValue(argc, argv, i));
        } else {
            result.positional.push_back(arg);
        }
    }
    return result;
}

// The last value wins when an option is repeated. An option that is absent and one given as empty
// text both return "", so callers treat the two alike.
std::string Option(const Arguments& a, const std::string& name) {
    std::string value;
    for (const auto& [key, v] : a.options)
        if (key == name) value = v;
    return value;
}

// The folder Install writes to. Unlike BrickLinkDataToRead it does not fall back to the data
// shipped with the program, so without --settings an archive goes into the user's own settings
// folder.
std::string SettingsFolder(const Arguments& a) {
    std::string folder = Option(a, "--settings");
    if (folder.empty()) folder = BrickLinkSettingsFolder(ResolveFolders());
    return folder;
}

// The combo builder closes with an information message that holds its summary; the command prints that
// summary on stdout with the rest of its result, so the message keeps only its first line.
class ComboUiHost : public CliUiHost {
public:
    // Answers Yes to every confirmation, since combos has no option through which the user could
    // agree.
    ComboUiHost() : CliUiHost(true) {}
    Answer ShowMessage(MessageKind kind, const std::string& text, MessageButtons buttons) override {
        if (kind != MessageKind::Information) return CliUiHost::ShowMessage(kind, text, buttons);
        // Without a line break find returns npos, and substr then keeps the whole text.
        return CliUiHost::ShowMessage(kind, text.substr(0, text.find('\n')), buttons);
    }
};

// Returns only complete data. Every missing file and every read error is printed before the
// exception is thrown, so the user sees all the problems in one run and the exception itself can
// stay general.
BrickLinkData ReadData(const std::string& folder) {
    BrickLinkReadReport report;
    BrickLinkData data = ReadBrickLinkData(folder, report);
    for (const std::string& name : report.missing)
        std::fprintf(stderr, "tessarium-cli: \"%s\" is missing in \"%s\"\n", name.c_str(), folder.c_str());
    for (const std::string& error : report.errors) std::fprintf(stderr, "tessarium-cli: %s\n", error.c_str());
    if (!report.Complete()) throw std::runtime_error("the BrickLink data in \"" + folder + "\" is not complete");
    return data;
}

// Gathers the sources in two passes: first what the --from folder holds, then the file options,
// which replace or extend those finds. The output folder is tested next, and only then does the
// import run and write its files.
int Import(const Arguments& a) {
    BrickLinkImportSources sources;
    const std::string from = Option(a, "--from");
    // Returns the path of the first name that exists in the --from folder, so the order of the
    // names is their priority. Empty text means that there is no --from or that none of the names
    // is there.
    auto pick = [&from](const std::vector<const char*>& names) -> std::string {
        if (from.empty()) return {};
        for (const char* name : names)
            if (FileExists(JoinPath(from, name))) return JoinPath(from, name);
        return {};
    };
    sources.colours = pick({"colors.xml"});
    sources.categories = pick({"categories.xml"});
    // At most one parts list comes from the folder: where both Parts.xml and Parts.txt exist, only
    // Parts.xml is used. To combine several lists, name them with --parts.
    if (std::string parts = pick({"Parts.xml", "Parts.txt", "Parts_excerpt.txt", "Parts.subset.xml"}); !parts.empty())
        sources.parts.push_back(parts);
    sources.codes = pick({"codes.txt", "codes.xml", "codes.subset.xml"});
    sources.prices = pick({"prices.csv"});
    std::vector<std::string> extraParts;
    // Runs after the folder lookup so that a file named by an option replaces the one found there.
    // Parts files are set aside first because their order matters below.
    for (const auto& [key, value] : a.options) {
        if (key == "--colours" || key == "--colors") sources.colours = value;
        else if (key == "--categories") sources.categories = value;
        else if (key == "--parts") extraParts.push_back(value);
        else if (key == "--codes") sources.codes = value;
        else if (key == "--prices") sources.prices = value;
        else if (key == "--only") sources.categoryHeads = SplitList(value);
    }
    // Parts files named on the command line come first: they win over the folder's.
    sources.parts.insert(sources.parts.begin(), extraParts.begin(), extraParts.end());
    const std::string out = Option(a, "--out");
    if (out.empty()) throw UsageError("import needs --out DIR");
    // Categories and prices may be absent; these three sources may not.
    if (sources.colours.empty() || sources.parts.empty() || sources.codes.empty())
        throw UsageError("import needs the colours, a parts list and the codes (--from DIR or the file options)");

    // The folder is checked before the import, which may take a while, and said in words when it cannot be used.
    std::error_code made;
    // The error_code form reports a failure through `made` instead of throwing, which lets the
    // message name the folder's purpose. A folder that already exists is no error.
    std::filesystem::create_directories(out, made);
    if (made) throw std::runtime_error("Cannot make the folder \"" + out + "\" for the BrickLink data files: " +
                                       made.message());
    // Needed besides the step above, which also succeeds for an existing folder that this user may
    // not write to.
    if (::access(out.c_str(), W_OK) != 0)
        throw std::runtime_error("Cannot write the BrickLink data files into the folder \"" + out +
                                 "\": " + std::strerror(errno));

    BrickLinkImportReport report;
    const BrickLinkData data = ImportBrickLinkDownload(sources, report);
    WriteBrickLinkFiles(out, data);
    for (const std::string& note : report.notes) std::fprintf(stderr, "tessarium-cli: note: %s\n", note.c_str());
    std::printf("%zu parts, %zu part-colour pairs, %zu colours, %d prices%s%s (%d rows under renumbered parts) in "
                "%s\n",
                data.catalogue.size(), data.partColours.size(), data.colours.size(), report.pricesMatched,
                data.samplePrices ? ", " : "", data.samplePrices ? kSamplePricesNote : "", report.renumberedItems,
                out.c_str());
    return 0;
}

int Show(const Arguments& a) {
    // Reads through BrickLinkDataToRead, so show also works before any data has been installed.
    const BrickLinkData data = ReadData(BrickLinkDataToRead(Option(a, "--settings")));
    int duplo = 0;
    // Adds up the mapped values instead of counting entries, so a part mapped to false or 0 adds
    // nothing to the Duplo count.
    for (const auto& entry : DuploCatalogueFrom(data)) duplo += entry.second;
    int priced = 0;
    // A record counts once if it has a used or a new average price. One that holds only minimum or
    // maximum prices is not counted.
    for (const PriceEntry& p : data.prices)
        if (!p.usedavg.empty() || !p.newavg.empty()) ++priced;
    std::printf("catalogue %zu parts (%d Duplo), %zu part-colour pairs, %zu colours, %zu price records (%d with "
                "prices%s%s)\n",
                data.catalogue.size(), duplo, data.partColours.size(), data.colours.size(), data.prices.size(),
                priced, data.samplePrices ? ": " : "", data.samplePrices ? kSamplePricesNote : "");
    return 0;
}

// Turns an unknown price kind into a UsageError that lists the choices, so it ends with exit code
// 2 like any other wrong option value.
PriceKind ParsePriceKind(const std::string& text) {
    const std::optional<PriceKind> kind = PriceKindFromText(text);
    if (!kind) throw UsageError(PriceKindChoices(text));
    return *kind;
}

// The rows of --colours: BrickLink colour numbers or names, or "common" (plain colours listed as `part`).
std::set<int> ColourRows(const BrickLinkData& data, const BrickLinkOverview& overview, const std::string& list,
                         const std::string& part) {
    // Holds row indexes into data.colours, not BrickLink colour numbers. The set drops repeats, so
    // a colour given once by number and once by name gives one row, and it hands the rows on in
    // ascending order.
    std::set<int> rows;
    if (list == "common") {
        for (int r : CommonPlateColourRows(data, overview, part)) rows.insert(r);
        return rows;
    }
    for (const std::string& item : SplitList(list)) {
        int number = 0;
        int row = -1;
        // An item that reads as a number is looked up by colour number first. If that finds
        // nothing, or the item is no number, row is still negative and the loop below compares
        // names.
        if (ParseInt(item, number)) row = data.FindColour(number);
        // The condition on row ends the search at the first match and skips it when the number was
        // found. Names have to match exactly, including upper and lower case.
        for (size_t r = 0; row < 0 && r < data.colours.size(); ++r)
            if (data.colours[r].name == item) row = static_cast<int>(r);
        // One unknown colour stops the whole command, so no table is built with a colour silently
        // left out.
        if (row < 0) throw std::runtime_error("the BrickLink colour list has no colour \"" + item + "\"");
        rows.insert(row);
    }
    return rows;
}

// Checks the options before it reads any data, so a mistake in them is reported at once. Part and
// colour names can only be checked afterwards, against the data, and therefore fail with exit code
// 1 instead of 2.
int Table(const Arguments& a) {
    const std::string out = Option(a, "--out");
    if (out.empty()) throw UsageError("table needs --out FILE");
    const std::vector<std::string> parts = SplitList(Option(a, "--parts"));
    if (parts.empty()) throw UsageError("table needs --parts LIST");
    // --colors is only consulted when --colours is absent or empty; the two lists are not merged.
    const std::string colourList = Option(a, "--colours").empty() ? Option(a, "--colors") : Option(a, "--colours");
    if (colourList.empty()) throw UsageError("table needs --colours LIST or --colours common");
    const PriceKind kind = Option(a, "--price-kind").empty() ? PriceKind::UsedAverage
                                                             : ParsePriceKind(Option(a, "--price-kind"));
    int unity = 100;
    // Without --unity the default of 100 stays. A value such as "0" or "2000000" parses but is out
    // of range, and "abc" does not parse; all three are refused.
    if (!Option(a, "--unity").empty() && (!ParseInt(Option(a, "--unity"), unity) || unity < 1 || unity > 1000000))
        throw UsageError("--unity needs a whole number from 1 to 1000000");

    const BrickLinkData data = ReadData(BrickLinkDataToRead(Option(a, "--settings")));
    const BrickLinkOverview overview(data);
    // Catalogue columns of the wanted parts. As a set it drops repeated parts and orders the rest
    // by their place in the catalogue, not by their order in --parts.
    std::set<int> columns;
    for (const std::string& part : parts) {
        const int column = data.FindPart(part);
        if (column < 0) throw std::runtime_error("the BrickLink catalogue has no part \"" + part + "\"");
        columns.insert(column);
    }
    // "common" is judged by the part typed first, which need not be the lowest column: with
    // --parts 3024,3001 it is 3024. That is why parts.front() is passed and not the first element
    // of columns.
    const std::set<int> rows = ColourRows(data, overview, colourList, parts.front());
    std::vector<std::string> skipped;
    const ColourTable table = BuildBrickLinkTable(data, overview, std::vector<int>(rows.begin(), rows.end()),
                                                  std::vector<int>(columns.begin(), columns.end()), kind, unity,
                                                  &skipped);
    // What the builder left out is only noted; the table is still saved and the command succeeds.
    for (const std::string& line : skipped) std::fprintf(stderr, "tessarium-cli: note: %s\n", line.c_str());
    SaveBrickLinkTable(out, table);
    // Counts the stored entries marked available. The total can be smaller than colours times
    // stone kinds.
    int available = 0;
    for (const EntryRow& row : table.entries)
        for (const auto& [c, entry] : row.Stored()) available += entry.available ? 1 : 0;
    std::printf("%d colours, %d stone kinds, %d available entries (%s prices%s%s) in %s\n", table.ColourCount(),
                table.StoneCount(), available, PriceKindName(kind), data.samplePrices ? ", " : "",
                data.samplePrices ? kSamplePricesNote : "", out.c_str());
    return 0;
}

// Sets up a whole session because the combo builder works on one, then lets the builder make the
// pictures and the table. The options are checked first, before anything is read or written.
int Combos(const Arguments& a) {
    // Empty text passes through AbsoluteFolder unchanged, so the test below still recognises a
    // missing --out.
    const std::string out = AbsoluteFolder(Option(a, "--out"));
    if (out.empty()) throw UsageError("combos needs --out FOLDER");
    const std::string name = Option(a, "--name");
    if (name.empty()) throw UsageError("combos needs --name NAME");
    const std::string colourList = Option(a, "--colours").empty() ? Option(a, "--colors") : Option(a, "--colours");
    if (colourList.empty()) throw UsageError("combos needs --colours LIST or --colours common");
    const PriceKind kind = Option(a, "--price-kind").empty() ? PriceKind::UsedAverage
                                                             : ParsePriceKind(Option(a, "--price-kind"));

    // A session as after start-up: the built-in table is the current one, so the new table has one before it.
    ComboUiHost host;
    // Declared after host because the session keeps a plain pointer to it: locals are destroyed in
    // reverse order, so the host outlives the session.
    Session session;
    session.ui = &host;
    session.folders = ResolveFolders();
    session.texts.Load(session.folders.program + "/Languages/English.lan");
    // Throws when the data is incomplete, so `loaded` is set only for a full set.
    session.bricklink.data = ReadData(BrickLinkDataToRead(Option(a, "--settings")));
    session.bricklink.loaded = true;
    session.tableFile = WriteBuiltinTable(session.folders.work);
    // The table just written into the work folder is read back and becomes the session's current
    // one. If that fails the command stops before any picture is made.
    if (!ReadTableFile(session, session.tableFile)) return 1;
    session.startupComplete = true;

    // Has to follow the reading of the data it summarises. The choice below keeps only its
    // address, so it must also live until MakeComboTable returns.
    const BrickLinkOverview overview(session.bricklink.data);
    // Under "common" the square plate alone decides which colours are taken.
    const std::set<int> rows = ColourRows(session.bricklink.data, overview, colourList, kSquarePlatePart);
    const ComboChoice choice{&overview, std::vector<int>(rows.begin(), rows.end()), kind};
    const ComboOutcome outcome = MakeComboTable(session, choice, out, name);
    // Any outcome other than Created gives exit code 1, and no result is printed on stdout.
    if (outcome.status != ComboStatus::Created) return 1;
    std::printf("%s\n%d colours, %s prices%s%s\npictures: %s\ntable: %s\n", ComboSummaryText(outcome.summary).c_str(),
                session.table.ColourCount(), PriceKindName(kind), session.bricklink.data.samplePrices ? ", " : "",
                session.bricklink.data.samplePrices ? kSamplePricesNote : "", outcome.picturesFolder.c_str(),
                outcome.tablePath.c_str());
    return 0;
}

// Takes exactly one positional argument, the archive; none or several is a usage error.
int Install(const Arguments& a) {
    if (a.positional.size() != 1) throw UsageError("install takes one archive");
    const std::string settings = SettingsFolder(a);
    InstallBrickLinkArchive(a.positional[0], settings);
    // Reads the folder back and discards the data. The success line is printed only when all four
    // files are there and readable; otherwise the exception leads to exit code 1.
    ReadData(settings);
    std::printf("installed into %s\n", settings.c_str());
    return 0;
}

}  // namespace

// Here argv[0] is the action, not the program name. The --help and -h forms are recognised only in
// that place; after an action they are refused as unknown options.
int RunBrickLinkCommand(int argc, char** argv) {
    if (argc < 1 || std::string(argv[0]) == "--help" || std::string(argv[0]) == "-h") {
        // Help that was asked for is a result and goes to stdout with code 0. A missing action is
        // an error, so the same text goes to stderr with code 2.
        std::fputs(kUsage, argc < 1 ? stderr : stdout);
        return argc < 1 ? 2 : 0;
    }
    const std::string action = argv[0];
    try {
        // The action name is skipped, so Parse sees only what follows it. Each action passes its
        // own set of names: --unity is valid for table but refused for combos.
        if (action == "import")
            return Import(Parse(argc - 1, argv + 1, {"--from", "--colours", "--colors", "--categories", "--parts",
                                                     "--codes", "--prices", "--only", "--out"}));
        if (action == "show") return Show(Parse(argc - 1, argv + 1, {"--settings"}));
        if (action == "table")
            return Table(Parse(argc - 1, argv + 1, {"--settings", "--colours", "--colors", "--parts",
                                                    "--price-kind", "--unity", "--out"}));
        if (action == "combos")
            return Combos(Parse(argc - 1, argv + 1, {"--settings", "--colours", "--colors", "--name", "--price-kind",
                                                     "--out"}));
        if (action == "install") return Install(Parse(argc - 1, argv + 1, {"--settings"}));
        // Thrown inside the try block, so an unknown action gets the same message, usage text and
        // exit code as a wrong option.
        throw UsageError("unknown action \"" + action + "\"");
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tessarium-cli bricklink: %s\n%s", error.what(), kUsage);
        return 2;
    } catch (const std::exception& error) {
        // Failures of the work itself: the usage text would not help here, so only the reason is
        // printed.
        std::fprintf(stderr, "tessarium-cli: %s\n", error.what());
        return 1;
    }
}

}  // namespace tessarium::cli
