#pragma once
#include <string>

#include "model/BrickLinkData.h"

namespace tessarium {

// Writes the four BrickLink data files (see model/BrickLinkData.h) into `folder`, each replacing its file
// atomically: UTF-8, CR LF line ends, records in list order. The record elements are
//   <catalogue><part id="3024"><category/><catalogue/><description/><width/><length/><height/></part>...
//   <parts><part id="3024"><color/><offered/></part>...
//   <colours><colour id="1"><name/><hex/><red/><green/><blue/></colour>...
//   <prices><price id="3024"><color/><usedlots/>...<newmax/></price>...
//     (<prices kind="sample"> when the prices are made-up samples, not market data)
// Throws PlatformError naming the file that could not be written.
void WriteBrickLinkFiles(const std::string& folder, const BrickLinkData& data);

// The document texts, for tests and for writing elsewhere.
std::string BrickLinkCatalogueText(const BrickLinkData& data);
std::string BrickLinkPartColoursText(const BrickLinkData& data);
std::string BrickLinkColoursText(const BrickLinkData& data);
std::string BrickLinkPricesText(const BrickLinkData& data);

// A height as written in the catalogue file: the shortest text with a full stop that reads back the same.
std::string BrickLinkHeightText(double height);

}  // namespace tessarium
