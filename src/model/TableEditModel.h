#pragma once
#include <string>
#include <vector>

#include "model/ColourTable.h"

// What the colour table editor shows and edits, without any window: per colour a name and a master check, per
// stone kind a master check, and per stone kind and colour a cost text and an amount text. An empty amount text
// means the stone kind does not exist in that colour. The editor's grids show these texts; committing them
// (SaveColorTable) writes them into the table.

namespace tessarium {

// Which of the two grids a cell belongs to.
enum class EditGrid { Amount, Cost };

// The message a cell edit raised; the caller shows it in a plain message box.
enum class CellMessage {
    None,
    AmountBelowZero,   // an amount below 0 was set to 0
    CostNotAboveZero,  // a cost of 0 or less was set to 10
    NotWholeNumber,    // the text was refused; the cell keeps its text
};

// The literal wording of a cell message ("" for None).
std::string CellMessageText(CellMessage message);

class TableEditModel {
public:
    // The cost given to a cell that needs one: an entry made available without a price, or a price of 0 or less.
    static constexpr int kDefaultCost = 10;

    TableEditModel() = default;
    // The editor as built from the table: every check set, each name the colour's name, each cell of an available
    // entry the entry's costText and amountText, every other cell empty.
    explicit TableEditModel(const ColourTable& table);

    int Colours() const { return colours_; }
    int Stones() const { return stones_; }

    const std::string& Cell(EditGrid grid, int stone, int colour) const;
    const std::string& Name(int colour) const { return names_[static_cast<size_t>(colour)]; }
    bool ColourChecked(int colour) const { return colourChecks_[static_cast<size_t>(colour)]; }
    bool StoneChecked(int stone) const { return stoneChecks_[static_cast<size_t>(stone)]; }
    // A master check can be clicked; after a save only the checked ones can (DisableInactiveColours).
    bool ColourCheckEnabled(int colour) const { return colourCheckEnabled_[static_cast<size_t>(colour)]; }
    bool StoneCheckEnabled(int stone) const { return stoneCheckEnabled_[static_cast<size_t>(stone)]; }

    // The editor holds changes the table does not have yet.
    bool Modified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // A typed cell text, with the rules of the grids. A text that is not a whole number (and not empty) is
    // refused: nothing changes and NotWholeNumber is returned. Amount: below 0 becomes "0" (AmountBelowZero);
    // an amount with an empty cost cell gives the cost cell "10". Cost: 0 or less becomes "10"
    // (CostNotAboveZero); a price for an entry without amount gives the amount cell "0", which makes the entry
    // available. An empty text empties the cell. Sets Modified when something changed.
    CellMessage EditCell(EditGrid grid, int stone, int colour, const std::string& text);

    // The master checks: a colour (or stone kind) checked gets the texts of `table`'s entries back in both grids,
    // unchecked has its cells emptied. Sets Modified.
    void SetColourChecked(const ColourTable& table, int colour, bool checked);
    void SetStoneChecked(const ColourTable& table, int stone, bool checked);
    // The name edit of a colour. Sets Modified when it changed.
    void SetName(int colour, const std::string& name);

    // Both grids refilled from the entries of `table` (available entries in decimal, others empty); names and
    // checks stay. Clears Modified.
    void ResetCells(const ColourTable& table);

    // Every master check can be clicked exactly when it is checked.
    void DisableInactive();

    // Commits the editor to `table`: names, for every entry available := amount cell not empty, cost and amount
    // := the cells as whole numbers (0 when empty), and the enabled flags of colours and stone kinds from the
    // master checks. The entry texts are left for BuildEntryTexts. Clears Modified.
    void SaveTo(ColourTable& table);

    bool operator==(const TableEditModel&) const = default;

    // What one edit changed, so it can be taken back and done again: the cells, names and checks that differ
    // between two states of the same editor, with their texts before and after.
    struct Difference {
        struct Text {
            int list;          // 0 cost cells, 1 amount cells, 2 names
            size_t index;
            std::string before, after;
        };
        struct Flag {
            int list;          // 0 colour checks, 1 stone checks, 2 colour check enabled, 3 stone check enabled
            size_t index;
            bool before, after;
        };
        std::vector<Text> texts;
        std::vector<Flag> flags;
        bool modifiedBefore = false, modifiedAfter = false;
        bool Empty() const { return texts.empty() && flags.empty() && modifiedBefore == modifiedAfter; }
    };
    // The difference from `before` to `after`; both must be of the same table size.
    static Difference Compare(const TableEditModel& before, const TableEditModel& after);
    // Puts the editor into the state after (forward) or before the difference.
    void Apply(const Difference& difference, bool forward);

private:
    size_t At(int stone, int colour) const {
        return static_cast<size_t>(stone) * static_cast<size_t>(colours_) + static_cast<size_t>(colour);
    }
    std::string& MutableCell(EditGrid grid, int stone, int colour) {
        return (grid == EditGrid::Amount ? amount_ : cost_)[At(stone, colour)];
    }
    void RestoreOrEmpty(const ColourTable& table, int stone, int colour, bool restore);

    int colours_ = 0, stones_ = 0;
    std::vector<std::string> names_;
    std::vector<bool> colourChecks_, stoneChecks_, colourCheckEnabled_, stoneCheckEnabled_;
    std::vector<std::string> cost_, amount_;   // [stone * colours + colour]
    bool modified_ = false;
};

// Parses a cell text as a whole number: optional sign and decimal digits only, within int range.
bool ParseCellNumber(const std::string& text, int& value);

}  // namespace tessarium
