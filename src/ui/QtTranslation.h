#pragma once
#include <string>

namespace tessarium::ui {

// Makes Qt's own texts (the Yes/No/OK/Cancel buttons of message boxes, the file, colour and input dialogs)
// speak the locale of the current language file, e.g. "de". Qt's translations come from the system's
// Qt translation folder; without them, or for "en", Qt keeps its English texts. Returns whether a
// translation is now in use.
bool UseQtTranslation(const std::string& locale);

}  // namespace tessarium::ui
