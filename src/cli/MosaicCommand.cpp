/*
 * Runs the mosaic command: the arguments become an Options value, Run drives one Session through
 * the shell's own steps with it, and the outcome becomes an exit code. Parse checks the form and
 * range of the options and refuses contradictory ones; what depends on the colour table or the
 * library type, such as colour names and baseplates, is checked later. Run then either makes a new
 * mosaic from a picture or rebuilds the one in a project, and afterwards writes the extra outputs
 * asked for. The Session is the shared state, and the order of filling it matters, because later
 * steps read what earlier ones set. Wrong usage travels as a UsageError from either stage, other
 * failures as exceptions or returned exit codes.
 */
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <system_error>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliUiHost.h"
#include "cli/Commands.h"
#include "cli/OptionValue.h"
#include "cli/PriceKindOption.h"
#include "model/ColourTable.h"
#include "render/ResultFiles.h"
#include "render/ResultRenderer.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "engine/DitherEngines.h"
#include "engine/GrayEngines.h"
#include "engine/MosaicSize.h"
#include "platform/Blend.h"
#include "shell/BlueprintCommand.h"
#include "shell/BrickReplacement.h"
#include "shell/BuilderCommands.h"
#include "shell/ComboResolution.h"
#include "shell/Command.h"
#include "shell/DuploCatalogue.h"
#include "model/BrickLinkData.h"
#include "outputs/WantedList.h"
#include "shell/MinisteckCommand.h"
#include "shell/MosaicPipeline.h"
#include "shell/PartsListCommand.h"
#include "shell/PictureCommands.h"
#include "shell/PictureLibraryCommands.h"
#include "shell/PrepCommands.h"
#include "shell/ProjectCommands.h"
#include "shell/SizeCommands.h"
#include "shell/TableCommands.h"

