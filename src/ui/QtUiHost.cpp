#include "ui/QtUiHost.h"

#include <QApplication>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include "ui/VideoProgressWindow.h"

namespace tessarium::ui {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Drops a trailing "(...)" from a description: Qt takes the patterns from the last parentheses.
QString WithoutPatternList(QString description) {
    description = description.trimmed();
    if (description.endsWith(')')) {
        int open = description.lastIndexOf('(');
        if (open >= 0) description = description.left(open).trimmed();
    }
    return description;
}

QString StartPath(const FileDialogRequest& request) {
    if (request.fileName.empty()) return Q(request.folder);
    // A proposed name that carries its own folder (a result path) is taken whole.
    if (request.fileName.find('/') != std::string::npos) return Q(request.fileName);
    return QDir(Q(request.folder)).filePath(Q(request.fileName));
}

// The extension of the first "*.ext" pattern of a Qt filter; empty for "*" or none.
QString DefaultSuffix(const QString& filter) {
    const int star = filter.indexOf("*.");
    if (star < 0) return QString();
    int end = star + 2;
    while (end < filter.size() && (filter[end].isLetterOrNumber() || filter[end] == '_')) ++end;
    return filter.mid(star + 2, end - star - 2);
}

}  // namespace

QString QtFileFilter(const std::string& filter) {
    const QStringList parts = Q(filter).split('|');
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(';', ' ');
        QString description = WithoutPatternList(parts[i]);
        if (description.isEmpty()) description = patterns;
        entries << description + " (" + patterns.simplified() + ")";
    }
    // An odd last part has no pattern: it is a pattern list of its own.
    if (parts.size() % 2 == 1 && !parts.back().trimmed().isEmpty()) {
        QString patterns = parts.back().trimmed();
        patterns.replace(';', ' ');
        entries << patterns.simplified() + " (" + patterns.simplified() + ")";
    }
    return entries.join(";;");
}

QWidget* QtUiHost::DialogParent() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    // The progress window stays on top: a message over it is its child, so the message is never hidden.
    if (progressWindow_ && progressWindow_->isVisible()) return progressWindow_;
    QWidget* active = QApplication::activeWindow();
    // Only windows of this program's main window (its popups and dialogs) or the main window itself; a
    // window of another owner does not carry our dialogs.
    for (QWidget* w = active; w; w = w->parentWidget()) {
        if (w == owner_) return active;
    }
    return owner_;
}

Answer QtUiHost::ShowMessage(MessageKind kind, const std::string& text, MessageButtons buttons) {
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
        case MessageKind::Warning: icon = QMessageBox::Warning; break;
        case MessageKind::Error: icon = QMessageBox::Critical; break;
        case MessageKind::Information: icon = QMessageBox::Information; break;
        case MessageKind::Confirmation: icon = QMessageBox::Question; break;
    }
    QMessageBox::StandardButtons choices = QMessageBox::Ok;
    if (buttons == MessageButtons::YesNo) choices = QMessageBox::Yes | QMessageBox::No;
    if (buttons == MessageButtons::YesNoCancel) choices = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    QMessageBox box(icon, QCoreApplication::applicationName(), Q(text), choices, DialogParent());
    box.setObjectName("MessageDlg");
    box.setDefaultButton(buttons == MessageButtons::Ok ? QMessageBox::Ok : QMessageBox::Yes);
    // Escape and the title bar's close button cancel a three-way question rather than answer No.
    if (buttons == MessageButtons::YesNoCancel) box.setEscapeButton(QMessageBox::Cancel);
    const int result = box.exec();
    if (buttons == MessageButtons::Ok) return Answer::Ok;
    if (result == QMessageBox::Yes) return Answer::Yes;
    if (result == QMessageBox::Cancel) return Answer::Cancel;
    return Answer::No;
}

bool QtUiHost::AskText(const std::string& caption, const std::string& prompt, std::string& value) {
    QInputDialog dialog(DialogParent());
    dialog.setObjectName("InputDlg");
    dialog.setWindowTitle(Q(caption));
    dialog.setLabelText(Q(prompt));
    dialog.setTextValue(Q(value));
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue().toStdString();
    return true;
}

