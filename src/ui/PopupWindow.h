#pragma once
#include <QWidget>

namespace tessarium::ui {

// The program's run-time floating window: a tool window kept above its owner (its transient child, not above
// every window, so the program's dialogs open over it), with a caption and a fixed client size, centred on the
// owner. The settings panels and the About box are shown in one.
class PopupWindow : public QWidget {
    Q_OBJECT
public:
    PopupWindow(QWidget* owner, const QString& caption, QSize clientSize);

    void SetClientSize(QSize size);
    // Centres the popup on its owner, inside the free area of the owner's screen.
    void CentreOnOwner();
    // Moves the popup back inside the free area of the owner's screen where it reaches past it.
    void KeepOnScreen();

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FitTitle();
    QSize clientSize_;
};

}  // namespace tessarium::ui
