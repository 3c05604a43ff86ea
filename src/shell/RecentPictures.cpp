/*
 * Keeps the session's recent list as a plain vector whose front is the newest picture. Loading and
 * choosing also set session.sourceFile to the front entry, while adding leaves it untouched. The
 * captions number the list by position, so an index taken from them holds only until the list next
 * changes.
 */
#include "shell/RecentPictures.h"

#include "platform/AtomicFile.h"
#include "platform/Numeric.h"
#include "shell/Configuration.h"

namespace tessarium {

void LoadRecentPictures(Session& session) {
    session.recentPictures.clear();
    for (const std::string& entry : session.configuredPictures) {
        // The limit counts entries kept, not entries read, so missing files take up no place.
        if (static_cast<int>(session.recentPictures.size()) == kRecentPictureLimit) break;
        if (!entry.empty() && FileExists(entry)) session.recentPictures.push_back(entry);
    }
    if (!session.recentPictures.empty()) session.sourceFile = session.recentPictures.front();
}

void AddRecentPicture(Session& session, const std::string& path) {
    auto& list = session.recentPictures;
    list.insert(list.begin(), path);
    if (static_cast<int>(list.size()) > kRecentPictureLimit) list.resize(kRecentPictureLimit);
}

bool MoveRecentPictureToFront(Session& session, int index) {
    auto& list = session.recentPictures;
    if (index < 0 || index >= static_cast<int>(list.size())) return false;
    // Copied before the erase, which would leave a reference showing another entry. With A, B, C
    // and index 2 the list becomes C, A, B.
    std::string chosen = list[index];
    list.erase(list.begin() + index);
    list.insert(list.begin(), chosen);
    session.sourceFile = chosen;
    return true;
}

std::vector<std::string> RecentPictureCaptions(const std::vector<std::string>& pictures) {
    std::vector<std::string> captions;
    for (size_t i = 0; i < pictures.size(); ++i)
        captions.push_back(Format("%d.  %s", static_cast<int>(i + 1), FileNameWithoutFolder(pictures[i]).c_str()));
    return captions;
}

}  // namespace tessarium
