#pragma once
#include <string>

#include "shell/Session.h"

namespace tessarium {

// Whether files can be made in `folder`: it exists and this process may write and enter it.
bool FolderWritable(const std::string& folder);

// Where results go when the picture's own folder cannot be written: the configured results folder when it can
// be written and is another folder, else "Results" in the data folder (made when missing). Empty when neither
// can be written.
std::string OtherResultsFolder(const Session& session);

// Before results are written beside the source picture (automatic saving, Save mosaic's dialog, Print special):
// when that folder (session.resultsFolder, or the picture's folder while it is empty) exists but cannot be
// written, says so
// and offers OtherResultsFolder (Yes/No, window text ResultsNotWritable); on Yes the results folder and the result
// base move there, keeping the result's file name. With no other folder the user is told that nothing is
// saved (FolderNotWritable). Returns whether the results folder can be written now.
bool EnsureWritableResults(Session& session);

}  // namespace tessarium
