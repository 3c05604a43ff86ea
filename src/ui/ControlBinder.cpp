/*
 * Creates named input controls and ties them to plain fields or callbacks in both directions. A
 * user's change is written to the field first and then announced through the optional handler, so
 * the handler sees the new value. Refresh runs the stored refreshers, which copy the fields back
 * into the controls with signals blocked, so showing a value does not count as a change. The
 * fields are held by pointer and must outlive the controls, and the controls must still exist when
 * Refresh runs.
 */
#include "ui/ControlBinder.h"

#include <QSignalBlocker>
#include <cmath>

namespace tessarium::ui {

namespace {

template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

}  // namespace

QCheckBox* ControlBinder::Check(QWidget* parent, const char* name, const QString& caption, bool* field,
                                Handler onChange) {
    auto* box = Named(new QCheckBox(caption, parent), name);
    QObject::connect(box, &QCheckBox::toggled, box, [field, onChange](bool on) {
        *field = on;
        if (onChange) onChange();
    });
    refreshers_.push_back([box, field] {
        QSignalBlocker block(box);
        box->setChecked(*field);
    });
    return box;
}

// The choice is reached through callbacks: isChosen tells whether this button stands for the
// current value, and choose makes it so.
QRadioButton* ControlBinder::Radio(QWidget* parent, const char* name, const QString& caption,
                                   std::function<bool()> isChosen, std::function<void()> choose, Handler onChange) {
    auto* button = Named(new QRadioButton(caption, parent), name);
    QObject::connect(button, &QRadioButton::toggled, button, [choose, onChange](bool on) {
        // Switching within a group toggles two buttons, one off and one on; acting on the one
        // going on makes the choice once.
        if (!on) return;
        choose();
        if (onChange) onChange();
    });
    refreshers_.push_back([button, isChosen] {
        // Auto-exclusive buttons refuse to be unchecked one by one; the group is written as a whole.
        QSignalBlocker block(button);
        button->setAutoExclusive(false);
        button->setChecked(isChosen());
        button->setAutoExclusive(true);
    });
    return button;
}

// Edits a double field in whole numbers.
QSpinBox* ControlBinder::Spin(QWidget* parent, const char* name, int minimum, int maximum, double* field,
                              Handler onChange) {
    auto* spin = Named(new QSpinBox(parent), name);
    // The range is set before connecting because a minimum above 0 moves the new spin box's value,
    // which would otherwise overwrite the field.
    spin->setRange(minimum, maximum);
    // Typing 125 reports the finished number once instead of 1, 12 and 125.
    spin->setKeyboardTracking(false);
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [field, onChange](int value) {
        *field = value;
        if (onChange) onChange();
    });
    refreshers_.push_back([spin, field] {
        QSignalBlocker block(spin);
        // Rounds halves away from zero, so 2.5 shows as 3 while the field keeps 2.5 until the user
        // changes the number.
        spin->setValue(static_cast<int>(std::lround(*field)));
    });
    return spin;
}

QSpinBox* ControlBinder::Spin(QWidget* parent, const char* name, int minimum, int maximum, int* field,
                              Handler onChange) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(minimum, maximum);
    spin->setKeyboardTracking(false);
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [field, onChange](int value) {
        *field = value;
        if (onChange) onChange();
    });
    refreshers_.push_back([spin, field] {
        QSignalBlocker block(spin);
        // A value outside the range is shown at the nearest limit: with 1 to 10, a field of 12
        // shows 10 and itself stays 12.
        spin->setValue(*field);
    });
    return spin;
}

QSlider* ControlBinder::Bar(QWidget* parent, const char* name, int minimum, int maximum, int* field,
                            Handler onChange) {
    auto* bar = Named(new QSlider(Qt::Horizontal, parent), name);
    bar->setRange(minimum, maximum);
    QObject::connect(bar, &QSlider::valueChanged, bar, [field, onChange](int value) {
        *field = value;
        // Runs for the values passed while the handle is dragged too, so onChange may be called
        // many times in one drag.
        if (onChange) onChange();
    });
    refreshers_.push_back([bar, field] {
        QSignalBlocker block(bar);
        bar->setValue(*field);
    });
    return bar;
}

QComboBox* ControlBinder::Combo(QWidget* parent, const char* name, const QStringList& items, int* field,
                                Handler onChange) {
    // The field version is the callback version with a plain read and write of the int.
    return Combo(parent, name, items, [field] { return *field; }, [field](int index) { *field = index; },
                 std::move(onChange));
}

QComboBox* ControlBinder::Combo(QWidget* parent, const char* name, const QStringList& items, std::function<int()> read,
                                std::function<void(int)> write, Handler onChange) {
    auto* combo = Named(new QComboBox(parent), name);
    // Filling an empty combo selects its first item; doing it before connecting keeps that from
    // being written as the user's choice.
    combo->addItems(items);
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [write, onChange](int index) {
        // -1 means that nothing is selected and is not passed to write.
        if (index < 0) return;
        write(index);
        if (onChange) onChange();
    });
    refreshers_.push_back([combo, read] {
        QSignalBlocker block(combo);
        const int index = read();
        // An index without an item clears the selection: with 3 items, 0 to 2 are shown, and 3 or
        // -7 leaves the combo blank.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    });
    return combo;
}

QLineEdit* ControlBinder::Edit(QWidget* parent, const char* name, std::string* field, Handler onChange) {
    auto* edit = Named(new QLineEdit(parent), name);
    // Takes the text over when editing ends, by Enter or by leaving the field, not at every
    // letter.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, field, onChange] {
        std::string text = edit->text().toStdString();
        // Leaving the field without a change must not call onChange.
        if (text == *field) return;
        *field = text;
        if (onChange) onChange();
    });
    refreshers_.push_back([edit, field] {
        // Setting the same text again would move the cursor to the end while the user is typing.
        if (edit->text().toStdString() == *field) return;
        QSignalBlocker block(edit);
        edit->setText(QString::fromStdString(*field));
    });
    return edit;
}

// Runs in the order the controls were created. Call it after the fields were changed from
// elsewhere.
void ControlBinder::Refresh() {
    for (auto& refresher : refreshers_) refresher();
}

}  // namespace tessarium::ui
