#pragma once
#include <functional>
#include <memory>
#include <string>

namespace tessarium {

// Where the internet check knocks: a host and port, usually those of the update information's address.
struct InternetCheckTarget {
    std::string host;
    int port = 80;
    int timeoutMs = 2000;   // for the connection itself; resolving the name may take longer
};

// The target of an http:// or https:// address; an empty host when the address is not one.
InternetCheckTarget InternetCheckTargetFor(const std::string& address);

// Tries a TCP connection to the target and closes it at once. True when a connection was made within the
// timeout. An empty host, a name that does not resolve or a refused connection give false. Blocks.
bool ProbeConnection(const InternetCheckTarget& target);

// The start-up internet check: ProbeConnection on a short-lived worker thread, which hands its one result to
// `done`. `done` runs on the worker thread, so the window marshals it to the user-interface thread. The
// worker is detached and frees itself; Cancel (and the destructor) make sure `done` is not called any more,
// so the owner may go away while a slow name lookup is still running. `done` must only hand the result on (for
// example post it to the window's event queue): it must not call Start or Cancel of the same check.
class InternetCheck {
public:
    InternetCheck() = default;
    InternetCheck(const InternetCheck&) = delete;
    InternetCheck& operator=(const InternetCheck&) = delete;
    ~InternetCheck();

    // Starts a check; a check still running is cancelled first.
    void Start(const InternetCheckTarget& target, std::function<void(bool available)> done);
    void Cancel();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tessarium
