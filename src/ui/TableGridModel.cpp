/*
 * Feeds the colour table editor's two grids and its colour rows from the session, and paints the
 * grids' column header. The models keep no cell data of their own: reads go to the session's
 * editor model or its table, and edits go to the shell's editor functions. After an edit a model
 * emits edited() instead of dataChanged, so it relies on the receiver to call ShowCells or
 * ShowTable. The header view works alike: it reports a click on an enabled check and changes
 * nothing itself.
 */
#include "ui/TableGridModel.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "engine/LegoCostForm.h"

namespace tessarium::ui {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

const TableEditModel& Model(const Session& session) { return session.tableEditor.model; }

}  // namespace

// --- TableGridModel ---

TableGridModel::TableGridModel(Session& session, EditGrid grid, QObject* parent)
    : QAbstractTableModel(parent), session_(session), grid_(grid) {}

// The table is flat, so a valid parent has no children and gets 0; the same test guards every row
// and column count here.
int TableGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Model(session_).Colours();
}

int TableGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Model(session_).Stones();
}

// Rows are colours and columns are stone kinds, while Cell takes the stone first: the index at row
// 2, column 5 reads Cell(grid_, 5, 2). Keep that order in setData too.
QVariant TableGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return Text(Model(session_).Cell(grid_, index.column(), index.row()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const std::string text = value.toString().trimmed().toStdString();
    // The trimmed input is compared with the stored text first, so opening a cell and leaving it
    // as it was neither calls the editor nor emits edited().
    if (text == Model(session_).Cell(grid_, index.column(), index.row())) return false;
    const CellMessage message = EditTableCell(session_, grid_, index.column(), index.row(), text);
    // Emitted whatever the message says, so the views are also shown again after refused input.
    // Only NotWholeNumber is then reported to the view as a failed edit.
    emit edited();
    return message != CellMessage::NotWholeNumber;
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // The section is checked against the table because the caption is read from there. The check
    // state below has its own test against the editor model's count, and a stone kind the model
    // does not have reads as unchecked.
    if (orientation != Qt::Horizontal || section < 0 || section >= session_.table.StoneCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return Text(StoneCaption(session_.table, section));
    if (role == Qt::CheckStateRole)
        return section < Model(session_).Stones() && Model(session_).StoneChecked(section) ? Qt::Checked : Qt::Unchecked;
    return {};
}

// Announces changed contents without a reset, so the view keeps its selection and scroll position.
// With no rows or columns the last index would be built from -1, hence the guards. The header is
// announced separately because its checks and captions can change too, and it can have sections
// even when there are no rows.
void TableGridModel::ShowCells() {
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TableGridModel::ShowTable() {
    // Nothing stands between the two calls because the session already holds the new table. The
    // reset makes the views ask for the row and column counts again and drop their selection,
    // which dataChanged would not do.
    beginResetModel();
    endResetModel();
}

// --- ColourRowsModel ---

ColourRowsModel::ColourRowsModel(Session& session, QObject* parent) : QAbstractTableModel(parent), session_(session) {}

int ColourRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Model(session_).Colours();
}

int ColourRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ColourRowsModel::data(const QModelIndex& index, int role) const {
    // Tested against the table, not the editor model that rowCount uses, because the row indexes
    // table.colours directly below.
    if (!index.isValid() || index.row() >= session_.table.ColourCount()) return {};
    const int row = index.row();
    const BrickColour& colour = session_.table.colours[static_cast<size_t>(row)];
    switch (index.column()) {
        case Check:
            if (role == Qt::CheckStateRole) return Model(session_).ColourChecked(row) ? Qt::Checked : Qt::Unchecked;
            return {};
        case Name:
            if (role == Qt::DisplayRole || role == Qt::EditRole) return Text(Model(session_).Name(row));
            if (role == Qt::BackgroundRole) return QColor(colour.red, colour.green, colour.blue);
            // LabelIsBlack picks black or white text from the colour's argb value, since the name
            // is drawn on the colour itself.
            if (role == Qt::ForegroundRole) return LabelIsBlack(colour.argb) ? QColor(Qt::black) : QColor(Qt::white);
            return {};
        default: {
            if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            if (role != Qt::DisplayRole) return {};
            const int value = index.column() == Red ? colour.red : index.column() == Green ? colour.green : colour.blue;
            // Padded with spaces to three characters: 7 becomes two spaces and a 7, while 255
            // fills the width.
            return QString::asprintf("%3d", value);
        }
    }
}

bool ColourRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) return false;
    if (index.column() == Check && role == Qt::CheckStateRole) {
        // The view passes a Qt::CheckState as a number. Only Checked (2) turns the colour on;
        // Unchecked (0) and PartiallyChecked (1) both count as off.
        MasterColorCheckBox(session_, index.row(), value.toInt() == Qt::Checked);
    } else if (index.column() == Name && role == Qt::EditRole) {
        EditColourName(session_, index.row(), value.toString().toStdString());
    } else {
        // The red, green and blue columns, and roles that do not fit the column, end here without
        // edited(), as nothing was changed.
        return false;
    }
    emit edited();
    return true;
}

