#pragma once
#include <string>
#include <vector>

#include "platform/Image.h"

namespace tessarium {

enum class MessageKind { Warning, Error, Information, Confirmation };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

struct FileDialogRequest {
    std::string title;
    std::string filter;        // "Description|*.ext" pairs joined by '|'
    std::string folder;        // first folder shown
    std::string fileName;      // proposed name
};

// Everything the program needs from whatever shows it to a person: message boxes, input and file dialogs,
// the progress gauge, letting the message loop run once, and opening files with the desktop. The window
// program implements it with real dialogs, tests with scripted answers, the command-line program from its
// flags and stderr.
class UiHost {
public:
    virtual ~UiHost() = default;

    virtual Answer ShowMessage(MessageKind kind, const std::string& text, MessageButtons buttons) = 0;
    // Input dialog; false on Cancel.
    virtual bool AskText(const std::string& caption, const std::string& prompt, std::string& value) = 0;
    // File dialogs; false on Cancel.
    virtual bool ChooseOpenFile(const FileDialogRequest& request, std::string& path) = 0;
    virtual bool ChooseSaveFile(const FileDialogRequest& request, std::string& path) = 0;
    // Colour dialog with the title, seeded with `colour`; on OK the chosen colour (opaque) is stored in `colour`.
    // false on Cancel, and where there is no colour dialog (the default).
    virtual bool ChooseColour(const std::string& title, Argb& colour) {
        (void)title;
        (void)colour;
        return false;
    }

    // Folder dialog starting in `folder`; on OK the chosen folder is stored in `folder`. false on Cancel, and
    // where there is no folder dialog (the default).
    virtual bool ChooseFolder(const std::string& title, const std::string& start, std::string& folder) {
        (void)title;
        (void)start;
        (void)folder;
        return false;
    }

    // The progress gauge of the status bar.
    virtual void ShowProgress(bool visible) = 0;
    virtual void SetProgress(int maximum, int value) = 0;

    // A small window that stays on top while an automation runs: a caption, a text, a gauge of `maximum` and a
    // Cancel button. Cancel closes it; ProgressWindowCancelled reports the click. A host without such a window
    // (the default) never cancels.
    virtual void OpenProgressWindow(const std::string& caption, const std::string& text,
                                    const std::string& cancelCaption, int maximum) {
        (void)caption;
        (void)text;
        (void)cancelCaption;
        (void)maximum;
    }
    virtual void SetProgressWindow(int value) { (void)value; }
    virtual bool ProgressWindowCancelled() { return false; }
    virtual void CloseProgressWindow() {}

    // Lets the message loop run once, so that Cancel and repaints get through during long work.
    virtual void Pump() = 0;

    // Opens a file, folder or web address with the desktop's default application.
    virtual bool ShellOpen(const std::string& target) = 0;
};

}  // namespace tessarium
