#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "model/BrickLinkData.h"
#include "outputs/WantedList.h"
#include "shell/BrickLinkTable.h"

namespace tessarium::ui {

// The fill and text colours of a cell painted in a BrickLink colour given as six hexadecimal digits: black text
// on light colours (HSL lightness above one half), white on dark ones. False when the text is not a colour.
bool HexCellColours(const std::string& hex, QColor& fill, QColor& text);

// The wanted-list rows as one of the export panel's two grids, which show the same rows side by side:
//  - Copy: read-only "No.", "PartID", "ColorID" (painted in that BrickLink colour), "Amount" and the used
//    price-guide figures "Lots", "Qty", "Min", "Avg", "AvgQty", "Max";
//  - Export: the five cells the user edits, "MxPrice", "MinQty", "Cond'n", "Remarks", "Notify". A typed cell
//    goes through the wanted-list cell check; a refused one leaves the row as it was and emits `refused` with
//    the check's reason.
class WantedRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Part { Copy, Export };
    WantedRowsModel(std::vector<WantedRow>& rows, const BrickLinkData& data, Part part, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The rows were refilled.
    void Reload();

signals:
    void refused(const QString& reason);
    void accepted();

private:
    std::vector<WantedRow>& rows_;
    const BrickLinkData& data_;
    Part part_;
};

// A read-only grid of texts: a header per column and a function that gives the text of a cell. The BrickLink
// panel shows the loaded lists through it.
class TextGridModel : public QAbstractTableModel {
public:
    using Cell = std::function<QString(int row, int column)>;
    TextGridModel(QStringList headers, std::function<int()> rows, Cell cell, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Reload();

private:
    QStringList headers_;
    std::function<int()> rows_;
    Cell cell_;
};

// What the colour-table builder shows and the user chose: the matrix of BrickLink colours (rows) against
// catalogue parts (columns), the price kind, and the ticks of rows and columns. A row or column without any
// quantity in the matrix shows a cross until it is clicked.
struct BuilderChoice {
    enum class Mark { None, Ticked, Crossed };
    const BrickLinkData* data = nullptr;
    BrickLinkOverview overview;
    PriceKind kind = PriceKind::UsedAverage;
    std::vector<Mark> rowMarks, columnMarks;

    // Fills the marks from the data: crosses where there is nothing to buy, the first colour and the first part
    // ticked.
    void Reset(const BrickLinkData& source);
    // A click on a tick cell: any mark is cleared, an empty cell is ticked.
    static void Toggle(Mark& mark) { mark = mark == Mark::None ? Mark::Ticked : Mark::None; }
    std::vector<int> TickedRows() const;
    std::vector<int> TickedColumns() const;
    // Listed cells of ticked rows and columns whose quantity is a whole number.
    int TickedPairs() const;
};

// The builder's colour list: a tick column, then "No.", "ColorID", "Name" (painted in the colour), "Hex".
class BuilderColoursModel : public QAbstractTableModel {
public:
    BuilderColoursModel(const BuilderChoice& choice, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void Reload();
    void RowChanged(int row);

private:
    const BuilderChoice& choice_;
};

// The builder's parts: one column per catalogue part, rows size ("2x4"), part number, category and the tick row.
class BuilderPartsModel : public QAbstractTableModel {
public:
    static constexpr int kTickRow = 3;
    BuilderPartsModel(const BuilderChoice& choice, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void Reload();
    void ColumnChanged(int column);

private:
    const BuilderChoice& choice_;
};

// The matrix itself: the price (or, in amount mode, the quantity) of the chosen price kind of every listed part
// in every colour; empty where BrickLink does not list the pair.
class BuilderMatrixModel : public QAbstractTableModel {
public:
    BuilderMatrixModel(const BuilderChoice& choice, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void SetAmounts(bool amounts);
    bool Amounts() const { return amounts_; }
    void Reload();

private:
    const BuilderChoice& choice_;
    bool amounts_ = false;
};

}  // namespace tessarium::ui
