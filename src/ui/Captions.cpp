// The captions of the main window from the interface texts of the current language.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QSignalBlocker>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <tuple>

#include "shell/InterfaceTexts.h"
#include "shell/Languages.h"
#include "ui/BrickLinkBuilderWindow.h"
#include "ui/MainWindow.h"
#include "ui/QtTranslation.h"
#include "ui/SettingsPages.h"
#include "ui/SettingsPanels.h"

namespace tessarium::ui {

// Writes the captions in layers: bound texts first, then those set by name, then the parts that
// write their own. Later steps may overwrite earlier ones, so the order counts. Controls are
// looked up by object name, and one that does not exist is passed over, so renaming a control
// silently leaves its caption as it was.
void MainWindow::ApplyCaptions() {
    captionsLanguage_ = session_.language;
    UseQtTranslation(session_.texts.Window(WindowText::QtLocale, "en"));
    for (const BoundCaption& bound : FormCaptions(LanguageForm::MainWindow, session_.texts, session_.table.unity)) {
        const QString name = QString::fromStdString(bound.control);
        const QString text = QString::fromStdString(bound.text);
        // A name may belong to several objects, for instance a menu entry and a button, and all of
        // them get the text.
        for (QObject* object : findChildren<QObject*>(name)) {
            // Hints are taken out before the type tests, so a tooltip text does not replace the
            // caption of the same control. The tests then run from special to general: menus,
            // buttons, groups and labels are widgets too, and a QWidget test placed earlier would
            // give them a window title instead.
            if (bound.kind == BindingKind::Hint) {
                if (auto* widget = qobject_cast<QWidget*>(object)) widget->setToolTip(text);
            } else if (auto* menu = qobject_cast<QMenu*>(object)) {
                menu->setTitle(text);
            } else if (auto* action = qobject_cast<QAction*>(object)) {
                action->setText(text);
            } else if (auto* button = qobject_cast<QAbstractButton*>(object)) {
                button->setText(text);
            } else if (auto* group = qobject_cast<QGroupBox*>(object)) {
                group->setTitle(text);
            } else if (auto* label = qobject_cast<QLabel*>(object)) {
                label->setText(text);
            } else if (auto* widget = qobject_cast<QWidget*>(object)) {
                widget->setWindowTitle(text);   // pages of the page control: their tab caption
            }
        }
    }
    // Captions the language file holds without binding them to a control.
    auto text = [this](TextId id, const char* suffix = "") {
        return QString::fromStdString(session_.texts.Text(id)) + suffix;
    };
    // These have no English fallback: a text that is empty in the language leaves the label empty,
    // apart from the separator's colon.
    for (auto [name, caption] : {std::pair{"PictColsLbl", text(TextId::PictureColours)},
                                 {"LibColsLbl", text(TextId::BrickColours)},
                                 {"SepLbl", text(TextId::NameSeparator, ":")}}) {
        if (auto* label = findChild<QLabel*>(name)) label->setText(caption);
    }
    // Captions of the window's own texts.
    auto window = [this](const char* name, const char* fallback) {
        return QString::fromStdString(session_.texts.Window(name, fallback));
    };
    if (auto* label = findChild<QLabel*>("HorLbl")) label->setText(window(WindowText::Horizontal, "Horizontal") + ":");
    if (auto* label = findChild<QLabel*>("VerLbl")) label->setText(window(WindowText::Vertical, "Vertical") + ":");
    if (auto* group = findChild<QGroupBox*>("ColorModeGroup"))
        group->setTitle(" " + window(WindowText::ColourMode, "Color mode") + " ");
    // Print special: the panel's labels and its window's title; English stands in for a text the file lacks.
    auto numbered = [&text](TextId id, const char* fallback) {
        // Text only takes an id, so the fallback is chosen here, when the result is empty.
        const QString caption = text(id);
        return caption.isEmpty() ? QString(fallback) : caption;
    };
    for (auto [name, id, fallback] : {std::tuple{"PrintHorLbl", TextId::StudsAcrossOnePage, "Studs across one page"},
                                      {"PrintVerLbl", TextId::StudsDownOnePage, "Studs down one page"},
                                      {"PagesCaptionLbl", TextId::Pages, "Pages"}}) {
        for (QLabel* label : findChildren<QLabel*>(name)) label->setText(numbered(id, fallback));
    }
    if (auto* print = findChild<QWidget*>("PrintPopup")) print->setWindowTitle(numbered(TextId::PrintSpecial, "Print special"));
    // The wanted-list export has a text of its own (85) that no binding names.
    if (auto* wanted = findChild<QAction*>("Exportlist1")) {
        const QString caption = QString::fromStdString(session_.texts.TextOfKey(85));
        // An empty text keeps the caption the action already has, whether from the form or from a
        // binding.
        if (!caption.isEmpty()) wanted->setText(caption);
    }
    if (bricklinkBuilder_) bricklinkBuilder_->ApplyTexts();
    if (auto* edit = findChild<QMenu*>("Edit1")) edit->setTitle(window(WindowText::EditMenu, "Edit"));
    // Comes after the binding loop, so what it writes is not overwritten by a bound caption.
    ShowUndoSteps();
    for (auto [name, key, fallback] : {std::tuple{"RBTypeOne", WindowText::AccuracyM, "M  (1 pixel per stud)"},
                                       {"RBTypeTwo", WindowText::AccuracyH, "H  (3 x 3 pixels per stud)"},
                                       {"RBTypeThree", WindowText::AccuracyX, "X  (5 x 5 pixels per stud)"}}) {
        if (auto* radio = findChild<QAbstractButton*>(name)) radio->setText(" " + window(key, fallback));
    }
    if (auto* sort = findChild<QAbstractButton*>("SortBox2")) sort->setText(" " + text(TextId::Rgb));
    if (auto* gray = findChild<QComboBox*>("GrayEngineBox")) {
        // Clearing and refilling moves the current index, to -1 and then to the first item.
        // Unblocked, those steps would reach listeners as if the user had picked another gray
        // engine.
        QSignalBlocker block(gray);
        gray->clear();
        for (const std::string& item : GrayEngineItems(session_.texts)) gray->addItem(QString::fromStdString(item));
        // Restores the choice from the session, as clearing lost it. The enum value serves as the
        // index, so GrayEngineItems must list its items in enum order.
        gray->setCurrentIndex(static_cast<int>(session_.controls.grayEngine));
    }
    // A settings panel shown now is measured and placed again for its new captions at once.
    if (settingsPanels_) {
        SettingsPages& pages = settings();
        // The pages have to learn of the new language before ChangeTab lays the panel out again,
        // or it would be measured with outdated state. A popup that is not visible is left alone
        // here.
        pages.LanguageChanged();
        if (pages.PopupShown() && pages.Popup() && pages.Popup()->isVisible()) ChangeTab(pages.DockedPanel());
    }
}

}  // namespace tessarium::ui
