#pragma once
#include "platform/Image.h"

namespace tessarium {

// The radio groups and lists of the option panels, as the values they choose.
enum class Library { Lego, Ministeck };   // the piece system a colour table describes
enum class Accuracy { M, H, X };          // pixels per stud while matching: 1, 3 x 3 or 5 x 5
enum class ColourMode { FullColour, GrayScale, Dithered };
// The grayscale engines in list order (files and the configuration store the index).
enum class GrayEngine { Grayscale = 0, BlackWhiteAuto = 1, BlackWhiteMax = 2, OrderedDither = 3, FloydSteinberg = 4 };
constexpr int kGrayEngineCount = 5;
// The colour error-diffusion engines in list order.
enum class DitherEngine { FloydSteinberg = 0, Atkinson = 1, Stucki = 2 };
constexpr int kDitherEngineCount = 3;
enum class Units { Metric, Inches };      // physical sizes and the blueprint's paper (A4 or US Letter)

// The user's choices in the option panels that the engine reads. The window binds its widgets to these
// fields; the command-line program fills them from its flags. The checks of the colour list are
// BrickColour::inUse of the colour table.
struct MainControls {
    // Mosaic size
    double studsAcross = 48, studsDown = 48;   // 16..1296
    int acrossStep = 2, downStep = 2;          // the size edits' steps (baseplate or brick multiples)
    double maxAcross = 1296, maxDown = 1296;
    bool autoHeight = true;                    // the height follows the picture's aspect
    bool autoCrop = true;                      // crop the picture to the mosaic's aspect
    bool fitBaseplates = false;                // sizes in whole baseplates
    int baseplateIndex = 0;                    // item of the baseplate list
    Units units = Units::Metric;
    double outputMultiplier = 20;              // result pixels per stud (0..maxOutputMultiplier)
    double maxOutputMultiplier = 60;
    bool wall = false;                         // bricks laid sideways, like a wall
    bool rotateSource = false;                 // turn the picture a quarter before use
    bool keepSharpEdges = false;               // resample without smoothing

    // Photo filter and colour adjustments
    bool photoFilter = false;
    Argb filterColour = MakeArgb(255, 255, 255);
    int filterTransparency = 50;               // 0..100
    int filterBlendMode = 17;                  // blend mode index ("XFader")
    double redWeight = 0, greenWeight = 0, blueWeight = 0;   // -10..10
    int contrast = 0, saturation = 0;          // -20..20

    // Colour matching
    Accuracy accuracy = Accuracy::M;
    bool includeHue = false;                   // weigh hue differences too
    double usedThreshold = 0;                  // drop colours used less than this
    double colourLimit = 0;                    // at most this many colours (0: no limit)
    bool showIterations = false;               // show the intermediate results of the threshold passes
    ColourMode colourMode = ColourMode::FullColour;
    GrayEngine grayEngine = GrayEngine::BlackWhiteMax;
    DitherEngine ditherEngine = DitherEngine::FloydSteinberg;
    int ditherMix = 100;                       // percent of the dithered picture in the mix

    // Photo mosaic
    bool photoMosaic = false;                  // studs become pictures of the picture library
    bool picturesForLayout = false;            // the result is drawn from the library's pictures

    // Library type
    Library library = Library::Lego;
    bool ministeckFewer1x1 = false, ministeckLShapes = true, ministeckOptimiseCost = true;
    bool guidelines = false;                   // guide lines in the overviews
    bool optimiseCost = false;                 // cover the studs with the cost optimiser, not the fixed scan or random lay

    // Result drawing and saving
    bool studs3D = true;                       // multiply the stud picture into the result
    double depthIntensity = 5;                 // 1..10
    double shadeDepth = 8;                     // shade colour depth 4..24
    bool autoSave = true;
    bool saveJpeg = true, saveBmp = false, saveWorkbook = true;
    bool saveColourLayers = false;             // the builder's layers as one layered picture
    bool showFollowMeLabel = true;
};

// The crop rectangle on the source picture plus the mosaic size it was made for; x2 = 0 means no selection.
struct CropSelection {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int W = 0, H = 0;
};

}  // namespace tessarium
