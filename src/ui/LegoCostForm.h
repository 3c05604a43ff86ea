#pragma once
#include <QWidget>

#include "engine/LegoCostForm.h"

namespace tessarium::ui {

// The Lego "Show amount" and "Show cost" window: the stone headers (written upwards) in a strip on top, below it
// a scrolling area with a row per used colour (its name on the colour), the pieces or their cost per used stone
// kind, the totals per colour on the right and per stone kind at the bottom, and the guideline bands when they
// are on. It stays on top, is read-only and deletes itself when closed; every click makes a new one.
class LegoCostFormWindow : public QWidget {
    Q_OBJECT
public:
    LegoCostFormWindow(QWidget* owner, LegoCostFormModel model);
    const LegoCostFormModel& Model() const { return model_; }
    void CentreOnOwner();

private:
    LegoCostFormModel model_;
};

}  // namespace tessarium::ui