namespace tessarium::cli {

namespace {

// Printed to stdout for --help and to stderr after a usage error. The ranges, defaults and engine
// names here are plain text that nothing ties to the code, so a change in Parse, in Options or in
// the exit codes has to be repeated here.
constexpr const char* kUsage =
    "usage: tessarium-cli mosaic [PICTURE] [options]\n"
    "Makes a brick mosaic of PICTURE (default: the bundled sample photo) and writes the result picture.\n"
    "  --table FILE          colour table or project file to use (default: the built-in table)\n"
    "  --width N             studs across (16..1296, default 48)\n"
    "  --height N            studs down (default: from the picture's aspect)\n"
    "  --accuracy M|H|X      one pixel, 3 x 3 or 5 x 5 pixels per stud (default M)\n"
    "  --hue                 include the hue in the colour distance\n"
    "  --threshold N         drop stone/colour pairs used N times or fewer\n"
    "  --limit N             use at most N colours\n"
    "  --wall                bricked like a wall (bricks seen from the side)\n"
    "  --optimise            cover the studs with the cost optimiser instead of the fixed scan (Lego) or the\n"
    "                        random lay (Ministeck)\n"
    "  --multiplier N        result pixels per stud (default 20)\n"
    "  --no-3d               no 3D studs on the result\n"
    "  --sharp               preserve sharp edges when resizing\n"
    "  --no-autocrop         do not crop the picture to the mosaic's aspect\n"
    "  --rotate              turn the picture a quarter turn counter-clockwise first\n"
    "  --baseplate N|WxH     snap the size to baseplates (Lego: 32 or 48; Ministeck: 16x16, 16x32, 32x32, 32x64)\n"
    "  --filter-colour RRGGBB   photo filter: a layer of this colour over the picture (default FFFFFF)\n"
    "  --filter-mode N|NAME  the filter's blend mode, 0..43 or its name (default 17, XFader)\n"
    "  --filter-amount N     the filter's strength, 0..100 percent (default 50)\n"
    "  --weights R,G,B       colour weights, each -10..10 (a channel is scaled by 1 + 0.03 x weight)\n"
    "  --contrast N          contrast -20..20\n"
    "  --saturation N        saturation -20..20\n"
    "  --gray ENGINE         grayscale first: gray, mean, max, ordered, floyd (or 0..4)\n"
    "  --dither ENGINE       dither against the colours: floyd, atkinson, stucki (or 0..2)\n"
    "  --mix N               share of the dithered picture, 0..100 percent (default 100; with --dither)\n"
    "  --colours LIST        only these colours (numbers or names, comma-separated)\n"
    "  --out DIR             folder for the results (default: the picture's folder)\n"
    "  --bmp                 also save the result as BMP\n"
    "  --xls                 also write the parts-list workbook\n"
    "  --pdf                 also write the PDF blueprint (PICTURE name with .pdf, in the results folder)\n"
    "  --page-studs N[xM]    studs across (and down) one blueprint page, 16..256 (default 32)\n"
    "  --unit metric|inch    paper of the blueprint: A4 (metric, the default) or US Letter (inch)\n"
    "  --save-project FILE   save the project (table, settings and bricks) after the run\n"
    "  --open-project FILE   open a project and rebuild its mosaic from the stored bricks\n"
    "  --replace X,Y=COLOUR  with --open-project: give the brick covering stud X,Y (1-based column and row)\n"
    "                        the colour COLOUR (number or name) before any file is written; repeatable,\n"
    "                        applied in order\n"
    "  --psd FILE            write the builder's colour layers as a layered PSD file\n"
    "  --yes                 answer Yes to confirmations (the wall question)\n"
    "  --library lego|ministeck   the library type (default: as the table says)\n"
    "  --mini-1x1            Ministeck: minimise the use of 1 x 1 pieces\n"
    "  --mini-no-lshapes     Ministeck: do not join single pieces into L-shapes\n"
    "  --mini-no-optimise    Ministeck: do not optimise for cost\n"
    "  --set-price X         Ministeck: price of a set (default 0.15)\n"
    "  --strip-price X       Ministeck: price of a strip of 1 x 1 pieces (default 0.15)\n"
    "  --seed N              Ministeck: seed of the random lay, for a layout that repeats (default: the clock)\n"
    "  --catalogue FILE      BrickLink parts list (CSV: partId,category,...) that tells Duplo parts apart\n"
    "  --bricklink DIR       folder of the four BrickLink data files (catalogue, part colours, colours, prices):\n"
    "                        its catalogue tells Duplo parts apart and its prices fill the wanted list\n"
    "                        (default for --wanted-list: the data folder's Settings, or while that has none of\n"
    "                        the four files, the BrickLink data shipped with the program)\n"
    "  --library-folder DIR  photo mosaic: make a colour table from the picture library in DIR (pictures named\n"
    "                        <group><separator>..., .bmp, .jpg or .png, at least 60 x 60 pixels; written to the\n"
    "                        work folder) and match every stud against its pictures\n"
    "  --separator S         the library's name separator (default \"_\")\n"
    "  --use-pictures        draw the result from the library's pictures (with --library-folder, or with a\n"
    "                        --table whose entries name existing pictures)\n"
    "  --wanted-list FILE    write the BrickLink wanted list (XML upload form) of the mosaic's parts to FILE\n"
    "  --combo-results       with a combination table (square plate + round plate per stud): write the square\n"
    "                        and the round plates' workbooks (PICTURE_Combo_Square.xls, PICTURE_Combo_Round.xls)\n"
    "                        into the results folder; --xls does it too when the table is a combination table.\n"
    "                        --wanted-list and --pdf list a combination table's plates on their own\n"
    "  --price-kind K        the BrickLink price the plates are priced by: 0..7 or used-min, used-avg (default),\n"
    "                        used-qty-avg, used-max, new-min, new-avg, new-qty-avg, new-max (as for bricklink\n"
    "                        combos); a combination table is priced under it for the run and its outputs\n"
    "Ctrl-C cancels the run like the window's Cancel button: no result file is written.\n"
    "Exit codes: 0 done, 1 failed (the reason is on stderr), 2 wrong command line, 3 cancelled (a question\n"
    "answered No, or Ctrl-C).\n";

// The command line after parsing, before any of it touches the session. An empty optional or an
// empty string means the option was not given, so the value from the session, table or project can
// stay. The plain bools cannot tell "not given" from "off".
struct Options {
    std::string picture;
    // Photo mosaic: the picture library folder, its name separator, the picture layout.
    std::string libraryFolder, separator;
    // Needs a table whose entries name existing pictures; Run checks that once the final table is
    // known, which may be the one made from --library-folder.
    bool usePictures = false;
    std::string table;
    // Unset values leave the session's settings alone. The height in particular is applied only
    // after the picture is loaded, because without it the height follows from the picture's
    // aspect.
    std::optional<int> width, height, threshold, limit, multiplier;
    char accuracy = 'M';
    bool hue = false, wall = false, no3d = false, sharp = false, noAutocrop = false;
    bool optimise = false;                // --optimise: the cost optimiser
    bool bmp = false, xls = false, yes = false;
    bool pdf = false;
    // Copied to the print panel whenever --pdf is given, so these defaults replace whatever page
    // size the panel held.
    int pageAcross = 32, pageDown = 32;   // studs per blueprint page
    // True for A4 paper, false for US Letter; when unset, the units already in the session's
    // controls are kept.
    std::optional<bool> metric;           // --unit
    std::string colours;
    std::string outDir;
    bool rotate = false;
    std::optional<Baseplate> baseplate;
    std::optional<Argb> filterColour;
    std::optional<int> filterMode, filterAmount;
    std::optional<std::vector<int>> weights;
    std::optional<int> contrast, saturation, gray, dither, mix;
    std::string saveProject, openProject;
    // True for Ministeck, false for Lego; when unset, the type already in the session applies.
    std::optional<bool> ministeck;        // --library
    bool mini1x1 = false, miniNoLShapes = false, miniNoOptimise = false;
    // Kept as the text that was typed, not as a number; ParsePrice has checked that it reads as a
    // price.
    std::optional<std::string> setPrice, stripPrice;
    std::optional<int64_t> seed;
    std::string catalogue;
    std::string bricklink, wantedList;
    bool comboResults = false;            // --combo-results: the square and round plate workbooks
    std::optional<PriceKind> priceKind;   // --price-kind
    std::string psd;                      // --psd: the builder's layers
    // One --replace option. The colour stays text until Run looks it up, because the table is not
    // read yet while the command line is parsed.
    struct Replacement {
        int column, row;                  // 1-based
        std::string colour;
    };
    // In command line order, which Run keeps, so when two entries hit the same brick the later one
    // decides its colour.
    std::vector<Replacement> replacements;
};

// Exit codes of the mosaic command.
constexpr int kExitFailed = 1;      // something could not be read, written or made; the reason is on stderr
// Not limited to parsing: a colour missing from the table or an unknown baseplate also ends here,
// although the table has been read by then.
constexpr int kExitUsage = 2;       // the command line is wrong
// Also returned when Ctrl-C is noticed between two outputs, after the mosaic itself was made.
constexpr int kExitCancelled = 3;   // a command was cancelled, e.g. a question answered No (see --yes)

// Both bounds are allowed values. The option name is passed in only for the message, so the
// spelling the user typed is the one reported.
int ParseNumber(const std::string& option, const std::string& text, int low, int high) {
    int value = 0;
    if (!ParseInt(text, value) || value < low || value > high)
        throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                         std::to_string(high) + ", not \"" + text + "\"");
    return value;
}

// Lower case without blanks, hyphens and underscores, so "Hard Light", "hard-light" and "hardlight" match.
std::string Folded(const std::string& text) {
    std::string folded;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char ch : text)
        if (ch != ' ' && ch != '-' && ch != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return folded;
}

// Accepts an optional leading '#'. The size and digit checks come before std::stoul, so the
// conversion can neither throw nor overflow: "#FF8000" loses its '#', passes as six digits,
// becomes 0xFF8000 and is then made opaque.
Argb ParseColour(const std::string& option, const std::string& text) {
    std::string hex = !text.empty() && text[0] == '#' ? text.substr(1) : text;
    bool valid = hex.size() == 6;
    for (char ch : hex) valid = valid && std::isxdigit(static_cast<unsigned char>(ch));
    if (!valid) throw UsageError(option + " needs a colour as six hexadecimal digits RRGGBB, not \"" + text + "\"");
    return Opaque(static_cast<Argb>(std::stoul(hex, nullptr, 16)));
}

// A Ministeck price as typed: a decimal number of 0 or more (a decimal comma is read as a point).
std::string ParsePrice(const std::string& option, const std::string& text) {
    // The commas are changed in a copy used for the check alone; the caller gets the original text
    // back, so "0,15" is tested as 0.15 but returned as "0,15".
    std::string number = text;
    for (char& ch : number)
        if (ch == ',') ch = '.';
    double price = 0;
    const char* end = number.data() + number.size();
    // std::from_chars ignores the locale and takes no leading blank or plus sign, and the fixed
    // format takes no exponent. It stops at the first character it cannot use, so ptr must reach
    // the end, or "0.15x" would pass as 0.15. It also reads "inf" and "nan", hence the isfinite
    // test.
    auto [ptr, error] = std::from_chars(number.data(), end, price, std::chars_format::fixed);
    if (number.empty() || error != std::errc() || ptr != end || !std::isfinite(price) || price < 0)
        throw UsageError(option + " needs a price of 0 or more, such as 0.15, not \"" + text + "\"");
    return text;
}

// A text that reads as a whole number is settled by the range check alone and is never tried as a
// name. Names are compared folded, so case, blanks, hyphens and underscores do not matter.
int ParseBlendMode(const std::string& option, const std::string& text) {
    int index = 0;
    if (ParseInt(text, index)) return ParseNumber(option, text, 0, kBlendModeCount - 1);
    // A text such as "-" folds to nothing; the test for an empty fold keeps it from matching a
    // mode whose own name folds to nothing.
    for (int mode = 0; mode < kBlendModeCount; ++mode)
        if (Folded(BlendModeName(mode)) == Folded(text) && !Folded(text).empty()) return mode;
    throw UsageError(option + " takes a blend mode number 0.." + std::to_string(kBlendModeCount - 1) +
                     " or a name such as Multiply, Screen, Overlay or XFader, not \"" + text + "\"");
}

// An engine by number or by one of its names (names[i] lists the names of engine i, separated by '|').
int ParseEngine(const std::string& option, const std::string& text, const std::vector<std::string>& names) {
    // The position in names is the engine number, and ApplyOptions casts it straight to the engine
    // enum, so the order of the lists in Parse has to follow the enumerators. With the gray list,
    // "Floyd Steinberg" folds to "floydsteinberg", equals the second name of entry 4 and gives 4;
    // with the dither list the same text gives 0.
    int index = 0;
    if (ParseInt(text, index)) return ParseNumber(option, text, 0, static_cast<int>(names.size()) - 1);
    std::string all;
    for (size_t engine = 0; engine < names.size(); ++engine) {
        std::stringstream alternatives(names[engine]);
        std::string name;
        while (std::getline(alternatives, name, '|')) {
            if (Folded(name) == Folded(text)) return static_cast<int>(engine);
        }
        // Only the first name of each engine goes into the message, so the dither list reads
        // "floyd, atkinson, stucki" without its aliases.
        all += (engine ? ", " : "") + names[engine].substr(0, names[engine].find('|'));
    }
    throw UsageError(option + " takes " + all + " (or 0.." + std::to_string(names.size() - 1) + "), not \"" + text +
                     "\"");
}

// Returns exactly three values in the order red, green, blue; ApplyOptions indexes them without
// checking again.
std::vector<int> ParseWeights(const std::string& option, const std::string& text) {
    std::vector<int> weights;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) weights.push_back(ParseNumber(option, item, -10, 10));
    // std::getline yields no item after a final comma, so "1,2,3," would pass as three weights
    // without the look at the last character. The size test comes first and fails for an empty
    // text, so back() is not called on one.
    if (weights.size() != 3 || text.back() == ',')
        throw UsageError(option + " needs three weights R,G,B, each -10..10, not \"" + text + "\"");
    return weights;
}

