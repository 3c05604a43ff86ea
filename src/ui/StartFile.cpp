// The file named on the command line (the desktop entry passes the file a user opened with Tessarium).
#include <QFileInfo>
#include <QString>

#include "ui/CommandControls.h"
#include "ui/MainWindow.h"

namespace tessarium::ui {

bool MainWindow::OpenAtStart(const std::string& path) {
    // Absolute, so the recent pictures and the results saved beside the picture do not depend on the folder
    // the program was started from.
    const QFileInfo file(QString::fromStdString(path));
    const std::string absolute = file.absoluteFilePath().toStdString();
    // Projects are the program's XML files; everything else is offered to the picture readers, which say
    // why a file is not a picture they know.
    const bool project = file.suffix().compare("xml", Qt::CaseInsensitive) == 0;
    return commandControls_->Run(project ? CommandId::OpenProject : CommandId::NewPicture, {absolute}).Done();
}

}  // namespace tessarium::ui
