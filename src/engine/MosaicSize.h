#pragma once
#include <string>
#include <vector>

#include "model/Controls.h"
#include "model/EngineState.h"

namespace tessarium {

// Largest output multiplier for a mosaic: 60 up to 256 studs on the longer side, above that
// round(6221 * side^-0.972) (28 at 257 studs, 15 at 500, 8 at 1000, 6 at 1296).
int MultiplierMaximum(int W, int H);

// Memory estimate of the result picture in MB: M * (W * H * M) / 1000 / 1024 * 3, kept as a 32-bit float.
float MemoryEstimateMB(int W, int H, double multiplier);

// Size text of the size panel: "<label>: w x h cm" (or "inch") with the memory estimate appended, e.g.
// "Size: 38.4 x 38.4 cm (2.70 MB)". Lego studs are 0.8 cm apart (1.6 cm when every stone is a Duplo part)
// and rows are cellRatio times as high; Ministeck squares are 0.3 cm. `label` is the "Size" text.
std::string SizeText(const std::string& label, int W, int H, float cellRatio, bool metric, bool ministeck,
                     bool allDuploParts, float memoryMB);

// Value of the load label: round(active colours * memory estimate / 10), in percent.
int LoadPercent(int activeColours, float memoryMB);
// "<label>: <value>%"; `label` is the "Load" text.
std::string LoadLabelText(const std::string& label, int activeColours, float memoryMB);
// The "Show Builder" button is enabled after a run only while used colours * memory estimate < 1000.
bool BuilderAllowed(int usedColours, float memoryMB);

// Vertical size that keeps the picture's aspect: round(PH / PW * W / cellRatio).
int AutomaticVerticalSize(int pictureWidth, int pictureHeight, int W, float cellRatio);

// SetAutomaticSize (and the last step of loading a picture): W := round(studsAcross), H := the automatic
// vertical size within 16..maxDown, studsDown := H. Call it only once start-up has finished.
void SetAutomaticSize(MainControls& controls, EngineState& state);

// What the size bookkeeping needs besides the controls.
struct SizeChangeContext {
    bool fromHorSize = false;     // the change came from studsAcross
    bool startupDone = true;      // SetAutomaticSize runs only after start-up
    bool ministeck = false;       // the Ministeck library is selected
    int activeColours = 0;        // checked colours of the colour list
    std::string sizeLabel;        // the "Size" text
    std::string loadLabel;        // the "Load" text
};

struct SizeChangeResult {
    bool changed = false;         // false while a project is being opened (nothing was done)
    float memoryMB = 0;
    std::string sizeText;         // for sizeText
    std::string loadText;         // for the load label Threshold
};

// SizeChange: W, H from the spin edits, multiplier limit (maxOutputMultiplier, and outputMultiplier set to it above 256
// studs), memory estimate, automatic vertical size when studsAcross changed with autoHeight checked, size and
// load texts. The automatic size changes studsDown, which is itself a size change; the estimate and texts
// are therefore taken for the final W x H. Selections on the picture view and the Ministeck cost labels are
// the caller's part. Does nothing while state.OpeningProject is set.
SizeChangeResult SizeChange(MainControls& controls, EngineState& state, const SizeChangeContext& context);

struct Baseplate {
    int width = 0, height = 0;    // studs
};

// The baseplate list of a library: Lego 32 x 32, 48 x 48; Ministeck 16 x 16, 16 x 32, 32 x 32, 32 x 64.
const std::vector<Baseplate>& BaseplateList(bool ministeck);

// SetBoardSize: with fitBaseplates checked the sizes snap to the plate of baseplateIndex (increments become the plate's
// width and height; each size becomes round(size) div side * side, and at least one plate). Unchecked,
// both increments return to 2. Does nothing while state.OpeningProject is set. An index outside the list
// takes the first plate.
void SetBoardSize(MainControls& controls, const EngineState& state, bool ministeck);

}  // namespace tessarium
