#pragma once
#include <QString>

namespace tessarium::ui {

class MainWindow;

// Developer option "--screenshot DIR [PICTURE]": opens the picture (when given), creates the mosaic and saves
// pictures of the main window ("main.png"), of the settings popup with each panel ("panel-N-<page>.png"), of
// Print special, the Ministeck cost overview, the About popup and a large run in progress and cancelled into
// DIR; then the same in German with the prefix "de-". Returns the program's exit code.
int RunScreenshotTour(MainWindow& window, const QString& folder, const QString& picture);

}  // namespace tessarium::ui
