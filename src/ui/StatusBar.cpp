#include "ui/StatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>
#include <ctime>

#include "shell/InterfaceTexts.h"
#include "shell/Languages.h"
#include "shell/SettingCommands.h"
#include "shell/Startup.h"

namespace tessarium::ui {

namespace {

// A status panel. One that may shrink never makes the window wider than its screen: it asks for the room of its
// whole text but makes do with a few characters; a text longer than the room it gets is cut at its end (the
// whole text is its tool tip) and shown whole again once the panel has the room. One that may not (the table's
// name) always shows its whole text.
class PanelText : public QLabel {
public:
    PanelText(const QString& text, bool shrinks, QWidget* parent)
        : QLabel(text, parent), whole_(text), shrinks_(shrinks) {
        setToolTip(text);
    }

    void SetWhole(const QString& text) {
        if (text == whole_) return;
        whole_ = text;
        setToolTip(text);
        Elide();
        updateGeometry();
    }

    QSize sizeHint() const override {
        const QSize hint = QLabel::sizeHint();
        return {fontMetrics().horizontalAdvance(whole_) + Around(), hint.height()};
    }
    QSize minimumSizeHint() const override {
        const QSize hint = QLabel::minimumSizeHint();
        return {shrinks_ ? std::min(sizeHint().width(), kSmallest) : sizeHint().width(), hint.height()};
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QLabel::resizeEvent(event);
        Elide();
    }

private:
    static constexpr int kSmallest = 48;   // room for a few characters and the "..."
    int Chrome() const { return 2 * frameWidth() + 2 * margin() + 2 * std::max(0, indent()); }
    // The room around the text: QLabel's own hint for the text shown holds it, a skin's padding included.
    int Around() const {
        return std::max(Chrome(), QLabel::sizeHint().width() - fontMetrics().horizontalAdvance(text()));
    }
    void Elide() {
        if (!shrinks_) {
            if (text() != whole_) setText(whole_);
            return;
        }
        const int room = std::max(0, width() - Around());
        const QString shown = fontMetrics().elidedText(whole_, Qt::ElideRight, room);
        if (text() != shown) setText(shown);
    }

    QString whole_;
    bool shrinks_;
};

enum class Shrinks : bool { No, Yes };

QLabel* PanelLabel(QStatusBar* bar, const char* name, const QString& text, int stretch = 0,
                   Shrinks shrinks = Shrinks::Yes) {
    auto* label = new PanelText(text, shrinks == Shrinks::Yes, bar);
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
    PanelLabel(this, "StatusPanel", " Ready", 1, Shrinks::No);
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
    if (auto* panel = dynamic_cast<PanelText*>(findChild<QLabel*>(name))) panel->SetWhole(QString::fromStdString(text));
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
    // The unit list in the window's language (texts 87 and 88), once the language file has them.
    for (int item = 0; item < 2; ++item) {
        const QString unit = QString::fromStdString(context_.session.texts.TextOfKey(87 + item));
        if (!unit.isEmpty() && units_->itemText(item) != unit) units_->setItemText(item, unit);
    }
    openFolder_->setVisible(!v.activityFolder.empty() && !context_.session.engine.Busy);
    if (depth == RefreshDepth::Everything) {
        binder_.Refresh();
        ShowDateTime();   // the month's name follows a new language at once
    }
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
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const std::string text = DateTimeText(context_.session.texts, local);
        // The width DatePanelWidth gives for the text, or more where the font needs it.
        const int needed =
            date->fontMetrics().horizontalAdvance(QString::fromStdString(text)) + 2 * date->frameWidth() + 16;
        date->setFixedWidth(std::max(DatePanelWidth(text), needed));
        ShowText("DatePanel", text);
    }
    ShowText("RAMPanel", RamPanelText());
}

}  // namespace tessarium::ui
