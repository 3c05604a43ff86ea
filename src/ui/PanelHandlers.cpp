// Handlers of the settings panels and the colour list: each hands the change to the shell and shows the
// session again.
#include "model/ColourTable.h"
#include "render/ColourCharts.h"
#include "engine/MosaicSize.h"
#include "platform/Numeric.h"
#include "shell/Configuration.h"
#include "shell/FilterCommands.h"
#include "shell/MinisteckCommand.h"
#include "shell/PictureCommands.h"
#include "shell/PrepCommands.h"
#include "shell/SizeCommands.h"
#include "ui/MainWindow.h"

namespace tessarium::ui {

void MainWindow::OnSizeChange(SizeSource source) {
    SizeChange(session_, source);
    if (session_.controls.library != Library::Lego) MinisteckCostRange(session_);
    SyncFromSession();
}

void MainWindow::OnAutoSize() {
    if (session_.startupComplete && session_.controls.autoHeight && !session_.originalPicture.Empty()) {
        SetAutomaticSize(session_.controls, session_.engine);
        SizeChange(session_, SizeSource::VerSize);
    }
    SyncFromSession();
}

void MainWindow::OnBoardSize() {
    SetBoardSize(session_);
    SyncFromSession();
}

void MainWindow::OnSideways() {
    SetSidewaysMosaic(session_, session_.controls.wall);
    SyncFromSession();
}

void MainWindow::OnReloadPicture() {
    RotateOriginal(session_);
    SyncFromSession();
}

void MainWindow::OnLibraryType() {
    SetLibraryType(session_);
    SyncFromSession();
}

void MainWindow::OnResetColours(bool fromPhotoMosaic) {
    ResetColors(session_, fromPhotoMosaic);
    SyncFromSession();
}

void MainWindow::OnColourTweak() {
    Guarded([this] { ColorTweakChange(session_); });
}

void MainWindow::OnFilter() {
    ApplyFilter(session_);
    SyncFromSession();
}

void MainWindow::OnFilterBar() {
    FilterBarChange(session_);
    SyncFromSession();
}

void MainWindow::OnMixBar() {
    MixBarChange(session_);
    SyncFromSession();
}

void MainWindow::OnDepth() {
    ComputeShades(session_.table, session_.controls.depthIntensity, session_.controls.shadeDepth);
    SyncFromSession();
}

void MainWindow::OnUsePictures() {
    // 3D studs and their depth only make sense for plain colours.
    const bool plain = !session_.controls.picturesForLayout;
    session_.view.studs3DEnabled = plain && !session_.controls.wall && (session_.controls.library == Library::Lego);
    if (auto* depth = findChild<QWidget*>("DepthSpin")) depth->setEnabled(plain);
    SyncFromSession();
}

void MainWindow::OnMetric() {
    SizeChange(session_, SizeSource::Other);
    if (session_.controls.library != Library::Lego) MinisteckCostRange(session_);
    SyncFromSession();
}

void MainWindow::OnCurrency() {
    // The currency code is the first three characters of the chosen item.
    session_.currency = CurrencyCode(session_.currencyIndex);
    if (session_.controls.library != Library::Lego) MinisteckCostRange(session_);
    SyncFromSession();
}

void MainWindow::OnUnity() {
    // UpdateUnity (the unity edit and the two Ministeck price edits): a number above 0 becomes the table's unity.
    bool number = false;
    const double value = QString::fromStdString(session_.unityText).trimmed().toDouble(&number);
    if (!number)
        host_->ShowMessage(MessageKind::Error, session_.texts.Text(TextId::UnityIsNotANumber), MessageButtons::Ok);
    else if (value > 0)
        session_.table.unity = RoundHalfEven(value < 1e9 ? value : 1e9);   // kept inside an int
    else
        host_->ShowMessage(MessageKind::Error, session_.texts.Text(TextId::UnityMustBeAboveZero), MessageButtons::Ok);
    if (session_.controls.library != Library::Lego) MinisteckCostRange(session_);
    SyncFromSession();
}

void MainWindow::OnColourCheck(int colour, bool checked) {
    if (colour < 0 || colour >= session_.table.ColourCount()) return;
    session_.table.colours[colour].inUse = checked;
    // The brick-colour chart and the load label follow the checks.
    const int active = DrawBrickColourChart(session_.brickChart, session_.table);
    ++session_.versions.table;
    session_.view.loadText = LoadLabelText(session_.texts.Text(TextId::Load), active, MemoryEstimateMB(session_));
    SyncFromSession();
}

}  // namespace tessarium::ui
