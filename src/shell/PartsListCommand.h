#pragma once
#include <string>

#include "shell/Session.h"

namespace tessarium {

// Writes the parts-list workbook of the current result as basePath + ".xls"; shows the warning about too
// many colours for the workbook's palette when there is one. The colours, stones and costs come from `table`
// (a run passes its own table) or from the session's table.
void WritePartsListFor(Session& session, const ColourTable& table, const std::string& basePath);
void WritePartsListFor(Session& session, const std::string& basePath);

}  // namespace tessarium
