#pragma once
#include <QWidget>

#include "shell/Session.h"
#include "ui/BrickLinkModels.h"

class QComboBox;
class QLabel;
class QRadioButton;
class QTableView;

namespace tessarium::ui {

// The colour-table builder ("Tessarium - Bricklink Data"): a matrix of the BrickLink colours (rows) against the
// catalogue parts (columns) with the price or the available quantity of the chosen price kind where BrickLink
// lists the part in the colour. The colour list on the left (ColorGrid) and the parts above (PartsGrid) carry
// the ticks; the matrix (CostGrid) leads their scrolling. The count line (Label3) says how many listed pairs the
// ticks choose; the picture (BrickImg) shows the part last chosen. From the ticks it builds a Lego table with
// BrickLink prices, saves it and makes it the current table.
class BrickLinkBuilderWindow : public QWidget {
    Q_OBJECT
public:
    BrickLinkBuilderWindow(QWidget* owner, Session& session);

    // Fills the grids and ticks from the loaded BrickLink data (done once, at start-up).
    void CreateOverview();
    // Captions, titles and the price kinds' names in the current language.
    void ApplyTexts();
    const BuilderChoice& Choice() const { return choice_; }

    // A click on a tick cell of a colour row or a part column.
    void ToggleColour(int row);
    void TogglePart(int column);
    void SetPriceKind(PriceKind kind);
    void ShowAmounts(bool amounts);
    QString CountLine() const;

    // "Create colour table" / "Save as ...": asks for a name and saves into the colour tables folder.
    bool CreateColorTable();
    // "Save": over the current table file.
    bool SaveReplaceTable();
    // "Copy to current": the work folder's TempSet.xml.
    bool CopyToCurrentTable();
    // "Create Combo's": every ticked colour listed as square 1 x 1 plate paired with every ticked colour listed
    // as round 1 x 1 plate becomes a picture and a colour of a new combo table, which becomes the current table.
    bool CreateCombos();
    // "Copy from current": ticks the parts and colours of the current table.
    void SyncWithCurrentTable();

signals:
    // A built table became the current one.
    void tableChanged();

private:
    bool BuildSaveAndOpen(const std::string& path);
    void ShowCount();
    void ShowPicture(int column);
    void FitGrids();

    Session& session_;
    BuilderChoice choice_;
    BuilderColoursModel* coloursModel_;
    BuilderPartsModel* partsModel_;
    BuilderMatrixModel* matrixModel_;
    QTableView* colours_;
    QTableView* parts_;
    QTableView* matrix_;
    QComboBox* priceKind_;
    QRadioButton* prices_;
    QRadioButton* amounts_;
    QLabel* count_;
    QLabel* picture_;
    QLabel* note_;
    QWidget* heading_;
};

}  // namespace tessarium::ui
