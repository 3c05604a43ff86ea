#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "shell/Session.h"

namespace tessarium {

// Writes the parts-list workbook of the current result as basePath + ".xls"; shows the warning about too
// many colours for the workbook's palette when there is one. The colours, stones and costs come from `table`
// (a run passes its own table) or from the session's table.
void WritePartsListFor(Session& session, const ColourTable& table, const std::string& basePath);
void WritePartsListFor(Session& session, const std::string& basePath);
// The same workbook written beside basePath + ".xls" and put in place only by the writer's Commit.
std::unique_ptr<AtomicFileWriter> StagePartsListFor(Session& session, const ColourTable& table,
                                                    const std::string& basePath);

// "Save Combo results": splits every stud of the current result into its square and round plate
// (ResolveSessionCombos) and writes the square plates' workbook, then the round plates' one, into the results
// folder (ComboPartsListPath). Returns the files written; none when a colour did not resolve (text 340 was
// shown) or no mosaic exists. Throws PlatformError when a file cannot be written.
std::vector<std::string> SaveComboResults(Session& session);
// The results folder of the current picture: the configured one, else the picture's folder.
std::string ComboResultsFolder(const Session& session);

}  // namespace tessarium