// Checks the form only. Whether such a plate exists depends on the library type, which may come
// from the table, so ApplyBaseplate decides that later.
Baseplate ParseBaseplate(const std::string& option, const std::string& text) {
    const size_t x = text.find_first_of("xX");
    Baseplate plate;
    // Without an x, find_first_of gives npos, substr takes the whole text, and the comma
    // expression copies the width to the height: "32" means 32 by 32. With one, "16x32" gives
    // width 16 and height 32.
    const bool valid = ParseInt(text.substr(0, x), plate.width) &&
                       (x == std::string::npos ? (plate.height = plate.width, true)
                                               : ParseInt(text.substr(x + 1), plate.height));
    if (!valid) throw UsageError(option + " needs a plate size N or WxH (such as 32 or 16x32), not \"" + text + "\"");
    return plate;
}

// Expects just the arguments of the command: the loop starts at 0, so a program name in argv[0]
// would be taken for the picture. A repeated option overwrites its earlier value, except that
// --replace collects its entries and a second picture is refused.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        // Captures the loop index by reference, so it works from the option being handled. Each
        // branch calls it at most once, since one option has one value.
        auto value = [&]() -> std::string { return TakeOptionValue(argc, argv, i); };
        if (arg == "--table") o.table = value();
        else if (arg == "--library-folder") o.libraryFolder = AbsoluteFolder(value());
        else if (arg == "--separator") {
            // An empty separator is refused because Run reads an empty string as "not given" and
            // would silently keep the session's separator.
            o.separator = value();
            if (o.separator.empty()) throw UsageError("--separator needs a text of at least one character");
        } else if (arg == "--use-pictures") o.usePictures = true;
        else if (arg == "--width") o.width = ParseNumber(arg, value(), 16, 1296);
        else if (arg == "--height") o.height = ParseNumber(arg, value(), 16, 1296);
        else if (arg == "--accuracy") {
            // Both cases are accepted but the upper-case letter is stored, because ApplyOptions
            // compares with 'H' and 'X' only and takes anything else as M.
            std::string a = value();
            if (a != "M" && a != "H" && a != "X" && a != "m" && a != "h" && a != "x")
                throw UsageError("--accuracy takes M, H or X, not \"" + a + "\"");
            o.accuracy = static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
        } else if (arg == "--hue") o.hue = true;
        else if (arg == "--threshold") o.threshold = ParseNumber(arg, value(), 0, 1000000);
        else if (arg == "--limit") o.limit = ParseNumber(arg, value(), 0, 100000);
        else if (arg == "--wall") o.wall = true;
        else if (arg == "--optimise" || arg == "--optimize") o.optimise = true;
        else if (arg == "--multiplier") o.multiplier = ParseNumber(arg, value(), 1, 60);
        else if (arg == "--no-3d") o.no3d = true;
        else if (arg == "--sharp") o.sharp = true;
        else if (arg == "--no-autocrop") o.noAutocrop = true;
        else if (arg == "--rotate") o.rotate = true;
        else if (arg == "--baseplate") o.baseplate = ParseBaseplate(arg, value());
        else if (arg == "--filter-colour" || arg == "--filter-color") o.filterColour = ParseColour(arg, value());
        else if (arg == "--filter-mode") o.filterMode = ParseBlendMode(arg, value());
        else if (arg == "--filter-amount") o.filterAmount = ParseNumber(arg, value(), 0, 100);
        else if (arg == "--weights") o.weights = ParseWeights(arg, value());
        else if (arg == "--contrast") o.contrast = ParseNumber(arg, value(), -20, 20);
        else if (arg == "--saturation") o.saturation = ParseNumber(arg, value(), -20, 20);
        else if (arg == "--gray" || arg == "--grey")
            o.gray = ParseEngine(arg, value(), {"gray|grey|grayscale", "mean|auto|bw-mean", "max|entropy|bw-max",
                                                "ordered|pattern|dithered", "floyd|floyd-steinberg|fs"});
        else if (arg == "--dither")
            o.dither = ParseEngine(arg, value(), {"floyd|floyd-steinberg|fs", "atkinson", "stucki"});
        else if (arg == "--mix") o.mix = ParseNumber(arg, value(), 0, 100);
        else if (arg == "--colours" || arg == "--colors") o.colours = value();
        else if (arg == "--out") o.outDir = value();
        else if (arg == "--bmp") o.bmp = true;
        else if (arg == "--xls") o.xls = true;
        else if (arg == "--pdf") o.pdf = true;
        else if (arg == "--page-studs") {
            std::string v = value();
            // One number sets both directions. "32x48" gives 32 studs across and 48 down, while
            // "32" leaves x at npos, so the first substr is the whole text and pageDown copies
            // pageAcross.
            size_t x = v.find_first_of("xX");
            o.pageAcross = ParseNumber(arg, v.substr(0, x), 16, 256);
            o.pageDown = x == std::string::npos ? o.pageAcross : ParseNumber(arg, v.substr(x + 1), 16, 256);
        } else if (arg == "--unit") {
            std::string u = value();
            if (u == "metric") o.metric = true;
            else if (u == "inch" || u == "inches") o.metric = false;
            else throw UsageError("--unit takes metric or inch, not \"" + u + "\"");
        } else if (arg == "--save-project") o.saveProject = value();
        else if (arg == "--open-project") o.openProject = value();
        else if (arg == "--psd") o.psd = value();
        else if (arg == "--replace") {
            const std::string r = value();
            // The first comma and the first equals sign split the text, so a colour name may
            // itself hold either character. In "12,7=Red" the comma is at 2 and the equals sign at
            // 4, which gives column 12, row 7 and the colour from position 5 on. An equals sign
            // before the comma, or nothing after it, is refused. The upper limits cannot be tested
            // here, as the mosaic's size is not known yet.
            const size_t comma = r.find(','), equals = r.find('=');
            int x = 0, y = 0;
            if (comma == std::string::npos || equals == std::string::npos || equals < comma ||
                !ParseInt(r.substr(0, comma), x) || !ParseInt(r.substr(comma + 1, equals - comma - 1), y) || x < 1 ||
                y < 1 || equals + 1 >= r.size())
                throw UsageError("--replace needs X,Y=COLOUR with a 1-based stud column and row, not \"" + r + "\"");
            o.replacements.push_back({x, y, r.substr(equals + 1)});
        }
        else if (arg == "--yes") o.yes = true;
        else if (arg == "--library") {
            // Folding makes the value tolerant of case, blanks and hyphens, so "LEGO" and
            // "Mini-Steck" are accepted too.
            std::string l = Folded(value());
            if (l == "lego") o.ministeck = false;
            else if (l == "ministeck") o.ministeck = true;
            else throw UsageError("--library takes lego or ministeck");
        } else if (arg == "--mini-1x1") o.mini1x1 = true;
        else if (arg == "--mini-no-lshapes") o.miniNoLShapes = true;
        else if (arg == "--mini-no-optimise" || arg == "--mini-no-optimize") o.miniNoOptimise = true;
        else if (arg == "--set-price") o.setPrice = ParsePrice(arg, value());
        else if (arg == "--strip-price") o.stripPrice = ParsePrice(arg, value());
        else if (arg == "--seed") {
            std::string v = value();
            long long seed = -1;
            size_t used = 0;
            try {
                // std::stoll throws for text that is no number and for one beyond 64 bits; the
                // handler then sets used to 0, which the length test below rejects for any text
                // that is not empty.
                seed = std::stoll(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // The length test refuses trailing characters, as in "12a", where used is 2 and the
            // size 3. The first character must be a digit because std::stoll would also skip
            // leading blanks and accept a plus sign. An empty text needs its own test, since used
            // and the size are then both 0.
            if (used != v.size() || v.empty() || seed < 0 || !std::isdigit(static_cast<unsigned char>(v[0])))
                throw UsageError("--seed needs a whole number of 0 or more, not \"" + v + "\"");
            o.seed = seed;
        } else if (arg == "--catalogue" || arg == "--catalog") o.catalogue = value();
        else if (arg == "--bricklink") o.bricklink = value();
        else if (arg == "--wanted-list") o.wantedList = value();
        else if (arg == "--combo-results") o.comboResults = true;
        else if (arg == "--price-kind") {
            const std::string text = value();
            // An empty result means the text is no known price kind, and the message then lists
            // the choices.
            o.priceKind = PriceKindFromText(text);
            if (!o.priceKind) throw UsageError(PriceKindChoices(text));
        }
        else if (!arg.empty() && arg[0] == '-') throw UsageError("unknown option " + arg);
        else if (o.picture.empty()) o.picture = arg;
        else throw UsageError("only one picture can be given (\"" + arg + "\" is a second one)");
    }
    // The combinations are checked after the loop, so the order of the options on the command line
    // makes no difference.
    if (!o.replacements.empty() && o.openProject.empty())
        throw UsageError("--replace changes the bricks of an opened project: it needs --open-project");
    // ApplyOptions relies on this: it derives a single colour mode from whichever of the two is
    // set.
    if (o.gray && o.dither) throw UsageError("--gray and --dither exclude each other: choose one engine");
    if (o.mix && !o.dither) throw UsageError("--mix is the share of the dithered picture: it needs --dither");
    if (!o.openProject.empty() && o.ministeck)
        throw UsageError("--open-project takes the library type from the project; --library cannot change it");
    // A project brings its own picture settings, and Run does not call ApplyOptions for one, so
    // these options are refused rather than dropped without a word.
    if (!o.openProject.empty() && (o.filterColour || o.filterMode || o.filterAmount || o.weights || o.contrast ||
                                   o.saturation || o.gray || o.dither || o.rotate || o.baseplate))
        throw UsageError("--open-project takes the picture settings from the project; they cannot be changed here");
    return o;
}

