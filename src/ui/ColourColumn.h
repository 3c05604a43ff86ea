#pragma once
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "ui/WindowContext.h"

namespace tessarium::ui {

class ColourList;

// The right column (ColourPanel): the table's colours with their checks (ColorsList), redrawn when the table or
// a result moved on; the number of colours used and the estimated cost; "Reset colors" and the mosaic button,
// which run their commands (the mosaic button cancels while a run is active).
class ColourColumn : public QWidget {
    Q_OBJECT
public:
    ColourColumn(WindowContext context, QWidget* parent);

    void Refresh(RefreshDepth depth);
    // As high as the list's items allow, leaving 200 pixels of the window's height for the rest of the column.
    void FitList();

private:
    WindowContext context_;
    ShownVersions shown_;
    ColourList* list_ = nullptr;
    QLabel* usedLabel_ = nullptr;
    QLabel* costLabel_ = nullptr;
    QPushButton* mosaicButton_ = nullptr;
};

}  // namespace tessarium::ui
