/*
 * Shows the loaded BrickLink data as a matrix of parts against colours, where the user ticks rows
 * and columns and turns the ticked choice into a colour table. The three grid models work from one
 * shared choice_, so code that changes it must also notify or reload the models concerned.
 * CreateOverview fills that choice from the session's data and has to run again when other data is
 * loaded. The saving commands meet in BuildSaveAndOpen, which writes the table, opens it as the
 * current one and emits tableChanged. The session is held by reference and must outlive the
 * window.
 */
#include "ui/BrickLinkBuilderWindow.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

#include "platform/Folders.h"
#include "shell/BrickLinkTable.h"
#include "shell/ComboBuilder.h"
#include "shell/TableCommands.h"

namespace tessarium::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Starting and smallest width of a part column in pixels; FitGrids widens the parts grid and the
// matrix together when a part number needs more.
constexpr int kMatrixColumnWidth = 56;

// Gives the grids the same fixed row height and scrolling mode, without which neighbouring grids
// would not line up. The parent owns the view, while the model keeps its own parent.
QTableView* View(QWidget* parent, const char* name, QAbstractItemModel* model, int rowHeight) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(rowHeight);
    // The minimum is set as well because the style's default minimum can be larger than the row
    // height wanted here.
    view->verticalHeader()->setMinimumSectionSize(rowHeight);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Scrolling by pixel makes a scroll bar's value a pixel offset, so Couple can copy it from one
    // grid to another unchanged.
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    return view;
}

// Two scroll bars that move together, whichever the user moves.
void Couple(QScrollBar* a, QScrollBar* b) {
    // The two connections do not loop, because setValue emits valueChanged only on a real change.
    // Moving a to 40 sets b to 40, b then sets a to 40, and there it ends. Values are clipped to
    // each bar's range, so both grids need the same content and viewport size in the shared
    // direction.
    QObject::connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
    QObject::connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    // ApplyTexts finds the buttons by this object name, so a name changed in one place only would
    // leave the button with its English caption.
    button->setObjectName(name);
    return button;
}

}  // namespace

