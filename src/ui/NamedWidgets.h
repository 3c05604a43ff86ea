#pragma once
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tessarium::ui {

// Plain widgets created with their objectName (the name tests and captions find them by; nullptr: none).
inline QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    if (name) label->setObjectName(name);
    return label;
}

inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

inline QGroupBox* Group(QWidget* parent, const char* name, const QString& title) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(name);
    return group;
}

}  // namespace tessarium::ui
