#pragma once
#include <QMainWindow>

namespace tessarium::ui {

// The main window (TForm1): source picture, result, colour list and the commands.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace tessarium::ui
