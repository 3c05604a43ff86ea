#pragma once
#include <string>

#include "shell/Session.h"

namespace tessarium {

// Setters of the settings whose change has follow-ups elsewhere in the window (labels, charts, the cost range).
// The window's controls call them with the value the user chose; they run without a window.

// The unity edit (prices are per this many units of the currency): a number becomes the table's unity, rounded
// half to even and kept at most 1e9; text that is not a number (inf and nan included), or a number that
// rounds to less than 1, is refused with an error message and the unity stays. The text is kept as typed either way, and
// the Ministeck cost range is shown again. Returns whether the unity was taken.
bool SetUnityText(Session& session, const std::string& text);

// The Ministeck price edits (per set and per strip), kept as typed; the cost range follows. The three price
// edits share one check, so the unity edit's text is checked again as well.
void SetMinisteckPriceTexts(Session& session, const std::string& setPrice, const std::string& stripPrice);

// The currency list: the item at `index` is chosen and its code becomes the currency the labels show.
void SetCurrency(Session& session, int index);

// The unit list of the status bar: inches or metric; the size panel and the cost range follow.
void SetUnits(Session& session, Units units);

// "Automatic vertical size": switched on after start-up with a picture loaded, the vertical size is taken
// from the picture's aspect at once.
void SetAutomaticHeight(Session& session, bool on);

// The check of a colour in the colour list: the brick-colour chart and the load label follow.
void SetColourChecked(Session& session, int colour, bool checked);

// "Use pictures for layout" or "Use L-shapes" changed: 3D studs are offered only for plain colours in top
// view with Lego, their depth only for plain colours.
void UpdateStudOptions(Session& session);

// The colour table that comes with the program for the chosen library: the built-in table for Lego, the
// shipped "Ministeck.xml" (from the colour tables folder, else the program's) for Ministeck. Empty when the
// table in use already suits the library (a Ministeck table for Ministeck, any other for Lego) or there is
// no such file.
std::string MatchingShippedTable(const Session& session);

// After the user chose a library: when MatchingShippedTable names a table, asks (Yes/No, window text
// OfferTable) whether to open it, and on Yes opens it as "Open table" does. Nothing is asked when the table in
// use suits the library. Returns whether a table was opened.
bool OfferMatchingTable(Session& session);

}  // namespace tessarium
