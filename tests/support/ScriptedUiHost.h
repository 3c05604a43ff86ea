#pragma once
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/UiHost.h"

namespace tessarium::testing {

// A UiHost for tests: answers come from a script, every message is recorded, and hooks run on each pump and
// each progress value, so a test can press Cancel (or make the host fail) in the middle of a run.
class ScriptedUiHost : public UiHost {
public:
    struct Message {
        MessageKind kind;
        std::string text;
        MessageButtons buttons;
    };

    std::deque<Answer> answers;              // taken in order by Yes/No questions; Yes when empty
    std::deque<std::string> texts;           // answers of input dialogs; Cancel when empty
    std::deque<std::string> files;           // answers of file dialogs; Cancel when empty
    std::deque<Argb> colours;                // answers of colour dialogs; Cancel when empty
    std::deque<std::string> folders;         // answers of folder dialogs; Cancel when empty
    std::vector<std::pair<std::string, Argb>> colourDialogs;   // title and seed colour of each colour dialog
    std::vector<Message> messages;
    std::vector<std::string> opened;
    bool shellOpens = true;                  // false: as if no program were set up to open anything
    std::function<void()> onPump;
    std::function<void()> onProgress;        // runs after each progress value is recorded
    int pumps = 0;
    int progressMax = 0, progressValue = 0;
    int progressCalls = 0;

    Answer ShowMessage(MessageKind kind, const std::string& text, MessageButtons buttons) override {
        messages.push_back({kind, text, buttons});
        if (buttons == MessageButtons::Ok) return Answer::Ok;
        if (answers.empty()) return Answer::Yes;
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool AskText(const std::string&, const std::string&, std::string& value) override { return Take(texts, value); }
    bool ChooseOpenFile(const FileDialogRequest&, std::string& path) override { return Take(files, path); }
    bool ChooseSaveFile(const FileDialogRequest&, std::string& path) override { return Take(files, path); }
    bool ChooseColour(const std::string& title, Argb& colour) override {
        colourDialogs.emplace_back(title, colour);
        if (colours.empty()) return false;
        colour = colours.front();
        colours.pop_front();
        return true;
    }
    bool ChooseFolder(const std::string&, const std::string&, std::string& folder) override {
        return Take(folders, folder);
    }
    void ShowProgress(bool) override {}
    void SetProgress(int maximum, int value) override {
        progressMax = maximum;
        progressValue = value;
        ++progressCalls;
        if (onProgress) onProgress();
    }
    void Pump() override {
        ++pumps;
        if (onPump) onPump();
    }
    bool ShellOpen(const std::string& target) override {
        opened.push_back(target);
        return shellOpens;
    }

private:
    static bool Take(std::deque<std::string>& queue, std::string& value) {
        if (queue.empty()) return false;
        value = queue.front();
        queue.pop_front();
        return true;
    }
};

}  // namespace tessarium::testing
