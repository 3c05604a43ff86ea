#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tessarium::ui {

// Binds option widgets to the session fields that hold their values (the fields carry the controls' names).
// A user change writes the field and then runs the change handler; Refresh() writes every field back into
// its widget without running handlers, after a command changed the fields.
class ControlBinder {
public:
    using Handler = std::function<void()>;

    QCheckBox* Check(QWidget* parent, const char* name, const QString& caption, bool* field, Handler onChange = {});
    // A radio button of a group whose choice is one enum field: checking it stores `value`. Buttons with the same
    // parent exclude each other. The handler runs when it becomes checked.
    template <typename Enum>
    QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption, Enum* field, Enum value,
                        Handler onChange = {}) {
        return Radio(parent, name, caption, [field, value] { return *field == value; },
                     [field, value] { *field = value; }, std::move(onChange));
    }
    // A spin edit over a whole-number field kept as double (sizes, weights) or int.
    QSpinBox* Spin(QWidget* parent, const char* name, int minimum, int maximum, double* field, Handler onChange = {});
    QSpinBox* Spin(QWidget* parent, const char* name, int minimum, int maximum, int* field, Handler onChange = {});
    // A track bar.
    QSlider* Bar(QWidget* parent, const char* name, int minimum, int maximum, int* field, Handler onChange = {});
    // A drop-down list; the field is the item index.
    QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, int* field, Handler onChange = {});
    // A drop-down list over an enum whose values are the item indices.
    template <typename Enum>
    QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, Enum* field,
                     Handler onChange = {}) {
        return Combo(parent, name, items, [field] { return static_cast<int>(*field); },
                     [field](int index) { *field = static_cast<Enum>(index); }, std::move(onChange));
    }
    // A one-line edit; the handler runs when editing is finished.
    QLineEdit* Edit(QWidget* parent, const char* name, std::string* field, Handler onChange = {});

    // Runs after every refresh, for what the plain field binding does not cover (ranges, steps).
    void AddRefresher(std::function<void()> refresher) { refreshers_.push_back(std::move(refresher)); }

    void Refresh();

private:
    QRadioButton* Radio(QWidget* parent, const char* name, const QString& caption, std::function<bool()> isChosen,
                        std::function<void()> choose, Handler onChange);
    QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items, std::function<int()> read,
                     std::function<void(int)> write, Handler onChange);

    std::vector<std::function<void()>> refreshers_;
};

}  // namespace tessarium::ui
