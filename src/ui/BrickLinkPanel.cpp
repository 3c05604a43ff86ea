/*
 * Shows the version and contents of the session's BrickLink data and runs the check and the
 * update. The constructor builds one page of labels and buttons plus four list pages, whose models
 * call functions that read session_.bricklink.data afresh, so the panel keeps no copy of the
 * lists. Refresh is the one place that turns session state into labels, visibility and enabled
 * buttons; CheckForUpdate and UpdateDatabase end in it on success and on failure. Both do their
 * work inside the click handler and let the window repaint through processEvents. A finished
 * update also emits dataReloaded.
 */
#include "ui/BrickLinkPanel.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

#include "platform/PlatformError.h"
#include "shell/DatabaseUpdate.h"
#include "ui/BrickLinkModels.h"

namespace tessarium::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Makes one read-only list page. The object name matters beyond styling, since Refresh finds the
// grid by it to fit the columns.
QTableView* Grid(QWidget* parent, const char* name, TextGridModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->verticalHeader()->hide();
    // The row height follows the font, with 6 pixels to spare, so larger fonts are not cut off.
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// The used or the new half of a price record, in the order of the price grids' columns 3..8.
QString PriceCell(const PriceEntry& entry, bool used, int column) {
    // Columns 1 and 2 are the same for both halves; from 3 on the flag picks the half. Column 6,
    // for instance, gives usedavg when used is true and newavg otherwise. A column outside 1 to 8
    // gives an empty text.
    switch (column) {
        case 1: return Q(entry.partId);
        case 2: return Q(entry.color);
        case 3: return Q(used ? entry.usedlots : entry.newlots);
        case 4: return Q(used ? entry.usedqty : entry.newqty);
        case 5: return Q(used ? entry.usedmin : entry.newmin);
        case 6: return Q(used ? entry.usedavg : entry.newavg);
        case 7: return Q(used ? entry.usedqtyavg : entry.newqtyavg);
        case 8: return Q(used ? entry.usedmax : entry.newmax);
        default: return {};
    }
}

}  // namespace

