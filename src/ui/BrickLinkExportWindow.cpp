/*
 * Shows the session's wanted-list rows in two side-by-side tables that behave as one: a read-only
 * grid and an editable one, each with its own model over the same rows. Scrolling or choosing a
 * row in either grid is passed to the other, and the chosen row also sets the catalogue picture.
 * Edits go through the export model, whose refused and accepted signals drive the message label.
 * The window keeps no copy of the rows, so Reload has to be called whenever they are filled again.
 */
#include "ui/BrickLinkExportWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "model/BrickLinkData.h"
#include "ui/BrickLinkModels.h"

namespace tessarium::ui {

namespace {

// Both grids come from here so that their rows get the same height. With per-pixel scrolling a
// scroll bar's value is a pixel offset, and equal row heights make one value mean the same row in
// both grids.
QTableView* Grid(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->verticalHeader()->setMinimumSectionSize(grid->fontMetrics().height() + 6);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    return grid;
}

// Columns as wide as their header or widest text, whichever is wider.
void FitColumns(QTableView* grid) {
    grid->resizeColumnsToContents();
    const QFontMetrics metrics = grid->horizontalHeader()->fontMetrics();
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        // The 16 pixels leave room around the caption: a title 40 pixels wide gets a column of at
        // least 56.
        const int header = metrics.horizontalAdvance(grid->model()->headerData(c, Qt::Horizontal).toString()) + 16;
        if (grid->columnWidth(c) < header) grid->setColumnWidth(c, header);
    }
}

}  // namespace

BrickLinkExportWindow::BrickLinkExportWindow(QWidget* owner, Session& session)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), session_(session) {
    setObjectName("DockExport");
    setWindowTitle("Create Export xml file");
    // Both models are given the same vector, so an edit made through the export model is made in
    // the session's own rows. The session must therefore outlive this window.
    std::vector<WantedRow>& rows = session_.bricklink.wantedRows;
    copyModel_ = new WantedRowsModel(rows, session_.bricklink.data, WantedRowsModel::Part::Copy, this);
    exportModel_ = new WantedRowsModel(rows, session_.bricklink.data, WantedRowsModel::Part::Export, this);
    copyGrid_ = Grid(this, "CopyGrid", copyModel_);
    copyGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The bar is hidden but still works: wheel and keyboard scrolling in this grid move it, and
    // the second connection below passes that on.
    copyGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    exportGrid_ = Grid(this, "ExportGrid", exportModel_);
    exportGrid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    // Both grids keep a horizontal scroll bar so their rows stay level; the export grid's vertical bar leads.
    copyGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    exportGrid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    exportGrid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The two connections do not chase each other, because QScrollBar emits valueChanged only when
    // the value really changes.
    connect(exportGrid_->verticalScrollBar(), &QScrollBar::valueChanged, copyGrid_->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(copyGrid_->verticalScrollBar(), &QScrollBar::valueChanged, exportGrid_->verticalScrollBar(),
            &QScrollBar::setValue);
    // A row chosen in either grid is chosen in both and shows its part.
    auto follow = [this](QTableView* other) {
        return [this, other](const QModelIndex& current, const QModelIndex&) {
            if (!current.isValid()) return;
            // The row test ends the exchange: moving the other grid's current cell calls its own
            // handler, which finds the rows already equal. The other grid keeps its column, so
            // choosing row 4 while it stands in column 2 moves it to row 4, column 2; without a
            // current cell it starts at column 0.
            if (other->currentIndex().row() != current.row())
                other->setCurrentIndex(other->model()->index(current.row(), other->currentIndex().isValid()
                                                                                ? other->currentIndex().column()
                                                                                : 0));
            ShowPicture(current.row());
        };
    };
    // A view gets a new selection model from setModel, so these connections must come after the
    // grids have their models.
    connect(exportGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this, follow(copyGrid_));
    connect(copyGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this, follow(exportGrid_));

    message_ = new QLabel(this);
    message_->setObjectName("ExportMessage");
    message_->setWordWrap(true);
    message_->setStyleSheet("QLabel { color: #a00000; }");
    // A refusal stays on show until an edit is accepted or the rows are reloaded.
    connect(exportModel_, &WantedRowsModel::refused, this, [this](const QString& reason) { message_->setText(reason); });
    connect(exportModel_, &WantedRowsModel::accepted, this, [this] { message_->clear(); });

    note_ = new QLabel(this);
    note_->setObjectName("ExportNote");
    note_->setWordWrap(true);

    picture_ = new QLabel(this);
    picture_->setObjectName("ExportImg");
    // The fixed size is also the box that ShowPicture scales into.
    picture_->setFixedSize(120, 120);
    picture_->setAlignment(Qt::AlignCenter);

    exportButton_ = new QPushButton("Create Export xml file", this);
    exportButton_->setObjectName("ExportBtn");

    auto* grids = new QHBoxLayout;
    grids->setSpacing(0);
    // Spare width is shared 10 to 7 between the grids.
    grids->addWidget(copyGrid_, 10);
    grids->addWidget(exportGrid_, 7);
    auto* side = new QVBoxLayout;
    side->addWidget(exportButton_);
    side->addWidget(picture_, 0, Qt::AlignHCenter);
    side->addWidget(note_);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(grids, 1);
    top->addSpacing(8);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top, 1);
    layout->addWidget(message_);
    // Comes last because Reload uses the models, grids and labels created above.
    Reload();
    resize(1000, 500);
}

// The models are reset before the columns are fitted, so the widths are measured on the new rows.
void BrickLinkExportWindow::Reload() {
    copyModel_->Reload();
    exportModel_->Reload();
    FitColumns(copyGrid_);
    FitColumns(exportGrid_);
    // Has to follow FitColumns, which would otherwise set this column to the width of its present
    // text.
    exportGrid_->setColumnWidth(static_cast<int>(WantedColumn::Remarks), 150);
    message_->clear();
    // Prices that are made-up samples say so wherever they are shown.
    QString note = QString::number(session_.bricklink.wantedRows.size()) + " rows";
    if (session_.bricklink.data.samplePrices) note += QString("; ") + kSamplePricesNote;
    note_->setText(note);
    // The reset leaves no current row, so the old picture would belong to nothing.
    picture_->clear();
}

QString BrickLinkExportWindow::Message() const { return message_->text(); }

// Takes an index into the wanted rows; one outside the list changes nothing.
void BrickLinkExportWindow::ShowPicture(int row) {
    const std::vector<WantedRow>& rows = session_.bricklink.wantedRows;
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    const QString path = QString::fromStdString(
        CataloguePicturePath(session_.folders.data, rows[static_cast<size_t>(row)].itemId));
    // A part without a picture leaves the last one shown.
    if (!QFileInfo::exists(path)) return;
    QPixmap picture(path);
    // A file that exists but cannot be decoded also leaves the last picture in place.
    if (picture.isNull()) return;
    // The proportions are kept, so a 200 x 100 picture becomes 120 x 60 and is centred in the
    // label.
    picture_->setPixmap(picture.scaled(picture_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void BrickLinkExportWindow::closeEvent(QCloseEvent* event) {
    // Records in the session that the user closed the panel. Qt sends no close event for a plain
    // hide(), so hiding the window leaves this flag as it was.
    session_.bricklink.exportPanelShown = false;
    QWidget::closeEvent(event);
}

}  // namespace tessarium::ui
