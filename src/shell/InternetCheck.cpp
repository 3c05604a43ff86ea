/*
 * Tests whether a TCP connection to a host and port can be made, without holding up the caller.
 * Start gives a detached thread a copy of the target and a shared State; the thread resolves the
 * name, tries the addresses in turn until one connects or the time is used up, and delivers the
 * answer under the State's mutex. Cancel takes the same mutex, so a result is either delivered
 * before it returns or dropped.
 */
#include "shell/InternetCheck.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/HttpDownload.h"

namespace tessarium {

namespace {

bool ConnectWithTimeout(const addrinfo& address, int timeoutMs) {
    // Non-blocking, so connect returns at once with EINPROGRESS and poll can limit the wait.
    int fd = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
    if (fd < 0) return false;
    bool connected = false;
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        int ready;
        do {
            ready = ::poll(&waiting, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        if (ready == 1) {
            int error = 0;
            socklen_t length = sizeof error;
            // A socket also becomes writable when connecting failed, so SO_ERROR decides: a
            // refused port gives ready 1 but a non-zero error.
            connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    ::close(fd);
    return connected;
}

}  // namespace

InternetCheckTarget InternetCheckTargetFor(const std::string& address) {
    InternetCheckTarget target;
    if (!ParseHttpAddress(address, target.host, target.port)) target.host.clear();
    return target;
}

bool ProbeConnection(const InternetCheckTarget& target) {
    if (target.host.empty() || target.port <= 0 || target.port > 65535) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(target.host.c_str(), std::to_string(target.port).c_str(), &hints, &found) != 0) return false;
    bool connected = false;
    // One deadline for all addresses, started after the lookup: if the first uses 1500 of 2000 ms,
    // the next gets at most 500.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(target.timeoutMs);
    for (addrinfo* address = found; address && !connected; address = address->ai_next) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A negative timeout would make poll wait without limit.
        if (left.count() <= 0) break;
        connected = ConnectWithTimeout(*address, static_cast<int>(left.count()));
    }
    ::freeaddrinfo(found);
    return connected;
}

struct InternetCheck::State {
    std::mutex mutex;
    bool cancelled = false;
    std::function<void(bool)> done;
};

InternetCheck::~InternetCheck() { Cancel(); }

void InternetCheck::Cancel() {
    if (!state_) return;
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->cancelled = true;
    state_->done = nullptr;
}

void InternetCheck::Start(const InternetCheckTarget& target, std::function<void(bool)> done) {
    Cancel();
    // Each Start gets its own State, so an older worker still finds its own cancelled flag set and
    // cannot report into the new check.
    state_ = std::make_shared<State>();
    state_->done = std::move(done);
    std::thread([state = state_, target] {
        bool available = ProbeConnection(target);
        // The lock is held while `done` runs, so Cancel cannot return while a result is being delivered.
        std::lock_guard<std::mutex> lock(state->mutex);
        if (!state->cancelled && state->done) state->done(available);
    }).detach();
}

}  // namespace tessarium
