#pragma once
#include <string>
#include <utility>
#include <vector>

#include "model/BrickLinkData.h"
#include "shell/LibraryClassification.h"

namespace tessarium {

// Whether a catalogue category marks Duplo parts. The category is "Duplo"; BrickLink also files Duplo parts under
// sub-categories written "DUPLO, Brick", "DUPLO, Plate" and so on, so the text before the first comma is
// compared, without regard to case and surrounding spaces.
bool IsDuploCategory(const std::string& category);

// The Duplo catalogue of the library classification from (part number, category) entries: how many entries
// with a Duplo category carry each part number (several equal entries count several times).
DuploCatalogue DuploCatalogueFrom(const std::vector<std::pair<std::string, std::string>>& entries);

// The Duplo catalogue of the loaded BrickLink catalogue: its entries' part numbers and categories.
DuploCatalogue DuploCatalogueFrom(const BrickLinkData& data);

// Reads a catalogue list in comma-separated form with a header line whose first two columns are the part number
// and the category (BrickLink's parts list as "partId,category,name,..."); fields may be quoted with double
// quotes, a doubled quote standing for one. Throws PlatformError when the file cannot be read or a line has
// an unclosed quote.
DuploCatalogue LoadDuploCatalogueCsv(const std::string& path);

// Splits one comma-separated line into fields: double quotes may enclose a field, a doubled quote inside stands for
// one, carriage returns outside quotes are dropped. False when a quote is left open.
bool SplitCsvLine(const std::string& line, std::vector<std::string>& fields);

}  // namespace tessarium