// Keeps exactly the listed colours checked; each item is a colour number or a colour name.
void ApplyColourList(ColourTable& table, const std::string& list) {
    // Holds indices into the table's colours. The whole list is looked up before any colour is
    // changed, so an unknown item throws while the table is still as it was.
    std::set<int> keep;
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        // Empty items are skipped, so "1,,5" means the same as "1,5".
        if (item.empty()) continue;
        bool found = false;
        int number = 0;
        // The search goes on after a match, so if several colours share a number or a name, each
        // of them is kept.
        for (int c = 0; c < table.ColourCount(); ++c) {
            const BrickColour& colour = table.colours[c];
            // A numeric item is compared with the names as well, so a colour whose name is itself
            // a number can still be found. Names must match exactly, including case and blanks.
            if ((ParseInt(item, number) && colour.number == number) || colour.name == item) {
                keep.insert(c);
                found = true;
            }
        }
        if (!found) throw UsageError("--colours: the table has no colour \"" + item + "\"");
    }
    // Sets the flag in both directions: a listed colour is switched on even if the table had it
    // off, and the others are switched off.
    for (int c = 0; c < table.ColourCount(); ++c) table.colours[c].inUse = keep.count(c) > 0;
}

std::string SamplePicture(const Folders& folders) { return folders.program + "/samples/rocket.jpg"; }

