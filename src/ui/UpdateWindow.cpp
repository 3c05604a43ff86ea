/*
 * Checks for a newer program version and downloads its archive while the window keeps reacting.
 * GetInfo fetches the information, stores it in info_ and sets available_; StartDownload does
 * nothing until that has succeeded and found a newer version. Both hand their work to
 * RunWhileResponsive, which blocks its caller but goes on processing events. Clicks can therefore
 * arrive in the middle of either method, and busy_ keeps them from starting a second run.
 */
#include "ui/UpdateWindow.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

#include "platform/Folders.h"

namespace tessarium::ui {

namespace {

// Runs `work` on a worker thread and keeps the message loop going until it has finished; `tick` runs on this
// thread between rounds. An exception of the work is rethrown here.
void RunWhileResponsive(const std::function<void()>& work, const std::function<void()>& tick = {}) {
    // The flag and the exception slot are held jointly by this function and the worker's lambda.
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto failure = std::make_shared<std::exception_ptr>();
    std::thread worker([work, done, failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
        // Set last, after a caught exception has been stored, so the waiting loop cannot end
        // before the outcome is in place.
        done->store(true);
    });
    while (!done->load()) {
        // Handles pending events for at most 30 milliseconds and returns earlier when there are
        // none. The short sleep below then keeps an idle wait from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 30);
        // Runs once per round and not again after the work has finished, so the last values the
        // work reported may never reach the tick.
        if (tick) tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A std::thread that is still joinable when destroyed ends the program, so the join has to
    // come before the rethrow.
    worker.join();
    if (*failure) std::rethrow_exception(*failure);
}

}  // namespace

UpdateWindow::UpdateWindow(QWidget* owner, Session& session)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      session_(session) {
    setObjectName("UpdateForm");
    setWindowTitle(QString::fromStdString(Text(TextId::TessariumUpdate, "Tessarium update")));
    setFixedSize(360, 250);
    auto* layout = new QVBoxLayout(this);
    group_ = new QGroupBox(
        QString::fromStdString(" " + Text(TextId::UpdateInformation, "Update information") + " "), this);
    auto* lines = new QVBoxLayout(group_);
    for (int i = 0; i < 4; ++i) {
        lines_[i] = new QLabel(group_);
        lines_[i]->setObjectName(QString("InfoLbl%1").arg(i + 1));
        lines->addWidget(lines_[i]);
    }
    layout->addWidget(group_);
    auto* status = new QHBoxLayout();
    statusText_ = new QLabel(this);
    statusText_->setObjectName("StatusLbl1");
    statusDetail_ = new QLabel(this);
    statusDetail_->setObjectName("StatusLbl2");
    status->addWidget(statusText_);
    status->addWidget(statusDetail_, 1);
    layout->addLayout(status);
    gauge_ = new QProgressBar(this);
    gauge_->setObjectName("UpdateGauge");
    gauge_->setTextVisible(false);
    layout->addWidget(gauge_);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    download_ = new QPushButton(QString::fromStdString(Text(TextId::Download, "Download")), this);
    download_->setObjectName("DownloadBtn");
    // Stays off until GetInfo has found a newer version.
    download_->setEnabled(false);
    connect(download_, &QPushButton::clicked, this, &UpdateWindow::StartDownload);
    buttons->addWidget(download_);
    close_ = new QPushButton(QString::fromStdString(Text(TextId::Close, "Close")), this);
    close_->setObjectName("CloseBtn");
    connect(close_, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(close_);
    layout->addLayout(buttons);
    // Works because the size was fixed above. The available geometry leaves out areas such as the
    // taskbar.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - QPoint(width() / 2, height() / 2));
}

// Uses the built-in wording when the session's text for the id is empty, so no label or message
// ends up blank.
std::string UpdateWindow::Text(TextId id, const char* fallback) const {
    const std::string& text = session_.texts.Text(id);
    return text.empty() ? std::string(fallback) : text;
}

void UpdateWindow::SetStatus(const std::string& text, const std::string& detail) {
    statusText_->setText(QString::fromStdString(text));
    statusDetail_->setText(QString::fromStdString(detail));
}

void UpdateWindow::GetInfo() {
    show();
    raise();
    // A call during a running check or download only brings the window to the front and leaves its
    // state alone.
    if (busy_) return;
    // Forgets the earlier result first, so a check that fails or has no address leaves the
    // download disabled.
    available_ = false;
    download_->setEnabled(false);
    gauge_->setValue(0);
    SetStatus(Text(TextId::CheckingForNewVersion, "Checking the web for a new version") + "...", "");
    if (session_.updateAddress.empty()) {
        SetStatus(Text(TextId::NoUpdateAddress, "No update address is configured."), "");
        return;
    }
    // Must be set before the events are processed below, and every way out from here on has to
    // clear it again.
    busy_ = true;
    // Copies, so the worker does not read the session while this thread goes on handling events
    // that may change it.
    const std::string address = session_.updateAddress, work = session_.folders.work;
    UpdateInfo info;
    try {
        // info can be captured by reference because RunWhileResponsive joins the worker before it
        // returns or rethrows. It is copied to info_ only after success, so a failed check leaves
        // the earlier info_ in place.
        RunWhileResponsive([&info, address, work] { info = FetchUpdateInfo(address, work); });
    } catch (const std::exception& error) {
        busy_ = false;
        SetStatus(Text(TextId::UpdateInformationUnreadable, "The update information cannot be read."), error.what());
        return;
    }
    busy_ = false;
    // The information arrived: the four lines, and the download only when the server has a newer version.
    info_ = info;
    const std::vector<std::string> lines = UpdateInfoLines(session_.texts, ProgramVersion(), info_);
    // The window has exactly four labels: missing lines are blanked, which clears text from an
    // earlier check, and lines beyond the fourth are ignored.
    for (size_t i = 0; i < 4; ++i) lines_[i]->setText(i < lines.size() ? QString::fromStdString(lines[i]) : "");
    available_ = IsNewerVersion(info_.version, ProgramVersion());
    if (available_)
        SetStatus(Text(TextId::NewerVersionAvailable, "A newer version is available"),
                  Text(TextId::PressUpdateToDownload, "Press the update button to download it."));
    else
        SetStatus(Text(TextId::VersionInformationReceived, "Version information received"),
                  Text(TextId::VersionIsUpToDate, "Your version is up to date"));
    download_->setEnabled(available_);
}

void UpdateWindow::StartDownload() {
    if (busy_ || !available_ || !session_.ui) return;
    FileDialogRequest request{Text(TextId::Download, "Download"), "Zipped files (*.zip)|*.zip", session_.folders.data,
                              info_.archive};
    std::string path;
    // Cancelling the dialog returns before busy_ or the button is touched, so the download can be
    // started again.
    if (!session_.ui->ChooseSaveFile(request, path)) return;
    busy_ = true;
    download_->setEnabled(false);
    SetStatus(Text(TextId::DownloadingTo, "Downloading to") + ": " + FileNameWithoutFolder(path), "");
    // The download callback writes these counters on the worker thread and the tick reads them on
    // this one. The callback itself touches no widget, since widgets belong to the user-interface
    // thread.
    auto total = std::make_shared<std::atomic<int64_t>>(0);
    auto received = std::make_shared<std::atomic<int64_t>>(0);
    const std::string address = session_.updateAddress;
    const UpdateInfo info = info_;
    try {
        RunWhileResponsive(
            [=] {
                DownloadUpdateArchive(address, info, path, [total, received](int64_t all, int64_t now) {
                    total->store(all);
                    received->store(now);
                    return true;
                });
            },
            [this, total, received] {
                // The gauge shows kilobytes, which keeps large archives inside its int range.
                gauge_->setMaximum(static_cast<int>(total->load() / 1024));
                gauge_->setValue(static_cast<int>(received->load() / 1024));
            });
    } catch (const std::exception& error) {
        busy_ = false;
        // available_ and info_ are unchanged after a failure, so the button can simply offer
        // another try.
        download_->setEnabled(true);
        gauge_->setValue(0);
        SetStatus(Text(TextId::DownloadFailed, "The download failed"), error.what());
        return;
    }
    // The button stays disabled after a finished download; another GetInfo enables it again if it
    // still finds a newer version.
    busy_ = false;
    gauge_->setValue(0);
    SetStatus(Text(TextId::DownloadComplete, "Download complete"), FileNameWithoutFolder(path));
}

}  // namespace tessarium::ui