Qt::ItemFlags ColourRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    switch (index.column()) {
        case Check:
            // Without ItemIsEnabled the box is still drawn from the state data() returns, but the
            // user cannot toggle it.
            return Model(session_).ColourCheckEnabled(index.row()) ? (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable)
                                                                   : Qt::ItemIsUserCheckable;
        case Name:
            return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
        default:
            return Qt::ItemIsEnabled;
    }
}

QVariant ColourRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (section) {
        case Red:
            return QStringLiteral("R");
        case Green:
            return QStringLiteral("G");
        case Blue:
            return QStringLiteral("B");
        default:
            return QString();
    }
}

void ColourRowsModel::ShowCells() {
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

void ColourRowsModel::ShowTable() {
    beginResetModel();
    endResetModel();
}

// --- StoneHeaderView ---

StoneHeaderView::StoneHeaderView(Session& session, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), session_(session) {
    // A header emits sectionClicked only while its sections are clickable, and the check handling
    // below depends on that signal.
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultSectionSize(33);
    setMinimumSectionSize(20);
    setFixedHeight(kHeight);
    connect(this, &QHeaderView::sectionClicked, this, [this](int section) {
        const TableEditModel& model = session_.tableEditor.model;
        // The count is tested before StoneCheckEnabled is asked, so a section beyond the model's
        // stones is never passed to it. Clicks on disabled checks are dropped here.
        if (section >= 0 && section < model.Stones() && model.StoneCheckEnabled(section)) emit checkClicked(section);
    });
}

QSize StoneHeaderView::sizeHint() const { return {QHeaderView::sizeHint().width(), kHeight}; }

void StoneHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    // The font, pen, translation and rotation set below would otherwise carry over to the next
    // section drawn with the same painter.
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(palette().mid().color());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());

    const TableEditModel& model = session_.tableEditor.model;
    QStyleOptionButton check;
    const int box = 16;
    // Centres the box across the section, 4 pixels below its top. At the default width of 33 the
    // left margin is (33 - 16) / 2 = 8, which leaves 9 on the right.
    check.rect = QRect(rect.x() + (rect.width() - box) / 2, rect.y() + 4, box, box);
    // A section the editor model does not have is drawn unchecked and disabled instead of being
    // looked up.
    const bool checked = logicalIndex < model.Stones() && model.StoneChecked(logicalIndex);
    const bool enabled = logicalIndex < model.Stones() && model.StoneCheckEnabled(logicalIndex);
    check.state = (checked ? QStyle::State_On : QStyle::State_Off) | (enabled ? QStyle::State_Enabled : QStyle::State_None);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, this);

    // The caption written upwards, from the bottom of the section.
    const QString caption = model.Stones() > logicalIndex && logicalIndex < session_.table.StoneCount()
                                ? QString::fromStdString(StoneCaption(session_.table, logicalIndex))
                                : QString();
    QFont font = painter->font();
    font.setPointSizeF(7);
    painter->setFont(font);
    painter->setPen(palette().buttonText().color());
    // The caption's area ends 8 pixels below the box height, counted from the section's top. For a
    // section 112 high at y = 0, textTop is 24 and the bottom is 111, so the caption has 111 - 24
    // - 2 = 85 pixels of length.
    const int textTop = rect.y() + box + 8;
    const QRect turned(0, 0, rect.bottom() - textTop - 2, rect.width() - 2);
    // The origin moves to the section's lower left corner before the turn. After rotating by -90
    // degrees x runs upwards and y to the right, which is why the rectangle's width comes from the
    // section's height and its height from the section's width.
    painter->translate(rect.x() + 1, rect.bottom() - 2);
    painter->rotate(-90);
    painter->drawText(turned, Qt::AlignLeft | Qt::AlignVCenter, caption);
    painter->restore();
}

}  // namespace tessarium::ui
