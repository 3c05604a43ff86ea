#include "shell/PictureCommands.h"

#include "render/ColourCharts.h"
#include "engine/MosaicSize.h"
#include "engine/Preparation.h"
#include "render/ResultFiles.h"
#include "platform/Adjust.h"
#include "platform/ImageIO.h"
#include "platform/Numeric.h"
#include "shell/FilterCommands.h"
#include "shell/SizeCommands.h"

namespace tessarium {

void ColorTweakChange(Session& session) {
    const MainControls& c = session.controls;
    session.sourcePicture = session.originalPicture;
    ApplyColourTweaks(session.sourcePicture, c.redWeight, c.greenWeight, c.blueWeight, c.contrast, c.saturation);
    DrawPictureColourChart(session.pictureChart, session.sourcePicture, RoundHalfEven(c.studsAcross),
                           RoundHalfEven(c.studsDown));
    ++session.versions.picture;
    const InterfaceTexts& t = session.texts;
    session.view.contrastText = Format("%s: %d", t.Text(TextId::Contrast).c_str(), c.contrast);
    session.view.saturationText = Format("%s: %d", t.Text(TextId::Saturation).c_str(), c.saturation);
    RefreshPictureView(session);
}

void LoadPicture(Session& session) {
    // Read first: a picture that cannot be read leaves everything as it was.
    LoadReadPicture(session, ReadImageFile(session.sourceFile));
}

void LoadReadPicture(Session& session, const Image& loaded) {
    ResultPaths paths = DefineSaveName(session.sourceFile);
    session.resultBase = paths.resultBase;
    session.resultsFolder = paths.resultsFolder;
    session.originalPicture = MakeWorkingCopy(loaded, session.controls.rotateSource);
    session.engine.PictureWidth = session.originalPicture.width;
    session.engine.PictureHeight = session.originalPicture.height;
    // A crop selection belongs to the picture it was made on; another picture (or the same one turned) starts
    // without one, so its crop is not cut from the previous picture's coordinates.
    if (session.sourceFile != session.loadedPicture || session.controls.rotateSource != session.loadedRotated)
        session.crop = CropSelection{};
    session.loadedPicture = session.sourceFile;
    session.loadedRotated = session.controls.rotateSource;
    // The adjustments the controls show apply to every picture loaded, not only after the next change.
    ColorTweakChange(session);
    // The filter layer follows the new picture's size, or is hidden when the filter is off.
    ApplyFilter(session);

    MainControls& c = session.controls;
    session.engine.W = RoundHalfEven(c.studsAcross);
    int H = AutomaticVerticalSize(session.engine.PictureWidth, session.engine.PictureHeight, session.engine.W,
                                  session.engine.CellRatio);
    // The size control holds 16..1296 studs; a very wide or tall picture cannot ask for more or less.
    session.engine.H = H < 16 ? 16 : (H > 1296 ? 1296 : H);
    c.studsDown = session.engine.H;
    SizeChange(session, SizeSource::VerSize);
}

}  // namespace tessarium
