#pragma once
#include <map>
#include <string>

#include "model/ColourTable.h"

namespace tessarium {

// How many entries of the BrickLink catalogue with the category "Duplo" carry each part number. Empty until
// the BrickLink catalogue is loaded, so no stone counts as a Duplo part then.
using DuploCatalogue = std::map<std::string, int>;

struct LibraryClass {
    bool duploLayout = true;    // every stone has even width and height (a 2 x 3 stone is allowed)
    int duploPartCount = 0;     // stones whose part ID is a Duplo part (several catalogue entries count several)
    bool allDuploParts = false;
    bool mixed = false;         // some, but not all, stones are Duplo parts: the caller warns (SomeStonesAreDuplo)
};

// Classifies the table's stones for a run. A table without stones is not a Duplo layout: there is nothing
// even about it, and the Duplo path would have no stone to lay.
LibraryClass ClassifyLibrary(const ColourTable& table, const DuploCatalogue& duplo);

// The table kind shown in the type panel: "Duplo" or "Lego 2+" for Duplo layouts, else "Lego" or "MInisteck"
// by the library type (the capital I is deliberate: the panel keeps the text its users know).
std::string TableKindText(const LibraryClass& kind, bool legoLibrary);

}  // namespace tessarium
