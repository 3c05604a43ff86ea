/*
 * Switches the whole application between a fixed set of looks, each made of a Qt style, a light or
 * dark palette and a style sheet. A skin is known only by its position in one table, so the names
 * offered, the default and the index applied must all follow the same order. Applying a skin sets
 * style, palette and sheet in turn, each replacing what the skin before it had set.
 */
#include "ui/Skins.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <vector>

namespace tessarium::ui {

namespace {

// A row of the skin table. The pointers refer to string literals, so a row owns nothing; `style`
// is a key for QStyleFactory, and `dark` chooses DarkPalette over the style's own palette.
struct Skin {
    const char* name;
    const char* style;
    bool dark;
    const char* sheet;
};

// A light skin with blue accents: the program's default.
constexpr const char* kBlueSheet =
    "QMainWindow, QWidget#LeftPanel, QWidget#ColourPanel { background: #eef2f7; }"
    "QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfe, stop:1 #dde6f1);"
    "  border: 1px solid #9aaec8; border-radius: 3px; padding: 3px 8px; }"
    "QPushButton:hover { border-color: #4a78b0; }"
    "QPushButton:pressed { background: #c8d7ea; }"
    "QPushButton:disabled { color: #9aa3ad; border-color: #c5ced9; }"
    "QPushButton#MosaicBtn { font-weight: bold; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
    "  stop:0 #5b8fd0, stop:1 #2f62a3); color: white; border-color: #234d82; }"
    "QGroupBox { border: 1px solid #b7c5d8; border-radius: 4px; margin-top: 8px; padding-top: 4px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 6px; color: #234d82; }"
    "QStatusBar QLabel { padding: 0 4px; }";

// A dark skin for the same layout.
constexpr const char* kGraphiteSheet =
    "QPushButton { background: #4a4f57; color: #e8e8e8; border: 1px solid #2b2e33; border-radius: 3px;"
    "  padding: 3px 8px; }"
    "QPushButton:hover { border-color: #8ab4f8; }"
    "QPushButton:disabled { color: #7d828a; }"
    "QPushButton#MosaicBtn { font-weight: bold; background: #2f62a3; }"
    "QGroupBox { border: 1px solid #5c626b; border-radius: 4px; margin-top: 8px; padding-top: 4px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 6px; color: #8ab4f8; }";

// The configuration stores a position in this list, so a new skin belongs at the end: one inserted
// earlier would change what stored numbers and DefaultSkin select.
const std::vector<Skin>& SkinList() {
    static const std::vector<Skin> skins = {
        {"Windows", "Windows", false, ""},
        {"Fusion", "Fusion", false, ""},
        {"Fusion dark", "Fusion", true, ""},
        {"Tessarium blue", "Fusion", false, kBlueSheet},
        {"Tessarium graphite", "Fusion", true, kGraphiteSheet},
    };
    return skins;
}

QPalette DarkPalette() {
    QPalette p;
    p.setColor(QPalette::Window, QColor(53, 56, 61));
    p.setColor(QPalette::WindowText, QColor(232, 232, 232));
    p.setColor(QPalette::Base, QColor(36, 38, 42));
    p.setColor(QPalette::AlternateBase, QColor(53, 56, 61));
    p.setColor(QPalette::ToolTipBase, QColor(232, 232, 232));
    p.setColor(QPalette::ToolTipText, QColor(20, 20, 20));
    p.setColor(QPalette::Text, QColor(232, 232, 232));
    p.setColor(QPalette::Button, QColor(64, 68, 74));
    p.setColor(QPalette::ButtonText, QColor(232, 232, 232));
    p.setColor(QPalette::Highlight, QColor(47, 98, 163));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Dark, QColor(30, 32, 35));
    // Setting a role without a group fills all groups, so the disabled colours must come after the
    // general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(125, 130, 138));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(125, 130, 138));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(125, 130, 138));
    return p;
}

}  // namespace

QStringList SkinNames() {
    QStringList names;
    for (const Skin& skin : SkinList()) names << skin.name;
    return names;
}

// Position 3 is the fourth row, "Tessarium blue"; the number must move with that row.
int DefaultSkin() { return 3; }

void ApplySkin(int index) {
    const std::vector<Skin>& skins = SkinList();
    // With five skins, -1 and 5 both become 3.
    if (index < 0 || index >= static_cast<int>(skins.size())) index = DefaultSkin();
    const Skin& skin = skins[static_cast<size_t>(index)];
    QStyle* style = QStyleFactory::create(skin.style);
    // The factory returns null for a style this Qt does not provide. Fusion then stands in under
    // the chosen palette and sheet; without it the present look stays.
    if (!style) style = QStyleFactory::create("Fusion");
    if (!style) return;
    QApplication::setStyle(style);
    // The application owns the style from here on. Setting the standard palette for light skins
    // also removes a dark one left by the skin before.
    QApplication::setPalette(skin.dark ? DarkPalette() : style->standardPalette());
    qApp->setStyleSheet(skin.sheet);
}

}  // namespace tessarium::ui
