#pragma once
#include "shell/Session.h"

namespace tessarium {

// The photo filter of the left view (layer 1 over the source picture) and the view's picture.

// "Apply photo filter" clicked, or a new filter colour: with photoFilter checked the layer is rebuilt as a
// PictureWidth x PictureHeight picture of the filter colour with the opacity round(filterTransparency * 2.55) and the
// blend mode of filterBlendMode; it is visible exactly while photoFilter is checked. The left view is redrawn.
void ApplyFilter(Session& session);

// Mouse-up on the filter swatch: the colour dialog "Set color", seeded with the current filter colour. On OK the
// colour becomes the filter colour and the layer is rebuilt (ApplyFilter); on Cancel nothing changes. Returns
// whether a colour was chosen.
bool FilterShapeMouseUp(Session& session);

// The filter bar or the blend-mode list changed: the transparency label ("<FilterTransparency>: <position>%"), the layer's
// blend mode and opacity. The left view is redrawn.
void FilterBarChange(Session& session);

// The left view's picture: the source picture with the filter layer merged while it is visible. The matching
// passes render the same picture (ProcessFilter) when the filter is applied.
Image PictureViewImage(const Image& source, const FilterLayer& layer);

// Redraws session.pictureView from the source picture and the filter layer and raises the picture version.
void RefreshPictureView(Session& session);

// The dither mix bar changed: ditherMixText := "<DitherMix>: <position>%". The mix itself is read when an engine runs.
void MixBarChange(Session& session);

}  // namespace tessarium
