// Handlers of the settings panels and the colour list: the bound field has been written; each hands the change
// to the shell and shows the session again.
#include "model/ColourTable.h"
#include "shell/FilterCommands.h"
#include "shell/PictureCommands.h"
#include "shell/PrepCommands.h"
#include "shell/SettingCommands.h"
#include "shell/SizeCommands.h"
#include "ui/MainWindow.h"

namespace tessarium::ui {

// The shell call comes first because SyncFromSession redraws from what it left in the session; the
// default argument makes that a full sync, pictures included.
void MainWindow::OnSizeChange(SizeSource source) {
    SizeChange(session_, source);
    SyncFromSession();
}

void MainWindow::OnAutoSize() {
    SetAutomaticHeight(session_, session_.controls.autoHeight);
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

// The work is done by RotateOriginal on the session; nothing is passed, so it depends on what the
// session already holds.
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

// Unlike its neighbours, this one runs its shell call through Guarded and does not call
// SyncFromSession itself.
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

// Works on the session's colour table directly, with both depth settings read from the controls at
// the time of the call.
void MainWindow::OnDepth() {
    ComputeShades(session_.table, session_.controls.depthIntensity, session_.controls.shadeDepth);
    SyncFromSession();
}

void MainWindow::OnUsePictures() {
    UpdateStudOptions(session_);
    SyncFromSession();
}

void MainWindow::OnMetric() {
    // Index 1 is metric; any other value, including -1 for no selection, means inches.
    SetUnits(session_, metricIndex_ == 1 ? Units::Metric : Units::Inches);
    SyncFromSession();
}

void MainWindow::OnCurrency() {
    SetCurrency(session_, session_.currencyIndex);
    SyncFromSession();
}

void MainWindow::OnUnity() {
    SetUnityText(session_, session_.unityText);
    SyncFromSession();
}

void MainWindow::OnMinisteckPrices() {
    SetMinisteckPriceTexts(session_, session_.ministeckSetPrice, session_.ministeckStripPrice);
    SyncFromSession();
}

// The new state comes in as an argument, not from a bound field, and the colour index is passed on
// unchecked, so callers must give a valid one.
void MainWindow::OnColourCheck(int colour, bool checked) {
    SetColourChecked(session_, colour, checked);
    SyncFromSession();
}

}  // namespace tessarium::ui