// Sums the counts in the usage grid, so the total covers the stones of the whole mosaic for the
// summary line.
int StonesPlaced(const Session& session) {
    int stones = 0;
    for (int count : session.usage.grid.cells) stones += count;
    return stones;
}

// The Ministeck choices, which no project stores: options, prices and the seed of the random lay.
void ApplyMinisteckOptions(Session& session, const Options& o) {
    // Used on both paths: through ApplyOptions for a new mosaic, and directly by Run before a
    // project is read. The three switches are written each time, while prices and seed keep the
    // session's values unless given.
    MainControls& c = session.controls;
    c.ministeckFewer1x1 = o.mini1x1;
    // The option switches a feature off and the control switches it on, so the flag is inverted
    // here and in the next line.
    c.ministeckLShapes = !o.miniNoLShapes;
    c.ministeckOptimiseCost = !o.miniNoOptimise;
    if (o.setPrice) session.ministeckSetPrice = *o.setPrice;
    if (o.stripPrice) session.ministeckStripPrice = *o.stripPrice;
    if (o.seed) session.ministeckSeed = *o.seed;
}

// Run calls this once the table is read and before LoadPicture, which reads the preparation
// settings made here. Optional values are copied only when given, but switches such as the hue and
// the cost optimiser are written each time, so they replace what the session held. The height and
// the baseplate are missing on purpose of order: they need the loaded picture's size and follow in
// Run.
void ApplyOptions(Session& session, const Options& o) {
    MainControls& c = session.controls;
    // The library type first: it decides the baseplates and whether the bricks show 3D studs.
    if (o.ministeck) c.library = *o.ministeck ? Library::Ministeck : Library::Lego;
    // Runs even without --library, so that the type already in the controls takes effect as well.
    ApplyLibraryType(session);
    ApplyMinisteckOptions(session, o);
    if (o.width) c.studsAcross = *o.width;
    c.accuracy = o.accuracy == 'H' ? Accuracy::H : o.accuracy == 'X' ? Accuracy::X : Accuracy::M;
    c.includeHue = o.hue;
    if (o.threshold) c.usedThreshold = *o.threshold;
    if (o.limit) c.colourLimit = *o.limit;
    if (o.multiplier) c.outputMultiplier = *o.multiplier;
    c.keepSharpEdges = o.sharp;
    if (o.wall) SetSidewaysMosaic(session, true);
    c.optimiseCost = o.optimise;
    // Has to come after ApplyLibraryType, which sets the 3D studs by library type and could
    // otherwise switch them on again.
    if (o.no3d) c.studs3D = false;
    if (o.noAutocrop) c.autoCrop = false;
    c.saveBmp = o.bmp;
    c.saveWorkbook = o.xls;
    // Lets the create command write its result files itself; the JPEG is part of each run, while
    // BMP and workbook depend on their options.
    c.autoSave = true;
    c.saveJpeg = true;
    // May throw a UsageError for an unknown colour, which ends the run before the picture is
    // loaded.
    if (!o.colours.empty()) ApplyColourList(session.table, o.colours);

    // Picture preparation: read when the picture is loaded (turn, weights, contrast, saturation, filter layer)
    // and by every matching pass (filter, engine).
    c.rotateSource = o.rotate;
    // Any one of the three options turns the filter on; those not given keep the value the session
    // already has.
    if (o.filterColour || o.filterMode || o.filterAmount) {
        c.photoFilter = true;
        if (o.filterColour) c.filterColour = *o.filterColour;
        if (o.filterMode) c.filterBlendMode = *o.filterMode;
        if (o.filterAmount) c.filterTransparency = *o.filterAmount;
    }
    if (o.weights) {
        c.redWeight = (*o.weights)[0];
        c.greenWeight = (*o.weights)[1];
        c.blueWeight = (*o.weights)[2];
    }
    if (o.contrast) c.contrast = *o.contrast;
    if (o.saturation) c.saturation = *o.saturation;
    if (o.gray || o.dither) {
        // Only one of the two engines can be set here, as Parse refuses them together, so testing
        // gray is enough to choose the mode.
        c.colourMode = o.gray ? ColourMode::GrayScale : ColourMode::Dithered;
        if (o.gray) c.grayEngine = static_cast<GrayEngine>(*o.gray);
        if (o.dither) c.ditherEngine = static_cast<DitherEngine>(*o.dither);
        if (o.mix) c.ditherMix = *o.mix;
    }
}

// --baseplate: the plate of the table's library, then the sizes snap to it.
void ApplyBaseplate(Session& session, const Baseplate& plate) {
    // The library type must be final before this point, because Lego and Ministeck have different
    // lists. The width and height must match as given: a plate listed as 16 x 32 is not found by
    // asking for 32x16.
    const bool ministeck = (session.controls.library == Library::Ministeck);
    const std::vector<Baseplate>& plates = BaseplateList(ministeck);
    for (size_t i = 0; i < plates.size(); ++i) {
        if (plates[i].width == plate.width && plates[i].height == plate.height) {
            // The switch and the index are both set before SetBoardSize, which does the snapping
            // from them. Nothing is changed when no plate matches.
            session.controls.fitBaseplates = true;
            session.controls.baseplateIndex = static_cast<int>(i);
            SetBoardSize(session);
            return;
        }
    }
    // Builds the list for the message with a comma between entries and "and" before the last: four
    // plates read "16 x 16, 16 x 32, 32 x 32 and 32 x 64".
    std::string list;
    for (size_t i = 0; i < plates.size(); ++i)
        list += (i ? (i + 1 == plates.size() ? " and " : ", ") : "") + std::to_string(plates[i].width) + " x " +
                std::to_string(plates[i].height);
    throw UsageError(std::string("--baseplate: the ") + (ministeck ? "Ministeck" : "Lego") + " baseplates are " + list +
                     " studs");
}

