/*
 * Builds a column of buttons and two colour charts, and keeps them in step with the session. Panel
 * buttons call the function handed in by the owner, while the command buttons are left to the
 * command table, which the constructor binds at its end. Refresh compares the session's versions
 * with those last shown and redraws only the charts whose source moved. Folding hides the
 * children, so both Refresh and ToggleFold have to agree on when the Ministeck price button may
 * show.
 */
#include "ui/LeftColumn.h"

#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/CommandControls.h"
#include "ui/ImageConvert.h"
#include "ui/NamedWidgets.h"
#include "ui/SettingsPages.h"

namespace tessarium::ui {

LeftColumn::LeftColumn(WindowContext context, std::function<void(int panel)> showPanel, QWidget* parent)
    : QWidget(parent), context_(std::move(context)) {
    setObjectName("LeftPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);

    struct PanelButton { const char* name; const char* caption; int panel; };
    const PanelButton panelButtons[] = {
        {"ControlSizeBtn", "Mosaic size", SettingsPages::Size},
        {"ControlColorBtn", "Color matching", SettingsPages::Matching},
        {"ControlPrepBtn", "Color filters", SettingsPages::Filters},
        {"ControlPrefBtn", "Preferences", SettingsPages::Preferences},
        {"MiniCostBtn", "Ministeck price", SettingsPages::MinisteckPrice},
        {"ControlVideoBtn", "Video", SettingsPages::Video},
    };
    for (const PanelButton& b : panelButtons) {
        QPushButton* button = Button(this, b.name, b.caption);
        const int panel = b.panel;
        // The lambda outlives the constructor, so it holds its own copies of the function and the
        // panel number.
        connect(button, &QPushButton::clicked, this, [showPanel, panel] { showPanel(panel); });
        layout->addWidget(button);
    }
    // The button was made in the loop above, so it is looked up by name; renaming it in the table
    // would leave this pointer null.
    ministeckPriceButton_ = findChild<QWidget*>("MiniCostBtn");
    layout->addSpacing(8);
    // The first entry spells out std::pair to fix the element type, which the bare braces after it
    // then take.
    for (auto [name, caption] : {std::pair{"ControlLibBtn", "Picture library"}, {"OpenColorsBtn", "Edit brick table"},
                                 {"CostBtn", "Show cost"}, {"AmountBtn", "Show amount"}, {"BuilderBtn", "Show Builder"}}) {
        QPushButton* button = Button(this, name, caption);
        // Enabled by their commands (the Ministeck overviews) or, for those without one yet, never.
        button->setEnabled(false);
        layout->addWidget(button);
    }
    layout->addSpacing(8);

    auto chart = [&](const char* name, const char* captionName, const QString& caption) {
        auto* title = new QLabel(caption, this);
        title->setObjectName(captionName);
        layout->addWidget(title);
        auto* picture = new QLabel(this);
        picture->setObjectName(name);
        picture->setFixedSize(100, 100);
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        return picture;
    };
    pictureChart_ = chart("PictCols", "PictColsLbl", "Picture colors");
    brickChart_ = chart("LibCols", "LibColsLbl", "Brick colors");
    layout->addStretch(1);
    auto* mosLbl = new QLabel("Tessarium \u00A9", this);
    mosLbl->setObjectName("MosLbl");
    layout->addWidget(mosLbl);
    // At least 132 pixels, wider where a language's captions need it.
    setMinimumWidth(kMinimumWidth);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // Bound last, when the buttons exist and carry the names their commands are found by.
    context_.commands.Bind(this);
}

void LeftColumn::Refresh(RefreshDepth depth) {
    if (depth != RefreshDepth::Everything) return;
    const Session& s = context_.session;
    // Without the folded_ test a refresh would bring this button back into the folded strip.
    ministeckPriceButton_->setVisible(s.view.costTabVisible && !folded_);
    const Changes moved = shown_.Take(s.versions);
    if (moved.picture) pictureChart_->setPixmap(QPixmap::fromImage(ToQImage(s.pictureChart)));
    // A run redraws the brick chart for the colours it used.
    if (moved.table || moved.result) brickChart_->setPixmap(QPixmap::fromImage(ToQImage(s.brickChart)));
}

bool LeftColumn::ToggleFold() {
    folded_ = !folded_;
    if (folded_) {
        setFixedWidth(5);
    } else {
        // setFixedWidth set both the minimum and the maximum to 5, so both must be released.
        setMinimumWidth(kMinimumWidth);
        setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Direct children are enough, as anything deeper is hidden with its parent. Unfolding shows
    // all of them, which is why the price button is corrected afterwards.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) child->setVisible(!folded_);
    // The Ministeck price button shows only for Ministeck.
    ministeckPriceButton_->setVisible(!folded_ && context_.session.view.costTabVisible);
    return folded_;
}

}  // namespace tessarium::ui
