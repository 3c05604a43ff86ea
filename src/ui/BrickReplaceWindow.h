#pragma once
#include <QLabel>
#include <QWidget>
#include <functional>

#include "render/ReplacementPickers.h"
#include "shell/BrickReplacement.h"
#include "shell/Session.h"

class QPushButton;

namespace tessarium::ui {

// The brick replacement window: the selected brick, the colour pickers (colour plane or grid, switched by the
// arrows), what the chosen colour offers for the brick's stone kind, and "Apply".
class BrickReplaceWindow : public QWidget {
public:
    BrickReplaceWindow(QWidget* owner, Session& session, std::function<void()> applied);

    // Rebuilds both pickers from the table.
    void CreatePickers();
    // The brick under a stud was clicked in the builder.
    void ShowEditBrick(const BuilderBrick& brick);
    // The mouse over the picker at (x, y) and a click there.
    void EditColsMouseMove(int x, int y);
    void SelectNewBrick(int x, int y);
    void ToggleBtnClick();
    void ApplyBtnClick();

    int PickerMode() const { return pickerMode_; }
    int NewColour() const { return newColour_; }
    const ColourPicker& CurrentPicker() const { return pickerMode_ == 1 ? plane_ : grid_; }

private:
    void ShowPicker();
    static QPixmap Swatch(Argb colour, int size);

    Session& session_;
    std::function<void()> applied_;
    ColourPicker plane_, grid_;
    int pickerMode_ = 1;
    BuilderBrick brick_;
    int pickerColour_ = -1, newColour_ = -1;
    QLabel *editCols_ = nullptr, *toggle1_ = nullptr, *toggle2_ = nullptr, *editBrick_ = nullptr,
           *newBrick_ = nullptr, *studEditLbl_ = nullptr, *colorLbl_ = nullptr, *brickPosLbl_ = nullptr,
           *brickNewLbl_ = nullptr, *availLbl_ = nullptr, *usedLbl_ = nullptr, *costLbl_ = nullptr;
    QPushButton* applyBtn_ = nullptr;
};

}  // namespace tessarium::ui