// Qt::Window makes this a window of its own although it has a parent, and the owner still deletes
// it. The grids have no loaded data until CreateOverview is called.
BrickLinkBuilderWindow::BrickLinkBuilderWindow(QWidget* owner, Session& session)
    : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint), session_(session) {
    setObjectName("BrickLinkBuilder");
    setWindowTitle("Tessarium - Bricklink Data");
    const int rowHeight = fontMetrics().height() + 6;
    coloursModel_ = new BuilderColoursModel(choice_, this);
    partsModel_ = new BuilderPartsModel(choice_, this);
    matrixModel_ = new BuilderMatrixModel(choice_, this);
    colours_ = View(this, "ColorGrid", coloursModel_, rowHeight);
    parts_ = View(this, "PartsGrid", partsModel_, rowHeight);
    matrix_ = View(this, "CostGrid", matrixModel_, rowHeight);
    parts_->horizontalHeader()->setDefaultSectionSize(kMatrixColumnWidth);
    matrix_->horizontalHeader()->setDefaultSectionSize(kMatrixColumnWidth);
    parts_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    matrix_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The matrix shows both scroll bars; its neighbours keep the room of the bar they share with it, so rows and
    // columns stay level, and follow its scrolling (and lead it when scrolled themselves).
    matrix_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    matrix_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    colours_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    colours_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    parts_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    parts_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Exactly four rows fit, plus the frame above and below; the horizontal bar is off and needs
    // no room. A row height of 21 and a frame of 1 give 86 pixels.
    parts_->setFixedHeight(4 * rowHeight + 2 * parts_->frameWidth());
    Couple(matrix_->verticalScrollBar(), colours_->verticalScrollBar());
    Couple(matrix_->horizontalScrollBar(), parts_->horizontalScrollBar());

    // Only the first column works as a tick box; clicks on the number, name or colour of a row
    // leave its mark alone.
    connect(colours_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0) ToggleColour(index.row());
    });
    // A click on another row of this grid shows the part's picture without changing its mark.
    connect(parts_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.row() == BuilderPartsModel::kTickRow) TogglePart(index.column());
        ShowPicture(index.column());
    });
    // Following the current cell instead of clicks lets the arrow keys change the picture too. The
    // selection model is created by setModel, so this connection must come after it and would be
    // lost if the view got another model.
    connect(matrix_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (current.isValid()) ShowPicture(current.column());
            });

    // The colour list's column titles, placed over its columns by FitGrids.
    heading_ = new QWidget(this);
    heading_->setObjectName("HeadingLbl");
    // Column 0 holds the ticks and gets no title. FitGrids and ApplyTexts look up Heading1 to
    // Heading4 with the same range.
    for (int c = 1; c < 5; ++c) {
        auto* title = new QLabel(coloursModel_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), heading_);
        title->setObjectName(QStringLiteral("Heading%1").arg(c));
    }

    priceKind_ = new QComboBox(this);
    priceKind_->setObjectName("PriceKind");
    for (int k = 0; k < kPriceKindCount; ++k) priceKind_->addItem(PriceKindName(static_cast<PriceKind>(k)));
    // The index is set before the signal is connected, so building the window does not call
    // SetPriceKind and leaves the session's price kind as it was. Box indexes are the enum's
    // values, so items must be added in enum order.
    priceKind_->setCurrentIndex(static_cast<int>(PriceKind::UsedAverage));
    connect(priceKind_, &QComboBox::currentIndexChanged, this,
            [this](int index) { SetPriceKind(static_cast<PriceKind>(index)); });
    prices_ = new QRadioButton(" Prices", this);
    prices_->setObjectName("RBCost");
    prices_->setChecked(true);
    amounts_ = new QRadioButton(" Amount", this);
    amounts_->setObjectName("RBAmount");
    // Radio buttons with the same parent exclude each other, so this one signal reports both
    // directions: true for amounts, false when prices is chosen.
    connect(amounts_, &QRadioButton::toggled, this, [this](bool on) { ShowAmounts(on); });

    auto* countTitle = new QLabel(this);
    countTitle->setObjectName("CountLbl");
    count_ = new QLabel(this);
    count_->setObjectName("Label3");
    note_ = new QLabel(this);
    note_->setObjectName("PriceNote");
    note_->setWordWrap(true);
    picture_ = new QLabel(this);
    picture_->setObjectName("BrickImg");
    // A fixed size keeps the side column from moving when pictures of different shapes are shown.
    picture_->setFixedSize(140, 140);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setFrameShape(QFrame::StyledPanel);

    QPushButton* create = Button(this, "CreateBtn", "Create colour table");
    QPushButton* save = Button(this, "SaveBtn", "Save");
    QPushButton* syncFrom = Button(this, "SyncBtn", "Copy from current");
    QPushButton* copyTo = Button(this, "CopyToBtn", "Copy to current");
    QPushButton* exit = Button(this, "ExitBtn", "Exit");
    connect(create, &QPushButton::clicked, this, [this] { CreateColorTable(); });
    connect(save, &QPushButton::clicked, this, [this] { SaveReplaceTable(); });
    connect(syncFrom, &QPushButton::clicked, this, [this] { SyncWithCurrentTable(); });
    connect(copyTo, &QPushButton::clicked, this, [this] { CopyToCurrentTable(); });
    // Exit only hides the window, so the ticks are still there when it is shown again.
    connect(exit, &QPushButton::clicked, this, &QWidget::hide);

    auto* menus = new QMenuBar(this);
    menus->setObjectName("BuilderMenu");
    QMenu* table = menus->addMenu("Table");
    table->setObjectName("Table1");
    QAction* saveItem = table->addAction("Save");
    saveItem->setObjectName("SaveReplace1");
    connect(saveItem, &QAction::triggered, this, [this] { SaveReplaceTable(); });
    QAction* saveAsItem = table->addAction("Save as ...");
    saveAsItem->setObjectName("SaveAs1");
    // Save as and the Create button do the same: both ask for a name.
    connect(saveAsItem, &QAction::triggered, this, [this] { CreateColorTable(); });
    QAction* combosItem = table->addAction("Create Combo's");
    combosItem->setObjectName("CreateCombos1");
    connect(combosItem, &QAction::triggered, this, [this] { CreateCombos(); });

    auto* side = new QVBoxLayout;
    side->addWidget(picture_, 0, Qt::AlignHCenter);
    side->addWidget(priceKind_);
    side->addWidget(prices_);
    side->addWidget(amounts_);
    side->addSpacing(8);
    side->addWidget(countTitle);
    side->addWidget(count_);
    side->addWidget(note_);
    side->addSpacing(8);
    for (QPushButton* button : {create, save, syncFrom, copyTo}) side->addWidget(button);
    side->addStretch(1);
    side->addWidget(exit);

    auto* grids = new QGridLayout;
    // Without spacing the headings, part columns and colour rows touch the matrix they belong to.
    grids->setSpacing(0);
    grids->addWidget(heading_, 0, 0);
    grids->addWidget(parts_, 0, 1);
    grids->addWidget(colours_, 1, 0);
    grids->addWidget(matrix_, 1, 1);
    // Extra room goes to the matrix cell, as the colour list has a fixed width and the parts grid
    // a fixed height.
    grids->setColumnStretch(1, 1);
    grids->setRowStretch(1, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(grids, 1);
    body->addSpacing(8);
    body->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(body, 1);
    // This has to follow the creation of the named widgets, since the texts are set by looking
    // them up.
    ApplyTexts();
    resize(1200, 680);
}