// --out: everything the run writes goes to this folder, which is made when missing.
void RedirectResults(Session& session, const std::string& outDir) {
    // Without --out the folder and base name already in the session stay. Otherwise
    // session.sourceFile must be set by now, since the result name is made from it, and the call
    // has to come before the step that writes the results.
    if (outDir.empty()) return;
    std::error_code error;
    // Tested apart so that an existing file of that name gets a clear message instead of the
    // system's error text.
    if (std::filesystem::exists(outDir, error) && !std::filesystem::is_directory(outDir, error))
        throw std::runtime_error("--out \"" + outDir + "\" is a file, not a folder: name a folder for the results");
    // Makes missing parent folders too, and reports no error when the folder is already there. It
    // resets the error object, so a leftover from the tests above does not count.
    std::filesystem::create_directories(outDir, error);
    if (error)
        throw std::runtime_error("--out: the folder \"" + outDir + "\" cannot be made (" + error.message() + ")");
    // Only the file name of the source is used, so "pics/cat.jpg" with --out res gives the base
    // "res/cat_result", to which the summary adds ".jpg".
    std::string name = std::filesystem::path(session.sourceFile).filename().string();
    session.resultsFolder = outDir;
    session.resultBase = outDir + "/" + NameWithoutExtension(name) + "_result";
}

// The size may leave no room for the multiplier asked for: say so instead of drawing a smaller picture
// without a word.
void ReportMultiplierChange(const Session& session, int asked) {
    // Compares what the session ended up with, so the call belongs after the last change of size.
    // The control is rounded first because it need not be a whole number, and equal values give no
    // message.
    const int used = RoundHalfEven(session.controls.outputMultiplier);
    if (used == asked) return;
    const EngineState& e = session.engine;
    std::fprintf(stderr,
                 "tessarium-cli: note: --multiplier %d was %s to %d: a mosaic of %d x %d studs is drawn at %d "
                 "pixels per stud%s, so that its result picture fits in memory\n",
                 asked, used < asked ? "lowered" : "raised", used, e.W, e.H, used,
                 std::max(e.W, e.H) > 256 ? " (the most its size allows; above 256 studs a side it is always that)"
                                          : "");
}

// Reads the finished mosaic, so Run calls it after replacements are made and the result files
// saved; the numbers then fit the bricks in those files.
void PrintSummary(const Session& session) {
    const EngineState& e = session.engine;
    std::printf("%d x %d studs, %d colours used, %d stones placed, estimated cost %.2f %s; result %s.jpg\n", e.W,
                e.H, e.UsedColourCount, StonesPlaced(session), e.EstimatedCost / session.table.unity,
                session.currency.c_str(), session.resultBase.c_str());
    if (!session.view.optimiseSavingText.empty()) std::printf("%s\n", session.view.optimiseSavingText.c_str());
    // The Ministeck totals are added up over the separate counts of sets and strips, and left out
    // for a Duplo layout.
    if ((session.controls.library == Library::Ministeck) && !e.DuploLayout) {
        int sets = 0, strips = 0;
        for (int n : session.ministeckSets) sets += n;
        for (int n : session.ministeckStrips) strips += n;
        std::printf("Ministeck: %d sets, %d strips, cost %.2f %s\n", sets, strips,
                    static_cast<double>(session.ministeckCost), session.currency.c_str());
    }
}

// The exit code of a command that did not complete. A failure's reason has gone to stderr through the host
// when the command had one to give; otherwise this names what did not happen.
int ExitCodeOf(const CommandResult& result, const char* what) {
    // Cancelling is told apart from failing, so that a script can see a question answered No. The
    // generic failure text is printed only for an empty message, which avoids reporting the same
    // reason twice.
    if (result.status == CommandStatus::Cancelled) {
        std::fprintf(stderr, "tessarium-cli: %s was cancelled\n", what);
        return kExitCancelled;
    }
    if (result.message.empty()) std::fprintf(stderr, "tessarium-cli: %s failed\n", what);
    return kExitFailed;
}

