/*
 * Lays one picture out over the sheets of a printed document, and runs the dialog where the user
 * sets orientation, centring, scale and sheet count beside a live preview. The handlers form a
 * chain: a change of orientation runs the page fill step, that runs the scale step, and that
 * redraws the preview. The dialog only borrows the picture, so FormInitiate has to run before OK
 * has anything to print. On OK the state of the controls is gathered into a PrintChoices for
 * PrintPictureOn, and a PlatformError thrown there ends up in a message box.
 */
#include "ui/PrintOptionsDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "outputs/PrintLayout.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "shell/InterfaceTexts.h"
#include "ui/ImageConvert.h"

namespace tessarium::ui {

namespace {

constexpr int kLeftPanel = 284;          // width of the left panel, also the dialog's client height
constexpr int kOutlineOffset = 5;        // PageOutline's position in the left panel

// An opaque Qt copy of a core picture; both hold 0xAARRGGBB words, so rows copy one to one.
QImage ToQtImage(const Image& image) {
    QImage out(image.width, image.height, QImage::Format_RGB32);
    // The row offset is computed as size_t because a large picture passes the range of a 32-bit
    // int: row 40000 of a picture 60000 pixels wide starts at pixel 2400000000.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.pixels.data() + static_cast<size_t>(y) * image.width,
                    static_cast<size_t>(image.width) * sizeof(Argb));
    return out;
}

// The prefix goes only before a text from the language file. The fallback is the caption the
// control shows at the moment, which already carries its own leading space, so it is returned
// unchanged.
QString Caption(const InterfaceTexts& texts, TextId id, const QString& prefix, const QString& fallback) {
    const std::string& text = texts.Text(id);
    return text.empty() ? fallback : prefix + QString::fromStdString(text);
}

}  // namespace

int PrintPictureOn(QPrinter& printer, const Image& picture, const PrintChoices& choices) {
    // Checked before the painter begins, so an empty picture does not start a document on the
    // printer.
    if (picture.Empty()) throw PlatformError("There is no picture to print");
    printer.setDocName(QStringLiteral("Tessarium Print"));
    QPainter painter;
    if (!painter.begin(&printer)) throw PlatformError("The printer cannot start the document");
    // The mosaic has hard brick edges: keep it lossless where the output allows it (PDF) instead of JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    // From here on the painter ends the document however this returns.
    PrintRequest request;
    request.pictureWidth = picture.width;
    request.pictureHeight = picture.height;
    // The page size is in the printer's own pixels and already follows the orientation set on it,
    // which is why choices.landscape is not read here.
    request.pageWidth = printer.width();
    request.pageHeight = printer.height();
    request.centre = choices.centre;
    request.userScale = choices.userScale;
    request.sheetsPerSide = choices.sheetsPerSide;
    const PrintPlan plan = PlanPrint(request);
    // The page image is composed once for all sheets; the loop only cuts its tiles out of it and
    // stretches each to its device size.
    const Image page = ComposePageImage(picture, plan);
    int sheets = 0;
    for (const PrintTile& tile : plan.tiles) {
        const QImage part = ToQtImage(CutTile(page, plan, tile));
        painter.drawImage(QRect(0, 0, tile.deviceWidth, tile.deviceHeight), part);
        ++sheets;
        if (tile.newSheetAfter && !printer.newPage()) throw PlatformError("The printer cannot start a new sheet");
    }
    // Ended by hand on the normal path, because the painter's destructor could not report that
    // closing the document failed.
    if (!painter.end()) throw PlatformError("The printer cannot finish the document");
    return sheets;
}