// Sets the window's texts from the session and can be called repeatedly, for instance after a
// language change. Widgets reached by name are skipped when not found.
void BrickLinkBuilderWindow::ApplyTexts() {
    auto window = [this](const char* key, const char* fallback) {
        return QString::fromStdString(session_.texts.Window(key, fallback));
    };
    setWindowTitle(window("BrickLinkTableTitle", "Tessarium - Bricklink Data"));
    // Title c takes entry c - 1, so the fallback puts "No." over column 1 and "Hex" over column 4.
    // A shorter list leaves the remaining titles empty.
    const QStringList headings = window("BrickLinkTableHeadings", "No.,Color,Name,Hex").split(',');
    for (int c = 1; c < 5; ++c) {
        if (auto* title = heading_->findChild<QLabel*>(QStringLiteral("Heading%1").arg(c)))
            title->setText(c - 1 < headings.size() ? headings[c - 1].trimmed() : QString());
    }
    // The price kinds in the data's order; a list in the file with another count keeps the English names.
    const QStringList kinds = window("BrickLinkPriceKinds", "").split(',');
    // Items are renamed in place, which keeps the selected index and so does not trigger
    // SetPriceKind.
    for (int k = 0; k < kPriceKindCount; ++k)
        priceKind_->setItemText(k, kinds.size() == kPriceKindCount ? kinds[k].trimmed()
                                                                   : QString(PriceKindName(static_cast<PriceKind>(k))));
    prices_->setText(" " + window("BrickLinkPrices", "Prices"));
    amounts_->setText(" " + window("BrickLinkAmount", "Amount"));
    if (auto* count = findChild<QLabel*>("CountLbl"))
        count->setText(window("BrickLinkCombinations", "Number of parts-color combinations") + ": ");
    note_->setText(session_.bricklink.data.samplePrices ? window("SamplePrices", kSamplePricesNote) : QString());
    for (auto [name, key, fallback] : {std::tuple{"CreateBtn", "BrickLinkCreate", "Create colour table"},
                                       {"SaveBtn", "BrickLinkSave", "Save"},
                                       {"SyncBtn", "BrickLinkCopyFrom", "Copy from current"},
                                       {"CopyToBtn", "BrickLinkCopyTo", "Copy to current"},
                                       {"ExitBtn", "BrickLinkExit", "Exit"}}) {
        if (auto* button = findChild<QPushButton*>(name)) button->setText(window(key, fallback));
    }
    if (auto* menu = findChild<QMenu*>("Table1")) menu->setTitle(window("BrickLinkTableMenu", "Table"));
    if (auto* item = findChild<QAction*>("SaveReplace1")) item->setText(window("BrickLinkSave", "Save"));
    if (auto* item = findChild<QAction*>("SaveAs1")) item->setText(window("BrickLinkSaveAs", "Save as ..."));
    if (auto* item = findChild<QAction*>("CreateCombos1"))
        item->setText(window("BrickLinkCreateCombos", "Create Combo's"));
}

