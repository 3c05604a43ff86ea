/*
 * Lets the user give one placed brick another colour. ShowEditBrick supplies the brick, moving
 * over the picker shows the offer for the colour under the mouse, a left click chooses that colour
 * if the offer is accepted, and Apply carries out the replacement in the session and calls the
 * owner back. The state between these steps is brick_ and newColour_, where -1 means that nothing
 * is chosen. The picker has two pictures, and pickerMode_ tells which arrow is visible.
 */
#include "ui/BrickReplaceWindow.h"

#include <QMouseEvent>
#include <QPixmap>
#include <cstdlib>
#include <QPushButton>

#include "platform/Numeric.h"
#include "ui/ImageConvert.h"

namespace tessarium::ui {

namespace {

// The picker: a label that reports the mouse in its own pixels.
class PickerLabel : public QLabel {
public:
    PickerLabel(QWidget* parent, std::function<void(int, int)> move, std::function<void(int, int)> click)
        : QLabel(parent), move_(std::move(move)), click_(std::move(click)) {
        // Without tracking, Qt reports moves only while a button is held, and the offer would not
        // follow a hovering mouse.
        setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        if (move_) move_(p.x(), p.y());
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        // Other buttons are ignored, so only a left click can choose a colour.
        if (event->button() == Qt::LeftButton && click_) click_(p.x(), p.y());
    }

private:
    std::function<void(int, int)> move_, click_;
};

// A label used as a small button: it acts on the press, not the release, and with any mouse
// button.
class ArrowLabel : public QLabel {
public:
    ArrowLabel(const QString& text, QWidget* parent, std::function<void()> click)
        : QLabel(text, parent), click_(std::move(click)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        if (click_) click_();
    }

private:
    std::function<void()> click_;
};

// Places a text line at a fixed spot, as the window uses no layout. The height of 18 matches the
// spacing of the lines: 30, 48 and 66 follow each other without a gap.
QLabel* Label(QWidget* parent, const char* name, int x, int y, int w) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, 18);
    return label;
}

}  // namespace

BrickReplaceWindow::BrickReplaceWindow(QWidget* owner, Session& session, std::function<void()> applied)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), session_(session), applied_(std::move(applied)) {
    setObjectName("BrickReplaceForm");
    setWindowTitle("Brick replacement");
    auto* panel = new QWidget(this);
    panel->setObjectName("EditPanel");
    panel->setGeometry(0, 0, 505, 265);
    setFixedSize(505, 265);
    move(400, 400);

    editCols_ = new PickerLabel(
        panel, [this](int x, int y) { EditColsMouseMove(x, y); }, [this](int x, int y) { SelectNewBrick(x, y); });
    editCols_->setObjectName("EditCols");
    editCols_->setGeometry(8, 8, kPickerSize, kPickerSize);
    toggle1_ = new ArrowLabel(">", panel, [this] { ToggleBtnClick(); });
    toggle1_->setObjectName("ToggleLbl1");
    toggle1_->setGeometry(262, 8, 12, 18);
    toggle2_ = new ArrowLabel("<", panel, [this] { ToggleBtnClick(); });
    toggle2_->setObjectName("ToggleLbl2");
    // Both arrows occupy the same spot, so ShowPicker keeps just one of them visible.
    toggle2_->setGeometry(262, 8, 12, 18);
    toggle2_->hide();

    const QString current = QString::fromStdString(session_.texts.TextOfKey(285));
    const QString replace = QString::fromStdString(session_.texts.TextOfKey(286));
    auto* currentTitle = Label(panel, "CurrentLbl", 280, 8, 200);
    // An empty session text falls back to the English title.
    currentTitle->setText(current.isEmpty() ? "Current brick" : current);
    editBrick_ = new QLabel(panel);
    editBrick_->setObjectName("EditBrick");
    editBrick_->setGeometry(280, 30, 40, 40);
    studEditLbl_ = Label(panel, "StudEditLbl", 330, 30, 170);
    colorLbl_ = Label(panel, "ColorLbl", 330, 48, 170);
    brickPosLbl_ = Label(panel, "BrickPosLbl", 330, 66, 170);
    auto* replaceTitle = Label(panel, "ReplaceLbl", 280, 100, 200);
    replaceTitle->setText(replace.isEmpty() ? "Replace with" : replace);
    newBrick_ = new QLabel(panel);
    newBrick_->setObjectName("NewBrick");
    newBrick_->setGeometry(280, 122, 40, 40);
    brickNewLbl_ = Label(panel, "BrickNewLbl", 330, 122, 170);
    availLbl_ = Label(panel, "AvailLbl", 330, 140, 170);
    usedLbl_ = Label(panel, "UsedLbl", 330, 158, 170);
    costLbl_ = Label(panel, "CostLbl", 330, 176, 170);
    applyBtn_ = new QPushButton("Apply", panel);
    applyBtn_->setObjectName("ApplyBtn");
    applyBtn_->setGeometry(400, 225, 90, 28);
    connect(applyBtn_, &QPushButton::clicked, this, [this] { ApplyBtnClick(); });
    // Comes last because it ends in ShowPicker, which needs the picker label and both arrows.
    CreatePickers();
}

