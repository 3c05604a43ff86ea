#pragma once
#include <optional>
#include <string>

#include "model/ColourTable.h"
#include "model/BrickGrid.h"

namespace tessarium {

// Where the mouse is over the result view and how that view shows the result picture.
struct FollowMeInput {
    int mouseX = 0, mouseY = 0;        // mouse position in the view's coordinates
    int scrollX = 0, scrollY = 0;      // the view's scroll position
    int offsetX = 0, offsetY = 0;      // where the picture starts inside the view (centred pictures)
    int zoom = 100;                    // the view's zoom in percent
    int multiplier = 20;               // result pixels per stud (M)
    float cellRatio = 1.0f;            // stud cell height / width
    int W = 0, H = 0;                  // mosaic size in studs
};

// The stud under the mouse. Steps of round(z M) pixels across and round(z M CellRatio) down are walked until
// they reach the point, and the stud number is taken back from the reached boundary, so a point exactly on a
// boundary belongs to the stud before it. Empty when a step would be 0 pixels (a zoom too small to tell studs
// apart), since the walk would then never end.
struct FollowMeStud {
    int column = 0;
    int row = 0;
};
std::optional<FollowMeStud> FollowMeStudAt(const FollowMeInput& input);

// The follow-me label's text for the stud under the mouse: "%s at %d x %d (%d x %d %s)" with the colour name,
// the piece's origin column and row (1-based), its spans and `brickWord` (the "brick" text); for a Ministeck
// L-shape (span across 0 or less) "%s at %d x %d (2x2  %s)" with `lShapeWord` (the "L-shape" text). Empty when
// the point is off the mosaic or the builder record cannot be read (then the label keeps its previous text).
std::optional<std::string> FollowMeText(const FollowMeInput& input, const BuilderGrid& builder,
                                        const ColourTable& table, const std::string& brickWord,
                                        const std::string& lShapeWord);

// Where the label goes: 20 pixels below the mouse near the top of the view (mouse y <= 60), else 60 above it;
// right of the mouse on the left half of the picture, and on the right half pulled left by 10 pixels per
// character of the text. `pictureWidth` is the width of the result picture in pixels.
struct LabelPlacement {
    int left = 0;
    int top = 0;
};
LabelPlacement PlaceFollowMeLabel(int mouseX, int mouseY, int pictureWidth, const std::string& text);

}  // namespace tessarium
