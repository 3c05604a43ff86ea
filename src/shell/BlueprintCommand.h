#pragma once
#include <string>

#include "shell/Session.h"

namespace tessarium {

// "Print special": opens the panel that makes the PDF blueprint and updates its page count. Does nothing when
// no mosaic exists.
void PrintSpecial(Session& session);

// Change of the studs across or down one page: pagesText := pages across x pages down for the current mosaic
// ("0" when the panel holds a page size below one stud).
void CalculateSpecialPages(Session& session);

// The panel's Cancel: marks the panel as not shown.
void PrintCancel(Session& session);

// The file the blueprint goes to: the results folder (the picture's folder when none is set yet) + "/" + the
// source picture's name with ".pdf" for its extension.
std::string BlueprintPath(const Session& session);

// The panel's Print: writes the blueprint of the current layout (A4 in metric units, US Letter in inches)
// and opens it with the desktop; a table with the combo flag gets the blueprint of its square and round
// plates (DrawComboBlueprint), and nothing when one of its colours does not resolve (text 340 is shown). When the file exists and cannot be replaced (another program holds it), shows
// the warning PdfFileInUse / CloseItAndPrintAgain, writes nothing and leaves the panel open. A request while
// blueprintBusy is set does nothing. A document whose drawing stopped part-way is still saved and opened, then
// the error is shown. Returns true when a file was written; the panel is then closed.
bool PrintSpecialPages(Session& session);

}  // namespace tessarium
