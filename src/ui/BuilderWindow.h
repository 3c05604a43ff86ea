#pragma once
#include <QAbstractScrollArea>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "render/BuilderLayers.h"
#include "shell/Command.h"
#include "shell/Session.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;

namespace tessarium::ui {

class BrickReplaceWindow;

// The builder's picture view ("Viewer"): draws what is visible of the builder picture, at the zoom, straight
// from the brick grid (no full-size picture is kept), and reports the mouse in builder picture pixels.
class BuilderViewer : public QAbstractScrollArea {
public:
    explicit BuilderViewer(QWidget* parent);
    void SetTiles(const BuilderTiles* tiles, const std::vector<bool>* visible);
    void SetZoom(double zoom);
    double Zoom() const { return zoom_; }
    int FitZoom() const;
    // Builder picture pixel under a viewport point.
    QPointF PicturePoint(const QPoint& viewportPoint) const;
    void SetSelection(const QRect& pictureRect) { selection_ = pictureRect; viewport()->update(); }
    std::function<void(const QPoint& viewportPoint)> onMove;
    std::function<void(const QPoint& viewportPoint)> onClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void UpdateScrollBars();
    const BuilderTiles* tiles_ = nullptr;
    const std::vector<bool>* visible_ = nullptr;
    double zoom_ = 40;
    QRect selection_;
};

// The builder window: one layer per colour over the background, shown and hidden by the colour boxes, with
// zoom, the follow-me text and the position labels; on a Lego layout a click picks a brick for the brick
// replacement window. Re-created for every run; its layers are built by the first ShowBuilder after the run.
class BuilderWindow : public QWidget {
public:
    BuilderWindow(QWidget* owner, Session& session, const CommandSet& commands, std::function<void()> changed);
    ~BuilderWindow() override;

    // Builds the view and the colour boxes (the progress dialog shows the colours done). Throws on failure.
    void Build(const std::function<void(int)>& progress);
    bool Built() const { return built_; }
    // After any command: the layout, the title and the undo buttons may have moved on.
    void Refresh();

    BuilderViewer* Viewer() const { return viewer_; }
    BrickReplaceWindow* ReplaceWindow() const { return replace_; }
    // The builder picture pixel that a stud's centre lies at, for tests.
    QPoint StudCentre(int column, int row) const;

    // Handlers named after the actions they perform.
    void ViewerMouseMove(const QPoint& viewportPoint);
    void ShowEditBrick(const QPoint& viewportPoint);
    void ZoomToNumber(bool fit);
    void SelectColor(int layer, bool checked);
    void SelectAllColors(bool checked);
    void ShowEditPanel();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void MakeColourBoxes();
    void ShowUndo();

    Session& session_;
    const CommandSet& commands_;
    std::function<void()> changed_;
    std::unique_ptr<BuilderTiles> tiles_;
    std::vector<bool> visible_;         // by colour
    std::vector<int> layerColours_;
    bool built_ = false;
    bool selectingAll_ = false;
    unsigned long long bricksShown_ = 0;

    BuilderViewer* viewer_ = nullptr;
    QScrollBar* zoomBar_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* undoButton_ = nullptr;
    QPushButton* redoButton_ = nullptr;
    QCheckBox* showLabel_ = nullptr;
    QCheckBox* allColours_ = nullptr;
    QLabel *positionLbl_ = nullptr, *posLbl_ = nullptr, *studLbl_ = nullptr, *sizeLbl_ = nullptr;
    QLabel* brickLbl_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    QWidget* scrollPanel_ = nullptr;
    std::vector<QCheckBox*> boxes_;
    BrickReplaceWindow* replace_ = nullptr;
};

// Owns the builder window of the main window: "Show Builder" builds it once per run, a run re-creates it.
class BuilderWindowHost {
public:
    BuilderWindowHost(QWidget* owner, Session& session, const CommandSet& commands, std::function<void()> changed);
    ~BuilderWindowHost();
    CommandResult ShowBuilder();
    void AfterCommand(CommandId id, const CommandResult& result);
    BuilderWindow* Window() const { return window_; }

private:
    QWidget* owner_;
    Session& session_;
    const CommandSet& commands_;
    std::function<void()> changed_;
    QPointer<BuilderWindow> window_;
};

}  // namespace tessarium::ui
