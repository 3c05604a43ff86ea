/*
 * Holds the editor's state as text cells, names and check flags, detached from the table until it
 * is saved. The constructor and `ResetCells` fill the cells from the table's numbers. `EditCell`
 * and the check setters then change them under rules that keep a cell either empty or a whole
 * number, and `SaveTo` relies on that when it turns the texts back into entries. `modified_`
 * follows this path, set by edits and cleared by a reset or a save. `Compare` and `Apply` work on
 * the same lists by number, so undo and redo need both to name the lists in the same order.
 */
#include "model/TableEditModel.h"

#include <charconv>
#include <climits>
#include <utility>

namespace tessarium {

// `None` leaves the switch and shares the final return, so a value outside the enumerators gives
// an empty text as well.
std::string CellMessageText(CellMessage message) {
    switch (message) {
        case CellMessage::None:
            break;
        case CellMessage::AmountBelowZero:
            return "The value for \"Amount\" must be equal to larger than 0.";
        case CellMessage::CostNotAboveZero:
            return "The value for \"Cost\" cannot be zero";
        case CellMessage::NotWholeNumber:
            return "The value must be a whole number.";
    }
    return "";
}

// Leaves `value` untouched on failure, so callers set their own default. "007" gives 7, while "+",
// "12a", " 5" and "2147483648" are refused.
bool ParseCellNumber(const std::string& text, int& value) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars takes a minus sign but no plus sign; a typed "+5" is a whole number too.
    if (*first == '+') {
        ++first;
        // After the plus sign is skipped, `from_chars` would accept the rest of "+-5" as -5, so a
        // second sign has to be refused here.
        if (first == last || *first == '-') return false;
    }
    int parsed = 0;
    auto [end, error] = std::from_chars(first, last, parsed);
    // `from_chars` stops quietly at the first character it can't use; comparing `end` with `last`
    // is what refuses "12a". Numbers beyond the int range come back through `error`.
    if (error != std::errc() || end != last) return false;
    value = parsed;
    return true;
}

// Members are initialised in the order the header declares them: the counts must stay ahead of the
// lists sized by them, and `cost_` ahead of `amount_`, which takes its size. The counts are
// widened before multiplying, so the product isn't formed in int.
TableEditModel::TableEditModel(const ColourTable& table)
    : colours_(table.ColourCount()),
      stones_(table.StoneCount()),
      colourChecks_(static_cast<size_t>(colours_), true),
      stoneChecks_(static_cast<size_t>(stones_), true),
      colourCheckEnabled_(static_cast<size_t>(colours_), true),
      stoneCheckEnabled_(static_cast<size_t>(stones_), true),
      cost_(static_cast<size_t>(colours_) * static_cast<size_t>(stones_)),
      amount_(cost_.size()) {
    names_.reserve(static_cast<size_t>(colours_));
    for (const BrickColour& colour : table.colours) names_.push_back(colour.name);
    ResetCells(table);
}

const std::string& TableEditModel::Cell(EditGrid grid, int stone, int colour) const {
    return (grid == EditGrid::Amount ? amount_ : cost_)[At(stone, colour)];
}

