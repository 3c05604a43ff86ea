#pragma once
#include <QWidget>

#include "engine/MinisteckLibrary.h"

namespace tessarium::ui {

// The run-time window of "Show amount" and "Show cost" for Ministeck: a column per piece kind (picture and
// caption), a row per colour (its name on the colour), the pieces laid or what they cost in each cell, and the
// totals per colour (right) and per kind (bottom). It stays on top, is read-only and deletes itself when closed;
// every click makes a new one.
class MinisteckOverviewWindow : public QWidget {
    Q_OBJECT
public:
    MinisteckOverviewWindow(QWidget* owner, const MinisteckOverviewModel& model);

    // Centres the window on its owner (on the screen without one).
    void CentreOnOwner();
};

}  // namespace tessarium::ui
