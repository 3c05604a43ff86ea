/*
 * Supplies the filter and engine steps of the picture preparation as callbacks bound to one
 * session, table and progress.
 */
#include "shell/PreparationHooks.h"

#include "engine/DitherEngines.h"
#include "platform/Blend.h"
#include "platform/ImageIO.h"

namespace tessarium {

// Blends a uniform layer of the filter colour, as large as the picture, over a copy; the source
// stays unchanged.
Image ProcessFilter(const Image& source, const MainControls& controls) {
    Image merged = source;
    Image layer(source.width, source.height, Opaque(controls.filterColour));
    // A mode index from an old or edited project that the list does not hold falls back to the default.
    int mode = (controls.filterBlendMode >= 0 && controls.filterBlendMode < kBlendModeCount) ? controls.filterBlendMode : 17;
    BlendLayer(merged, layer, static_cast<BlendMode>(mode), OpacityFromBar(controls.filterTransparency));
    return merged;
}

// The callbacks hold references, so session, table and progress must outlive the returned hooks.
PreparationHooks PreparationHooksFor(Session& session, const ColourTable& table, Progress& progress) {
    PreparationHooks hooks;
    hooks.filter = [&session](const Image& source) { return ProcessFilter(source, session.controls); };
    hooks.engine = [&session, &table, &progress](Image& picture) {
        if (ApplyEngine(picture, session.controls, table, progress)) {
            // Only when ApplyEngine returns true is the picture replaced by what reading the PNG
            // back gives; the work folder must be writable for that.
            const std::string roundTrip = session.folders.work + "/tmp~.png";
            WritePngFile(picture, roundTrip);
            picture = ReadImageFile(roundTrip);
        }
    };
    return hooks;
}

}  // namespace tessarium
