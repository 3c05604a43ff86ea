// "Tools": the skin choice and the About popup.
#include <QInputDialog>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "shell/UpdateCheck.h"
#include "ui/MainWindow.h"
#include "ui/PopupWindow.h"
#include "ui/Skins.h"
#include "ui/UpdateWindow.h"

namespace tessarium::ui {

namespace {

// Shared by the pixmap, the popup and the logo's geometry, so the three stay the same size. The
// text positions in AboutUs are plain numbers chosen for this width and must be changed along with
// it.
constexpr QSize kAboutSize(324, 64);

// The logo of the About popup: a band of coloured bricks with studs on a light gradient.
QPixmap LogoPicture() {
    QPixmap logo(kAboutSize);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, kAboutSize.height());
    background.setColorAt(0, QColor(250, 251, 253));
    background.setColorAt(1, QColor(214, 224, 238));
    painter.fillRect(logo.rect(), background);
    const QColor colours[] = {QColor(201, 26, 9), QColor(242, 205, 55), QColor(0, 85, 191), QColor(35, 120, 65)};
    for (int i = 0; i < 4; ++i) {
        // Two columns and two rows in steps of 24: i = 3 gives x = 8 + 24 = 32 and y = 32. A side
        // of 23 leaves a gap of one pixel between neighbours.
        const QRect brick(8 + (i % 2) * 24, 8 + (i / 2) * 24, 23, 23);
        painter.fillRect(brick, colours[i]);
        painter.setPen(colours[i].darker(140));
        painter.drawRect(brick.adjusted(0, 0, -1, -1));
        painter.setBrush(colours[i].lighter(120));
        painter.drawEllipse(brick.center() + QPointF(0.5, 0.5), 6.5, 6.5);
    }
    return logo;
}

// The picture over the popup's client area; a click closes the popup.
class ClosingPicture : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // window() is the top-level window that holds the label, so the whole popup closes and not
    // just the picture.
    void mousePressEvent(QMouseEvent*) override { window()->close(); }
};

QLabel* RightAligned(QWidget* parent, const QString& text, int right, int top) {
    auto* label = new QLabel(text, parent);
    label->setFont(QFont("Verdana", 10));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label must take its text's size before width() is used: with right = 316, a label 200
    // wide starts at x = 116.
    label->adjustSize();
    label->move(right - label->width(), top);
    // Lets a click on the text fall through to the picture underneath, which closes the popup.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

void MainWindow::ChangeSkin() {
    bool ok = false;
    const QStringList names = SkinNames();
    // A stored index outside the list, such as -1, preselects the default skin instead.
    const int current = session_.skinIndex >= 0 && session_.skinIndex < names.size() ? session_.skinIndex
                                                                                       : DefaultSkin();
    const QString chosen = QInputDialog::getItem(this, "Skin", "Skin:", names, current, false, &ok);
    // Cancelling leaves both the stored index and the applied skin as they were.
    if (!ok) return;
    session_.skinIndex = static_cast<int>(names.indexOf(chosen));
    ApplySkin(session_.skinIndex);
}

void MainWindow::ShowWebUpdate() {
    // One window per request; a check still running is shown again instead.
    if (updateWindow_ && updateWindow_->Busy()) {
        updateWindow_->show();
        updateWindow_->raise();
        return;
    }
    delete updateWindow_;
    // The pointer is set before GetInfo runs, because GetInfo keeps processing events until the
    // check ends. A second request arriving meanwhile then finds the busy window above instead of
    // deleting it.
    updateWindow_ = new UpdateWindow(this, session_);
    updateWindow_->GetInfo();
}

void MainWindow::AboutUs() {
    if (aboutPopup_) aboutPopup_->close();
    QString caption = QString::fromStdString(session_.texts.Text(TextId::AboutTessarium));
    if (caption.isEmpty()) caption = "About Tessarium";
    aboutPopup_ = new PopupWindow(this, caption, kAboutSize);
    aboutPopup_->setObjectName("AboutPopup");
    aboutPopup_->setAttribute(Qt::WA_DeleteOnClose);
    // Created before the two text labels, because later siblings are stacked on top; the other way
    // round the picture would cover the text.
    auto* logo = new ClosingPicture(aboutPopup_);
    logo->setPixmap(LogoPicture());
    logo->setGeometry(QRect(QPoint(0, 0), kAboutSize));
    logo->setCursor(Qt::PointingHandCursor);
    // Both lines are right-aligned to x = 316, 8 pixels inside the window's right edge.
    RightAligned(aboutPopup_, "The Tessarium developers", 316, 15);
    RightAligned(aboutPopup_, "Tessarium " + QString::fromStdString(AboutVersionText(ProgramVersion())), 316, 35);
    aboutPopup_->show();
}

}  // namespace tessarium::ui
