// Handlers of the settings panels: the bound field has been written; each hands the change to the shell and
// has the window show the session again.
#include "model/ColourTable.h"
#include "shell/BlueprintCommand.h"
#include "shell/FilterCommands.h"
#include "shell/PictureCommands.h"
#include "shell/PrepCommands.h"
#include "shell/SettingCommands.h"
#include "shell/SizeCommands.h"
#include "ui/SettingsPanels.h"

namespace tessarium::ui {

void SettingsPanels::OnSizeChange(SizeSource source) {
    SizeChange(session_, source);
    context_.changed();
}

void SettingsPanels::OnAutoSize() {
    SetAutomaticHeight(session_, session_.controls.autoHeight);
    context_.changed();
}

void SettingsPanels::OnBoardSize() {
    SetBoardSize(session_);
    context_.changed();
}

void SettingsPanels::OnSideways() {
    SetSidewaysMosaic(session_, session_.controls.wall);
    context_.changed();
}

void SettingsPanels::OnReloadPicture() {
    RotateOriginal(session_);
    context_.changed();
}

void SettingsPanels::OnLibraryType() {
    SetLibraryType(session_);
    context_.changed();
    // The user chose the library: the table that comes with the program for it is offered, never forced.
    if (OfferMatchingTable(session_)) context_.changed();
}

void SettingsPanels::OnResetColours(bool fromPhotoMosaic) {
    ResetColors(session_, fromPhotoMosaic);
    context_.changed();
}

void SettingsPanels::OnColourTweak() {
    try {
        ColorTweakChange(session_);
    } catch (const std::exception& error) {
        // The general error display: the change ends, the window shows what state it left.
        session_.ui->ShowMessage(MessageKind::Error, error.what(), MessageButtons::Ok);
    }
    context_.changed();
}

void SettingsPanels::OnFilter() {
    ApplyFilter(session_);
    context_.changed();
}

void SettingsPanels::OnFilterBar() {
    FilterBarChange(session_);
    context_.changed();
}

void SettingsPanels::OnMixBar() {
    MixBarChange(session_);
    context_.changed();
}

void SettingsPanels::OnDepth() {
    ComputeShades(session_.table, session_.controls.depthIntensity, session_.controls.shadeDepth);
    context_.changed();
}

void SettingsPanels::OnUsePictures() {
    UpdateStudOptions(session_);
    context_.changed();
}

void SettingsPanels::OnCurrency() {
    SetCurrency(session_, session_.currencyIndex);
    context_.changed();
}

void SettingsPanels::OnUnity() {
    SetUnityText(session_, session_.unityText);
    context_.changed();
}

void SettingsPanels::OnMinisteckPrices() {
    SetMinisteckPriceTexts(session_, session_.ministeckSetPrice, session_.ministeckStripPrice);
    context_.changed();
}

void SettingsPanels::OnPrintPageSize() {
    CalculateSpecialPages(session_);
    context_.changed();
}

}  // namespace tessarium::ui
