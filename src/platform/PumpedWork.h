#pragma once
#include <atomic>
#include <chrono>
#include <future>
#include <utility>

#include "platform/Progress.h"

namespace tessarium {

// Runs `work` (a long step without stopping points that pump: a drawing over a whole picture, files being
// written) on a worker thread while the calling thread lets the message loop run every few hundredths of a
// second, so the window repaints and takes a Cancel click meanwhile. `work` is called with a flag that turns
// true once `progress` reports Cancelled, which it may check at its own stopping points; it must not touch
// anything the message loop may change. An exception it throws reaches the caller; its result is returned.
template <typename Work>
auto RunWhilePumping(Progress& progress, Work&& work) {
    std::atomic<bool> stop{progress.Cancelled()};
    auto done = std::async(std::launch::async, [&stop, &work] { return work(std::as_const(stop)); });
    while (done.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready) {
        progress.Pump();
        if (progress.Cancelled()) stop = true;
    }
    return done.get();
}

}  // namespace tessarium
