#pragma once
#include <QLabel>
#include <QWidget>
#include <functional>

#include "ui/WindowContext.h"

namespace tessarium::ui {

// The left column (LeftPanel): the buttons that show a settings panel, the command buttons ("Show cost" and
// "Show amount" run their commands; the others wait for their windows), and the picture-colour and
// brick-colour charts, redrawn when the picture or the table moved on. It folds to a narrow strip.
class LeftColumn : public QWidget {
    Q_OBJECT
public:
    // `showPanel` shows settings panel n (SettingsPages::Panel) for a click on its button.
    LeftColumn(WindowContext context, std::function<void(int panel)> showPanel, QWidget* parent);

    void Refresh(RefreshDepth depth);
    // Folds the column to a 5-pixel strip, or unfolds it; returns whether it is folded now.
    bool ToggleFold();

private:
    WindowContext context_;
    ShownVersions shown_;
    QLabel* pictureChart_ = nullptr;
    QLabel* brickChart_ = nullptr;
    QWidget* ministeckPriceButton_ = nullptr;
    bool folded_ = false;
    static constexpr int kMinimumWidth = 132;
};

}  // namespace tessarium::ui
