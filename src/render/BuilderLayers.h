#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "model/BrickGrid.h"
#include "model/ColourTable.h"
#include "platform/Image.h"

namespace tessarium {

// How the builder draws its pieces: Lego bricks with light and dark edges and the studs multiplied in, Ministeck
// pieces (rectangles and L-shapes with 2-pixel pens), or the brick pictures of a picture table.
enum class BuilderKind { Bricks, Ministeck, Pictures };

// A brick picture of a picture table as loaded from its file, before it is turned and resized; nullptr when the
// brick has no picture (it is then skipped).
using BrickPictureLoader = std::function<std::shared_ptr<const Image>(int colour, int studhor, int studver)>;
// The photo mosaic's own choice for the brick with its origin at (column, row): a picture file name, or empty
// when the brick shows the picture of its colour and size (BrickPictureLoader). Named pictures are read with
// BrickPictureReader, once per name.
using BrickPictureChooser = std::function<std::string(int column, int row, int colour, int studhor, int studver)>;
using BrickPictureReader = std::function<std::shared_ptr<const Image>(const std::string& name)>;

// Everything the builder drawing reads. The builder picture is studPixels x W wide and rowPixels x H high.
struct BuilderSource {
    const ColourTable* table = nullptr;
    const BuilderGrid* grid = nullptr;
    BuilderKind kind = BuilderKind::Bricks;
    int studPixels = 16;         // BuilderStudPixels
    int rowPixels = 16;          // BuilderRowPixels = round(CellRatio x 16)
    // The stud sheet multiplied over Lego layers is the result's stud picture (Multiplier pixels per stud, rows
    // stretched by the extra row height) box-resampled to the builder's size; these say how it was drawn.
    int multiplier = 20;
    float cellRatio = 1.0f;
    bool wall = false;           // bricked like a wall: no studs, the sheet is plain white
    bool duploStuds = false;     // all parts are Duplo: the hollow stud
    std::vector<int> colours;    // the colours that get a layer, in table order (the checked colours)
    BrickPictureLoader pictures; // Pictures only
    BrickPictureChooser chosenPicture;   // Pictures only, optional: the pictures the tile matching chose
    BrickPictureReader readPicture;
};

// One colour layer: its colour, name and picture; transparent pixels have alpha 0.
struct BuilderLayer {
    int colour = 0;
    std::string name;
    Image picture;
};

// The builder picture as separate layers: the background and one layer per colour.
struct BuilderLayerSet {
    Image background;
    std::vector<BuilderLayer> layers;
};

// The straightforward full-size builder layers: every layer is a whole picture of the builder's size, drawn
// brick by brick with the canvas routines. At 1296 x 1296 studs one such layer takes 1.7 GB, so the window and
// the files draw through BuilderTiles instead; these are the reference that the tiles must equal, and serve
// small mosaics directly.
//   CreateLayers: Lego bricks, the fill of each colour capped at 254, light edge up the left and along the top,
//     dark edge along the bottom and up the right, white transparent, then the stud sheet multiplied in; the
//     background is the checkerboard at builder scale.
//   CreateMinisteckLayers: Ministeck pieces and L-shapes on a white background, white transparent.
//   CreateMosaicLayers: the brick pictures turned a quarter clockwise as the result picture turns them
//     (TurnPictureForBrick), linearly resized to the brick; the stud sheet is the background; white transparent.
BuilderLayerSet CreateLayers(const BuilderSource& source);
BuilderLayerSet CreateMinisteckLayers(const BuilderSource& source);
BuilderLayerSet CreateMosaicLayers(const BuilderSource& source);
// The one of the three that fits source.kind.
BuilderLayerSet CreateBuilderLayers(const BuilderSource& source);

// The stud sheet at builder size, drawn whole: the result's stud picture resampled.
Image BuilderStudSheet(const BuilderSource& source);

// Composes background and layers (alpha 0 shows what lies below) with only the layers whose colour `visible`
// says; an empty `visible` shows every layer.
Image ComposeLayers(const BuilderLayerSet& set, const std::vector<bool>& visible = {});

// Draws any part of the builder picture from the brick grid without holding a full-size picture: a tile at full
// scale, one colour layer's tile, or a view at any zoom. Its pixels equal those of the full-size layers.
class BuilderTiles {
public:
    explicit BuilderTiles(BuilderSource source);

    int Width() const { return width_; }
    int Height() const { return height_; }
    const BuilderSource& Source() const { return source_; }

    // The composed picture (background and the visible layers) over columns x .. x + w - 1 and rows
    // y .. y + h - 1 of the builder picture. visible is indexed by colour; empty shows all layers.
    Image Tile(int x, int y, int w, int h, const std::vector<bool>& visible = {}) const;

    // One colour layer's pixels over that rectangle (alpha 0 where the layer is transparent).
    Image LayerTile(int colour, int x, int y, int w, int h) const;

    // The background's pixels over that rectangle.
    Image BackgroundTile(int x, int y, int w, int h) const;

    // A view of w x h pixels showing the builder picture at `zoom` percent, its top-left view pixel at builder
    // picture position (left, top) seen at that zoom: view pixel (u, v) shows builder pixel
    // floor((left + u) * 100 / zoom), floor((top + v) * 100 / zoom). Pixels beyond the picture are `outside`.
    Image View(int w, int h, double zoom, int left, int top, const std::vector<bool>& visible = {},
               Argb outside = MakeArgb(255, 255, 255)) const;

    // After a brick changed colour: pictures of the picture table are looked up again.
    void Refresh();

private:
    struct Piece {
        int colour, originColumn, originRow, studhor, studver;
    };
    // The pieces that can paint pixels of the rectangle, by colour and then in the scan order of the grid.
    void PiecesFor(int x, int y, int w, int h, std::vector<Piece>& pieces) const;
    void DrawPiece(Image& tile, int x, int y, const Piece& piece) const;
    Argb SheetPixel(int x, int y) const;
    Argb WorkPixel(int sx, int sy) const;
    bool HasLayer(int colour) const;
    const Image* ScaledPicture(int colour, int studhor, int studver) const;
    const Image* ScaledPicture(const Piece& piece) const;
    void Compose(Image& out, int x, int y, const std::vector<Piece>& pieces, const std::vector<bool>& visible,
                 int onlyColour) const;

    BuilderSource source_;
    int width_ = 0, height_ = 0;
    std::vector<char> layered_;                  // by colour: the colour has a layer
    // Box spans of the stud sheet's resampling: builder column -> result columns, builder row -> result rows.
    std::vector<std::pair<int, int>> xSpans_, ySpans_;
    int workWidth_ = 0, workHeight_ = 0, checkerSide_ = 1;
    Image texture_;                              // the stud at result scale
    mutable std::map<std::tuple<int, int, int>, std::shared_ptr<Image>> scaled_;
    mutable std::map<std::tuple<std::string, int, int>, std::shared_ptr<Image>> scaledChosen_;
};

}  // namespace tessarium
