/*
 * Replaces the windows of the program by lines on stderr. Messages and the progress bar share that
 * stream, so ShowMessage clears the bar before it prints. Dialogs that need input return false at
 * once. Ctrl-C only sets a flag, which Pump later turns into the cancel call outside the signal
 * handler.
 */
#include "cli/CliUiHost.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <utility>

namespace tessarium::cli {

namespace {

// Set by the SIGINT handler, read by the host. A lock-free atomic is safe to store to from a signal handler.
std::atomic<bool> interruptPressed{false};
// With a lock inside the atomic, a signal arriving while the lock is held could hang the handler.
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) { interruptPressed.store(true); }

const char* KindWord(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return "warning";
        case MessageKind::Error: return "error";
        case MessageKind::Information: return "note";
        case MessageKind::Confirmation: return "question";
    }
    return "message";
}

}  // namespace

CliUiHost::~CliUiHost() {
    if (catchingInterrupt_) sigaction(SIGINT, &previousInterrupt_, nullptr);
}

void CliUiHost::CancelOnInterrupt(std::function<void()> cancel) {
    cancel_ = std::move(cancel);
    // A second call only replaces the callback. Installing again would overwrite
    // previousInterrupt_ with this handler, and the destructor could no longer restore the
    // original one.
    if (catchingInterrupt_) return;
    interruptPressed.store(false);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    catchingInterrupt_ = sigaction(SIGINT, &action, &previousInterrupt_) == 0;
}

bool CliUiHost::Interrupted() const { return catchingInterrupt_ && interruptPressed.load(); }

void CliUiHost::Pump() {
    if (cancel_ && Interrupted()) cancel_();
}

void CliUiHost::ClearBar() {
    if (barShown_) {
        // Sixty blanks cover the bar, which is at most 47 columns wide.
        std::fprintf(stderr, "\r%60s\r", "");
        barShown_ = false;
        // Lets the same percentage be drawn again after a message.
        lastPercent_ = -1;
    }
}

Answer CliUiHost::ShowMessage(MessageKind kind, const std::string& text, MessageButtons buttons) {
    ClearBar();
    std::string oneLine = text;
    // A carriage return would let later text overwrite the start of the line.
    for (char& c : oneLine)
        if (c == '\r') c = ' ';
    std::fprintf(stderr, "tessarium-cli: %s: %s\n", KindWord(kind), oneLine.c_str());
    if (kind == MessageKind::Error) errors_.push_back(oneLine);
    if (buttons == MessageButtons::YesNo) {
        std::fprintf(stderr, "tessarium-cli: answered %s\n", answerYes_ ? "Yes" : "No (pass --yes to agree)");
        return answerYes_ ? Answer::Yes : Answer::No;
    }
    return Answer::Ok;
}

bool CliUiHost::AskText(const std::string&, const std::string&, std::string&) { return false; }
bool CliUiHost::ChooseOpenFile(const FileDialogRequest&, std::string&) { return false; }
bool CliUiHost::ChooseSaveFile(const FileDialogRequest&, std::string&) { return false; }
bool CliUiHost::ChooseColour(const std::string&, Argb&) { return false; }
bool CliUiHost::ShellOpen(const std::string&) { return false; }

void CliUiHost::ShowProgress(bool visible) {
    // Until this has run, terminal_ is false and SetProgress draws nothing.
    terminal_ = isatty(STDERR_FILENO) != 0;
    if (!visible) ClearBar();
}

void CliUiHost::SetProgress(int maximum, int value) {
    if (!terminal_ || maximum <= 0) return;
    // 100LL keeps the product from overflowing int. For 1 of 3 the result is 33 percent, drawn as
    // 13 marks and 27 dots.
    int percent = static_cast<int>(100LL * value / maximum);
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    const int width = 40;
    int filled = percent * width / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(width - filled), '.');
    std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), percent);
    std::fflush(stderr);
    barShown_ = true;
}

}  // namespace tessarium::cli
