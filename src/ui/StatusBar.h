#pragma once
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include "ui/ControlBinder.h"
#include "ui/WindowContext.h"

namespace tessarium::ui {

// The status bar (StatusBar1): what the program does or did last (with its folder), table status, date and
// time, the progress gauge, the physical size, the unit choice, the memory figures, the load label and the
// table kind. DateTimer refreshes the date and memory panels every second.
class StatusBar : public QStatusBar {
    Q_OBJECT
public:
    StatusBar(WindowContext context, QWidget* parent);

    QProgressBar* Gauge() const { return gauge_; }
    void Refresh(RefreshDepth depth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowDateTime();
    void ShowActivity();
    void ShowText(const char* name, const std::string& text);

    WindowContext context_;
    ControlBinder binder_;
    QProgressBar* gauge_ = nullptr;
    QLabel* activity_ = nullptr;
    QString activityText_;                 // the whole activity text; the panel may show it cut
    QToolButton* openFolder_ = nullptr;
    QComboBox* units_ = nullptr;
    int unitIndex_ = 1;                    // the unit list: 0 "Inches", 1 "Metric"
    QTimer dateTimer_;
};

}  // namespace tessarium::ui
