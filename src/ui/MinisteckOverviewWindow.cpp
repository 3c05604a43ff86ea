/*
 * Turns a finished MinisteckOverviewModel into child widgets at fixed places. The model brings the
 * texts, positions and window size, so nothing is added up here and no layout is used; only the
 * piece pictures are drawn in code, from the picture name. The constructor does all the building,
 * and the widgets are not updated afterwards. CentreOnOwner is a separate call that relies on the
 * size the constructor has fixed.
 */
#include "ui/MinisteckOverviewWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdio>

#include "ui/CloseOnEscape.h"

namespace tessarium::ui {
namespace {

// The outlines and stud positions scale with this, but the 2.5 pixel inset of a stud is fixed, so
// a stud is kStud - 5 = 5 pixels wide.
constexpr int kStud = 10;   // pixels per stud in the piece pictures

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The picture of a piece kind "Mini<width>x<height>": width studs across, height studs down, light grey with
// its studs (the columns are 42 pixels apart, so a piece of up to 4 studs across fits).
QPixmap PiecePicture(int across, int down) {
    // A pixmap with a zero side is null and cannot be painted on, so each side is at least one
    // stud; the loops below then simply draw no studs.
    QPixmap picture(std::max(1, across) * kStud, std::max(1, down) * kStud);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(200, 200, 200));
    // Half-pixel coordinates put the 1 pixel pen on pixel centres, so the outline stays sharp and
    // inside the picture: for 2 x 1 studs it runs from 0.5 to 19.5 across and to 9.5 down.
    painter.drawRect(QRectF(0.5, 0.5, picture.width() - 1, picture.height() - 1));
    painter.setBrush(QColor(225, 225, 225));
    for (int x = 0; x < across; ++x)
        for (int y = 0; y < down; ++y)
            painter.drawEllipse(QRectF(x * kStud + 2.5, y * kStud + 2.5, kStud - 5, kStud - 5));
    return picture;
}

// The L-shape "MiniImg": three studs of a 2 x 2 square, the top right one left out.
QPixmap LShapePicture() {
    QPixmap picture(2 * kStud, 2 * kStud);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 1));
    painter.setBrush(QColor(200, 200, 200));
    // Clockwise from the top left: (0.5, 0.5), (10.5, 0.5), (10.5, 10.5), (19.5, 10.5), (19.5,
    // 19.5), (0.5, 19.5). The step at (10.5, 10.5) cuts out the top right stud.
    const QPointF outline[] = {{0.5, 0.5}, {kStud + 0.5, 0.5}, {kStud + 0.5, kStud + 0.5},
                               {2.0 * kStud - 0.5, kStud + 0.5}, {2.0 * kStud - 0.5, 2.0 * kStud - 0.5},
                               {0.5, 2.0 * kStud - 0.5}};
    painter.drawPolygon(outline, 6);
    painter.setBrush(QColor(225, 225, 225));
    for (QPoint stud : {QPoint(0, 0), QPoint(0, 1), QPoint(1, 1)})
        painter.drawEllipse(QRectF(stud.x() * kStud + 2.5, stud.y() * kStud + 2.5, kStud - 5, kStud - 5));
    return picture;
}

QLabel* CellLabel(QWidget* parent, const OverviewCell& cell, const QString& name) {
    auto* label = new QLabel(Text(cell.text), parent);
    label->setObjectName(name);
    // Columns are 42 pixels apart: at 7 points six characters ("207.35") leave room before the next column,
    // where 8 points made neighbouring figures run together.
    label->setFont(QFont(QStringLiteral("Monospace"), 7));
    // Without a layout the label keeps a default size, so it is fitted to its text, and only after
    // the font is set because the size depends on it.
    label->adjustSize();
    label->move(cell.left, cell.top);
    return label;
}

}  // namespace

MinisteckOverviewWindow::MinisteckOverviewWindow(QWidget* owner, const MinisteckOverviewModel& model)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("MinisteckOverview"));
    // Closing deletes the window, so it must be created with new, and a pointer kept to it dangles
    // after the close unless it is a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text(model.title));
    CloseOnEscape(this);
    setFixedSize(model.clientWidth, model.clientHeight);

    for (size_t i = 0; i < model.pieces.size(); ++i) {
        const OverviewPiece& piece = model.pieces[i];
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("PiecePicture%1").arg(i));
        int across = 0, down = 0;
        // "Mini2x1" gives across 2 and down 1. A name that fits neither form leaves the label
        // without a picture, but its caption is still shown.
        if (piece.picture == "MiniImg") {
            picture->setPixmap(LShapePicture());
        } else if (std::sscanf(piece.picture.c_str(), "Mini%dx%d", &across, &down) == 2) {
            picture->setPixmap(PiecePicture(across, down));
        }
        picture->adjustSize();
        // Pictures stand on a common bottom line, so adjustSize must come first to make height()
        // that of the pixmap: with a bottom of 60, a piece two studs high starts at 40.
        picture->move(piece.pictureLeft, piece.pictureBottom - picture->height());
        auto* caption = new QLabel(Text(piece.caption), this);
        caption->setObjectName(QStringLiteral("PieceCaption%1").arg(i));
        caption->adjustSize();
        caption->move(piece.left, piece.captionTop);
    }

    for (size_t k = 0; k < model.colours.size(); ++k) {
        const OverviewColour& row = model.colours[k];
        auto* name = new QLineEdit(Text(row.text), this);
        name->setObjectName(QStringLiteral("ColourName%1").arg(k));
        name->setReadOnly(true);
        name->setFrame(false);
        name->setFocusPolicy(Qt::NoFocus);
        name->setGeometry(row.left, row.top, 140, 16);
        // A style sheet, not the palette: a skin's own style sheet would paint over a palette's colours.
        name->setStyleSheet(QStringLiteral("QLineEdit { border: none; padding: 0px; background: %1; color: %2; }")
                                .arg(QColor::fromRgb(row.colour).name(), row.blackText ? "black" : "white"));
        name->setFont(QFont(name->font().family(), 8));
    }

    const size_t kinds = model.pieces.size();
    for (size_t n = 0; n < model.cells.size(); ++n)
        CellLabel(this, model.cells[n], QStringLiteral("Cell%1x%2").arg(n % kinds).arg(n / kinds));
    for (size_t k = 0; k < model.rowTotals.size(); ++k)
        CellLabel(this, model.rowTotals[k], QStringLiteral("RowTotal%1").arg(k));
    for (size_t i = 0; i < model.columnTotals.size(); ++i)
        CellLabel(this, model.columnTotals[i], QStringLiteral("ColumnTotal%1").arg(i));
    QLabel* grand = CellLabel(this, model.grandTotal, QStringLiteral("GrandTotal"));
    QFont bold = grand->font();
    bold.setBold(true);
    grand->setFont(bold);
    // Bold text is wider than what CellLabel measured, so the label is fitted again or its end
    // would be cut off.
    grand->adjustSize();
}

void MinisteckOverviewWindow::CentreOnOwner() {
    QWidget* owner = parentWidget();
    const QRect area = owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isEmpty()) return;
    // As a window of its own it is moved in screen coordinates, which frameGeometry also uses. In
    // an area of 1000 x 600 at the origin, a 400 x 300 window goes to (299, 149).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

}  // namespace tessarium::ui
