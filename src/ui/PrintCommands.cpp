// "Print mosaic" (the print options dialog) and "Print special" (the blueprint panel in a popup of its own, shown
// while the session says the panel is shown).
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "shell/BlueprintCommand.h"
#include "ui/MainWindow.h"
#include "ui/PopupWindow.h"
#include "ui/PrintOptionsDialog.h"
#include "ui/SettingsPages.h"

namespace tessarium::ui {

QWidget* MainWindow::BuildPrintPanel() {
    PrintSpecialPanel& p = session_.printPanel;
    auto* panel = new QFrame();
    panel->setObjectName("PrintPanel");
    auto* grid = new QGridLayout(panel);
    // The English caption stands in when the language file has no text.
    auto text = [this](TextId id, const char* fallback) {
        const std::string& t = session_.texts.Text(id);
        return QString::fromStdString(t.empty() ? std::string(fallback) : t);
    };
    auto pages = [this] {
        CalculateSpecialPages(session_);
        SyncFromSession(false);
    };
    grid->addWidget(new QLabel(text(TextId::StudsAcrossOnePage, "Studs across one page"), panel), 0, 0);
    QSpinBox* across = binder_.Spin(panel, "PrintHor", 16, 256, &p.studsAcross, pages);
    across->setSingleStep(2);
    grid->addWidget(across, 0, 1);
    grid->addWidget(new QLabel(text(TextId::StudsDownOnePage, "Studs down one page"), panel), 1, 0);
    QSpinBox* down = binder_.Spin(panel, "PrintVer", 16, 256, &p.studsDown, pages);
    down->setSingleStep(2);
    grid->addWidget(down, 1, 1);
    grid->addWidget(new QLabel(text(TextId::Pages, "Pages"), panel), 2, 0);
    auto* count = new QLabel("0", panel);
    count->setObjectName("PagesLbl");
    grid->addWidget(count, 2, 1);
    // Print and Cancel run their commands; the popup follows the panel's shown flag (ShowPrintPanel).
    auto* print = new QPushButton("Print", panel);
    print->setObjectName("PrintBtn");
    grid->addWidget(print, 3, 0);
    auto* cancel = new QPushButton("Cancel", panel);
    cancel->setObjectName("CancelBtn");
    grid->addWidget(cancel, 3, 1);
    return panel;
}

void MainWindow::ShowPrintOptions() {
    PrintOptionsDialog dialog(this);
    dialog.ApplyTexts(session_.texts);
    dialog.FormInitiate(session_.resultImage);
    dialog.exec();
}

void MainWindow::ShowPrintPanel() {
    const bool shown = session_.printPanel.shown;
    if (!shown) {
        if (printPopup_ && printPopup_->isVisible()) printPopup_->close();
        return;
    }
    if (printPopup_ && printPopup_->isVisible()) return;
    QWidget* panel = settings_->PagePanel(SettingsPages::Print);
    if (!printPopup_) {
        const std::string& caption = session_.texts.Text(TextId::PrintSpecial);
        printPopup_ = new PopupWindow(this, QString::fromStdString(caption.empty() ? "Print special" : caption),
                                      panel->size());
        printPopup_->setObjectName("PrintPopup");
        // Closing the window marks the panel as not shown.
        connect(printPopup_, &PopupWindow::closed, this, [this] { PrintCancel(session_); });
        panel->setParent(printPopup_);
        panel->move(0, 0);
        panel->show();
    }
    printPopup_->show();
    printPopup_->raise();
}

}  // namespace tessarium::ui
