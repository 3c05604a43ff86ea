/*
 * Shows the colour table as rows with a check box and a swatch, and reports the user's checks
 * back. A click or the space bar reaches the delegate, which writes the check state into the
 * model; the resulting itemChanged signal is passed on through onCheckChanged with the row number
 * as colour index. ShowTable writes in the other direction, and the updating_ flag keeps its own
 * writes from being reported as the user's.
 */
#include "ui/ColourList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

namespace tessarium::ui {

namespace {

// Row height in pixels, used both by the delegate's sizeHint and by ItemsHeight; the two must
// agree or a list fitted to its items cuts a row or leaves a gap.
constexpr int kItemHeight = 18;
// Item data slot for the swatch colour, stored after Opaque has been applied.
constexpr int kArgbRole = Qt::UserRole + 1;

// Draws an item as the check box followed by the colour swatch with the name on it.
class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        return QSize(size.width(), kItemHeight);
    }

    // A click anywhere on the item, or the space bar, toggles its check.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override {
        bool toggle = false;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The release counts only inside the item's rectangle, so moving off the item before
            // letting go leaves the check alone.
            toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            toggle = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // Reported as handled without toggling, since the check follows button releases.
            return true;
        }
        if (!toggle) return false;
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        // The write makes the list emit itemChanged, which is how the user's toggle gets to
        // onCheckChanged.
        return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Argb argb = index.data(kArgbRole).toUInt();
        const QColor colour(RedOf(argb), GreenOf(argb), BlueOf(argb));
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();

        QStyleOptionButton check;
        // A square as wide as the row is high. For a row at 0,0 that is 200 wide and 18 high, it
        // starts at x 2, and the swatch below starts at x 22 and is 177 wide and 16 high.
        check.rect = QRect(option.rect.left() + 2, option.rect.top(), option.rect.height(), option.rect.height());
        check.state = QStyle::State_Enabled |
                      (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        QStyleOptionButton indicator = check;
        // The style decides the size of the indicator and puts it where a captioned check box
        // would have it, so it is then moved to the middle of the square.
        indicator.rect = style->subElementRect(QStyle::SE_CheckBoxIndicator, &check, option.widget);
        indicator.rect.moveCenter(check.rect.center());
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &indicator, painter, option.widget);

        QRect swatch = option.rect.adjusted(option.rect.height() + 4, 1, -1, -1);
        painter->fillRect(swatch, colour);
        // Two frames keep every swatch visible on any skin: an outer one in the list's text colour, which stands out
        // from the list's background (light on a dark skin, dark on a light one), and an inner one that stands out
        // from the swatch itself, so a black swatch on a dark list still shows its edge.
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        // A one pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1
        // that keeps the frame inside the swatch.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
        painter->setPen(LabelIsBlack(argb) ? QColor(96, 96, 96) : QColor(176, 176, 176));
        painter->drawRect(swatch.adjusted(1, 1, -2, -2));
        painter->restore();
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(option.palette.highlight().color(), 2));
            painter->drawRect(swatch.adjusted(1, 1, -1, -1));
        }
        painter->setPen(LabelIsBlack(argb) ? Qt::black : Qt::white);
        painter->drawText(swatch.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }
};

}  // namespace

ColourList::ColourList(QWidget* parent) : QListWidget(parent) {
    setObjectName("ColorsList");
    // A view does not own its delegate; the parent makes it go with the list.
    setItemDelegate(new SwatchDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (updating_ || !onCheckChanged) return;
        onCheckChanged(row(item), item->checkState() == Qt::Checked);
    });
}

void ColourList::ShowTable(const ColourTable& table) {
    updating_ = true;
    // A different count already settles that the items must be rebuilt, and the loop below stops
    // at the first item whose name or colour differs.
    bool same = count() == table.ColourCount();
    for (int i = 0; same && i < count(); ++i)
        same = item(i)->text() == QString::fromStdString(table.colours[i].name) &&
               item(i)->data(kArgbRole).toUInt() == Opaque(table.colours[i].argb);
    // Unchanged colours keep their items, and with them the selection and scroll position.
    if (!same) {
        clear();
        for (const BrickColour& colour : table.colours) {
            // Giving the list as parent appends the item at once, so the rows follow table order,
            // and the list owns it.
            auto* entry = new QListWidgetItem(QString::fromStdString(colour.name), this);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            entry->setData(kArgbRole, static_cast<uint>(Opaque(colour.argb)));
        }
    }
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(table.colours[i].inUse ? Qt::Checked : Qt::Unchecked);
    updating_ = false;
}

// For 10 colours and a frame of 1 pixel this gives 10 * 18 + 2 = 182.
int ColourList::ItemsHeight() const { return count() * kItemHeight + 2 * frameWidth(); }

}  // namespace tessarium::ui