PrintOptionsDialog::PrintOptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm5"));
    setWindowTitle(QStringLiteral("Print options"));

    leftPanel_ = new QWidget(this);
    leftPanel_->setFixedSize(kLeftPanel, kLeftPanel);
    pageOutline_ = new QLabel(leftPanel_);
    pageOutline_->setObjectName(QStringLiteral("PageOutline"));
    pageOutline_->setGeometry(kOutlineOffset, kOutlineOffset, kPageOutlineSize, kPageOutlineSize);
    preview_ = new QLabel(leftPanel_);
    preview_->setObjectName(QStringLiteral("Preview"));
    preview_->setAutoFillBackground(true);
    QPalette white = preview_->palette();
    white.setColor(QPalette::Window, Qt::white);
    preview_->setPalette(white);

    orientationBox_ = new QGroupBox(QStringLiteral("Orientation"), this);
    orientationBox_->setObjectName(QStringLiteral("OrientationBox"));
    landscape_ = new QRadioButton(QStringLiteral(" Landscape"), orientationBox_);
    landscape_->setObjectName(QStringLiteral("Orient1"));
    landscape_->setChecked(true);
    portrait_ = new QRadioButton(QStringLiteral(" Portrait"), orientationBox_);
    portrait_->setObjectName(QStringLiteral("Orient2"));
    auto* orientationLayout = new QVBoxLayout(orientationBox_);
    orientationLayout->addWidget(landscape_);
    orientationLayout->addWidget(portrait_);

    positionBox_ = new QGroupBox(QStringLiteral("Position and size"), this);
    positionBox_->setObjectName(QStringLiteral("PositionBox"));
    centerBox_ = new QCheckBox(QStringLiteral(" Center the picture"), positionBox_);
    centerBox_->setObjectName(QStringLiteral("CenterBox"));
    fillBox_ = new QCheckBox(QStringLiteral(" Page fill"), positionBox_);
    fillBox_->setObjectName(QStringLiteral("FillBox"));
    fillBox_->setChecked(true);
    scaleCaption_ = new QLabel(QStringLiteral("Scale"), positionBox_);
    scaleCaption_->setObjectName(QStringLiteral("Label2"));
    scaleBar_ = new QScrollBar(Qt::Horizontal, positionBox_);
    scaleBar_->setObjectName(QStringLiteral("ScaleBar"));
    // A provisional range until FormInitiate derives the real one from the picture. The bar starts
    // disabled because "Page fill" starts checked.
    scaleBar_->setRange(1, 100);
    scaleBar_->setEnabled(false);
    scaleValue_ = new QLabel(QStringLiteral("100%"), positionBox_);
    scaleValue_->setObjectName(QStringLiteral("Label3"));
    sheetsCaption_ = new QLabel(QStringLiteral("Sheets per side"), positionBox_);
    sheetsCaption_->setObjectName(QStringLiteral("Label4"));
    sheetsPerSide_ = new QSpinBox(positionBox_);
    sheetsPerSide_->setObjectName(QStringLiteral("DivsUD"));
    sheetsPerSide_->setRange(1, kMaxSheetsPerSide);
    pageCount_ = new QLabel(QStringLiteral("1"), positionBox_);
    pageCount_->setObjectName(QStringLiteral("Label5"));
    auto* positionLayout = new QVBoxLayout(positionBox_);
    positionLayout->addWidget(centerBox_);
    positionLayout->addWidget(fillBox_);
    auto* scaleRow = new QHBoxLayout;
    scaleRow->addWidget(scaleCaption_);
    scaleRow->addWidget(scaleBar_, 1);
    scaleRow->addWidget(scaleValue_);
    positionLayout->addLayout(scaleRow);
    auto* sheetRow = new QHBoxLayout;
    sheetRow->addWidget(sheetsCaption_);
    sheetRow->addWidget(sheetsPerSide_);
    sheetRow->addWidget(pageCount_);
    positionLayout->addLayout(sheetRow);

    okBtn_ = new QPushButton(QStringLiteral("OK"), this);
    okBtn_->setObjectName(QStringLiteral("OKBtn"));
    cancelBtn_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelBtn_->setObjectName(QStringLiteral("CancelBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(okBtn_);
    buttons->addWidget(cancelBtn_);

    auto* right = new QVBoxLayout;
    right->addWidget(orientationBox_);
    right->addWidget(positionBox_);
    right->addStretch(1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(leftPanel_, 0, Qt::AlignTop);
    layout->addLayout(right, 1);

    // Connected only now, when all controls exist and hold their first values, so setting those
    // values ran no handler on a half-built dialog. The two radio buttons exclude each other, so
    // landscape_ toggles whichever one is clicked; connecting portrait_ too would do the work
    // twice.
    connect(landscape_, &QRadioButton::toggled, this, [this](bool) { ChangeOrientation(); });
    connect(centerBox_, &QCheckBox::toggled, this, [this](bool) { CenterImage(); });
    connect(fillBox_, &QCheckBox::toggled, this, [this](bool) { SetPageFill(); });
    connect(scaleBar_, &QScrollBar::valueChanged, this, [this](int) { ScaleChange(); });
    connect(sheetsPerSide_, &QSpinBox::valueChanged, this, [this](int) { SetNrOfPages(); });
    connect(okBtn_, &QPushButton::clicked, this, [this] { MakeChoice(true); });
    connect(cancelBtn_, &QPushButton::clicked, this, [this] { MakeChoice(false); });

    // The outlines come first, since ChangeOrientation puts one of them on the label. No picture
    // is set yet, so the preview is merely cleared.
    BuildOutlines();
    ChangeOrientation();
}

void PrintOptionsDialog::ApplyTexts(const InterfaceTexts& texts) {
    cancelBtn_->setText(Caption(texts, TextId::Cancel, {}, cancelBtn_->text()));
    okBtn_->setText(Caption(texts, TextId::Ok, {}, okBtn_->text()));
    positionBox_->setTitle(Caption(texts, TextId::PositionAndSize, {}, positionBox_->title()));
    scaleCaption_->setText(Caption(texts, TextId::Scale, {}, scaleCaption_->text()));
    orientationBox_->setTitle(Caption(texts, TextId::Orientation, {}, orientationBox_->title()));
    sheetsCaption_->setText(Caption(texts, TextId::SheetsPerSide, {}, sheetsCaption_->text()));
    centerBox_->setText(Caption(texts, TextId::CenterThePicture, QStringLiteral(" "), centerBox_->text()));
    fillBox_->setText(Caption(texts, TextId::PageFill, QStringLiteral(" "), fillBox_->text()));
    landscape_->setText(Caption(texts, TextId::Landscape, QStringLiteral(" "), landscape_->text()));
    portrait_->setText(Caption(texts, TextId::Portrait, QStringLiteral(" "), portrait_->text()));
}

void PrintOptionsDialog::FormInitiate(const Image& picture) {
    picture_ = &picture;
    baseScale_ = PrintBaseScale(picture.width);
    previewScale_ = baseScale_;
    // The preview never shows the picture larger than at the base scale (the scale bar ends there), so one
    // copy at that scale is made here and every move of the scale bar shrinks that copy, not the picture.
    previewSource_ = QImage();
    if (!picture.Empty()) {
        const QImage whole = WrapAsQImage(picture);
        // At least one pixel each way, because QImage::scaled gives a null image for an empty
        // size. A picture of 1000 x 2 at a base scale of 0.2 comes to 200 x 0.4, which rounds to
        // 200 x 0 and is raised to 200 x 1.
        const int w = std::max(1, RoundHalfEven(picture.width * baseScale_));
        const int h = std::max(1, RoundHalfEven(picture.height * baseScale_));
        previewSource_ = whole.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        ++previewSourceBuilds_;
    }
    const ScaleBarRange range = PrintScaleBar(baseScale_);
    {
        // Signals are held back because a new range or value would run ScaleChange in the middle
        // of the reset. ChangeOrientation at the end brings the label and the preview up to date.
        const QSignalBlocker block(scaleBar_);
        scaleBar_->setRange(range.minimum, range.maximum);
        scaleBar_->setValue(range.position);
    }
    {
        const QSignalBlocker block(sheetsPerSide_);
        sheetsPerSide_->setValue(1);
    }
    // Qt hides a visible window when its flags change, so this belongs before the dialog is shown,
    // as ShowPrintOptions does it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumHeight(kLeftPanel);
    // Called directly because the spin box was set with its signals blocked; without it sheets_
    // and the page count would keep the values of the last use.
    SetNrOfPages();
    ChangeOrientation();
}

void PrintOptionsDialog::ChangeOrientation() {
    const bool landscape = landscape_->isChecked();
    const PreviewArea area = PrintPreviewArea(landscape);
    // The area is relative to the page outline, but the preview is a child of the left panel, so
    // the outline's own offset is added: an area starting at 20 is placed at 25.
    preview_->setGeometry(kOutlineOffset + area.left, kOutlineOffset + area.top, area.width, area.height);
    pageOutline_->setPixmap(outlines_[landscape ? 1 : 0]);
    SetPageFill();
    CenterImage();
}

void PrintOptionsDialog::CenterImage() {
    preview_->setAlignment(centerBox_->isChecked() ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
}

void PrintOptionsDialog::ScaleChange() {
    // The bar counts whole percent of the picture's own pixels, not of the base scale. At 40 the
    // preview scale is 0.4, and a picture 600 pixels wide is shown 240 wide.
    previewScale_ = scaleBar_->value() / 100.0;
    scaleValue_->setText(QString::fromStdString(PrintScaleText(scaleBar_->value(), baseScale_)));
    ShowPreview();
}

void PrintOptionsDialog::SetPageFill() {
    const bool fill = fillBox_->isChecked();
    if (fill) {
        // The signal is blocked and ScaleChange called below instead, so the preview is drawn
        // once, and also when the bar already stood at its maximum and would send no signal.
        // Unchecking the box leaves the bar where it is.
        const QSignalBlocker block(scaleBar_);
        scaleBar_->setValue(scaleBar_->maximum());
    }
    ScaleChange();
    scaleBar_->setEnabled(!fill);
    scaleCaption_->setEnabled(!fill);
}

void PrintOptionsDialog::SetNrOfPages() {
    // The number counts sheets along one side, so 3 makes 9 pages. The tick marks depend on it,
    // hence the outlines are drawn anew.
    sheets_ = sheetsPerSide_->value();
    pageCount_->setText(QString::number(sheets_ * sheets_));
    BuildOutlines();
    pageOutline_->setPixmap(outlines_[landscape_->isChecked() ? 1 : 0]);
}

void PrintOptionsDialog::MakeChoice(bool ok) {
    // Stands in when OK is pressed before FormInitiate has set a picture, so PrintBmp gets an
    // object to refer to rather than a null pointer.
    static const Image kNoPicture;
    // A failed print also leaves the dialog open with its settings kept, so the user can try
    // again.
    if (ok && !PrintBmp(picture_ != nullptr ? *picture_ : kNoPicture)) return;
    if (ok) accept();
    else reject();
}

bool PrintOptionsDialog::PrintBmp(const Image& picture) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Tessarium Print"));
    // Set before the system dialog opens, so that it starts with this orientation. PrintPictureOn
    // reads the page size only after that dialog is accepted and so follows what was changed
    // there.
    printer.setPageOrientation(landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    try {
        PrintPictureOn(printer, picture, Choices());
    } catch (const PlatformError& error) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(error.what()));
        return false;
    }
    return true;
}

PrintChoices PrintOptionsDialog::Choices() const {
    PrintChoices choices;
    choices.landscape = landscape_->isChecked();
    choices.centre = centerBox_->isChecked();
    // The base scale goes along because the bar's percentage refers to preview pixels, while the
    // print needs a share of the full size.
    choices.userScale = PrintUserScale(fillBox_->isChecked(), scaleBar_->value(), baseScale_);
    // Taken from the field and not from the spin box, so it is only as fresh as the last
    // SetNrOfPages.
    choices.sheetsPerSide = sheets_;
    return choices;
}

void PrintOptionsDialog::BuildOutlines() {
    const QColor face = palette().color(QPalette::Button);
    const QColor ticks = palette().color(QPalette::HighlightedText);
    // Both orientations are drawn each time, so switching between them only swaps the pixmap.
    for (int landscape = 0; landscape < 2; ++landscape) {
        QPixmap pixmap(kPageOutlineSize, kPageOutlineSize);
        pixmap.fill(face);
        QPainter painter(&pixmap);
        const OutlineLine frame = SheetOutlineFrame(landscape == 1);
        painter.setPen(Qt::black);
        // drawRect with a one pixel pen reaches one pixel past the rectangle's right and bottom
        // edge, so the corner is drawn in by one: from 10 to 110 the rectangle is 100 wide and its
        // right line falls on 110.
        painter.drawRect(QRect(QPoint(frame.x1, frame.y1), QPoint(frame.x2 - 1, frame.y2 - 1)));
        painter.setPen(ticks);
        for (const OutlineLine& tick : SheetOutlineTicks(landscape == 1, sheets_))
            painter.drawLine(tick.x1, tick.y1, tick.x2, tick.y2);
        painter.end();
        outlines_[landscape] = pixmap;
    }
}

void PrintOptionsDialog::ShowPreview() {
    if (picture_ == nullptr || picture_->Empty()) {
        preview_->clear();
        return;
    }
    // The size comes from the picture itself and not from previewSource_, so the rounding done for
    // that copy does not add to this one.
    const int w = std::max(1, RoundHalfEven(picture_->width * previewScale_));
    const int h = std::max(1, RoundHalfEven(picture_->height * previewScale_));
    // The scale bar ends at the base scale, so the scaled picture is at most as wide as the preview.
    preview_->setPixmap(QPixmap::fromImage(previewSource_.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

}  // namespace tessarium::ui
