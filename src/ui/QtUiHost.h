#pragma once
#include <QPointer>
#include <QProgressBar>
#include <QString>
#include <QWidget>
#include <functional>

#include "shell/UiHost.h"

namespace tessarium::ui {

class VideoProgressWindow;

// "Description|*.a;*.b|Description|*.c" as Qt writes it: "Description (*.a *.b);;Description (*.c)". A pattern
// list the description already shows in parentheses is replaced by the real one, so it is not shown twice.
QString QtFileFilter(const std::string& filter);

// The UiHost of the desktop program: Qt message boxes, input and file dialogs owned by the main window, the
// status bar's gauge, the message loop and the desktop's file opener.
class QtUiHost : public UiHost {
public:
    explicit QtUiHost(QWidget* owner) : owner_(owner) {}

    void SetGauge(QProgressBar* gauge) { gauge_ = gauge; }
    // Replaces the desktop's opener (tests record what would be opened instead of starting programs).
    void SetShellOpener(std::function<bool(const std::string&)> opener) { shellOpener_ = std::move(opener); }
    // Runs before every pump, so the window shows what the command changed (captions, labels, gauge).
    void SetBeforePump(std::function<void()> hook) { beforePump_ = std::move(hook); }

    Answer ShowMessage(MessageKind kind, const std::string& text, MessageButtons buttons) override;
    bool AskText(const std::string& caption, const std::string& prompt, std::string& value) override;
    bool ChooseOpenFile(const FileDialogRequest& request, std::string& path) override;
    bool ChooseSaveFile(const FileDialogRequest& request, std::string& path) override;
    bool ChooseColour(const std::string& title, Argb& colour) override;
    bool ChooseFolder(const std::string& title, const std::string& start, std::string& folder) override;
    void ShowProgress(bool visible) override;
    void SetProgress(int maximum, int value) override;
    void Pump() override;
    bool ShellOpen(const std::string& target) override;
    void OpenProgressWindow(const std::string& caption, const std::string& text, const std::string& cancelCaption,
                            int maximum) override;
    void SetProgressWindow(int value) override;
    bool ProgressWindowCancelled() override;
    void CloseProgressWindow() override;

    // The window a dialog opens over: the modal dialog or window the user works in (a settings popup, the
    // print options), else the main window. A dialog parented to it is its transient child, which window
    // managers keep above it.
    QWidget* DialogParent() const;
    // How often the message loop was let run so far.
    int Pumps() const { return pumps_; }

private:
    QPointer<QWidget> owner_;
    QPointer<QProgressBar> gauge_;
    QPointer<VideoProgressWindow> progressWindow_;  // the video mosaic's, while it runs
    bool progressCancelled_ = false;
    int pumps_ = 0;
    std::function<void()> beforePump_;
    std::function<bool(const std::string&)> shellOpener_;
};

}  // namespace tessarium::ui
