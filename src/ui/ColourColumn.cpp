#include "ui/ColourColumn.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "shell/SettingCommands.h"
#include "ui/ColourList.h"
#include "ui/CommandControls.h"
#include "ui/NamedWidgets.h"

namespace tessarium::ui {

namespace {

// A label that a command has not written yet keeps the caption of the language file.
void ShowText(QLabel* label, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (!text.empty() && label->text() != shown) label->setText(shown);
}

}  // namespace

ColourColumn::ColourColumn(WindowContext context, QWidget* parent) : QWidget(parent), context_(std::move(context)) {
    setObjectName("ColourPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Label(this, "Label23", "Colors in the table"));
    list_ = new ColourList(this);
    list_->onCheckChanged = [this](int colour, bool checked) {
        SetColourChecked(context_.session, colour, checked);
        context_.changed();
    };
    layout->addWidget(list_);

    // "Number of colors used:" sits just below the list, which is as high as its items allow.
    layout->addSpacing(12);
    auto* used = new QHBoxLayout();
    used->addWidget(Label(this, "Label18", "Number of colors used:"));
    usedLabel_ = Label(this, "ColorUsedLbl", "0");
    used->addWidget(usedLabel_);
    used->addStretch(1);
    layout->addLayout(used);
    costLabel_ = Label(this, "EstLbl", "Est. cost: 0");
    layout->addWidget(costLabel_);
    layout->addStretch(1);

    layout->addWidget(Button(this, "ResetColorsBtn", "Reset colors"));
    mosaicButton_ = Button(this, "MosaicBtn", "Create mosaic");
    mosaicButton_->setMinimumHeight(36);
    layout->addWidget(mosaicButton_);
    // At least 210 pixels, wider where a language's captions need it.
    setMinimumWidth(210);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    context_.commands.Bind(this);
}

void ColourColumn::Refresh(RefreshDepth depth) {
    const Session& s = context_.session;
    const QString caption = QString::fromStdString(s.view.mosaicButtonCaption);
    if (mosaicButton_->text() != caption) mosaicButton_->setText(caption);
    ShowText(usedLabel_, s.view.coloursUsedText);
    ShowText(costLabel_, s.view.estimatedCostText);
    // With the cost optimiser on, the label also tells what it saved against the fixed scan.
    const QString saving = QString::fromStdString(s.view.optimiseSavingText);
    if (costLabel_->toolTip() != saving) costLabel_->setToolTip(saving);
    if (depth != RefreshDepth::Everything) return;
    // A run sets the checks to the colours it used.
    const Changes moved = shown_.Take(s.versions);
    if (moved.table || moved.result) {
        list_->ShowTable(s.table);
        FitList();
    }
}

void ColourColumn::FitList() {
    const int room = std::max(list_->sizeHintForRow(0) * 3, window()->height() - 200 - 2 * list_->frameWidth());
    list_->setFixedHeight(std::max(40, std::min(list_->ItemsHeight(), room)));
}

}  // namespace tessarium::ui
