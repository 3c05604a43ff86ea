#pragma once

namespace tessarium {

// How a long step (a matching pass, dithering, the threshold step, fitting) shows how far it has got, learns
// that the user wants it to stop, and lets the message loop run so that a Cancel click and repaints get
// through. A step calls it only from the thread that started the step, never from its worker threads.
class Progress {
public:
    virtual ~Progress() = default;

    // A step of `maximum` units begins: the gauge shows 0 of `maximum`.
    virtual void Start(int maximum) = 0;
    // The gauge shows `value` of the maximum of the step begun last.
    virtual void Set(int value) = 0;
    // True once the user has asked the work to stop. Steps ask at their own stopping points (between rows,
    // columns, stone kinds or colours) and leave what they have done so far.
    virtual bool Cancelled() = 0;
    // Lets the message loop run once.
    virtual void Pump() = 0;

    // A progress that shows nothing, never cancels and has no message loop, for work nobody watches.
    static Progress& None();
};

namespace detail {

class NoProgress final : public Progress {
public:
    void Start(int) override {}
    void Set(int) override {}
    bool Cancelled() override { return false; }
    void Pump() override {}
};

}  // namespace detail

// It holds no state, so one instance serves every caller.
inline Progress& Progress::None() {
    static detail::NoProgress none;
    return none;
}

}  // namespace tessarium
