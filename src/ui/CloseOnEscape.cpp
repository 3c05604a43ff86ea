#include "ui/CloseOnEscape.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace tessarium::ui {

namespace {

// Watches the window's own key presses and those its controls pass on unused.
class EscapeCloser : public QObject {
public:
    explicit EscapeCloser(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<const QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
        window_->close();
        return true;
    }

private:
    QWidget* window_;
};

}  // namespace

void CloseOnEscape(QWidget* window) { window->installEventFilter(new EscapeCloser(window)); }

}  // namespace tessarium::ui
