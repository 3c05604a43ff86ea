#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/Progress.h"

namespace tessarium::testing {

// A Progress for tests: it records what a gauge would show and how often the message loop ran, and says
// "cancelled" once a test has set `cancelled` (for instance from onPump, as a Cancel click would) or once
// cancelWhen says so.
class RecordingProgress : public Progress {
public:
    std::vector<std::pair<int, int>> shown;   // (maximum, value) in the order the gauge showed them
    int pumps = 0;
    int polls = 0;                            // how often the work asked whether it was cancelled
    bool cancelled = false;
    std::function<void()> onPump;             // runs after each pump is counted
    std::function<bool()> cancelWhen;         // asked after each poll is counted; overrides `cancelled`

    void Start(int maximum) override {
        maximum_ = maximum;
        shown.emplace_back(maximum, 0);
    }
    void Set(int value) override { shown.emplace_back(maximum_, value); }
    bool Cancelled() override {
        ++polls;
        return cancelWhen ? cancelWhen() : cancelled;
    }
    void Pump() override {
        ++pumps;
        if (onPump) onPump();
    }

private:
    int maximum_ = 0;
};

}  // namespace tessarium::testing