bool QtUiHost::ChooseOpenFile(const FileDialogRequest& request, std::string& path) {
    QString chosen = QFileDialog::getOpenFileName(DialogParent(), Q(request.title), StartPath(request),
                                                  QtFileFilter(request.filter));
    if (chosen.isEmpty()) return false;
    path = chosen.toStdString();
    return true;
}

bool QtUiHost::ChooseSaveFile(const FileDialogRequest& request, std::string& path) {
    QString selected;
    const QString filter = QtFileFilter(request.filter);
    QString chosen = QFileDialog::getSaveFileName(DialogParent(), Q(request.title), StartPath(request), filter, &selected);
    if (chosen.isEmpty()) return false;
    // A name typed without an extension gets the one of the chosen filter, as the callers strip it again.
    const QString suffix = DefaultSuffix(selected.isEmpty() ? filter : selected);
    if (QFileInfo(chosen).suffix().isEmpty() && !suffix.isEmpty()) chosen += "." + suffix;
    path = chosen.toStdString();
    return true;
}

bool QtUiHost::ChooseColour(const std::string& title, Argb& colour) {
    const QColor start(RedOf(colour), GreenOf(colour), BlueOf(colour));
    const QColor chosen = QColorDialog::getColor(start, DialogParent(), Q(title));
    if (!chosen.isValid()) return false;
    colour = MakeArgb(chosen.red(), chosen.green(), chosen.blue());
    return true;
}

bool QtUiHost::ChooseFolder(const std::string& title, const std::string& start, std::string& folder) {
    const QString chosen = QFileDialog::getExistingDirectory(DialogParent(), Q(title), Q(start));
    if (chosen.isEmpty()) return false;
    folder = chosen.toStdString();
    return true;
}

void QtUiHost::ShowProgress(bool visible) {
    if (gauge_) gauge_->setVisible(visible);
}

void QtUiHost::SetProgress(int maximum, int value) {
    if (!gauge_) return;
    if (gauge_->maximum() != maximum) gauge_->setMaximum(maximum < 0 ? 0 : maximum);
    gauge_->setValue(value);
}

void QtUiHost::Pump() {
    ++pumps_;
    if (beforePump_) beforePump_();
    QCoreApplication::processEvents();
}

bool QtUiHost::ShellOpen(const std::string& target) {
    if (shellOpener_) return shellOpener_(target);
    // Web addresses go to the browser as they are; anything else is a local file or folder, handed over as a
    // file URL, never through a shell.
    const QString text = Q(target);
    QUrl url = text.startsWith("http://") || text.startsWith("https://") ? QUrl(text) : QUrl::fromLocalFile(text);
    if (!url.isValid()) return false;
    return QDesktopServices::openUrl(url);
}

}  // namespace tessarium::ui

namespace tessarium::ui {

void QtUiHost::OpenProgressWindow(const std::string& caption, const std::string& text,
                                  const std::string& cancelCaption, int maximum) {
    CloseProgressWindow();
    progressCancelled_ = false;
    progressWindow_ = new VideoProgressWindow(owner_, Q(caption), Q(text), Q(cancelCaption), maximum);
    progressWindow_->show();
}

void QtUiHost::SetProgressWindow(int value) {
    if (progressWindow_) progressWindow_->SetValue(value);
}

bool QtUiHost::ProgressWindowCancelled() {
    if (progressWindow_ && progressWindow_->Cancelled()) progressCancelled_ = true;
    return progressCancelled_;
}

void QtUiHost::CloseProgressWindow() {
    if (progressWindow_) {
        progressCancelled_ = progressCancelled_ || progressWindow_->Cancelled();
        // Closed by the automation, never from inside the window's own handlers, so it goes at once.
        delete progressWindow_.data();
    }
    progressWindow_ = nullptr;
}

}  // namespace tessarium::ui
