#pragma once
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "model/Controls.h"
#include "platform/Image.h"
#include "platform/Progress.h"

namespace tessarium {

// The RGB (opaque) of every active colour (checked in the colour list, BrickColour::inUse), in table order.
std::vector<Argb> ActivePalette(const ColourTable& table);

// Nearest palette colour by squared Euclidean distance (as a 32-bit float) over the palette in order; the first
// colour strictly closer than every earlier one wins, so ties keep the earlier colour. With an empty palette
// there is nothing to choose from and the colour itself comes back (the engines then leave the pixel and pass
// no error on).
Argb NearestPaletteColour(const std::vector<Argb>& palette, int red, int green, int blue);
Argb NearestPaletteColour(const ColourTable& table, int red, int green, int blue);

// Error diffusion in place on `work`, without the mix: for each processed row (top to bottom) and column (left
// to right) the pixel takes its nearest palette colour, and for red, green and blue in turn the error
// e = old - new is passed to the neighbours, each share rounded on its own (halves to even) and the neighbour's
// byte clamped to 0..255 at once.
//   Floyd-Steinberg rows 1..H-2, columns 1..W-2: (x+1,y) 7/16, (x-1,y+1) 3/16, (x,y+1) 5/16, (x+1,y+1) 1/16.
//   Atkinson rows 1..H-3, columns 1..W-3: round(e/8) once, added to (x+1,y), (x+2,y), (x-1,y+1), (x,y+1),
//     (x+1,y+1), (x,y+2).
//   Stucki rows 1..H-3, columns 2..W-3: (x+1,y) 8/42, (x+2,y) 4/42; row y+1 at x-2..x+2: 2,4,8,4,2 /42; row
//     y+2 at x-2..x+2: 1,2,4,2,1 /42.
// Row 0, column 0 and the trailing rows and columns are left as they are. Alpha is kept.
// Progress starts with the number of processed rows as its maximum; before each processed row its y is set and
// the message loop pumped. Dithering is not cancelled: a cancelled run stops in the matching pass after it.
void DiffuseErrors(Image& work, const std::vector<Argb>& palette, DitherEngine engine,
                   Progress& progress = Progress::None());

// Mixes the dithered picture over the undithered working picture with opacity round(mixBar * 2.55) (Normal
// blend) and leaves the result in `working`: 100 gives the dithered picture, 0 the undithered one.
void MixBack(Image& working, const Image& dithered, int mixBar);

// The whole colour dither engine: copy, diffuse against the active colours, mix back into `working`.
void ColourDither(Image& working, const ColourTable& table, DitherEngine engine, int mixBar,
                  Progress& progress = Progress::None());

// Runs the engine the controls choose on the working picture: nothing for "Full color", the grayEngine
// engine for "Grayscale", the ditherEngine engine with ditherMix for "Dithered". Returns true when an engine ran
// (the pipeline then round-trips the picture through "tmp~.png"). An engine index out of range throws
// PlatformError.
bool ApplyEngine(Image& working, const MainControls& controls, const ColourTable& table,
                 Progress& progress = Progress::None());

// The ditherMixText caption after a change of ditherMix: "%s: %d" with the given text ("Dither mix") and the
// position, followed by "%".
std::string MixBarChange(const std::string& mixText, int position);

}  // namespace tessarium
