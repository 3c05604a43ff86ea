/*
 * Shows a finished cost or amount table by painting it straight from the model. The window owns
 * the model, and its two child widgets, the header strip and the scrolled cells, hold references
 * to it and compute no figures of their own. Positions come from the model, while the field sizes
 * are set in the paint code. The strip lies outside the scroll area, so the captions stay in place
 * while the rows move.
 */
#include "ui/LegoCostForm.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/CloseOnEscape.h"

namespace tessarium::ui {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

QFont CellFont() {
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(8);
    return font;
}

// The strip above the cells: one caption per column, written upwards in a 15 x 84 field.
class HeaderStrip : public QWidget {
public:
    HeaderStrip(const LegoCostFormModel& model, QWidget* parent) : QWidget(parent), model_(model) {
        setObjectName("CostFormHeaders");
        setFixedHeight(model.headerStrip);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().button());
        QFont font = painter.font();
        font.setPointSizeF(7);
        painter.setFont(font);
        painter.setPen(palette().buttonText().color());
        for (const CostFormText& header : model_.headers) {
            painter.save();
            // The origin goes to the bottom left of the field, and after the turn x runs up and y
            // runs right. For a header at left 100, top 5 the text starts at y 89 and climbs
            // towards 5, and the 15 units of height reach from x 100 to 115. Save and restore keep
            // these moves from adding up over the headers.
            painter.translate(header.left, header.top + 84);
            painter.rotate(-90);
            painter.drawText(QRect(0, 0, 84, 15), Qt::AlignLeft | Qt::AlignVCenter, Text(header.text));
            painter.restore();
        }
    }

private:
    const LegoCostFormModel& model_;
};

// The scrolling contents: guideline bands, colour names, cells and totals.
class CostCells : public QWidget {
public:
    CostCells(const LegoCostFormModel& model, QWidget* parent) : QWidget(parent), model_(model) {
        setObjectName("CostFormCells");
        setFixedSize(model.clientWidth, std::max(model.contentHeight, 1));
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().window());
        // The bands are painted before the rows and figures, which would otherwise be covered by
        // their fill.
        for (const CostFormBand& band : model_.guides) {
            QStyleOptionFrame frame;
            frame.initFrom(this);
            frame.rect = QRect(band.left, band.top, band.width, band.height);
            frame.state |= QStyle::State_Raised;
            frame.lineWidth = 1;
            painter.fillRect(frame.rect, palette().midlight());
            style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        }
        for (const CostFormRow& row : model_.rows) {
            const QRect field(row.left, row.top, 140, 16);
            // Rows outside the area to be repainted are skipped, which keeps scrolling a long
            // table cheap.
            if (!field.intersects(event->rect())) continue;
            painter.fillRect(field, QColor(RedOf(row.colour), GreenOf(row.colour), BlueOf(row.colour)));
            painter.setPen(row.blackText ? Qt::black : Qt::white);
            painter.drawText(field, Qt::AlignLeft | Qt::AlignVCenter, Text(row.text));
        }
        painter.setFont(CellFont());
        painter.setPen(palette().windowText().color());
        auto draw = [&](const CostFormText& text, int width) {
            // The box starts 2 above the text's top and is 18 high, so a text at top 40 is centred
            // within 38 to 56.
            const QRect place(text.left, text.top - 2, width, 18);
            if (place.intersects(event->rect())) painter.drawText(place, Qt::AlignLeft | Qt::AlignVCenter, Text(text.text));
        };
        for (const CostFormText& cell : model_.cells) draw(cell, 40);
        for (const CostFormText& total : model_.rowTotals) draw(total, 56);
        for (const CostFormText& total : model_.columnTotals) draw(total, 40);
        // Back to the widget's own font, as the label is words and not a figure to be lined up.
        painter.setFont(font());
        draw(model_.totalsLabel, 160);
    }

private:
    const LegoCostFormModel& model_;
};

}  // namespace

LegoCostFormWindow::LegoCostFormWindow(QWidget* owner, LegoCostFormModel model)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), model_(std::move(model)) {
    setObjectName(model_.costMode ? "LegoCostForm" : "LegoAmountForm");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Text(model_.title));
    CloseOnEscape(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The children get the member model_, not the parameter, which has already been moved from;
    // their references need it to live as long as they paint.
    layout->addWidget(new HeaderStrip(model_, this));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("CostFormScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(new CostCells(model_, scroll));
    layout->addWidget(scroll, 1);
    setFixedWidth(model_.clientWidth);
    // Leaves at least 60 pixels for the rows: a strip of 90 with a model height of 120 opens at
    // 150. The width is fixed, so only the height can be dragged.
    resize(model_.clientWidth, std::max(model_.clientHeight, model_.headerStrip + 60));
}

void LegoCostFormWindow::CentreOnOwner() {
    // Uses the window's current size, so call it after any resize. Without an owner it centres on
    // the free area of the screen.
    const QWidget* owner = parentWidget();
    const QRect around = owner ? owner->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
    move(around.center().x() - width() / 2, around.center().y() - height() / 2);
}

}  // namespace tessarium::ui
