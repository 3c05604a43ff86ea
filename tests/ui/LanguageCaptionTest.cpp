#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <map>
#include <vector>

#include "UiTestSupport.h"
#include "shell/Languages.h"
#include "ui/SettingsPages.h"

namespace tessarium::ui::testing {
namespace {

// Words that read the same in English and German; a caption made only of them (and of digits and signs) may
// stay as it is.
const QStringList kSameInBothLanguages = {"Duplo", "Lego", "Ministeck", "OK", "Zoom", "Video", "JPG", "BMP",
                                          "Tessarium", "cm", "MB", "EUR", "x", "M", "H", "X", "RGB",
                                          "Bricklink", "Floyd", "Steinberg", "Original", "Name", "Hex"};

// Lists whose items are names and no words: blend modes, video codecs, currencies, output sizes, baseplates.
const QStringList kListsOfNames = {"FilterFXBox", "CodecBox", "CurBox", "VideoSizeBox", "ColorDitherBox"};

bool SameInBothLanguages(const QString& caption) {
    static const QRegularExpression words("[A-Za-zÄÖÜäöüß]+");
    for (auto match = words.globalMatch(caption); match.hasNext();) {
        if (!kSameInBothLanguages.contains(match.next().captured())) return false;
    }
    return true;
}

// Every caption the main window and its popups show, by the object that shows it (the same objects live on
// through a language change): labels, buttons, group boxes, menus and their items, list items and window
// titles.
std::multimap<const QObject*, QString> Captions(MainWindow& w) {
    std::multimap<const QObject*, QString> captions;
    auto add = [&captions](const QObject* object, const QString& text) {
        if (!text.trimmed().isEmpty()) captions.emplace(object, text);
    };
    for (QWidget* widget : w.findChildren<QWidget*>()) {
        if (widget->objectName() == "DatePanel") continue;   // the date's own words are checked in the shell
        if (auto* label = qobject_cast<QLabel*>(widget)) add(label, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(widget)) add(button, button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(widget)) add(group, group->title());
        else if (auto* menu = qobject_cast<QMenu*>(widget)) add(menu, menu->title());
        else if (auto* list = qobject_cast<QComboBox*>(widget); list && !kListsOfNames.contains(list->objectName())) {
            for (int i = 0; i < list->count(); ++i) add(list, list->itemText(i));
        }
        if (widget->isWindow()) add(widget, widget->windowTitle());
    }
    for (QAction* action : w.findChildren<QAction*>()) {
        // Language names and recent pictures are names, not captions.
        const QString name = action->objectName();
        if (action->isSeparator() || name.startsWith("Language_") || name.startsWith("Source_")) continue;
        if (action->menu()) continue;   // its menu's title is taken above
        add(action, action->text());
    }
    return captions;
}

using LanguageCaptionTest = WindowTest;

// After a switch to German no caption of the window, its settings panels, Print special or its status bar is
// still the English one (words that are the same in both languages aside).
TEST_F(LanguageCaptionTest, GermanLeavesNoEnglishCaption) {
    MainWindow& w = Open();
    ASSERT_TRUE(w.UsePicture(Photo("rocket.jpg")));
    // A mosaic gives the status bar its texts and Print special its window.
    OnNextModal([](QWidget* box) {
        if (auto* message = qobject_cast<QMessageBox*>(box)) message->accept();
    });
    w.MosaicBtnClick();
    Settle();
    ASSERT_TRUE(w.session().engine.MosaicExists);
    for (int panel = 0; panel < SettingsPages::Count; ++panel) {
        w.ChangeTab(panel);
        Settle();
    }
    w.PrintSpecialCommand();
    Settle();
    const auto english = Captions(w);

    const auto& names = w.session().languageNames;
    const auto german = std::find(names.begin(), names.end(), "Deutsch");
    ASSERT_NE(german, names.end());
    auto* item = w.findChild<QAction*>(QString("Language_%1").arg(german - names.begin() + 1));
    ASSERT_NE(item, nullptr);
    item->trigger();
    Settle();
    ASSERT_EQ(w.session().language, "Deutsch");
    const auto translated = Captions(w);

    int checked = 0;
    for (const auto& [object, text] : english) {
        if (SameInBothLanguages(text)) continue;
        ++checked;
        const auto [first, last] = translated.equal_range(object);
        const bool stillEnglish = std::any_of(first, last, [&text](const auto& entry) { return entry.second == text; });
        EXPECT_FALSE(stillEnglish) << object->objectName().toStdString() << " ("
                                   << object->metaObject()->className() << ") still shows \"" << text.toStdString()
                                   << "\" in German";
    }
    // The walk found the window's captions at all.
    EXPECT_GT(checked, 100);
}

// Qt's own button texts follow the language too: a question asked in German offers "Ja" and "Nein", and back
// in English "Yes" and "No" again.
TEST_F(LanguageCaptionTest, QtButtonsFollowTheLanguage) {
    MainWindow& w = Open();
    auto switchTo = [&w](const std::string& language) {
        const auto& names = w.session().languageNames;
        const auto found = std::find(names.begin(), names.end(), language);
        ASSERT_NE(found, names.end());
        w.findChild<QAction*>(QString("Language_%1").arg(found - names.begin() + 1))->trigger();
        Settle();
    };
    auto buttonsOfAQuestion = [&w]() {
        QStringList texts;
        OnNextModal([&texts](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            if (!message) return;
            texts << message->button(QMessageBox::Yes)->text().remove('&')
                  << message->button(QMessageBox::No)->text().remove('&');
            message->button(QMessageBox::No)->click();
        });
        w.host().ShowMessage(MessageKind::Confirmation, "?", MessageButtons::YesNo);
        return texts;
    };
    switchTo("Deutsch");
    EXPECT_EQ(buttonsOfAQuestion(), (QStringList{"Ja", "Nein"}));
    switchTo("English");
    EXPECT_EQ(buttonsOfAQuestion(), (QStringList{"Yes", "No"}));
}

}  // namespace
}  // namespace tessarium::ui::testing
