/*
 * Supplies the table models behind the wanted-list, text and builder grids, along with the tick
 * state the builder grids share. The models read data owned elsewhere on each request, so whoever
 * changes that data must call Reload or the narrower change notice afterwards.
 * BuilderChoice::Reset has to run first for the builder: it sets the data pointer and sizes the
 * marks, from which the three builder models take their row and column counts. Only
 * WantedRowsModel writes back, through setData, and it reports the outcome by signal.
 */
#include "ui/BrickLinkModels.h"

#include <QBrush>
#include <QFont>

#include <cstdlib>

namespace tessarium::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The order must match the column numbers in WantedRowsModel::data, and the number of titles must
// match kCopyColumns.
const char* const kCopyTitles[] = {"No.", "PartID", "ColorID", "Amount", "Lots", "Qty", "Min", "Avg", "AvgQty", "Max"};
constexpr int kCopyColumns = 10;

// A quantity text that is a whole number (what makes a matrix cell count and build).
bool IsWholeNumber(const std::string& text) {
    if (text.empty()) return false;
    // One leading sign is skipped, so "12" and "-3" pass while "1.5", "1,000" and a lone "+" fail.
    // The size of the number is not checked.
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

const QString kTick = QString::fromUtf8("\u2714");
const QString kCross = QString::fromUtf8("\u2716");

QVariant MarkText(BuilderChoice::Mark mark) {
    // There is no default branch, so a compiler can warn when a new mark is added but not handled
    // here.
    switch (mark) {
        case BuilderChoice::Mark::Ticked: return kTick;
        case BuilderChoice::Mark::Crossed: return kCross;
        case BuilderChoice::Mark::None: break;
    }
    return QString();
}

QVariant MarkColour(BuilderChoice::Mark mark) {
    if (mark == BuilderChoice::Mark::Ticked) return QBrush(QColor(0, 128, 0));
    if (mark == BuilderChoice::Mark::Crossed) return QBrush(QColor(170, 0, 0));
    // An empty variant leaves the view's own text colour in force.
    return {};
}

}  // namespace

// Returns false and leaves both colours untouched when the hex text cannot be parsed, so callers
// must test the result before using them.
bool HexCellColours(const std::string& hex, QColor& fill, QColor& text) {
    int red = 0, green = 0, blue = 0;
    if (!ParseHexColour(hex, red, green, blue)) return false;
    fill = QColor(red, green, blue);
    // Lightness is the mean of the largest and smallest component. For 200, 100, 60 it is 130 of
    // 255, about 0.51, which gives black text; for 180, 100, 40 it is 110 of 255, about 0.43,
    // which gives white.
    text = fill.lightnessF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    return true;
}

// ---- wanted-list rows ----

WantedRowsModel::WantedRowsModel(std::vector<WantedRow>& rows, const BrickLinkData& data, Part part, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), data_(data), part_(part) {}

int WantedRowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means the view asks for children of a cell, and a flat table has none; Qt
    // expects 0 here. The other models follow the same rule.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int WantedRowsModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return part_ == Part::Copy ? kCopyColumns : kWantedEditableColumns;
}

QVariant WantedRowsModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the vector as it is now, because a view may still ask for a row
    // that went away before Reload was called.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
    const WantedRow& row = rows_[static_cast<size_t>(index.row())];
    if (part_ == Part::Export) {
        // EditRole gives the same text as DisplayRole, so the editor opens with the cell's present
        // content instead of blank.
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return Q(WantedCell(row, static_cast<WantedColumn>(index.column())));
        return {};
    }
    // The colour id cell is painted in the colour it names. An id missing from the colour data, or
    // a hex text that does not parse, leaves the cell plain.
    if (index.column() == 2 && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        const int at = data_.FindColour(row.colorId);
        QColor fill, text;
        if (at < 0 || !HexCellColours(data_.colours[static_cast<size_t>(at)].hex, fill, text)) return {};
        return QBrush(role == Qt::BackgroundRole ? fill : text);
    }
    // Column 1, the part id, keeps the default alignment as text; the other columns are aligned
    // right like numbers.
    if (role == Qt::TextAlignmentRole && index.column() != 1)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        // The number is the row's position counted from 1 and is not stored in the row.
        case 0: return index.row() + 1;
        case 1: return Q(row.itemId);
        case 2: return row.colorId;
        case 3: return row.amount;
        case 4: return Q(row.lots);
        case 5: return Q(row.qty);
        case 6: return Q(row.min);
        case 7: return Q(row.avg);
        case 8: return Q(row.qtyavg);
        case 9: return Q(row.max);
        default: return {};
    }
}

QVariant WantedRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    if (part_ == Part::Copy) return section >= 0 && section < kCopyColumns ? QString(kCopyTitles[section]) : QVariant();
    if (section < 0 || section >= kWantedEditableColumns) return {};
    return QString(WantedColumnTitle(static_cast<WantedColumn>(section)));
}

