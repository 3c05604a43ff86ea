#pragma once
#include <string>
#include <vector>

#include "model/BrickGrid.h"
#include "outputs/Blueprint.h"
#include "outputs/ComboPlates.h"

namespace tessarium {

// The blueprint of a combination mosaic: every stud is a square plate ("3024") with a round plate ("4073") on
// top, so the pages come twice, as in BlueprintPageOrder: first the series of the square plates, then the
// series of the round plates, each piece filled with the BrickLink colour of its plate and labelled with that
// colour's number (its place in the BrickLink colour list, from 1). Each page names its series at the top
// beside the catalogue picture of the part; when the picture is missing, an outlined box holding the part
// number takes its place, so the page still says which plates it shows. Then a key of the BrickLink colours
// the pieces use, and a table of the plates per page: one column pair (3024, 4073) per grid page, one line per
// used colour, six grid pages per table page (lines that do not fit continue on a further page).
struct ComboBlueprintInputs {
    const ComboPlates& plates;      // complete: every table colour resolved
    const BrickGrid& bricks;        // the layout, W x H; cell colours are table colours
    int studsAcross = kBlueprintDefaultPageStuds;
    int studsDown = kBlueprintDefaultPageStuds;
    bool metric = true;
    std::string colourWord;         // the "Color" text of the current language
    std::string squarePicture;      // catalogue pictures of 3024 and 4073 (may be missing)
    std::string roundPicture;
};

// The document and, per grid page (in page order) and plate kind, the plates of each BrickLink row drawn on
// it: counts[page][kind][row], kind 0 square, 1 round.
struct ComboBlueprintDocument {
    BlueprintDocument document;
    std::vector<std::vector<std::vector<int>>> counts;
};

// Throws PlatformError when the plates are incomplete, the page size is below 1 stud or the PDF surface cannot
// be created; a drawing failure part-way ends the document early and is named in document.error.
ComboBlueprintDocument DrawComboBlueprint(const ComboBlueprintInputs& in);

}  // namespace tessarium
