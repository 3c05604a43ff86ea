#pragma once
#include <string>

#include "shell/UiHost.h"

namespace tessarium {

// A UiHost nobody watches: no dialog is ever answered with a choice (Cancel, or No to a question, OK to a
// plain message), nothing is shown and nothing is opened. The video frame sessions run with it; a caller that
// wants some answers overrides those.
class SilentUiHost : public UiHost {
public:
    Answer ShowMessage(MessageKind, const std::string&, MessageButtons buttons) override {
        if (buttons == MessageButtons::Ok) return Answer::Ok;
        return buttons == MessageButtons::YesNoCancel ? Answer::Cancel : Answer::No;
    }
    bool AskText(const std::string&, const std::string&, std::string&) override { return false; }
    bool ChooseOpenFile(const FileDialogRequest&, std::string&) override { return false; }
    bool ChooseSaveFile(const FileDialogRequest&, std::string&) override { return false; }
    void ShowProgress(bool) override {}
    void SetProgress(int, int) override {}
    void Pump() override {}
    bool ShellOpen(const std::string&) override { return false; }
};

}  // namespace tessarium