Qt::ItemFlags WantedRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Views open an editor only on cells with this flag, which keeps the Copy part read-only
    // whatever edit triggers its grid has.
    if (part_ == Part::Export && index.isValid()) flags |= Qt::ItemIsEditable;
    return flags;
}

bool WantedRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (part_ != Part::Export || role != Qt::EditRole || !index.isValid() ||
        index.row() >= static_cast<int>(rows_.size()))
        return false;
    std::string reason;
    WantedRow& row = rows_[static_cast<size_t>(index.row())];
    // SetWantedCell both checks the text and stores it. On failure its reason goes out with
    // refused, and returning false tells the view that the edit was not taken.
    if (!SetWantedCell(row, static_cast<WantedColumn>(index.column()), value.toString().toStdString(), reason)) {
        emit refused(Q(reason));
        return false;
    }
    // Views repaint the cell on this signal; accepted then lets the window clear an earlier
    // refusal.
    emit dataChanged(index, index);
    emit accepted();
    return true;
}

// The owner has already changed the rows, so nothing happens between the two calls. The reset
// makes attached views drop their selection and ask again for counts and contents.
void WantedRowsModel::Reload() {
    beginResetModel();
    endResetModel();
}

// ---- text grids ----

TextGridModel::TextGridModel(QStringList headers, std::function<int()> rows, Cell cell, QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), rows_(std::move(rows)), cell_(std::move(cell)) {}

// The count comes from the callback on each call, so the model stores no size of its own; Reload
// tells the views when the answer has changed.
int TextGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_(); }

int TextGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(headers_.size());
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    // Column 0 is the running number made here, so the cell callback is asked only for columns
    // from 1 up. It gets the row without a range check against rows_().
    if (index.column() == 0) return index.row() + 1;
    return cell_(index.row(), index.column());
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= headers_.size())
        return {};
    return headers_[section];
}

void TextGridModel::Reload() {
    beginResetModel();
    endResetModel();
}

// ---- the builder's choice ----

void BuilderChoice::Reset(const BrickLinkData& source) {
    // Only the address is kept, so the source must stay alive and in place as long as this choice
    // is used. Earlier ticks are lost, since both mark lists are rebuilt below.
    data = &source;
    overview = BrickLinkOverview(source);
    // One pass over the listed cells finds the rows and columns with a quantity (a search per column would
    // walk all cells once for every part).
    rowMarks.assign(static_cast<size_t>(overview.Colours()), Mark::Crossed);
    columnMarks.assign(static_cast<size_t>(overview.Parts()), Mark::Crossed);
    for (const auto& [cell, record] : overview.Cells()) {
        // A cell whose record lies outside the price list, or has no quantity for the current
        // price kind, proves nothing and is passed over. If cell (2, 5) has a quantity, row 2 and
        // column 5 lose their cross; a row without such a cell keeps it. The crosses hold for the
        // price kind set at the time of the call.
        if (record < 0 || record >= static_cast<int>(source.prices.size()) ||
            QuantityText(source.prices[static_cast<size_t>(record)], kind).empty())
            continue;
        rowMarks[static_cast<size_t>(cell.first)] = Mark::None;
        columnMarks[static_cast<size_t>(cell.second)] = Mark::None;
    }
    // Runs after the pass so that the first row and column end up ticked even if they were left
    // crossed. The empty tests cover data without colours or parts.
    if (!rowMarks.empty()) rowMarks[0] = Mark::Ticked;
    if (!columnMarks.empty()) columnMarks[0] = Mark::Ticked;
}

// Gives row numbers in ascending order, which are also positions in the data's colour list: marks
// ticked, none, ticked give 0 and 2.
std::vector<int> BuilderChoice::TickedRows() const {
    std::vector<int> rows;
    for (size_t r = 0; r < rowMarks.size(); ++r)
        if (rowMarks[r] == Mark::Ticked) rows.push_back(static_cast<int>(r));
    return rows;
}

// The numbers are positions in the catalogue, in ascending order.
std::vector<int> BuilderChoice::TickedColumns() const {
    std::vector<int> columns;
    for (size_t c = 0; c < columnMarks.size(); ++c)
        if (columnMarks[c] == Mark::Ticked) columns.push_back(static_cast<int>(c));
    return columns;
}

int BuilderChoice::TickedPairs() const {
    // Before the first Reset there is no data to count.
    if (!data) return 0;
    int pairs = 0;
    // Goes through the listed cells rather than every ticked row with every ticked column, so
    // pairs that are not listed cost nothing. With rows 0 and 2 and column 1 ticked, and only (2,
    // 1) listed with quantity "15", the result is 1.
    for (const auto& [cell, record] : overview.Cells()) {
        const auto [row, column] = cell;
        if (rowMarks[static_cast<size_t>(row)] != Mark::Ticked || columnMarks[static_cast<size_t>(column)] != Mark::Ticked)
            continue;
        if (IsWholeNumber(overview.AmountText(*data, row, column, kind))) ++pairs;
    }
    return pairs;
}

// ---- builder grids ----

