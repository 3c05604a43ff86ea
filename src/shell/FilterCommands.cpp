/*
 * Carries the filter controls over into session.filterLayer and rebuilds session.pictureView from
 * the source picture and that layer. Filter changes end in RefreshPictureView, which also raises
 * the picture version; a cancelled colour dialog stops before that. The dither mix handler only
 * updates its label.
 */
#include "shell/FilterCommands.h"

#include "engine/DitherEngines.h"
#include "platform/Blend.h"
#include "platform/Numeric.h"

namespace tessarium {

namespace {

// The list holds the modes 0..43; an index from an old or edited project outside it takes the default, as the
// matching passes do.
int ValidBlendMode(int index) { return (index >= 0 && index < kBlendModeCount) ? index : 17; }

}  // namespace

Image PictureViewImage(const Image& source, const FilterLayer& layer) {
    // The blend works on a copy, so the source picture stays unfiltered and each refresh starts
    // from it rather than stacking filters.
    Image view = source;
    if (layer.visible && !layer.picture.Empty() && !view.Empty())
        BlendLayer(view, layer.picture, static_cast<BlendMode>(ValidBlendMode(layer.mode)), layer.opacity);
    return view;
}

void RefreshPictureView(Session& session) {
    session.pictureView = PictureViewImage(session.sourcePicture, session.filterLayer);
    ++session.versions.picture;
}

void ApplyFilter(Session& session) {
    const MainControls& c = session.controls;
    FilterLayer& layer = session.filterLayer;
    if (c.photoFilter) {
        const int width = session.engine.PictureWidth, height = session.engine.PictureHeight;
        // Without a picture size the layer is empty, and PictureViewImage then skips the blend.
        layer.picture = (width > 0 && height > 0) ? Image(width, height, Opaque(c.filterColour)) : Image();
        layer.opacity = OpacityFromBar(c.filterTransparency);
        // The mode as well, so the view always shows what the matching passes will render.
        layer.mode = ValidBlendMode(c.filterBlendMode);
    }
    // Unchecking only hides the layer; its picture, mode and opacity keep their last values.
    layer.visible = c.photoFilter;
    RefreshPictureView(session);
}

bool FilterShapeMouseUp(Session& session) {
    Argb colour = Opaque(session.controls.filterColour);
    if (!session.ui->ChooseColour("Set color", colour)) return false;
    session.controls.filterColour = Opaque(colour);
    ApplyFilter(session);
    return true;
}

void FilterBarChange(Session& session) {
    const MainControls& c = session.controls;
    session.view.filterTransparencyText = Format("%s: %d", session.texts.Text(TextId::FilterTransparency).c_str(), c.filterTransparency) + "%";
    // Mode and opacity apply at blend time, so the layer's picture needs no rebuild here.
    session.filterLayer.mode = ValidBlendMode(c.filterBlendMode);
    session.filterLayer.opacity = OpacityFromBar(c.filterTransparency);
    RefreshPictureView(session);
}

void MixBarChange(Session& session) {
    // Calls the overload that takes a caption and a position and returns the label text; this is
    // not recursion.
    session.view.ditherMixText = MixBarChange(session.texts.Text(TextId::DitherMix), session.controls.ditherMix);
}

}  // namespace tessarium