// Carries out the parsed options in a fixed order: data and table, picture library, mosaic or
// project, replacements, then the outputs. Each failing step returns at once, so outputs already
// written stay and later ones are not begun. Exceptions are left to RunMosaicCommand.
int Run(const Options& o) {
    CliUiHost host(o.yes);
    Session session;
    session.ui = &host;
    // Ctrl-C is the Cancel button of the run; after the run it stops the command before its next file.
    host.CancelOnInterrupt([&session] { CancelMosaicCreation(session); });
    // Asked between the outputs and not during one, so a file that has been started is finished
    // before the command stops.
    auto interrupted = [&host]() {
        if (!host.Interrupted()) return false;
        std::fprintf(stderr, "tessarium-cli: interrupted; the files written so far are complete\n");
        return true;
    };
    // The folders come first because the language file, the built-in table and the sample picture
    // are all found through them.
    session.folders = ResolveFolders();
    session.texts.Load(session.folders.program + "/Languages/English.lan");
    session.view.mosaicButtonCaption = session.texts.Text(TextId::CreateMosaic);
    // Written even when --table names another file, because the session also keeps it as its
    // previous table.
    std::string builtin = WriteBuiltinTable(session.folders.work);
    session.tableFile = o.table.empty() ? builtin : o.table;
    session.previousTableFile = builtin;
    // The check is skipped for the built-in table, which was written just above. An empty text
    // means there is no problem.
    if (std::string problem = o.table.empty() ? "" : RegularFileProblem(o.table); !problem.empty()) {
        std::fprintf(stderr, "tessarium-cli: the colour table \"%s\" %s\n", o.table.c_str(), problem.c_str());
        return kExitFailed;
    }
    // The BrickLink data, from where every BrickLink command reads it. A combination table needs it too (its
    // plates' colours and prices), which is known once the table is read.
    bool bricklinkRead = false;
    // Returns false only when the report holds errors; missing files are just noted, so the run
    // goes on with the data there is. The flag set first keeps the data from being read twice and
    // later tells whether prices can be applied.
    auto readBrickLink = [&]() -> bool {
        bricklinkRead = true;
        const std::string folder = BrickLinkDataToRead(o.bricklink);
        BrickLinkReadReport report;
        session.bricklink.data = ReadBrickLinkData(folder, report);
        for (const std::string& error : report.errors) std::fprintf(stderr, "tessarium-cli: %s\n", error.c_str());
        if (!report.errors.empty()) return false;
        for (const std::string& name : report.missing)
            std::fprintf(stderr, "tessarium-cli: note: the BrickLink data in \"%s\" has no %s\n", folder.c_str(),
                         name.c_str());
        // The Duplo catalogue is taken from this data only when the folder was named with
        // --bricklink, not when it was read for a wanted list or a combination table.
        if (!o.bricklink.empty()) session.duploCatalogue = DuploCatalogueFrom(session.bricklink.data);
        return true;
    };
    // These options need the data whatever the table is, so it is read before the table.
    if ((!o.bricklink.empty() || !o.wantedList.empty() || o.comboResults) && !readBrickLink()) return kExitFailed;
    // Comes after the BrickLink data, so a list given with --catalogue replaces the catalogue
    // taken from --bricklink.
    if (!o.catalogue.empty()) session.duploCatalogue = LoadDuploCatalogueCsv(o.catalogue);
    if (!ReadTableFile(session, session.tableFile)) return kExitFailed;
    // Only now is it known whether the table is a combination table; bricklinkRead prevents a
    // second reading when an option has already caused one.
    if (session.table.combo && !bricklinkRead && !readBrickLink()) return kExitFailed;
    // One price kind for a combination table: the run charges the pairs what its workbooks and wanted list list.
    if (o.priceKind) session.bricklink.priceKind = *o.priceKind;
    // Must follow the choice of the price kind above and come before the mosaic is made, so that
    // the matching and the cost use these prices.
    if (bricklinkRead && (session.table.combo || o.comboResults))
        PriceComboTable(session.table, session.bricklink.data, session.bricklink.priceKind);
    session.startupComplete = true;
    // Has to be set before the library table is made, because the separator splits the picture
    // names into groups and is also used to look the library up again below.
    if (!o.separator.empty()) session.panels.librarySeparator = o.separator;
    if (!o.libraryFolder.empty()) {
        // A path with a trailing separator has an empty filename, so "pics/cats/" falls back to
        // the filename of its parent path, "cats". A root folder yields no name either way, and
        // the table is then called "Library.xml".
        std::string name = std::filesystem::path(o.libraryFolder).lexically_normal().filename().string();
        if (name.empty())
            name = std::filesystem::path(o.libraryFolder).lexically_normal().parent_path().filename().string();
        const std::string tablePath = session.folders.work + "/" + (name.empty() ? "Library" : name) + ".xml";
        // From here on session.table is the library's table, so the later steps, including the
        // picture check below, work with that one instead of --table.
        if (!CreateLibraryTable(session, o.libraryFolder, tablePath)) return kExitFailed;
        const int pictures = session.pictureLibrary.Get(o.libraryFolder, session.panels.librarySeparator).Size();
        std::printf("picture library table %s: %d colours, %d stone kinds, %d pictures\n", tablePath.c_str(),
                    session.table.ColourCount(), session.table.StoneCount(), pictures);
        session.controls.photoMosaic = true;
    }
    if (o.usePictures) {
        // Tested after the library table is made, so the same check serves both sources of
        // pictures.
        if (!session.table.picturesComplete) {
            // With --library-folder the library's own warning above has said why its table lacks pictures.
            std::fprintf(stderr, "tessarium-cli: --use-pictures: the colour table does not name an existing picture "
                                 "for every colour and stone%s\n",
                         o.libraryFolder.empty() ? " (give --library-folder or a picture table)" : "");
            return kExitFailed;
        }
        session.controls.photoMosaic = true;
        session.controls.picturesForLayout = true;
    }
    const CommandSet commands = CommandSet::Standard();

    if (!o.openProject.empty()) {
        if (std::string problem = RegularFileProblem(o.openProject); !problem.empty()) {
            std::fprintf(stderr, "tessarium-cli: the project \"%s\" %s\n", o.openProject.c_str(), problem.c_str());
            return kExitFailed;
        }
        // With --replace the result files are written once the bricks are replaced (below), so that every
        // output shows the same bricks.
        session.controls.autoSave = o.replacements.empty();
        session.controls.saveWorkbook = o.xls;
        session.controls.saveBmp = o.bmp;
        ApplyMinisteckOptions(session, o);
        // The two steps of Open project, so that the run already writes into --out when it is given.
        const Library library = session.controls.library;
        if (!ReadProject(session, o.openProject)) return kExitFailed;
        if (session.controls.library != library) SetLibraryType(session);
        RedirectResults(session, o.outDir);
        // Comes after RedirectResults because this step may already write the result files, which
        // belong in the --out folder.
        const RunStatus opened = RunOpenedProject(session);
        if (opened.status != CommandStatus::Done)
            return ExitCodeOf({opened.status, opened.message, {}}, "opening the project");
    } else {
        session.sourceFile = o.picture.empty() ? SamplePicture(session.folders) : o.picture;
        if (std::string problem = RegularFileProblem(session.sourceFile); !problem.empty()) {
            std::fprintf(stderr, "tessarium-cli: the picture \"%s\" %s\n", session.sourceFile.c_str(),
                         problem.c_str());
            return kExitFailed;
        }
        // The order of this branch matters: the options are read while the picture loads, the
        // height and baseplate need the loaded picture, and the results folder must be set before
        // the create command saves.
        ApplyOptions(session, o);
        LoadPicture(session);
        // The automatic height is switched off first, so that the size change keeps the value
        // asked for and does not derive it from the picture again.
        if (o.height) {
            session.controls.autoHeight = false;
            session.controls.studsDown = *o.height;
            SizeChange(session, SizeSource::VerSize);
        }
        // After the height, so that the snapping works on the size the user asked for.
        if (o.baseplate) ApplyBaseplate(session, *o.baseplate);
        if (o.multiplier) ReportMultiplierChange(session, *o.multiplier);
        if (session.controls.library == Library::Ministeck) MinisteckCostRange(session);
        RedirectResults(session, o.outDir);
        const CommandResult made = commands.Run(session, CommandId::CreateMosaic);
        if (!made.Done()) return ExitCodeOf(made, "the mosaic");
    }
    if (interrupted()) return kExitCancelled;
    // Brick replacements, as the builder's "Apply" makes them, before any file is written.
    for (const Options::Replacement& r : o.replacements) {
        // Finds the colour by number or exact name as --colours does, but takes the first match
        // only, since a brick can have just one colour.
        int colour = -1, number = 0;
        for (int c = 0; c < session.table.ColourCount() && colour < 0; ++c) {
            const BrickColour& candidate = session.table.colours[static_cast<size_t>(c)];
            if ((ParseInt(r.colour, number) && candidate.number == number) || candidate.name == r.colour) colour = c;
        }
        if (colour < 0) {
            std::fprintf(stderr, "tessarium-cli: --replace: the table has no colour \"%s\"\n", r.colour.c_str());
            return kExitFailed;
        }
        // The options count studs from 1 and ReplaceBrick from 0, so --replace 12,7=Red asks for
        // column 11 and row 6. A refusal ends the run before the result files are saved, so no
        // output shows a half-finished set of replacements.
        if (!ReplaceBrick(session, r.column - 1, r.row - 1, colour)) {
            std::fprintf(stderr, "tessarium-cli: --replace %d,%d=%s was not applied\n", r.column, r.row,
                         r.colour.c_str());
            return kExitFailed;
        }
        std::printf("replaced the brick at %d,%d with %s\n", r.column, r.row,
                    session.table.colours[static_cast<size_t>(colour)].name.c_str());
    }
    // The result files the run left unwritten, with the replaced bricks.
    if (interrupted()) return kExitCancelled;
    // Only this case has automatic saving switched off; in the others the run itself has already
    // written the result files.
    if (!o.replacements.empty()) {
        const CommandStatus saved = SaveResultFiles(session);
        if (saved != CommandStatus::Done) return ExitCodeOf({saved, {}, {}}, "saving the result");
    }
    // The shell's Save project command asks for a name in the data folder; the command line names the file.
    if (!o.saveProject.empty()) SaveProjectFile(session, o.saveProject);
    PrintSummary(session);
    // The combination outputs: each resolves the table's colours again and fails with text 340 on stderr.
    // Writing the workbooks sets the table's combo flag when every colour resolves (as "Save Combo results"
    // does), so the wanted list and the blueprint then list the plates too.
    if (interrupted()) return kExitCancelled;
    // --combo-results asks for the workbooks even if the table is not flagged as a combination
    // table yet, while --xls does so only for a flagged one.
    if (o.comboResults || (o.xls && session.table.combo)) {
        const std::vector<std::string> written = SaveComboResults(session);
        if (written.empty()) {
            std::fprintf(stderr, "tessarium-cli: no combination workbooks written\n");
            return kExitFailed;
        }
        for (const std::string& file : written) std::printf("combo workbook %s\n", file.c_str());
    }
    // Read after the workbooks are written, because that step can set the flag; taken earlier, the
    // wanted list would treat the table as one of single parts.
    const bool comboTable = session.table.combo;
    if (!o.wantedList.empty() && comboTable) {
        // The plates are resolved afresh here, since the workbook step may not have run. The rows
        // are filled now but written further down, after another check for Ctrl-C.
        const std::optional<ComboPlates> plates = ResolveSessionCombos(session);
        if (!plates || !session.engine.MosaicExists) {
            std::fprintf(stderr, "tessarium-cli: no wanted list of the combination plates\n");
            return kExitFailed;
        }
        FillComboExportGrid(session.bricklink.wantedRows, *plates, session.bricklink.data);
    } else if (!o.wantedList.empty()) {
        // Returns false when there is no mosaic to count parts from, and in that case no file is
        // written.
        if (!FillSingleExportGrid(session.bricklink.wantedRows, session.table, session.usage,
                                  session.bricklink.data, session.engine.MosaicExists)) {
            std::fprintf(stderr, "tessarium-cli: no mosaic, so no wanted list\n");
            return kExitFailed;
        }
    }
    if (interrupted()) return kExitCancelled;
    if (!o.wantedList.empty()) {
        WriteWantedList(o.wantedList, session.bricklink.wantedRows);
        int priced = 0;
        // Counts the rows with a price for the message only; rows without one are still written to
        // the list.
        for (const WantedRow& row : session.bricklink.wantedRows) priced += row.maxPrice.empty() ? 0 : 1;
        std::printf("wanted list %s, %zu items (%d with a maximum price from the price guide%s%s)\n",
                    o.wantedList.c_str(), session.bricklink.wantedRows.size(), priced,
                    session.bricklink.data.samplePrices ? ": " : "",
                    session.bricklink.data.samplePrices ? kSamplePricesNote : "");
    }
    if (interrupted()) return kExitCancelled;
    if (!o.psd.empty()) {
        if (!BuilderAvailable(session)) {
            std::fprintf(stderr, "tessarium-cli: --psd: the run left no brick layout to draw\n");
            return kExitFailed;
        }
        if (!SaveBuilderPsd(session, o.psd)) return kExitFailed;
        std::printf("builder layers %s\n", o.psd.c_str());
    }
    if (interrupted()) return kExitCancelled;
    if (o.pdf) {
        // "Print special", then the panel's Print with the page size and paper asked for.
        PrintSpecial(session);
        // Set after PrintSpecial has opened the panel and before CalculateSpecialPages, which
        // works out the page grid from these numbers and the paper.
        session.printPanel.studsAcross = o.pageAcross;
        session.printPanel.studsDown = o.pageDown;
        if (o.metric) session.controls.units = *o.metric ? Units::Metric : Units::Inches;
        CalculateSpecialPages(session);
        // The blueprint is a step of the window's print panel, not a command of the shell's set: a blueprint
        // written with a drawing problem reports it only as an error message, so those are counted here.
        const size_t errorsBefore = host.Errors().size();
        // A false result means there is no blueprint to report. If the file was written but errors
        // were added, its path is still printed and the command then returns the failure code.
        if (!PrintSpecialPages(session)) return kExitFailed;
        std::printf("blueprint %s, %s grid pages\n", BlueprintPath(session).c_str(),
                    session.printPanel.pagesText.c_str());
        if (host.Errors().size() > errorsBefore) return kExitFailed;
    }
    return 0;
}

}  // namespace

// The boundary of the command: exceptions derived from std::exception thrown while parsing or
// running are turned into a message on stderr and an exit code here.
int RunMosaicCommand(int argc, char** argv) {
    // Looked for before parsing, so help is shown even when the rest of the command line is wrong.
    // It is matched at any position, including where another option expects its value.
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    try {
        return Run(Parse(argc, argv));
    } catch (const UsageError& error) {
        // Handlers are tried in order, so the one for wrong usage stands before the general one.
        // It prints the usage text after the reason, which other failures do not.
        std::fprintf(stderr, "tessarium-cli mosaic: %s\n%s", error.what(), kUsage);
        return kExitUsage;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tessarium-cli: %s\n", error.what());
        return kExitFailed;
    }
}

}  // namespace tessarium::cli
