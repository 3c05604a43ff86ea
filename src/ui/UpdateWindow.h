#pragma once
#include <QWidget>

#include "shell/Session.h"
#include "shell/UpdateCheck.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace tessarium::ui {

// The update-check window of "Check for update": asks the update server for the newest version, shows the four
// informational lines and, when a newer version exists, downloads its archive into a file the user chooses.
// The network work runs on a short-lived worker thread while this window keeps the message loop going, so the
// program stays responsive; everything the window shows is set on the user-interface thread.
class UpdateWindow : public QWidget {
    Q_OBJECT
public:
    UpdateWindow(QWidget* owner, Session& session);

    // ShowWebUpdate: shows the window and asks for the update information.
    void GetInfo();
    // The download button: save dialog for the archive, then the download with the gauge.
    void StartDownload();

    bool Busy() const { return busy_; }
    bool UpdateAvailable() const { return available_; }

private:
    void SetStatus(const std::string& text, const std::string& detail);
    std::string Text(TextId id, const char* fallback) const;

    Session& session_;
    QGroupBox* group_;
    QLabel* lines_[4];
    QLabel* statusText_;
    QLabel* statusDetail_;
    QProgressBar* gauge_;
    QPushButton* download_;
    QPushButton* close_;
    UpdateInfo info_;
    bool busy_ = false;
    bool available_ = false;
};

}  // namespace tessarium::ui