BuilderColoursModel::BuilderColoursModel(const BuilderChoice& choice, QObject* parent)
    : QAbstractTableModel(parent), choice_(choice) {}

int BuilderColoursModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(choice_.rowMarks.size());
}

// Must agree with the titles in headerData and the cases in data.
int BuilderColoursModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

QVariant BuilderColoursModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !choice_.data) return {};
    const size_t r = static_cast<size_t>(index.row());
    // The test is against the colour list, while the marks are indexed with the same number. This
    // relies on the overview having one row for each colour, in the same order.
    if (r >= choice_.data->colours.size()) return {};
    const BrickLinkColour& colour = choice_.data->colours[r];
    if (index.column() == 0) {
        if (role == Qt::DisplayRole) return MarkText(choice_.rowMarks[r]);
        if (role == Qt::ForegroundRole) return MarkColour(choice_.rowMarks[r]);
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }
    // The name cell serves as the colour sample; a hex text that does not parse leaves it in the
    // view's normal colours.
    if (index.column() == 3 && (role == Qt::BackgroundRole || role == Qt::ForegroundRole)) {
        QColor fill, text;
        if (!HexCellColours(colour.hex, fill, text)) return {};
        return QBrush(role == Qt::BackgroundRole ? fill : text);
    }
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case 1: return index.row() + 1;
        case 2: return colour.colorId;
        case 3: return Q(colour.name);
        case 4: return Q(colour.hex);
        default: return {};
    }
}

QVariant BuilderColoursModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const titles[] = {"", "No.", "Color", "Name", "Hex"};
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= 5) return {};
    return QString(titles[section]);
}

void BuilderColoursModel::Reload() {
    beginResetModel();
    endResetModel();
}

// Call it after the row's mark has changed. Only the tick cell depends on the mark, so only that
// cell is repainted and the selection survives, unlike with Reload.
void BuilderColoursModel::RowChanged(int row) { emit dataChanged(index(row, 0), index(row, 0)); }

BuilderPartsModel::BuilderPartsModel(const BuilderChoice& choice, QObject* parent)
    : QAbstractTableModel(parent), choice_(choice) {}

// One row holds the mark, at kTickRow, and the others hold the part's texts.
int BuilderPartsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

// Parts run across as columns, so that each stands above the matrix column with the same number.
int BuilderPartsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(choice_.columnMarks.size());
}

QVariant BuilderPartsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !choice_.data) return {};
    const size_t c = static_cast<size_t>(index.column());
    if (c >= choice_.data->catalogue.size()) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    // The tick row is finished before the part is looked up, so its cells have no tooltip.
    if (index.row() == kTickRow) {
        if (role == Qt::DisplayRole) return MarkText(choice_.columnMarks[c]);
        if (role == Qt::ForegroundRole) return MarkColour(choice_.columnMarks[c]);
        return {};
    }
    const CatalogueEntry& part = choice_.data->catalogue[c];
    if (role == Qt::ToolTipRole) return Q(part.partId + "\n" + part.category + "\n" + part.description);
    if (role != Qt::DisplayRole) return {};
    switch (index.row()) {
        // A part of width 2 and length 4 reads "2x4".
        case 0: return QStringLiteral("%1x%2").arg(part.width).arg(part.length);
        case 1: return Q(part.partId);
        // The category's head ("Tile" of "Tile, Decorated") fits the column; the tooltip has it whole.
        case 2: return Q(part.category).section(',', 0, 0).trimmed();
        default: return {};
    }
}

void BuilderPartsModel::Reload() {
    beginResetModel();
    endResetModel();
}

// The counterpart of RowChanged: call it after the column's mark has changed, and only the tick
// cell is repainted.
void BuilderPartsModel::ColumnChanged(int column) {
    emit dataChanged(index(kTickRow, column), index(kTickRow, column));
}

BuilderMatrixModel::BuilderMatrixModel(const BuilderChoice& choice, QObject* parent)
    : QAbstractTableModel(parent), choice_(choice) {}

// Both counts come from the marks, as in the colour and part grids, so the same row or column
// number means the same colour or part in all three.
int BuilderMatrixModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(choice_.rowMarks.size());
}

int BuilderMatrixModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(choice_.columnMarks.size());
}

QVariant BuilderMatrixModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !choice_.data) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole) return {};
    // The text is worked out on each request from the choice's current price kind, and nothing is
    // cached. After the kind changes, a Reload is enough to show the new figures.
    const std::string text = amounts_ ? choice_.overview.AmountText(*choice_.data, index.row(), index.column(), choice_.kind)
                                      : choice_.overview.CostText(*choice_.data, index.row(), index.column(), choice_.kind);
    return Q(text);
}

// The switch can change the text of every cell, so the whole model is reset, which also drops the
// view's selection.
void BuilderMatrixModel::SetAmounts(bool amounts) {
    amounts_ = amounts;
    Reload();
}

void BuilderMatrixModel::Reload() {
    beginResetModel();
    endResetModel();
}

}  // namespace tessarium::ui
