#pragma once
#include <QAbstractTableModel>
#include <QHeaderView>

#include "model/TableEditModel.h"
#include "shell/Session.h"

// Item models over the colour table editor's state (Session::tableEditor): the colour rows (master check, name,
// red, green, blue) and the cost and amount grids (a row per colour, a column per stone kind). Edits go to the
// shell's editor functions, which keep them as undo steps; `edited` tells the window to show every model again,
// since one edit may change cells of both grids and the colour list.

namespace tessarium::ui {

class TableGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TableGridModel(Session& session, EditGrid grid, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    EditGrid Grid() const { return grid_; }
    // The editor changed: the same size (cells only) or a new table (everything).
    void ShowCells();
    void ShowTable();

signals:
    void edited();

private:
    Session& session_;
    EditGrid grid_;
};

// The colour rows beside the grids: column 0 the master colour check, 1 the name on the colour, 2..4 red, green
// and blue.
class ColourRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Check, Name, Red, Green, Blue, ColumnCount };
    ColourRowsModel(Session& session, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void ShowCells();
    void ShowTable();

signals:
    void edited();

private:
    Session& session_;
};

// The grids' column header: per stone kind its master check on top and its caption written upwards below it.
// A click on a section toggles the stone kind's check.
class StoneHeaderView : public QHeaderView {
    Q_OBJECT
public:
    static constexpr int kHeight = 112;
    StoneHeaderView(Session& session, QWidget* parent);
    QSize sizeHint() const override;

signals:
    void checkClicked(int stone);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    Session& session_;
};

}  // namespace tessarium::ui
