#pragma once
#include <string>
#include <vector>

#include "model/BrickLinkData.h"
#include "model/ColourTable.h"
#include "platform/Image.h"
#include "render/Colorize.h"
#include "shell/BrickLinkTable.h"

// The combo builder: every ticked colour that BrickLink lists as a square 1 x 1 plate, paired with every ticked
// colour listed as a round 1 x 1 plate, gives one picture (the round plate tinted in its colour over the square
// plate tinted in its colour) and one price (the two plates' prices added). The folder of pictures then becomes a
// colour table through the picture-library derivation: one "colour" per pair, named "<square>+<round>", its RGB
// the average colour of its picture, its only stone kind the 1 x 1 plate, its cost the pair's price.

namespace tessarium {

struct Session;

// The master pictures in the program's Images folder.
inline constexpr const char* kMasterSquareFile = "Master_Square.png";
inline constexpr const char* kMasterRoundSolidFile = "Master_Round_Solid.png";
inline constexpr const char* kMasterRoundTransparentFile = "Master_Round_Transparent.png";

// What the builder window hands over: its matrix, the ticked colour rows (in row order) and the price kind.
struct ComboChoice {
    const BrickLinkOverview* overview = nullptr;
    std::vector<int> rows;
    PriceKind kind = PriceKind::UsedAverage;
};

// One entry of ComboCosts: the pair's cost in price units (its two plates' costs, model/ComboName.h) and its
// picture's file name (no folder).
struct ComboCost {
    int cost = 0;
    std::string fileName;
};

// The catalogue columns of the square ("3024") and the round ("4073") 1 x 1 plate: the last column holding the
// part number wins; column 0 stands in for a part the catalogue does not hold.
struct ComboColumns {
    int square = 0, round = 0;
};
ComboColumns FindComboColumns(const BrickLinkData& data);

// A round plate whose colour name holds "trans" in any letter case is see-through.
bool IsSeeThroughName(const std::string& colourName);

// The colour name as it goes into a picture's file name. "_" and "+" separate the parts of a combination name
// and "/" would put the picture into another folder; each of them becomes "-", so the square and round colour
// IDs still read back from the name and every picture lands in the chosen folder. The name shown for the pair
// in the table is this name.
std::string ComboNamePart(const std::string& colourName);

// The picture of one pair: the square master tinted with the square colour, the round master tinted with the
// round colour laid over it. Opaque, the size of the square master.
Image ComboPicture(const Image& squareMaster, const Image& roundMaster, int squareRed, int squareGreen,
                   int squareBlue, int roundRed, int roundGreen, int roundBlue);

// Sets the cost of stone kind 0 in every colour of `table` whose 1 x 1 picture is named in `costs` (the last
// entry of equal name wins) and rebuilds the entry texts.
void CreateComboCostVector(ColourTable& table, const std::vector<ComboCost>& costs);

// What a buyer wants to know about a new combo table.
struct ComboSummary {
    int pairs = 0;             // pictures made
    int plainColours = 0;      // distinct square colours (their BrickLink RGB)
    int newShades = 0;         // distinct pair RGB values that no plain square colour has
    int cheapest = 0, dearest = 0;   // cost per stud in price units over the table's pairs
    int unity = 100;
    std::vector<std::string> renamed;   // colour names whose "_", "+" or "/" became "-"
};
// The summary of `table` (a derived combo table) against the plain square colours (their RGB).
ComboSummary SummariseCombos(const ColourTable& table, const std::vector<Argb>& plainColours, int pairs);
// "36 pairs, 30 shades beyond the 6 plain square colours, 0.10 to 0.25 per stud" (prices per currency unit).
std::string ComboSummaryText(const ComboSummary& summary);

enum class ComboStatus { Created, Declined, Cancelled, Failed };
struct ComboOutcome {
    ComboStatus status = ComboStatus::Failed;
    std::string message;       // the failure or the closing message, as shown
    std::string picturesFolder;   // D/T
    std::string tablePath;     // the table written (Created only)
    ComboSummary summary;
};

// "Create Combo's": asks for the folder D ("Select folder") and the name T ("Tessarium combos" / "Name"), then
// runs MakeComboTable. A cancelled dialog stops with Cancelled and nothing made.
ComboOutcome CreateRoundCombos(Session& session, const ComboChoice& choice);

// Renders the pairs of `choice` into D/T (made when missing) with the progress window "Progress of table
// creation" (Cancel stops after the current pair; the pictures made stay), then LoadAndReadNewCombo, then the
// message "New table successfully created" with the summary (also when the question was declined). Failures
// (no pair, a name that is not a file name, a folder or picture that cannot be written, missing masters) are
// shown as a warning or error and leave the current table as it was.
ComboOutcome MakeComboTable(Session& session, const ComboChoice& choice, const std::string& folder,
                            const std::string& name);

// Asks "Do you want to continue with automated library creation?"; on Yes derives the table from the pictures
// of `picturesFolder` (the session's name separator), sets its BrickLink and combo flags, prices it with
// `costs`, writes it as the colour tables folder + "/" + name + ".xml" and reads it back as the current Lego
// table (the table before becomes the previous one). Declined: nothing changes.
ComboOutcome LoadAndReadNewCombo(Session& session, const std::string& picturesFolder, const std::string& name,
                                 const std::vector<ComboCost>& costs);

}  // namespace tessarium
