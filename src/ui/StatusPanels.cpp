// The status bar: table status, date and time, the progress gauge, the physical size, the unit choice, the
// memory figures, the load label and the table kind. DateTimer refreshes the date and memory panels.
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

#include "shell/Startup.h"
#include "ui/MainWindow.h"

namespace tessarium::ui {

namespace {

QLabel* PanelLabel(QStatusBar* bar, const char* name, const QString& text, int stretch = 0) {
    auto* label = new QLabel(text, bar);
    label->setObjectName(name);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(label, stretch);
    return label;
}

}  // namespace

void MainWindow::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(true);
    PanelLabel(bar, "StatusPanel", " Ready", 2);
    PanelLabel(bar, "DatePanel", "");
    progGauge_ = new QProgressBar(bar);
    progGauge_->setObjectName("ProgGauge");
    progGauge_->setTextVisible(false);
    progGauge_->setFixedWidth(140);
    progGauge_->setMaximumHeight(14);
    progGauge_->hide();
    bar->addPermanentWidget(progGauge_);
    PanelLabel(bar, "SizePanel", "", 2);
    cbMetric_ = binder_.Combo(bar, "CBMetric", {"Inches", "Metric"}, &metricIndex_, [this] { OnMetric(); });
    binder_.AddRefresher([this] {
        QSignalBlocker block(cbMetric_);
        metricIndex_ = (session_.controls.units == Units::Metric) ? 1 : 0;
        cbMetric_->setCurrentIndex(metricIndex_);
    });
    bar->addPermanentWidget(cbMetric_);
    PanelLabel(bar, "RAMPanel", "");
    PanelLabel(bar, "Threshold", "100%");
    PanelLabel(bar, "TypePanel", "");

    dateTimer_.setObjectName("DateTimer");
    dateTimer_.setInterval(1000);
    connect(&dateTimer_, &QTimer::timeout, this, &MainWindow::ShowDateTime);
    dateTimer_.start();
    ShowDateTime();
}

void MainWindow::ShowDateTime() {
    if (auto* date = findChild<QLabel*>("DatePanel")) {
        const std::string text = DateTimeText();
        date->setText(QString::fromStdString(text));
        // The width DatePanelWidth gives for the text, or more where the font needs it.
        const int needed = date->fontMetrics().horizontalAdvance(date->text()) + 2 * date->frameWidth() + 16;
        date->setFixedWidth(std::max(DatePanelWidth(text), needed));
    }
    if (auto* ram = findChild<QLabel*>("RAMPanel")) ram->setText(QString::fromStdString(RamPanelText()));
}

}  // namespace tessarium::ui
