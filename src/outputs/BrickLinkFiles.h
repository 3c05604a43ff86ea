#pragma once
#include <string>

#include "model/BrickLinkData.h"

namespace tessarium {

// Writes the four BrickLink data files (see model/BrickLinkData.h) into `folder`, replacing the four as one set
// (platform/FileSet.h): UTF-8, CR LF line ends, records in list order. The record elements are
//   <catalogue><part id="3024"><category/><catalogue/><description/><width/><length/><height/></part>...
//   <parts><part id="3024"><color/><offered/></part>...
//   <colours><colour id="1"><name/><hex/><red/><green/><blue/></colour>...
//   <prices><price id="3024"><color/><usedlots/>...<newmax/></price>...
//     (<prices kind="sample"> when the prices are made-up samples, not market data)
// Throws PlatformError naming the file or folder that could not be written; the old files then stay as they were.
void WriteBrickLinkFiles(const std::string& folder, const BrickLinkData& data);

// Replaces the four files of `folder` by those of `sourceFolder`, as one set. `move` takes the files away from
// `sourceFolder` (an unpacked update) instead of copying them (the data shipped with the program). Throws
// PlatformError naming the file that could not be read or written; the old files then stay as they were.
void ReplaceBrickLinkFiles(const std::string& sourceFolder, const std::string& folder, bool move);

// The document texts, for tests and for writing elsewhere.
std::string BrickLinkCatalogueText(const BrickLinkData& data);
std::string BrickLinkPartColoursText(const BrickLinkData& data);
std::string BrickLinkColoursText(const BrickLinkData& data);
std::string BrickLinkPricesText(const BrickLinkData& data);

// A height as written in the catalogue file: the shortest text with a full stop that reads back the same.
std::string BrickLinkHeightText(double height);

}  // namespace tessarium
