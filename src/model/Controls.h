#pragma once
#include "platform/Image.h"

namespace tessarium {

// The main window's option controls that the engine reads, named after the controls that show them. The
// window binds its widgets to these fields; the command-line program fills them from its flags. The checks of
// the colour list are BrickColour::inUse of the colour table.
struct MainControls {
    // Mosaic size
    double HorSize = 48, VerSize = 48;   // studs (16..1296)
    int HorIncrement = 2, VerIncrement = 2;
    double HorMax = 1296, VerMax = 1296;
    bool CBAutoSize = true;              // automatic vertical size
    bool CBAutoCrop = true;              // automatic crop according to size
    bool CBBoard = false;                // apply baseplate size
    int BaseBox = 0;                     // baseplate list index
    bool CBMetric = true;                // true = "Metric", false = "Inches"
    double MultSpin = 20;                // output size multiplier (0..MultMax)
    double MultMax = 60;
    bool CBSideways = false;             // bricked like a wall
    bool CBVer = false;                  // rotate source
    bool CBSharp = false;                // preserve sharp edges when resizing

    // Photo filter and colour adjustments
    bool CBFilter = false;
    Argb FilterColour = MakeArgb(255, 255, 255);   // fill colour of the filter swatch
    int FilterBar = 50;                  // filter transparency 0..100
    int FilterFXBox = 17;                // blend mode index ("XFader")
    double RedSpin = 0, GreenSpin = 0, BlueSpin = 0;   // -10..10
    int ContrastBar = 0, SatBar = 0;     // -20..20

    // Colour matching
    bool RBTypeOne = true, RBTypeTwo = false, RBTypeThree = false;   // accuracy M, H, X
    bool CBHue = false;                  // include hue factor
    double UsedLimit = 0;                // threshold of used
    double ColLimit = 0;                 // limit to # of colours
    bool CBIters = false;                // show intermediate results
    bool RBFullColor = true, RBGrayScale = false, RBColorDither = false;
    int GrayEngineBox = 2;              // "Black & white (max)"
    int ColorDitherBox = 0;
    int MixBar = 100;

    // Photo mosaic
    bool RBMosaic = false;
    bool RBUsePict = false;

    // Library type
    bool RBLegoLib = true, RBMinisteckLib = false;
    bool CBMini1x1 = false, CBMiniLshap = true, CBMiniOpt = true;
    bool CBGuides = false;

    // Result drawing and saving
    bool CB3D = true;                    // show brick in 3D
    double DepthSpin = 5;                // depth intensity 1..10
    double ShadeEdit = 8;                // shade colour depth 4..24
    bool CBAutoSave = true;
    bool CBJPG = true, CBBMP = false, CBXLS = true;
    bool RBSaveColorMap = false;
    bool CBShowLabel = true;
};

// The crop rectangle on the source picture plus the mosaic size it was made for; x2 = 0 means no selection.
struct CropSelection {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int W = 0, H = 0;
};

}  // namespace tessarium
