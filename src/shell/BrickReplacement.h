#pragma once
#include <string>
#include <vector>

#include "shell/Session.h"

namespace tessarium {

// The brick under a stud of the builder: its origin, spans, colour and stone kind.
struct BuilderBrick {
    bool valid = false;          // the stud lies inside the mosaic and a piece covers it
    int column = 0, row = 0;     // the stud asked about
    int originColumn = 0, originRow = 0;
    int studhor = 0, studver = 0;
    int colour = 0;
    int stone = -1;              // the stone kind lying there (see BrickAt); -1 when the table has none of its size
};
// The stone kind is the one that lies there: among the kinds that lie as a piece of this size (in a wall, one stud
// high with their height along the row), the first in the colour's fitting order that the usage counts hold in
// the brick's colour.
BuilderBrick BrickAt(const Session& session, int column, int row);

// What the replacement window shows for the selected brick's stone kind in one colour.
struct ReplacementOffer {
    bool available = false;      // the stone kind exists in the colour
    int used = 0;                // placed in the layout
    int amount = 0;              // in stock; 0 or less = unlimited
    int cost = 0;                // price units
    bool accepted = false;       // a click would choose this colour: available, and the stock is not used up
    std::string usedText;        // "used / amount", or "used" with an unlimited stock
    std::string availText;       // "Available in this color" or "Not available in this color"
    std::string costText;        // "%4.2f <currency>"
};
ReplacementOffer OfferFor(const Session& session, const BuilderBrick& brick, int colour);

// Brick replacement works on Lego layouts only.
bool ReplacementPossible(const Session& session);

// Gives the brick covering stud (column, row) the colour `newColour` as one undo step: the brick grid's origin
// cell and the builder records of its studs, the usage counts (one stone of its kind from the old colour to the
// new), the estimated cost (the difference of the two colours' costs of that kind), the cost label and the
// brick's pixels in the result picture. A colour the stone kind is not available in, or whose stock is used
// up, is refused with a message (how many are left); so is the brick's own colour, with a message saying that
// it already has it. A stud no brick covers is refused silently. Returns true when the brick was replaced. Undo puts back the exact former state, pixels and cost included.
bool ReplaceBrick(Session& session, int column, int row, int newColour);

// Whether the brick layout holds replacements that no saved project holds: replacements (or undos of them)
// were made on this very layout since it was laid, opened or last saved as a project, and undo has not brought
// it back to that state. A layout laid by a later run or opened from a project has none.
bool UnsavedReplacements(const Session& session);

// Before the program closes: with unsaved replacements, asks whether to save the project first. Yes saves it
// as "Save project" does, No lets the replacements go, Cancel keeps the program open. Returns true when closing
// may go on (nothing to save, saved, or let go); false when the user cancelled or the save did not happen.
bool MayCloseWithReplacements(Session& session);

// Draws one brick into the result picture as the whole result drawing does: the bevelled brick and, in a top
// view with 3D studs, the stud picture multiplied over each of its studs.
void RedrawResultBrick(Session& session, int originColumn, int originRow);

// The colours that get a layer in the builder: every colour the layout uses, in table order.
std::vector<int> BuilderLayerColours(const Session& session);

// A text of the language file with its "%d" and "%s" filled in order by `values`.
std::string FillIn(const std::string& text, const std::vector<std::string>& values);

}  // namespace tessarium
