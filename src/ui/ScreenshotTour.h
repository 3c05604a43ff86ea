#pragma once
#include <QString>

namespace tessarium::ui {

class MainWindow;

// Developer option "--screenshot DIR [PICTURE]": opens the picture (when given), creates the mosaic and saves
// pictures of the main window ("main.png"), of the settings popup with each panel ("panel-N-<page>.png"), of
// Print special, the question offering a library's table, the Ministeck cost overview, the window in the dark skin,
// the About popup and a large run in progress and cancelled into DIR, with the window fitted to a 1280 x 720
// screen; then the same in German with the prefix "de-". Returns the program's exit code.
int RunScreenshotTour(MainWindow& window, const QString& folder, const QString& picture);

}  // namespace tessarium::ui