// The text is parsed before anything is written, so a refused text leaves both grids and
// `modified_` alone. An out-of-range number is not refused but replaced, and the message tells the
// caller about it. Typing "-3" into an empty amount cell whose cost is empty too stores "0" there,
// puts "10" in the cost cell and returns `AmountBelowZero`.
CellMessage TableEditModel::EditCell(EditGrid grid, int stone, int colour, const std::string& text) {
    std::string& cell = MutableCell(grid, stone, colour);
    if (text.empty()) {
        // Emptying a cell that is already empty is no change. The matching cell in the other grid
        // keeps its text, so clearing an amount makes the entry unavailable on saving but keeps
        // its price.
        if (!cell.empty()) modified_ = true;
        cell.clear();
        return CellMessage::None;
    }
    int value = 0;
    if (!ParseCellNumber(text, value)) return CellMessage::NotWholeNumber;

    CellMessage message = CellMessage::None;
    std::string stored = std::to_string(value);   // "+7" and "007" are kept as 7
    if (grid == EditGrid::Amount) {
        if (value < 0) {
            stored = "0";
            message = CellMessage::AmountBelowZero;
        }
        // An amount makes the entry available; it needs a price.
        std::string& cost = MutableCell(EditGrid::Cost, stone, colour);
        if (cost.empty()) cost = std::to_string(kDefaultCost);
    } else {
        if (value <= 0) {
            stored = std::to_string(kDefaultCost);
            message = CellMessage::CostNotAboveZero;
        }
        // A price makes the entry available: an empty amount cell becomes "0" (unlimited). An amount already
        // there is the user's and stays.
        std::string& amount = MutableCell(EditGrid::Amount, stone, colour);
        if (amount.empty()) amount = "0";
    }
    // Written last, after the other grid's cell has been seen to. `cell` is still valid here
    // because the steps above change strings in place and never resize a list.
    cell = stored;
    modified_ = true;
    return message;
}

// Copies the entry's ready-made texts, not its numbers, so those texts must be up to date in
// `table`. What was typed into the two cells since the last save is overwritten either way.
void TableEditModel::RestoreOrEmpty(const ColourTable& table, int stone, int colour, bool restore) {
    const StoneColour& entry = table.Entry(stone, colour);
    MutableCell(EditGrid::Cost, stone, colour) = restore ? entry.costText : std::string();
    MutableCell(EditGrid::Amount, stone, colour) = restore ? entry.amountText : std::string();
}

// Works on the whole column in both grids. Unchecking and checking again brings back the table's
// texts, not the ones typed before.
void TableEditModel::SetColourChecked(const ColourTable& table, int colour, bool checked) {
    modified_ = true;
    colourChecks_[static_cast<size_t>(colour)] = checked;
    for (int stone = 0; stone < stones_; ++stone) RestoreOrEmpty(table, stone, colour, checked);
}

void TableEditModel::SetStoneChecked(const ColourTable& table, int stone, bool checked) {
    modified_ = true;
    stoneChecks_[static_cast<size_t>(stone)] = checked;
    for (int colour = 0; colour < colours_; ++colour) RestoreOrEmpty(table, stone, colour, checked);
}

void TableEditModel::SetName(int colour, const std::string& name) {
    std::string& current = names_[static_cast<size_t>(colour)];
    // Setting the same name again must not mark the editor as modified.
    if (current == name) return;
    current = name;
    modified_ = true;
}

// Goes by the available flag and the numbers, unlike `RestoreOrEmpty`, which copies the entry
// texts. An available entry with amount 0 shows "0"; an unavailable one is empty even if it holds
// a cost.
void TableEditModel::ResetCells(const ColourTable& table) {
    for (int stone = 0; stone < stones_; ++stone) {
        for (int colour = 0; colour < colours_; ++colour) {
            const StoneColour& entry = table.Entry(stone, colour);
            MutableCell(EditGrid::Cost, stone, colour) = entry.available ? std::to_string(entry.cost) : std::string();
            MutableCell(EditGrid::Amount, stone, colour) =
                entry.available ? std::to_string(entry.amount) : std::string();
        }
    }
    modified_ = false;
}

// Copies the check states as they are now, so a check cleared later can still be clicked until the
// next call. `modified_` is not touched, but `Compare` does record the change.
void TableEditModel::DisableInactive() {
    colourCheckEnabled_ = colourChecks_;
    stoneCheckEnabled_ = stoneChecks_;
}

