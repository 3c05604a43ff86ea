#pragma once
#include <map>
#include <string>
#include <vector>

#include "model/BrickLinkData.h"
#include "model/ColourTable.h"
#include "model/EngineState.h"
#include "outputs/ComboPlates.h"

namespace tessarium {

// One row of the wanted-list export: what the mosaic needs of one part in one colour, the used price-guide
// figures for it (text as read), and the five cells the user may edit before the file is written.
struct WantedRow {
    std::string itemId;                 // BrickLink part number
    int colorId = 0;                    // BrickLink colour number
    int amount = 0;                     // pieces the mosaic needs
    std::string lots, qty, min, avg, qtyavg, max;   // used price guide of the part and colour; empty when unknown
    // Editable cells, each either empty or valid for BrickLink's upload (see SetWantedCell).
    std::string maxPrice;               // decimal with a full stop
    std::string minQty;                 // whole number of 1 or more
    std::string condition = "N";        // N (new), U (used) or X (either)
    std::string remarks;
    std::string notify = "N";           // Y or N
};

enum class WantedColumn { MaxPrice, MinQty, Condition, Remarks, Notify };
inline constexpr int kWantedEditableColumns = 5;
const char* WantedColumnTitle(WantedColumn column);   // "MxPrice", "MinQty", "Cond'n", "Remarks", "Notify"

// Checks and normalises a typed cell: a price takes digits with one decimal separator ("," becomes ".") and
// at most four decimals, and must be above 0; a quantity is a whole number from 1 to 9,999,999; a condition
// is N, U or X and notify Y or N (either case, stored upper-case); remarks are free text without control
// characters, at most 255 characters. Blanks around the text are dropped; an empty cell is always accepted
// (the element is then left out). On success stores the normal form in the row and returns true; otherwise the
// row is unchanged and `reason` says what the cell needs.
bool SetWantedCell(WantedRow& row, WantedColumn column, const std::string& text, std::string& reason);
const std::string& WantedCell(const WantedRow& row, WantedColumn column);

// The export rows of an ordinary table: for every stone kind in table order, every colour in table order that
// the run placed at least once (usage > 0): part number = the stone's ID, colour = the colour's number, the
// amount, the used price figures of that part and colour from the price guide, max price = the used average
// (when it is a valid price, else empty), min quantity = the amount, condition and notify "N". Remarks typed
// into an earlier fill of the same part and colour are kept. No mosaic: `rows` is left as it was and false is
// returned. A table whose used stone kinds or colours are not BrickLink's (a Ministeck table's "1x1" and
// "L-shape", a library table's sizes) cannot make a list BrickLink takes: PlatformError naming them
// (BrickLinkItemsProblem), and `rows` is left as it was.
bool FillSingleExportGrid(std::vector<WantedRow>& rows, const ColourTable& table, const UsageMatrix& usage,
                          const BrickLinkData& data, bool mosaicExists);

// What the rows list that BrickLink does not know: the part numbers missing from the catalogue and the colour
// numbers missing from the colour list of `data`, each named once, the first few of each; empty when BrickLink
// knows every one. `colourNames` (optional) gives the table's name of a colour number for the message.
std::string BrickLinkItemsProblem(const std::vector<WantedRow>& rows, const BrickLinkData& data,
                                  const std::map<int, std::string>& colourNames = {});

// The export rows of a combination table, from its colours split into plates (complete): first the square
// plates ("3024"), then the round plates ("4073"), each in colour-list order, one row per BrickLink colour with
// plates of that kind; the amounts of each kind add up to the studs of the mosaic. The maximum price is what one
// plate of the row costs in the combination outputs (the price kind they were priced under, rounded to price
// units); price-guide figures, minimum quantity, condition, notify and kept remarks as in FillSingleExportGrid.
void FillComboExportGrid(std::vector<WantedRow>& rows, const ComboPlates& plates, const BrickLinkData& data);

// The wanted list in BrickLink's XML upload form, CR LF line ends and no XML declaration:
//   <INVENTORY>
//     <ITEM><ITEMTYPE>P</ITEMTYPE><ITEMID>3024</ITEMID><COLOR>11</COLOR><MAXPRICE>0.05</MAXPRICE>
//           <MINQTY>12</MINQTY><CONDITION>N</CONDITION><REMARKS>..</REMARKS><NOTIFY>N</NOTIFY></ITEM> ...
//   </INVENTORY>
// An optional element whose cell is empty is left out; text is XML-escaped.
std::string WantedListText(const std::vector<WantedRow>& rows);
// Writes the text at `path`, replacing the file atomically; throws PlatformError naming the file.
void WriteWantedList(const std::string& path, const std::vector<WantedRow>& rows);

inline constexpr const char* kWantedListFileName = "Bricklink_Wantedlist.xml";

}  // namespace tessarium