// Starts over with the session's loaded data, dropping the marks made before. The models are
// reloaded before FitGrids because it measures their contents, and the texts are set again because
// the sample price note depends on the data.
void BrickLinkBuilderWindow::CreateOverview() {
    choice_.Reset(session_.bricklink.data);
    // Taken from the box after Reset, so the matrix shows the kind the user sees selected.
    choice_.kind = static_cast<PriceKind>(priceKind_->currentIndex());
    coloursModel_->Reload();
    partsModel_->Reload();
    matrixModel_->Reload();
    FitGrids();
    ApplyTexts();
    ShowCount();
}

void BrickLinkBuilderWindow::FitGrids() {
    // The automatic widths come first, since they would undo the two adjustments that follow.
    colours_->resizeColumnsToContents();
    colours_->setColumnWidth(0, 22);
    if (colours_->columnWidth(3) < 120) colours_->setColumnWidth(3, 120);
    // The list is made just wide enough for its columns, with no vertical bar to allow for.
    // Columns of 22, 40, 60, 120 and 50 with a frame of 1 give 294 pixels.
    int width = 2 * colours_->frameWidth();
    for (int c = 0; c < coloursModel_->columnCount(); ++c) width += colours_->columnWidth(c);
    colours_->setFixedWidth(width);
    // The heading area fills the corner left of the parts grid, so it takes the height of one and
    // the width of the other.
    heading_->setFixedSize(width, parts_->height());
    const int line = fontMetrics().height() + 4;
    for (int c = 1; c < 5; ++c) {
        // Column positions count from inside the frame, hence the added frame width. The titles
        // stand on the bottom edge, directly above the rows: in an area 86 pixels high, a line of
        // 19 starts at 67.
        if (auto* title = heading_->findChild<QLabel*>(QStringLiteral("Heading%1").arg(c)))
            title->setGeometry(colours_->frameWidth() + colours_->columnViewportPosition(c) + 3,
                               parts_->height() - line, colours_->columnWidth(c), line);
    }
    // Part numbers such as "2431pb..." keep their whole text: the columns take the widest one.
    int widest = kMatrixColumnWidth;
    // Row 1 of the parts model supplies the measured text, with 12 pixels added as margin. A
    // number 70 pixels wide makes the columns 82, while one of 40 leaves them at 56.
    for (int c = 0; c < partsModel_->columnCount(); ++c)
        widest = std::max(widest, fontMetrics().horizontalAdvance(partsModel_->index(1, c).data().toString()) + 12);
    // Both grids must get the same width, or a column would drift away from its part as they
    // scroll together.
    parts_->horizontalHeader()->setDefaultSectionSize(widest);
    matrix_->horizontalHeader()->setDefaultSectionSize(widest);
}

void BrickLinkBuilderWindow::ToggleColour(int row) {
    // An invalid index has row -1 and is ignored, as is a row beyond the marks.
    if (row < 0 || row >= static_cast<int>(choice_.rowMarks.size())) return;
    BuilderChoice::Toggle(choice_.rowMarks[static_cast<size_t>(row)]);
    coloursModel_->RowChanged(row);
    ShowCount();
}

// Does for a part what ToggleColour does for a colour, with the same range check and a fresh
// count.
void BrickLinkBuilderWindow::TogglePart(int column) {
    if (column < 0 || column >= static_cast<int>(choice_.columnMarks.size())) return;
    BuilderChoice::Toggle(choice_.columnMarks[static_cast<size_t>(column)]);
    partsModel_->ColumnChanged(column);
    ShowCount();
}