// Both loops stop at the smaller of the editor's and the table's sizes. The entry texts are not
// rebuilt here, so `BuildEntryTexts` has to run before `RestoreOrEmpty` can bring back the saved
// values.
void TableEditModel::SaveTo(ColourTable& table) {
    modified_ = false;
    for (int colour = 0; colour < colours_ && colour < table.ColourCount(); ++colour) {
        BrickColour& target = table.colours[static_cast<size_t>(colour)];
        target.name = names_[static_cast<size_t>(colour)];
        target.enabled = colourChecks_[static_cast<size_t>(colour)];
    }
    for (int stone = 0; stone < stones_ && stone < table.StoneCount(); ++stone) {
        table.stones[static_cast<size_t>(stone)].enabled = stoneChecks_[static_cast<size_t>(stone)];
        for (int colour = 0; colour < colours_ && colour < table.ColourCount(); ++colour) {
            const std::string& amount = Cell(EditGrid::Amount, stone, colour);
            const std::string& cost = Cell(EditGrid::Cost, stone, colour);
            int amountValue = 0, costValue = 0;
            // Cells only ever hold whole numbers or nothing (EditCell refuses anything else).
            if (!ParseCellNumber(amount, amountValue)) amountValue = 0;
            if (!ParseCellNumber(cost, costValue)) costValue = 0;
            // The amount text alone decides availability: "0" is available, empty is not. An empty
            // amount beside a cost of "25" saves an unavailable entry that keeps cost 25.
            const bool available = !amount.empty();
            const StoneColour& current = std::as_const(table.entries[static_cast<size_t>(stone)])[static_cast<size_t>(colour)];
            // An empty cell pair over an entry still at its defaults has nothing to save. Skipping
            // it before the non-const `Entry` call leaves that entry untouched; the look before it
            // goes through `as_const` for the same reason.
            if (!available && costValue == 0 && amountValue == 0 && current == StoneColour{}) continue;
            StoneColour& entry = table.Entry(stone, colour);
            entry.available = available;
            entry.cost = costValue;
            entry.amount = amountValue;
        }
    }
}

// Records only the slots that differ, each with its list number and flat index. With 4 colours, an
// amount changed at stone 2, colour 3 becomes list 1, index 2 * 4 + 3 = 11.
TableEditModel::Difference TableEditModel::Compare(const TableEditModel& before, const TableEditModel& after) {
    Difference difference;
    difference.modifiedBefore = before.modified_;
    difference.modifiedAfter = after.modified_;
    const std::vector<std::string>* beforeTexts[] = {&before.cost_, &before.amount_, &before.names_};
    const std::vector<std::string>* afterTexts[] = {&after.cost_, &after.amount_, &after.names_};
    for (int list = 0; list < 3; ++list) {
        const auto& a = *beforeTexts[list];
        const auto& b = *afterTexts[list];
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i]) difference.texts.push_back({list, i, a[i], b[i]});
    }
    // The position in this array is the number stored in `Flag::list`, so a new or moved entry
    // needs the same change in `Apply`.
    const std::vector<bool>* beforeFlags[] = {&before.colourChecks_, &before.stoneChecks_, &before.colourCheckEnabled_,
                                              &before.stoneCheckEnabled_};
    const std::vector<bool>* afterFlags[] = {&after.colourChecks_, &after.stoneChecks_, &after.colourCheckEnabled_,
                                             &after.stoneCheckEnabled_};
    for (int list = 0; list < 4; ++list) {
        const auto& a = *beforeFlags[list];
        const auto& b = *afterFlags[list];
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i] != b[i]) difference.flags.push_back({list, i, a[i], b[i]});
    }
    return difference;
}

// Writes only the recorded slots, so the editor should be in the state at the other end of the
// difference; otherwise the result mixes two states. An index beyond a list is skipped.
void TableEditModel::Apply(const Difference& difference, bool forward) {
    std::vector<std::string>* texts[] = {&cost_, &amount_, &names_};
    std::vector<bool>* flags[] = {&colourChecks_, &stoneChecks_, &colourCheckEnabled_, &stoneCheckEnabled_};
    for (const Difference::Text& change : difference.texts) {
        std::vector<std::string>& list = *texts[change.list];
        if (change.index < list.size()) list[change.index] = forward ? change.after : change.before;
    }
    for (const Difference::Flag& change : difference.flags) {
        std::vector<bool>& list = *flags[change.list];
        if (change.index < list.size()) list[change.index] = forward ? change.after : change.before;
    }
    modified_ = forward ? difference.modifiedAfter : difference.modifiedBefore;
}

}  // namespace tessarium
