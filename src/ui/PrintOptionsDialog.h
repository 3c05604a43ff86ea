#pragma once
#include <QDialog>
#include <QImage>
#include <QPixmap>

#include "platform/Image.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QWidget;

namespace tessarium {
class InterfaceTexts;
}

namespace tessarium::ui {

// What the print options say about one print: the values PrintBmp reads from the dialog.
struct PrintChoices {
    bool landscape = true;
    bool centre = false;      // CenterBox
    double userScale = 1;     // s: 1 with "Page fill", else the scale bar's share of the full size, at most 1
    int sheetsPerSide = 1;    // DivsUD
};

// Prints `picture` on a printer that is already set up (orientation, page, output), enlarged over n x n sheets:
// one tile of the page image per sheet, columns outer and rows inner, each stretched over the sheet from its
// top-left corner. Returns the number of sheets printed. Throws PlatformError when the picture is empty or
// the printer cannot start the document; a document that was begun is always ended.
int PrintPictureOn(QPrinter& printer, const Image& picture, const PrintChoices& choices);

// The "Print options" dialog: orientation, centring, page fill or a free scale, and the number of
// sheets per side, with a preview of the picture on the sheet. "Print mosaic" shows it and calls FormInitiate
// with the result picture; OK prints through the system print dialog.
class PrintOptionsDialog : public QDialog {
    Q_OBJECT
public:
    explicit PrintOptionsDialog(QWidget* parent = nullptr);

    // Captions from the interface texts of the current language; an empty text keeps the built-in caption.
    void ApplyTexts(const InterfaceTexts& texts);

    // Takes the picture to print and resets the dialog: one sheet, scale bar at its maximum, preview at the
    // scale at which the picture's width fills it. The picture is not copied (a result can be hundreds of
    // megabytes): it must stay as it is while the dialog is open, as the modal dialog over the window ensures.
    void FormInitiate(const Image& picture);
    void FormInitiate(Image&&) = delete;   // a temporary picture would be gone before it is printed

    // The handlers of the controls (each is also connected to its control).
    void ChangeOrientation();
    void CenterImage();
    void ScaleChange();
    void SetPageFill();
    void SetNrOfPages();
    // OK (true) or Cancel (false). OK prints; when the print dialog is cancelled the options stay open.
    void MakeChoice(bool ok);

    // Shows the system print dialog and prints the picture; false when that dialog is cancelled (nothing is
    // printed) or printing failed (the error was shown).
    bool PrintBmp(const Image& picture);

    PrintChoices Choices() const;
    double BaseScale() const { return baseScale_; }
    double PreviewScale() const { return previewScale_; }
    // How often the picture itself was turned into a preview copy: once per FormInitiate, however often the
    // scale bar moves (a result picture can be hundreds of megabytes).
    int PreviewSourceBuilds() const { return previewSourceBuilds_; }

private:
    void BuildOutlines();
    void ShowPreview();

    const Image* picture_ = nullptr;   // the caller's picture
    QImage previewSource_;     // the picture at the base scale, the largest the preview shows
    int previewSourceBuilds_ = 0;
    double baseScale_ = 1;
    double previewScale_ = 1;
    int sheets_ = 1;
    QPixmap outlines_[2];   // [0] portrait, [1] landscape

    QWidget* leftPanel_ = nullptr;
    QLabel* pageOutline_ = nullptr;
    QLabel* preview_ = nullptr;
    QGroupBox* orientationBox_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QGroupBox* positionBox_ = nullptr;
    QCheckBox* centerBox_ = nullptr;
    QCheckBox* fillBox_ = nullptr;
    QLabel* scaleCaption_ = nullptr;
    QScrollBar* scaleBar_ = nullptr;
    QLabel* scaleValue_ = nullptr;
    QLabel* sheetsCaption_ = nullptr;
    QSpinBox* sheetsPerSide_ = nullptr;
    QLabel* pageCount_ = nullptr;
    QPushButton* okBtn_ = nullptr;
    QPushButton* cancelBtn_ = nullptr;
};

}  // namespace tessarium::ui