void BrickLinkBuilderWindow::SetPriceKind(PriceKind kind) {
    choice_.kind = kind;
    session_.bricklink.priceKind = kind;   // the combination outputs price their plates with it
    // When called from code, this moves the box, whose signal calls the method once more with the
    // same kind. The index then matches, so the nesting ends after one level.
    if (priceKind_->currentIndex() != static_cast<int>(kind)) priceKind_->setCurrentIndex(static_cast<int>(kind));
    matrixModel_->Reload();
    ShowCount();
}

void BrickLinkBuilderWindow::ShowAmounts(bool amounts) {
    // Checking the other button emits toggled and calls this method again with the same value,
    // where the test fails and the recursion stops. A call from the button itself passes straight
    // through.
    if (amounts_->isChecked() != amounts) (amounts ? amounts_ : prices_)->setChecked(true);
    // The name follows the mode, so a lookup of "CostGrid" finds nothing while amounts are shown.
    matrix_->setObjectName(amounts ? "AmountGrid" : "CostGrid");
    matrixModel_->SetAmounts(amounts);
}

QString BrickLinkBuilderWindow::CountLine() const { return count_->text(); }

void BrickLinkBuilderWindow::ShowCount() {
    const InterfaceTexts& t = session_.texts;
    // Interface texts that are empty fall back to English words. With 4 parts and 3 colours
    // ticked, the brackets then read "(4 parts in 3 colours)", after the number of pairs.
    const std::string partsWord = t.Text(TextId::PartsIn).empty() ? "parts in" : t.Text(TextId::PartsIn);
    const std::string coloursWord = t.Text(TextId::ColoursWord).empty() ? "colours" : t.Text(TextId::ColoursWord);
    count_->setText(QStringLiteral("%1  (%2 %3 %4 %5)")
                        .arg(choice_.TickedPairs())
                        .arg(choice_.TickedColumns().size())
                        .arg(Q(partsWord))
                        .arg(choice_.TickedRows().size())
                        .arg(Q(coloursWord)));
}

