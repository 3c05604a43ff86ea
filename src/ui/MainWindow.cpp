#include "ui/MainWindow.h"

namespace tessarium::ui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName("TForm1");
    setWindowTitle("Tessarium");
    resize(1200, 800);
}

}  // namespace tessarium::ui
