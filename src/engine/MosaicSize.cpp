/*
 * Keeps the mosaic's size in studs consistent between the controls and the engine state, and
 * derives what depends on it: the output multiplier, the memory estimate, the size and load texts,
 * and the baseplate steps. SizeChange is the central path: it copies the controls into the state,
 * may recompute the height from the picture, and only then builds the texts. While a project is
 * being opened, SizeChange and SetBoardSize leave everything as it is.
 */
#include "engine/MosaicSize.h"

#include <algorithm>
#include <cmath>

#include "platform/Numeric.h"

namespace tessarium {

namespace {
constexpr int kSmallestSide = 16;   // the size boxes' smallest value
}  // namespace

// The limit depends on the longer side alone and drops sharply past 256: 60 at 256 studs, 28 at
// 257 and 6 at 1296.
int MultiplierMaximum(int W, int H) {
    const int side = std::max(W, H);
    if (side <= 256) return 60;
    return RoundHalfEven(6221.0 * std::pow(static_cast<double>(side), -0.972));
}

float MemoryEstimateMB(int W, int H, double multiplier) {
    const double m = multiplier;
    // The multiplier counts twice because it scales both sides: 64 x 64 studs at 10 give 1.2.
    return static_cast<float>(m * (static_cast<double>(W) * H * m) / 1000 / 1024 * 3);
}

std::string SizeText(const std::string& label, int W, int H, float cellRatio, bool metric, bool ministeck,
                     bool allDuploParts, float memoryMB) {
    double across, down;
    if (ministeck) {
        across = W * 0.3;
        down = H * 0.3;
    } else {
        const double pitch = allDuploParts ? 1.6 : 0.8;
        across = W * pitch;
        // Only the height takes the cell ratio, and Ministeck ignores both the ratio and the Duplo
        // pitch. Lengths are reckoned in centimetres and divided by 2.54 for inches.
        down = H * pitch * cellRatio;
    }
    std::string text;
    if (metric) {
        text = Format("%s: %3.1f x %3.1f cm", label.c_str(), across, down);
    } else {
        text = Format("%s: %3.1f x %3.1f inch", label.c_str(), across / 2.54, down / 2.54);
    }
    return text + Format(" (%3.2f MB)", static_cast<double>(memoryMB));
}

int LoadPercent(int activeColours, float memoryMB) {
    return RoundHalfEven(activeColours * static_cast<double>(memoryMB) / 10);
}

std::string LoadLabelText(const std::string& label, int activeColours, float memoryMB) {
    return Format("%s: %d%%", label.c_str(), LoadPercent(activeColours, memoryMB));
}

bool BuilderAllowed(int usedColours, float memoryMB) {
    // For the same colour count, a product of 1000 is where LoadPercent reaches 100; exactly 1000
    // is already refused.
    return usedColours * static_cast<double>(memoryMB) < 1000;
}

int AutomaticVerticalSize(int pictureWidth, int pictureHeight, int W, float cellRatio) {
    // Without a usable picture width or cell ratio the mosaic becomes square. Otherwise an 800 x
    // 600 picture at W = 64 and ratio 1.2 gives 0.75 x 64 / 1.2 = 40 studs.
    if (pictureWidth <= 0 || cellRatio <= 0) return W;
    return RoundHalfEven(static_cast<double>(pictureHeight) / pictureWidth * W / static_cast<double>(cellRatio));
}

void SetAutomaticSize(MainControls& controls, EngineState& state) {
    state.W = RoundHalfEven(controls.studsAcross);
    // The vertical size box holds 16..1296 studs: a tall picture (or a wall's flatter rows) cannot ask for more,
    // or the box would show its limit while the run builds the larger size.
    const int H = AutomaticVerticalSize(state.PictureWidth, state.PictureHeight, state.W, state.CellRatio);
    // std::clamp requires maxDown to be at least kSmallestSide.
    state.H = std::clamp(H, kSmallestSide, static_cast<int>(controls.maxDown));
    controls.studsDown = state.H;
}

namespace {

void SizeBookkeeping(MainControls& controls, EngineState& state, SizeChangeResult& result) {
    state.W = RoundHalfEven(controls.studsAcross);
    state.H = RoundHalfEven(controls.studsDown);
    const int limit = MultiplierMaximum(state.W, state.H);
    controls.maxOutputMultiplier = limit;
    // Above 256 studs the multiplier is set to the limit, not merely capped by it. This must come
    // before the memory estimate, which uses the result.
    if (std::max(state.W, state.H) > 256) controls.outputMultiplier = limit;
    result.memoryMB = MemoryEstimateMB(state.W, state.H, controls.outputMultiplier);
}

}  // namespace

SizeChangeResult SizeChange(MainControls& controls, EngineState& state, const SizeChangeContext& context) {
    SizeChangeResult result;
    if (state.OpeningProject) return result;
    result.changed = true;
    SizeBookkeeping(controls, state, result);
    if (context.fromHorSize && controls.autoHeight && context.startupDone) {
        SetAutomaticSize(controls, state);
        // The new height can change the multiplier limit and the memory figure, so both are worked
        // out again before the texts use them.
        SizeBookkeeping(controls, state, result);
    }
    result.sizeText = SizeText(context.sizeLabel, state.W, state.H, state.CellRatio, (controls.units == Units::Metric),
                               context.ministeck, state.AllDuploParts, result.memoryMB);
    result.loadText = LoadLabelText(context.loadLabel, context.activeColours, result.memoryMB);
    return result;
}

const std::vector<Baseplate>& BaseplateList(bool ministeck) {
    static const std::vector<Baseplate> lego{{32, 32}, {48, 48}};
    static const std::vector<Baseplate> mini{{16, 16}, {16, 32}, {32, 32}, {32, 64}};
    return ministeck ? mini : lego;
}

// Sizes are rounded down to whole plates: 100 studs on 32 stud plates become 100 / 32 = 3 plates,
// so 96. Only the controls change here; state.W and state.H follow when SizeChange next runs.
void SetBoardSize(MainControls& controls, const EngineState& state, bool ministeck) {
    if (state.OpeningProject) return;
    if (!controls.fitBaseplates) {
        controls.acrossStep = 2;
        controls.downStep = 2;
        return;
    }
    const std::vector<Baseplate>& plates = BaseplateList(ministeck);
    // An index outside the list, such as -1 for no selection, falls back to the first plate.
    const Baseplate plate =
        (controls.baseplateIndex >= 0 && controls.baseplateIndex < static_cast<int>(plates.size())) ? plates[controls.baseplateIndex] : plates[0];
    controls.acrossStep = plate.width;
    controls.downStep = plate.height;
    // A size below one plate would snap to 0 studs; one plate is the smallest mosaic that fits the plates.
    controls.studsAcross = std::max(plate.width, RoundHalfEven(controls.studsAcross) / plate.width * plate.width);
    controls.studsDown = std::max(plate.height, RoundHalfEven(controls.studsDown) / plate.height * plate.height);
}

}  // namespace tessarium
