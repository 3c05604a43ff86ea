#pragma once
#include <string>
#include <vector>

#include "shell/Session.h"

namespace tessarium {

// The recent pictures of "Open picture": at most 10 paths, most recent first, in session.recentPictures.
// Every function below leaves the list as the submenu shows it; the first item is the checked one.

// Start: keeps, in order, the configured entries (session.configuredPictures) that name an existing file, at
// most 10, and makes the first of them the current source picture. With no such entry the source picture
// stays as it is.
void LoadRecentPictures(Session& session);

// "New picture": the picture goes to the top, everything else moves down one place and the 10th falls off.
// A path already in the list is added once more (the list may hold the same path twice).
void AddRecentPicture(Session& session, const std::string& path);

// A recent picture was chosen (0-based position in the submenu): it becomes the current source picture and
// moves to the top; the pictures above it move down one place, the ones below stay. Returns false, and
// changes nothing, for a position outside the list.
bool MoveRecentPictureToFront(Session& session, int index);

// The submenu captions: "%d.  %s" with the 1-based position and the file name without its folder.
std::vector<std::string> RecentPictureCaptions(const std::vector<std::string>& pictures);

}  // namespace tessarium