// The column is used directly as an index into the catalogue, so the parts grid and the matrix
// must keep the catalogue's order.
void BrickLinkBuilderWindow::ShowPicture(int column) {
    const BrickLinkData& loaded = session_.bricklink.data;
    if (column < 0 || column >= static_cast<int>(loaded.catalogue.size())) return;
    const QString path =
        Q(CataloguePicturePath(session_.folders.data, loaded.catalogue[static_cast<size_t>(column)].partId));
    // A part without a picture leaves the last one shown.
    if (!QFileInfo::exists(path)) return;
    QPixmap picture(path);
    // A file that cannot be read as a picture also leaves the last one shown. The target is 136 by
    // 136 inside the label and the proportions are kept: 272 by 136 becomes 136 by 68.
    if (!picture.isNull())
        picture_->setPixmap(picture.scaled(picture_->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Returns true only when the table was built, saved and opened again. Skipped entries are reported
// as a warning after saving and do not stop the rest.
bool BrickLinkBuilderWindow::BuildSaveAndOpen(const std::string& path) {
    try {
        // The new table keeps the current table's unity; zero or a negative value becomes 100.
        const int unity = session_.table.unity > 0 ? session_.table.unity : 100;
        std::vector<std::string> skipped;
        ColourTable table = BuildBrickLinkTable(session_.bricklink.data, choice_.overview, choice_.TickedRows(),
                                                choice_.TickedColumns(), choice_.kind, unity, &skipped);
        // A picture folder set by the builder wins; otherwise the current table's folder is
        // carried over.
        if (table.pictureFolder.empty()) table.pictureFolder = session_.table.pictureFolder;
        SaveBrickLinkTable(path, table);
        std::string notes;
        for (const std::string& line : skipped) notes += "\n" + line;
        // Each note starts with a line break, and substr(1) drops the first one, so the message
        // does not open with an empty line.
        if (!notes.empty() && session_.ui)
            session_.ui->ShowMessage(MessageKind::Warning, notes.substr(1), MessageButtons::Ok);
    } catch (const std::exception& error) {
        // An error while building or saving ends here, before OpenTable, so the session keeps its
        // current table.
        if (session_.ui) session_.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        return false;
    }
    // The saved file is read back like "Open table": it becomes the current table everywhere.
    if (!OpenTable(session_, path)) return false;
    // The versions are raised before the signal, so a receiver that compares them already sees the
    // table as changed.
    session_.versions.Raise(Changes{false, true, false, false, true});
    emit tableChanged();
    return true;
}

bool BrickLinkBuilderWindow::CreateColorTable() {
    const InterfaceTexts& t = session_.texts;
    const std::string caption =
        t.Text(TextId::CreateColourTableCaption).empty() ? "Create colour table" : t.Text(TextId::CreateColourTableCaption);
    const std::string prompt =
        t.Text(TextId::NameOfNewColourTable).empty() ? "Name of the new colour table" : t.Text(TextId::NameOfNewColourTable);
    std::string name;
    // Without a user interface or with the dialog cancelled nothing is written. The pointer test
    // comes first, as the warning below uses it too.
    if (!session_.ui || !session_.ui->AskText(caption, prompt + ":", name)) return false;
    const QString trimmed = Q(name).trimmed();
    // The name becomes a file name in the colour table folder, and a slash would point to another
    // folder. Spaces around it are dropped, so " Reds " is saved as "Reds.xml".
    if (trimmed.isEmpty() || trimmed.contains('/') || trimmed == "." || trimmed == "..") {
        session_.ui->ShowMessage(MessageKind::Warning, "A table name cannot be empty or contain \"/\".",
                                 MessageButtons::Ok);
        return false;
    }
    return BuildSaveAndOpen(JoinPath(session_.folders.colourTables, trimmed.toStdString() + ".xml"));
}

bool BrickLinkBuilderWindow::SaveReplaceTable() {
    // With no table file known there is nothing to replace, so the user is asked for a name.
    if (session_.tableFile.empty()) return CreateColorTable();
    return BuildSaveAndOpen(session_.tableFile);
}

bool BrickLinkBuilderWindow::CopyToCurrentTable() {
    // Uses one fixed file in the work folder, so the choice becomes the current table without
    // asking for a name, and the next copy writes to the same path.
    return BuildSaveAndOpen(JoinPath(session_.folders.work, "TempSet.xml"));
}

bool BrickLinkBuilderWindow::CreateCombos() {
    if (!session_.ui) return false;
    // Only the ticked colours are passed on, not the ticked parts. The overview goes as a pointer
    // into choice_, which must stay unchanged during the call.
    const ComboOutcome outcome =
        CreateRoundCombos(session_, ComboChoice{&choice_.overview, choice_.TickedRows(), choice_.kind});
    if (outcome.status != ComboStatus::Created) return false;
    emit tableChanged();
    return true;
}

// Makes the marks follow the current table. A part or colour found there is ticked, even if it was
// crossed; one not found loses its tick, while a cross on it stays.
void BrickLinkBuilderWindow::SyncWithCurrentTable() {
    const BrickLinkData& loaded = session_.bricklink.data;
    using Mark = BuilderChoice::Mark;
    // The second bound covers loaded data that has become shorter than the marks since the last
    // Reset.
    for (size_t c = 0; c < choice_.columnMarks.size() && c < loaded.catalogue.size(); ++c) {
        if (choice_.columnMarks[c] != Mark::Crossed) choice_.columnMarks[c] = Mark::None;
        for (const Stone& stone : session_.table.stones)
            if (stone.ID == loaded.catalogue[c].partId) choice_.columnMarks[c] = Mark::Ticked;
    }
    // Colours are matched by exact name and parts by ID, so a colour spelled differently in the
    // table counts as not found.
    for (size_t r = 0; r < choice_.rowMarks.size() && r < loaded.colours.size(); ++r) {
        if (choice_.rowMarks[r] != Mark::Crossed) choice_.rowMarks[r] = Mark::None;
        for (const BrickColour& colour : session_.table.colours)
            if (colour.name == loaded.colours[r].name) choice_.rowMarks[r] = Mark::Ticked;
    }
    coloursModel_->Reload();
    partsModel_->Reload();
    ShowCount();
}

}  // namespace tessarium::ui