QPixmap BrickReplaceWindow::Swatch(Argb colour, int size) {
    return QPixmap::fromImage(ToQImage(Image(size, size, Opaque(colour))));
}

// Builds both pictures from the session's colour table at once, so that toggling later only swaps
// the pixmap.
void BrickReplaceWindow::CreatePickers() {
    plane_ = CreateEditYUV32(session_.table);
    grid_ = CreateEditXY(session_.table);
    ShowPicker();
}

void BrickReplaceWindow::ShowPicker() {
    editCols_->setPixmap(QPixmap::fromImage(ToQImage(CurrentPicker().picture)));
    toggle1_->setVisible(pickerMode_ == 1);
    toggle2_->setVisible(pickerMode_ == 0);
}

void BrickReplaceWindow::ToggleBtnClick() {
    pickerMode_ = pickerMode_ == 1 ? 0 : 1;
    ShowPicker();
}

// Takes over the brick even when it is not valid; the handlers below test brick_.valid and then
// offer and apply nothing.
void BrickReplaceWindow::ShowEditBrick(const BuilderBrick& brick) {
    brick_ = brick;
    // Drops a colour chosen for the previous brick, so that Apply cannot put it on this one.
    newColour_ = -1;
    if (!brick.valid || brick.colour < 0 || brick.colour >= session_.table.ColourCount()) return;
    const BrickColour& colour = session_.table.colours[static_cast<size_t>(brick.colour)];
    editBrick_->setPixmap(Swatch(colour.argb, 40));
    // Until a colour is chosen, the replacement swatch shows the present colour.
    newBrick_->setPixmap(Swatch(colour.argb, 40));
    const InterfaceTexts& t = session_.texts;
    colorLbl_->setText(QString::fromStdString(t.TextOfKey(283) + ": " + colour.name));
    // For whole numbers this holds only at 0, which gets the fixed 2 x 2 text in place of the stud
    // counts.
    if (std::abs(brick.studhor) < 1)
        studEditLbl_->setText(QString::fromStdString(Format("%s: 2 x 2 %s", t.TextOfKey(261).c_str(),
                                                            t.TextOfKey(124).c_str())));
    else
        studEditLbl_->setText(QString::fromStdString(
            Format("%s: %d x %d %s", t.TextOfKey(261).c_str(), brick.studhor, brick.studver, t.TextOfKey(262).c_str())));
    // Positions count from 0 inside and from 1 on screen: column 0, row 4 reads "1 x 5".
    brickPosLbl_->setText(QString::fromStdString(
        Format("%s: %d x %d", t.TextOfKey(260).c_str(), brick.originColumn + 1, brick.originRow + 1)));
}

void BrickReplaceWindow::EditColsMouseMove(int x, int y) {
    const int colour = PickerColourAt(CurrentPicker(), x, y);
    // Off the colours the last offer stays on display.
    if (colour < 0) return;
    pickerColour_ = colour;
    if (!brick_.valid) return;
    const ReplacementOffer offer = OfferFor(session_, brick_, colour);
    brickNewLbl_->setText(QString::fromStdString(
        session_.texts.TextOfKey(283) + ": " + session_.table.colours[static_cast<size_t>(colour)].name));
    usedLbl_->setText(QString::fromStdString(offer.usedText));
    availLbl_->setText(QString::fromStdString(offer.availText));
    costLbl_->setText(QString::fromStdString(offer.costText));
}

void BrickReplaceWindow::SelectNewBrick(int x, int y) {
    // Brings the offer texts up to the clicked point, even if no move was reported there first.
    EditColsMouseMove(x, y);
    const int colour = PickerColourAt(CurrentPicker(), x, y);
    if (colour < 0 || !brick_.valid) return;
    // A refused colour leaves the earlier choice and its swatch as they were.
    if (!OfferFor(session_, brick_, colour).accepted) return;
    newColour_ = colour;
    newBrick_->setPixmap(Swatch(session_.table.colours[static_cast<size_t>(colour)].argb, 40));
}

void BrickReplaceWindow::ApplyBtnClick() {
    // Colour 0 is a real choice; only a negative index means none.
    if (!brick_.valid || newColour_ < 0) return;
    // When the replacement fails the choice is kept, so Apply can be pressed again.
    if (!ReplaceBrick(session_, brick_.column, brick_.row, newColour_)) return;
    // Reads the brick back from the session, so later offers start from its new state.
    brick_ = BrickAt(session_, brick_.column, brick_.row);
    // Each choice is applied once; another press does nothing until a new colour is clicked.
    newColour_ = -1;
    // Called last, when this window's own state already matches the session.
    if (applied_) applied_();
}

}  // namespace tessarium::ui
