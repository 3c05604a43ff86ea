#pragma once
#include <signal.h>
#include <functional>
#include <string>
#include <vector>

#include "shell/UiHost.h"

namespace tessarium::cli {

// The command-line stand-in for dialogs: messages go to stderr, confirmations take the answer given on the
// command line, progress is a bar on the terminal (only when stderr is one).
class CliUiHost : public UiHost {
public:
    explicit CliUiHost(bool answerYes) : answerYes_(answerYes) {}
    ~CliUiHost() override;
    CliUiHost(const CliUiHost&) = delete;
    CliUiHost& operator=(const CliUiHost&) = delete;

    // Ctrl-C as the Cancel button: from now on until the host goes, SIGINT only sets a flag (all a signal
    // handler may safely do), and every Pump, where a window would take the Cancel click, calls `cancel` once
    // the flag is set. The process no longer ends at once, so no temporary file is left behind.
    void CancelOnInterrupt(std::function<void()> cancel);
    // Ctrl-C was pressed since CancelOnInterrupt.
    bool Interrupted() const;

    Answer ShowMessage(MessageKind kind, const std::string& text, MessageButtons buttons) override;
    bool AskText(const std::string& caption, const std::string& prompt, std::string& value) override;
    bool ChooseOpenFile(const FileDialogRequest& request, std::string& path) override;
    bool ChooseSaveFile(const FileDialogRequest& request, std::string& path) override;
    // There is no colour dialog on the command line: colours come from options (--filter-colour).
    bool ChooseColour(const std::string& title, Argb& colour) override;
    void ShowProgress(bool visible) override;
    void SetProgress(int maximum, int value) override;
    void Pump() override;
    bool ShellOpen(const std::string& target) override;

    const std::vector<std::string>& Errors() const { return errors_; }

private:
    void ClearBar();

    bool answerYes_;
    bool terminal_ = false;
    bool barShown_ = false;
    int lastPercent_ = -1;
    std::vector<std::string> errors_;
    std::function<void()> cancel_;
    bool catchingInterrupt_ = false;
    struct sigaction previousInterrupt_ {};
};

}  // namespace tessarium::cli