BrickLinkPanel::BrickLinkPanel(QWidget* owner, Session& session)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), session_(session) {
    setObjectName("BrickLinkPanel");
    setWindowTitle("Bricklink databases");
    pages_ = new QTabWidget(this);
    pages_->setObjectName("BrickPageControl");

    // The first page: the database version and its update.
    auto* bricks = new QWidget(pages_);
    internet_ = new QLabel(bricks);
    internet_->setObjectName("CheckLbl");
    auto* currentTitle = new QLabel("Current database: ", bricks);
    current_ = new QLabel(bricks);
    current_->setObjectName("curcatLbl");
    webTitle_ = new QLabel("Database on web:", bricks);
    web_ = new QLabel(bricks);
    web_->setObjectName("webcatLbl");
    status1_ = new QLabel(bricks);
    status1_->setObjectName("Label27");
    status2_ = new QLabel(bricks);
    status2_->setObjectName("Label28");
    contents_ = new QLabel(bricks);
    contents_->setObjectName("ContentsLbl");
    contents_->setWordWrap(true);
    check_ = new QPushButton("Check for update", bricks);
    check_->setObjectName("CheckUpdateBtn");
    update_ = new QPushButton("Update database", bricks);
    update_->setObjectName("UpdateDatabaseBtn");
    gauge_ = new QProgressBar(bricks);
    gauge_->setObjectName("DatabaseGauge");
    gauge_->setValue(0);
    gauge_->hide();
    auto* grid = new QGridLayout(bricks);
    grid->addWidget(internet_, 0, 0, 1, 2);
    grid->addWidget(currentTitle, 1, 0);
    grid->addWidget(current_, 1, 1);
    grid->addWidget(webTitle_, 2, 0);
    grid->addWidget(web_, 2, 1);
    grid->addWidget(status1_, 3, 0, 1, 2);
    grid->addWidget(status2_, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(check_);
    buttons->addWidget(update_);
    buttons->addStretch(1);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->addWidget(gauge_, 6, 0, 1, 2);
    grid->addWidget(contents_, 7, 0, 1, 2);
    grid->setRowStretch(8, 1);
    grid->setColumnStretch(1, 1);
    pages_->addTab(bricks, " Bricks ");
    connect(check_, &QPushButton::clicked, this, [this] { CheckForUpdate(); });
    connect(update_, &QPushButton::clicked, this, [this] { UpdateDatabase(); });

    // Adds one list page. The model gets the panel as its parent, so models_ only borrows the
    // pointers for Reload. A grid added here needs its name in the list in Refresh as well, or its
    // columns are not fitted to their contents.
    auto add = [this](const char* name, const QString& title, QStringList headers, std::function<int()> rows,
                      TextGridModel::Cell cell) {
        auto* model = new TextGridModel(std::move(headers), std::move(rows), std::move(cell), this);
        models_.push_back(model);
        pages_->addTab(Grid(pages_, name, model), title);
    };
    // The cell functions index the vectors without a bounds check and rely on the row count
    // function beside them, which reads the same vector.
    add("PartsGrid", " Partslist ", {"No.", "PartID", "ColorID", "Sold lots"},
        [this] { return static_cast<int>(session_.bricklink.data.partColours.size()); },
        [this](int r, int c) -> QString {
            const PartColourEntry& e = session_.bricklink.data.partColours[static_cast<size_t>(r)];
            return c == 1 ? Q(e.partId) : c == 2 ? QString::number(e.colorId) : QString::number(e.offered);
        });
    add("ColorGrid", " Colours ", {"No.", "ColorID", "Name", "Hex", "Red", "Green", "Blue"},
        [this] { return static_cast<int>(session_.bricklink.data.colours.size()); },
        [this](int r, int c) -> QString {
            const BrickLinkColour& e = session_.bricklink.data.colours[static_cast<size_t>(r)];
            switch (c) {
                case 1: return QString::number(e.colorId);
                case 2: return Q(e.name);
                case 3: return Q(e.hex);
                case 4: return QString::number(e.red);
                case 5: return QString::number(e.green);
                default: return QString::number(e.blue);
            }
        });
    const QStringList priceHeaders = {"No.", "PartID", "ColorID", "Lots", "Qty", "Min", "Avg", "QtyAvg", "Max"};
    // The used and the new grid walk the same price vector, so a row number means the same record
    // in both; only the flag passed to PriceCell differs.
    add("UsedGrid", "Bricklink used prices ", priceHeaders, [this] { return static_cast<int>(session_.bricklink.data.prices.size()); },
        [this](int r, int c) { return PriceCell(session_.bricklink.data.prices[static_cast<size_t>(r)], true, c); });
    add("NewGrid", " Bricklink new prices ", priceHeaders, [this] { return static_cast<int>(session_.bricklink.data.prices.size()); },
        [this](int r, int c) { return PriceCell(session_.bricklink.data.prices[static_cast<size_t>(r)], false, c); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pages_);
    // Refresh touches the labels, the buttons and the four models, so it has to come after all of
    // them exist.
    Refresh();
    resize(620, 520);
}

// Gives the session's text for the id, or the built-in English one when that text is empty.
std::string BrickLinkPanel::Text(TextId id, const char* fallback) const {
    const std::string& text = session_.texts.Text(id);
    return text.empty() ? std::string(fallback) : text;
}

// Reloads the models before fitting the columns, so that the widths come from the new contents. It
// can be called at any time, as it only reads the session and the two status labels.
void BrickLinkPanel::Refresh() {
    for (TextGridModel* model : models_) model->Reload();
    for (const char* name : {"PartsGrid", "ColorGrid", "UsedGrid", "NewGrid"})
        if (auto* grid = findChild<QTableView*>(name)) grid->resizeColumnsToContents();
    const BrickLinkState& b = session_.bricklink;
    internet_->setText(Q(session_.view.internetCheckText));
    current_->setText(Q(session_.catalogueVersion));
    web_->setText(Q(b.webVersion));
    // The web version and its title appear together, and only once a version is known.
    webTitle_->setVisible(!b.webVersion.empty());
    web_->setVisible(!b.webVersion.empty());
    // The status lines are shown or hidden by their own text, so callers set or clear them first
    // and then call Refresh.
    status1_->setVisible(!status1_->text().isEmpty());
    status2_->setVisible(!status2_->text().isEmpty());
    // After an update both buttons stay off until the program starts again.
    check_->setEnabled(session_.view.checkUpdateEnabled && !b.updateInstalled);
    update_->setEnabled(b.updateAvailable && !b.updateInstalled);
    // Each arg call fills the lowest marker still open, so the order of the calls must follow the
    // order of the words.
    QString contents = QStringLiteral("%1 parts, %2 part-colour combinations, %3 colours, %4 price records")
                           .arg(b.data.catalogue.size())
                           .arg(b.data.partColours.size())
                           .arg(b.data.colours.size())
                           .arg(b.data.prices.size());
    if (b.data.samplePrices) contents += QString(" (") + kSamplePricesNote + ")";
    // Each problem met while reading goes on a line of its own below the counts.
    for (const std::string& problem : b.readProblems) contents += "\n" + Q(problem);
    contents_->setText(contents);
}

void BrickLinkPanel::CheckForUpdate() {
    status1_->setText("Database on web:");
    status2_->setText(Q(Text(TextId::CheckingForNewVersion, "Checking the web for a new version...")));
    // Refresh hides these labels while they are empty, so they must be shown by hand before the
    // check starts.
    status1_->show();
    status2_->show();
    // Lets the labels paint before the check holds up the event loop. User input is left out so
    // that a second click cannot start another check from inside this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        const bool newer = CheckForBrickLinkUpdate(session_);
        status1_->setText(Q(Text(newer ? TextId::NewerDatabaseAvailable : TextId::VersionInformationReceived,
                                 newer ? "A newer database is available" : "Version information received")));
        status2_->setText(Q(Text(newer ? TextId::PressUpdateToDownload : TextId::NoNewerDatabase,
                                 newer ? "Press Update to download it" : "There is no newer database")));
    } catch (const std::exception& error) {
        // Clearing first makes the Refresh below hide both lines, so no "checking" text stays
        // behind the error message.
        status1_->clear();
        status2_->clear();
        Refresh();
        // The session may have no ui, in which case the error is not shown.
        if (session_.ui) session_.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        return;
    }
    Refresh();
}

void BrickLinkPanel::UpdateDatabase() {
    gauge_->setValue(0);
    gauge_->show();
    // Both buttons stay off during the download, and it is Refresh that sets them again from the
    // session on either way out.
    check_->setEnabled(false);
    update_->setEnabled(false);
    try {
        // The callback runs during the download and moves the gauge.
        StartDatabaseUpdate(session_, [this](int64_t total, int64_t downloaded) {
            // Large archives are shown in kilobytes so the gauge's range stays within an int.
            const int64_t scale = total > (int64_t{1} << 30) ? 1024 : 1;
            // A total of 3221225472 bytes is above 1073741824, so it is divided by 1024 and the
            // maximum becomes 3145728. A negative total is raised to 0, and a range of 0 to 0
            // makes the progress bar show a busy indicator.
            gauge_->setMaximum(static_cast<int>(std::max<int64_t>(total / scale, 0)));
            gauge_->setValue(static_cast<int>(std::max<int64_t>(downloaded / scale, 0)));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return true;
        });
    } catch (const std::exception& error) {
        gauge_->hide();
        Refresh();
        if (session_.ui) session_.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
        return;
    }
    gauge_->hide();
    gauge_->setValue(0);
    status1_->clear();
    status2_->clear();
    Refresh();
    // Sent after the panel is up to date and before the message, so the main window has already
    // synced when the user reads that the update is done.
    emit dataReloaded();
    if (session_.ui)
        session_.ui->ShowMessage(MessageKind::Information,
                                 Text(TextId::BrickLinkDatabaseUpdated, "The BrickLink database was updated"),
                                 MessageButtons::Ok);
}

}  // namespace tessarium::ui
