#pragma once
#include "shell/Session.h"

namespace tessarium {

enum class SizeSource { HorSize, VerSize, Other };

// The size bookkeeping after a change of a size control: multiplier limit, memory estimate, automatic
// vertical size, the size panel, the load label and the Ministeck cost range. Nothing happens while a project
// is being opened.
void SizeChange(Session& session, SizeSource source);

// The memory estimate of the result picture for the current size and multiplier, in MB.
float MemoryEstimateMB(const Session& session);

// Number of colours checked in the colour list.
int ActiveColourCount(const ColourTable& table);

}  // namespace tessarium

namespace tessarium {

// "Bricked like a wall" switched on or off: the stud cell ratio (1.2, or 0.6056783 for a Duplo layout, on a
// wall; 1 in top view) and the options a wall excludes (pictures for the layout, automatic crop, 3D studs).
// autoHeight, autoCrop and studsDown are enabled exactly in top view. Switching it on takes the automatic
// vertical size with the wall's cell ratio (once a picture is loaded); switching it off reloads the source
// picture (LoadPicture, which takes the vertical size again). A picture that can no longer be read is reported
// through the UI host and the previous one is kept.
void SetSidewaysMosaic(Session& session, bool on);

}  // namespace tessarium
