#pragma once

class QWidget;

namespace tessarium::ui {

// Escape closes `window`, a form or pop-up of its own, as it closes a dialog: from any control inside it that
// does not use the key itself.
void CloseOnEscape(QWidget* window);

}  // namespace tessarium::ui
