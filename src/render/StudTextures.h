#pragma once
#include "platform/Image.h"

namespace tessarium {

// The two stud pictures that the result drawing multiplies over the bricks, 50 x 50 pixels each. Both are
// light pictures on a near-white ground, so that multiplying them darkens a brick only where the stud casts its
// shadow or turns its rim away from the light (the light falls from the top left).
inline constexpr int kStudTextureSize = 50;

// `Nop`: a round Lego stud seen from above, light grey, with a bevelled rim and a soft shadow.
Image MakeNopTexture();
// `Dup`: the larger hollow Duplo stud, a ring with a shadowed hole.
Image MakeDupTexture();

// The same pictures made once and kept for the program's life.
const Image& NopTexture();
const Image& DupTexture();

}  // namespace tessarium
