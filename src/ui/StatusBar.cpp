#include "ui/StatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

#include "shell/SettingCommands.h"
#include "shell/InterfaceTexts.h"
#include "shell/Startup.h"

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

StatusBar::StatusBar(WindowContext context, QWidget* parent) : QStatusBar(parent), context_(std::move(context)) {
    setObjectName("StatusBar1");
    setSizeGripEnabled(true);
    // What the program does or did last (a run's phase, "Cancelled", where a file went), with a button that
    // opens the folder of the file it names.
    activity_ = new QLabel(this);
    activity_->setObjectName("ActivityPanel");
    // It takes the room the other panels leave and never widens the window: a long text is cut at its end.
    activity_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    activity_->setMinimumWidth(60);
    activity_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addWidget(activity_, 3);
    activity_->installEventFilter(this);
    openFolder_ = new QToolButton(this);
    openFolder_->setObjectName("OpenActivityFolderBtn");
    openFolder_->setAutoRaise(true);
    openFolder_->hide();
    connect(openFolder_, &QToolButton::clicked, this, [this] {
        const std::string folder = context_.session.view.activityFolder;
        if (!folder.empty() && context_.session.ui) context_.session.ui->ShellOpen(folder);
    });
    addWidget(openFolder_);
    PanelLabel(this, "StatusPanel", " Ready", 1);
    PanelLabel(this, "DatePanel", "");
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName("ProgGauge");
    gauge_->setTextVisible(false);
    gauge_->setFixedWidth(140);
    gauge_->setMaximumHeight(14);
    gauge_->hide();
    addPermanentWidget(gauge_);
    PanelLabel(this, "SizePanel", "", 1);
    units_ = binder_.Combo(this, "CBMetric", {"Inches", "Metric"}, &unitIndex_, [this] {
        SetUnits(context_.session, unitIndex_ == 1 ? Units::Metric : Units::Inches);
        context_.changed();
    });
    binder_.AddRefresher([this] {
        QSignalBlocker block(units_);
        unitIndex_ = (context_.session.controls.units == Units::Metric) ? 1 : 0;
        units_->setCurrentIndex(unitIndex_);
    });
    addPermanentWidget(units_);
    PanelLabel(this, "RAMPanel", "");
    PanelLabel(this, "Threshold", "100%");
    PanelLabel(this, "TypePanel", "");

    dateTimer_.setObjectName("DateTimer");
    dateTimer_.setInterval(1000);
    connect(&dateTimer_, &QTimer::timeout, this, &StatusBar::ShowDateTime);
    dateTimer_.start();
    ShowDateTime();
}

void StatusBar::ShowText(const char* name, const std::string& text) {
    auto* label = findChild<QLabel*>(name);
    const QString shown = QString::fromStdString(text);
    if (label && label->text() != shown) label->setText(shown);
}

void StatusBar::Refresh(RefreshDepth depth) {
    const MainWindowView& v = context_.session.view;
    // The status at rest ("Ready") in the window's language.
    const std::string& ready = context_.session.texts.Text(TextId::Ready);
    ShowText("StatusPanel", v.statusText == " Ready" && !ready.empty() ? " " + ready : v.statusText);
    ShowText("TypePanel", v.tableKindText);
    ShowText("SizePanel", v.sizeText);
    ShowText("Threshold", v.loadText);
    gauge_->setVisible(v.gaugeVisible);
    const QString activity = QString::fromStdString(v.activityText);
    if (activityText_ != activity) {
        activityText_ = activity;
        activity_->setToolTip(activity);
        ShowActivity();
    }
    openFolder_->setText(QString::fromStdString(context_.session.texts.Window(WindowText::OpenFolder, "Open folder")));
    openFolder_->setVisible(!v.activityFolder.empty() && !context_.session.engine.Busy);
    if (depth == RefreshDepth::Everything) binder_.Refresh();
}

void StatusBar::ShowActivity() {
    // A text longer than the panel is cut at its end, for the panel's size now; the whole text is its tool tip.
    const int room = std::max(20, activity_->contentsRect().width());
    const QString shown = activity_->fontMetrics().elidedText(activityText_, Qt::ElideRight, room);
    if (activity_->text() != shown) activity_->setText(shown);
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == activity_ && event->type() == QEvent::Resize) ShowActivity();
    return QStatusBar::eventFilter(watched, event);
}

void StatusBar::ShowDateTime() {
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
