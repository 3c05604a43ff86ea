#pragma once
#include <functional>
#include <optional>

#include "shell/Command.h"
#include "shell/Session.h"

namespace tessarium::ui {

class CommandControls;

// What each part of the main window works with: the session it shows, the commands (run by id through the
// window's one command table, which also binds the part's buttons) and a way to have the whole window show the
// session again after the part changed it outside a command.
struct WindowContext {
    Session& session;
    CommandControls& commands;
    std::function<void()> changed;
};

// How far a part shows the session again: during a run's message-loop turns only its labels, captions and
// enabled states; after a command or a settings change everything whose version moved on as well.
enum class RefreshDepth { Labels, Everything };

// The session versions a part last showed.
class ShownVersions {
public:
    // What moved on since the last call (everything the first time); remembers `now`.
    Changes Take(const SessionVersions& now) {
        const Changes moved = shown_ ? now.Since(*shown_) : Changes::All();
        shown_ = now;
        return moved;
    }

private:
    std::optional<SessionVersions> shown_;
};

}  // namespace tessarium::ui
