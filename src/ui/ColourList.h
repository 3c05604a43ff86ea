#pragma once
#include <QListWidget>
#include <functional>

#include "model/ColourTable.h"

namespace tessarium::ui {

// ColorsList: one checkable item per colour of the table, in table order, drawn as a swatch of the colour with
// its name in black or white by the colour's lightness. The check of item i is colour i's inUse flag.
class ColourList : public QListWidget {
    Q_OBJECT
public:
    explicit ColourList(QWidget* parent = nullptr);

    // Rebuilds the items when the table's colours differ from them, and sets every check from inUse.
    void ShowTable(const ColourTable& table);

    // Called with the colour index after the user changed a check.
    std::function<void(int colour, bool checked)> onCheckChanged;

    // Height of all items together, for fitting the list to the table.
    int ItemsHeight() const;

private:
    bool updating_ = false;
};

}  // namespace tessarium::ui
