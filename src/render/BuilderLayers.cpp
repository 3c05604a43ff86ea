/*
 * Turns a grid of placed bricks into a background and one picture per colour, which can be shown
 * or hidden separately. The Create functions build whole layers through MakeLayers, and
 * ComposeLayers stacks them. BuilderTiles computes the same kind of picture for just a rectangle:
 * PiecesFor finds the pieces, Compose draws them colour by colour, and View maps the result to a
 * zoomed window. In both paths pieces are drawn on white, and pixels still white afterwards count
 * as empty. The two paths repeat each other's geometry and sheet rules, so a change to one needs
 * its match in the other.
 */
#include "render/BuilderLayers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/Canvas.h"
#include "platform/Numeric.h"
#include "platform/Resample.h"
#include "render/MinisteckDrawing.h"
#include "render/PictureLayout.h"
#include "render/ResultRenderer.h"
#include "render/StudTextures.h"

namespace tessarium {

namespace {

// Doubles as the mark for "nothing drawn": a piece pixel of exactly this colour is dropped and
// lets the background through.
constexpr Argb kWhite = MakeArgb(255, 255, 255);
constexpr Argb kTransparent = 0;

bool IsWhite(Argb c) { return Opaque(c) == kWhite; }

// The multiply of the stud sheet into a layer, as the blend of full opacity does it: a * b / 255 per channel,
// rounded, the layer's alpha kept.
Argb Multiply(Argb a, Argb b) {
    // Adding 127 rounds to the nearest value: 5 on 230 gives 1277 / 255 = 5, where plain division
    // would give 4. A white sheet pixel leaves the channel as it was, as 254 * 255 gives 254
    // again.
    auto m = [](int p, int q) { return (p * q + 127) / 255; };
    return MakeArgb(m(RedOf(a), RedOf(b)), m(GreenOf(a), GreenOf(b)), m(BlueOf(a), BlueOf(b)), AlphaOf(a));
}

int RowPixelsOf(const BuilderSource& source) {
    // Ministeck pieces are always seen from the top: square studs.
    return source.kind == BuilderKind::Ministeck ? source.studPixels : source.rowPixels;
}

// Box spans of the sheet's resampling (the same as the picture platform's draft resample): enlarging takes the
// source pixel under the target pixel's centre; reducing averages the pixels from t * s / n up to (t + 1) * s / n.
std::vector<std::pair<int, int>> DraftSpans(int target, int source) {
    // Each pair is the first source pixel and the number of pixels to average; source must be at
    // least 1.
    std::vector<std::pair<int, int>> spans(static_cast<size_t>(std::max(target, 0)));
    for (int t = 0; t < target; ++t) {
        if (target >= source) {
            // The centre of pixel t is (2t + 1) / 2, kept in whole numbers: 2 pixels enlarged to 4
            // give the indexes 0, 0, 1, 1. The 64-bit products keep large pictures from
            // overflowing.
            int64_t index = (2 * static_cast<int64_t>(t) + 1) * source / (2 * static_cast<int64_t>(target));
            spans[static_cast<size_t>(t)] = {static_cast<int>(std::min<int64_t>(index, source - 1)), 1};
        } else {
            // 5 pixels reduced to 2 give the spans {0, 2} and {2, 3}: each span starts where the
            // one before ended, so no source pixel is skipped or counted twice.
            int first = static_cast<int>(static_cast<int64_t>(t) * source / target);
            int end = static_cast<int>(static_cast<int64_t>(t + 1) * source / target);
            spans[static_cast<size_t>(t)] = {first, std::max(1, end - first)};
        }
    }
    return spans;
}

// Each cell names the origin of the piece covering it, and only the cell that names itself stands
// for the piece. A positive studhor means a rectangle; a negative one means an L shape, where
// studver is a number from 1 to 4 that goes to DrawLShape.
bool IsOrigin(const BuilderGrid& grid, int i, int j) {
    const BuilderCell& cell = grid.At(i, j);
    if (cell.originColumn != i || cell.originRow != j) return false;
    return (cell.studhor > 0 && cell.studver > 0) || (cell.studhor < 0 && cell.studver >= 1 && cell.studver <= 4);
}

// One Lego brick of a colour layer: the fill with every channel capped at 254, so that no brick is white, the
// light edge from the bottom-left up and along the top, the dark edge along the bottom and up the right side.
void DrawLayerBrick(Image& picture, int x0, int y0, int x1, int y1, const BrickColour& colour) {
    const Argb fill = MakeArgb(std::min(colour.red, 254), std::min(colour.green, 254), std::min(colour.blue, 254));
    FillRect(picture, x0, y0, x1 - 1, y1 - 1, fill);
    DrawPolyline(picture, {{x0, y1 - 2}, {x0, y0}, {x1, y0}}, colour.shadeLight);
    // Drawn after the light edge, so the dark one wins where both touch the same pixel.
    DrawPolyline(picture, {{x0, y1 - 1}, {x1 - 1, y1 - 1}, {x1 - 1, y0}}, colour.shadeDark);
}

// Goes row by row, which fixes the painting order where neighbouring pieces overlap. PiecesFor
// sorts into the same order.
std::vector<std::pair<int, int>> OriginsOf(const BuilderGrid& grid, int colour) {
    std::vector<std::pair<int, int>> origins;
    for (int j = 0; j < grid.H; ++j)
        for (int i = 0; i < grid.W; ++i)
            if (grid.At(i, j).color == colour && IsOrigin(grid, i, j)) origins.push_back({i, j});
    return origins;
}

// The brick picture turned and resized for a brick of studhor x studver studs.
std::shared_ptr<Image> ScaleBrickPicture(const Image& raw, int studhor, int studver, int studPixels, int rowPixels) {
    Image turned = raw;
    // One stored picture serves a brick lying either way; it is turned when TurnPictureForBrick
    // asks for it and then stretched to the exact brick size. With 10 pixels a stud and 12 a row,
    // a 2 x 1 brick gets 20 x 12 pixels.
    if (TurnPictureForBrick(raw.width, raw.height, studhor, studver)) turned = RotateClockwise(raw);
    return std::make_shared<Image>(
        Resample(turned, studhor * studPixels, studver * rowPixels, ResampleFilter::Linear));
}

// The picture of one brick of a picture builder: the chosen one when the source names one, else the one of its
// colour and size.
std::shared_ptr<const Image> BrickPicture(const BuilderSource& source, int column, int row, int colour, int studhor,
                                          int studver) {
    if (source.chosenPicture && source.readPicture) {
        const std::string name = source.chosenPicture(column, row, colour, studhor, studver);
        // Once a name is chosen there is no way back to the colour's own picture: if reading it
        // gives null, the caller draws nothing for this brick.
        if (!name.empty()) return source.readPicture(name);
    }
    return source.pictures ? source.pictures(colour, studhor, studver) : nullptr;
}

// Shared frame of the three Create functions: draw paints all pieces of one colour on a white
// picture of the background's size, and the pixels are then made into a layer. A sheet, when
// given, must have that same size, because it is read with the same pixel index.
BuilderLayerSet MakeLayers(const BuilderSource& source, Image background,
                           const std::function<void(Image&, int colour)>& draw, const Image* sheet) {
    BuilderLayerSet set;
    set.background = std::move(background);
    const int w = set.background.width, h = set.background.height;
    for (int colour : source.colours) {
        // Colours outside the table get no layer, so draw may index the table without a check.
        if (colour < 0 || colour >= source.table->ColourCount()) continue;
        Image picture(w, h, kWhite);
        draw(picture, colour);
        for (size_t p = 0; p < picture.pixels.size(); ++p) {
            Argb& px = picture.pixels[p];
            // White must be tested before the multiply. Otherwise empty pixels would take the
            // sheet's greys and the layer would cover everything under it.
            if (IsWhite(px))
                px = kTransparent;
            else if (sheet != nullptr)
                px = Multiply(px, sheet->pixels[p]);
        }
        set.layers.push_back({colour, source.table->colours[static_cast<size_t>(colour)].name, std::move(picture)});
    }
    return set;
}

}  // namespace

Image BuilderStudSheet(const BuilderSource& source) {
    const BuilderGrid& grid = *source.grid;
    const int w = source.studPixels * grid.W, h = RowPixelsOf(source) * grid.H;
    // A wall shows no studs from the front, and multiplying with a white sheet changes nothing.
    if (source.wall) return Image(w, h, kWhite);
    const int m = source.multiplier;
    const int extra = ExtraRowHeight(m, source.cellRatio);
    // The sheet is first drawn at the result's own scale, with multiplier pixels a stud, and only
    // then brought to the builder's size. BuilderTiles::WorkPixel works out single pixels of this
    // picture.
    Image work = CheckerBoard(grid.W * m, grid.H * (m + extra), m, grid.W, grid.H);
    const Image texture = Resample(source.duploStuds ? DupTexture() : NopTexture(), m, m, ResampleFilter::Nearest);
    for (int j = 0; j < grid.H; ++j)
        for (int i = 0; i < grid.W; ++i)
            if (IsOrigin(grid, i, j) && grid.At(i, j).studhor > 0) {
                const BuilderCell& cell = grid.At(i, j);
                for (int v = j; v < j + cell.studver; ++v)
                    for (int u = i; u < i + cell.studhor; ++u) DrawImage(work, texture, u * m, v * m);
            }
    // DraftSpans repeats the rule of this filter for the tiles, so another filter here would make
    // tiles and whole layers differ.
    return Resample(work, w, h, ResampleFilter::Draft);
}

// Coloured bricks get their studs by multiplying the sheet into the layer, while the background is
// a plain checkerboard at builder scale.
BuilderLayerSet CreateLayers(const BuilderSource& source) {
    const BuilderGrid& grid = *source.grid;
    const int sp = source.studPixels, rp = RowPixelsOf(source);
    const Image sheet = BuilderStudSheet(source);
    return MakeLayers(
        source, CheckerBoard(sp * grid.W, rp * grid.H, sp, grid.W, grid.H),
        [&](Image& picture, int colour) {
            const BrickColour& c = source.table->colours[static_cast<size_t>(colour)];
            for (auto [i, j] : OriginsOf(grid, colour)) {
                const BuilderCell& cell = grid.At(i, j);
                if (cell.studhor <= 0) continue;
                DrawLayerBrick(picture, i * sp, j * rp, (i + cell.studhor) * sp, (j + cell.studver) * rp, c);
            }
        },
        &sheet);
}

// Uses the stud size for both directions and needs no stud sheet: the background is plain white
// and the layers keep their drawn colours.
BuilderLayerSet CreateMinisteckLayers(const BuilderSource& source) {
    const BuilderGrid& grid = *source.grid;
    const int sp = source.studPixels;
    RenderContext context;
    context.table = source.table;
    context.Multiplier = sp;
    context.Ministeck = true;
    return MakeLayers(
        source, Image(sp * grid.W, sp * grid.H, kWhite),
        [&](Image& picture, int colour) {
            for (auto [i, j] : OriginsOf(grid, colour)) {
                const BuilderCell& cell = grid.At(i, j);
                if (cell.studhor > 0)
                    DrawBrick(picture, i * sp, j * sp, cell.studhor * sp, cell.studver * sp, colour, context);
                else
                    DrawLShape(picture, i * sp, j * sp, sp, cell.studver,
                               source.table->colours[static_cast<size_t>(colour)]);
            }
        },
        nullptr);
}

// Here the stud sheet is the background itself and is not multiplied into the layers, since the
// brick pictures are shown as they are.
BuilderLayerSet CreateMosaicLayers(const BuilderSource& source) {
    const BuilderGrid& grid = *source.grid;
    const int sp = source.studPixels, rp = RowPixelsOf(source);
    return MakeLayers(
        source, BuilderStudSheet(source),
        [&](Image& picture, int colour) {
            // Without any source of pictures the layers still exist, but they stay fully
            // transparent.
            if (!source.pictures && !source.chosenPicture) return;
            for (auto [i, j] : OriginsOf(grid, colour)) {
                const BuilderCell& cell = grid.At(i, j);
                if (cell.studhor <= 0) continue;
                std::shared_ptr<const Image> raw = BrickPicture(source, i, j, colour, cell.studhor, cell.studver);
                if (!raw || raw->Empty()) continue;
                // Scales the picture again for each brick; only BuilderTiles keeps scaled
                // pictures.
                DrawImage(picture, *ScaleBrickPicture(*raw, cell.studhor, cell.studver, sp, rp), i * sp, j * rp);
            }
        },
        nullptr);
}

BuilderLayerSet CreateBuilderLayers(const BuilderSource& source) {
    switch (source.kind) {
        case BuilderKind::Ministeck: return CreateMinisteckLayers(source);
        case BuilderKind::Pictures: return CreateMosaicLayers(source);
        case BuilderKind::Bricks: break;
    }
    return CreateLayers(source);
}

Image ComposeLayers(const BuilderLayerSet& set, const std::vector<bool>& visible) {
    Image out = set.background;
    for (const BuilderLayer& layer : set.layers) {
        // visible is indexed by table colour, not by layer position. An empty list shows
        // everything, while a list of 3 flags hides colour 5 because it has no flag.
        if (!visible.empty() &&
            (layer.colour >= static_cast<int>(visible.size()) || !visible[static_cast<size_t>(layer.colour)]))
            continue;
        // A pixel with any alpha replaces what lies below without blending, so where layers
        // overlap the later one wins.
        for (size_t p = 0; p < out.pixels.size() && p < layer.picture.pixels.size(); ++p)
            if (AlphaOf(layer.picture.pixels[p]) != 0) out.pixels[p] = layer.picture.pixels[p];
    }
    return out;
}

// ---- BuilderTiles ----

BuilderTiles::BuilderTiles(BuilderSource source) : source_(std::move(source)) {
    const BuilderGrid& grid = *source_.grid;
    // Stores the row height that fits the kind, so that the other methods can use
    // source_.rowPixels directly. It has to come before height_ is derived from it.
    source_.rowPixels = RowPixelsOf(source_);
    width_ = source_.studPixels * grid.W;
    height_ = source_.rowPixels * grid.H;
    // One flag per table colour makes HasLayer a plain lookup. Colours outside the table are
    // skipped, as in MakeLayers.
    layered_.assign(static_cast<size_t>(source_.table->ColourCount()), 0);
    for (int c : source_.colours)
        if (c >= 0 && c < source_.table->ColourCount()) layered_[static_cast<size_t>(c)] = 1;
    const int m = std::max(source_.multiplier, 1);
    workWidth_ = grid.W * m;
    workHeight_ = grid.H * (m + ExtraRowHeight(m, source_.cellRatio));
    // Side of a checkerboard square at the result's scale: a multiplier of 10 gives 10 / 2 + 1 = 6
    // pixels.
    checkerSide_ = std::max(1, RoundHalfEven(m / 2.0 + 1.0));
    // For walls and Ministeck the spans stay empty, which SheetPixel reads as a white sheet.
    if (!source_.wall && source_.kind != BuilderKind::Ministeck && width_ > 0 && height_ > 0) {
        xSpans_ = DraftSpans(width_, workWidth_);
        ySpans_ = DraftSpans(height_, workHeight_);
        texture_ = Resample(source_.duploStuds ? DupTexture() : NopTexture(), m, m, ResampleFilter::Nearest);
    }
}

// Makes the next drawing ask the picture callbacks again. Pointers handed out by ScaledPicture
// must not be used after this.
void BuilderTiles::Refresh() {
    scaled_.clear();
    scaledChosen_.clear();
}

bool BuilderTiles::HasLayer(int colour) const {
    return colour >= 0 && colour < static_cast<int>(layered_.size()) && layered_[static_cast<size_t>(colour)];
}

// A pixel of the result's stud picture: the stud texture on a covered stud, the checkerboard elsewhere.
Argb BuilderTiles::WorkPixel(int sx, int sy) const {
    // The texture is one stud of m x m pixels, so its width is the multiplier. The constructor
    // sets it together with the spans, and SheetPixel does not come here without them.
    const int m = texture_.width;
    const int u = sx / m, v = sy / m;
    const BuilderGrid& grid = *source_.grid;
    // The work picture may be higher than grid.H * m because of the extra row height; rows below
    // the last stud take the checkerboard.
    if (u < grid.W && v < grid.H) {
        const BuilderCell& cell = grid.At(u, v);
        if (cell.studhor > 0 && cell.studver > 0) return texture_.At(sx - u * m, sy - v * m);
    }
    // A square is darker when exactly one of its two indexes is odd: with a side of 6, pixel (7,
    // 2) lies in square (1, 0) and gets 230.
    const int a = sx / checkerSide_, b = sy / checkerSide_;
    return ((a % 2 == 1) != (b % 2 == 1)) ? MakeArgb(230, 230, 230) : MakeArgb(250, 250, 250);
}

// Computes one pixel of the sheet without building the sheet. x and y must lie inside the builder
// picture, as they index the spans directly.
Argb BuilderTiles::SheetPixel(int x, int y) const {
    if (xSpans_.empty()) return kWhite;
    auto [x0, nx] = xSpans_[static_cast<size_t>(x)];
    auto [y0, ny] = ySpans_[static_cast<size_t>(y)];
    if (nx == 1 && ny == 1) return WorkPixel(x0, y0);
    uint64_t s[4] = {0, 0, 0, 0};
    for (int v = y0; v < y0 + ny; ++v)
        for (int u = x0; u < x0 + nx; ++u) {
            const Argb c = WorkPixel(u, v);
            s[0] += static_cast<uint64_t>(AlphaOf(c));
            s[1] += static_cast<uint64_t>(RedOf(c));
            s[2] += static_cast<uint64_t>(GreenOf(c));
            s[3] += static_cast<uint64_t>(BlueOf(c));
        }
    const uint64_t n = static_cast<uint64_t>(nx) * static_cast<uint64_t>(ny);
    // Half the count is added to round to the nearest value: a sum of 963 over 4 pixels gives 965
    // / 4 = 241.
    auto mean = [n](uint64_t sum) { return static_cast<int>((sum + n / 2) / n); };
    return MakeArgb(mean(s[1]), mean(s[2]), mean(s[3]), mean(s[0]));
}

// Looks at covered cells instead of origins, so a brick that starts outside the rectangle but
// reaches into it is found too.
void BuilderTiles::PiecesFor(int x, int y, int w, int h, std::vector<Piece>& pieces) const {
    pieces.clear();
    const BuilderGrid& grid = *source_.grid;
    const int sp = source_.studPixels, rp = source_.rowPixels;
    // Ministeck pieces reach one pixel above and left of their studs: take a margin of two pixels.
    const int c0 = std::max(0, (x - 2) / sp), c1 = std::min(grid.W - 1, (x + w + 1) / sp);
    // With rows of 10 pixels, the single pixel row y = 8 gives r1 = 10 / 10 = 1, so pieces of row
    // 1 that reach upwards are included.
    const int r0 = std::max(0, (y - 2) / rp), r1 = std::min(grid.H - 1, (y + h + 1) / rp);
    for (int j = r0; j <= r1; ++j)
        for (int i = c0; i <= c1; ++i) {
            const BuilderCell& cell = grid.At(i, j);
            if (cell.studhor == 0 || cell.studver == 0 || !HasLayer(cell.color)) continue;
            // Must come before IsOrigin, which reads the grid at this position.
            if (!grid.Contains(cell.originColumn, cell.originRow)) continue;
            if (!IsOrigin(grid, cell.originColumn, cell.originRow)) continue;
            // Colour and size come from the covered cell, so all cells of a piece have to carry
            // the same values.
            pieces.push_back({cell.color, cell.originColumn, cell.originRow, cell.studhor, cell.studver});
        }
    // Compose needs each colour as one unbroken run. Within a colour, the order by row and column
    // repeats that of OriginsOf, so overlapping edges come out alike.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return std::tie(a.colour, a.originRow, a.originColumn) < std::tie(b.colour, b.originRow, b.originColumn);
    });
    // A 2 x 2 brick is met up to four times, once per cell in reach. The sort has put these copies
    // side by side, which std::unique relies on.
    pieces.erase(std::unique(pieces.begin(), pieces.end(),
                             [](const Piece& a, const Piece& b) {
                                 return a.originColumn == b.originColumn && a.originRow == b.originRow;
                             }),
                 pieces.end());
}

// Scales a colour's picture once per brick size and keeps it. The cache owns the image, and though
// the method is const it writes to that cache.
const Image* BuilderTiles::ScaledPicture(int colour, int studhor, int studver) const {
    auto key = std::make_tuple(colour, studhor, studver);
    auto it = scaled_.find(key);
    if (it != scaled_.end()) return it->second.get();
    std::shared_ptr<Image> scaled;
    if (source_.pictures) {
        std::shared_ptr<const Image> raw = source_.pictures(colour, studhor, studver);
        if (raw && !raw->Empty())
            scaled = ScaleBrickPicture(*raw, studhor, studver, source_.studPixels, source_.rowPixels);
    }
    // A missing picture is stored as null too, so the callback is not asked again for it until
    // Refresh.
    return scaled_.emplace(key, scaled).first->second.get();
}

const Image* BuilderTiles::ScaledPicture(const Piece& piece) const {
    if (source_.chosenPicture && source_.readPicture) {
        const std::string name = source_.chosenPicture(piece.originColumn, piece.originRow, piece.colour,
                                                       piece.studhor, piece.studver);
        if (!name.empty()) {
            // The key holds the name and not the colour, so bricks of different colours with the
            // same chosen picture share one scaled copy. The choice itself is asked for on each
            // call.
            auto key = std::make_tuple(name, piece.studhor, piece.studver);
            auto it = scaledChosen_.find(key);
            if (it != scaledChosen_.end()) return it->second.get();
            std::shared_ptr<Image> scaled;
            std::shared_ptr<const Image> raw = source_.readPicture(name);
            if (raw && !raw->Empty())
                scaled = ScaleBrickPicture(*raw, piece.studhor, piece.studver, source_.studPixels, source_.rowPixels);
            return scaledChosen_.emplace(key, scaled).first->second.get();
        }
    }
    return ScaledPicture(piece.colour, piece.studhor, piece.studver);
}

void BuilderTiles::DrawPiece(Image& tile, int x, int y, const Piece& piece) const {
    const int sp = source_.studPixels, rp = source_.rowPixels;
    // Turns the grid position into tile coordinates: a brick in column 3 with 10 pixels a stud
    // starts at -5 in a tile at x = 35. The drawing calls therefore have to clip at the tile's
    // edges.
    const int px = piece.originColumn * sp - x, py = piece.originRow * rp - y;
    const BrickColour& colour = source_.table->colours[static_cast<size_t>(piece.colour)];
    switch (source_.kind) {
        case BuilderKind::Bricks:
            if (piece.studhor > 0)
                DrawLayerBrick(tile, px, py, px + piece.studhor * sp, py + piece.studver * rp, colour);
            break;
        case BuilderKind::Ministeck:
            if (piece.studhor > 0) {
                RenderContext context;
                context.table = source_.table;
                context.Multiplier = sp;
                context.Ministeck = true;
                DrawBrick(tile, px, py, piece.studhor * sp, piece.studver * sp, piece.colour, context);
            } else {
                DrawLShape(tile, px, py, sp, piece.studver, colour);
            }
            break;
        case BuilderKind::Pictures:
            if (piece.studhor > 0) {
                // A null picture draws nothing, so the background shows where the brick is.
                if (const Image* picture = ScaledPicture(piece))
                    DrawImage(tile, *picture, px, py);
            }
            break;
    }
}

Image BuilderTiles::BackgroundTile(int x, int y, int w, int h) const {
    Image out(w, h, kWhite);
    if (source_.kind == BuilderKind::Ministeck) return out;
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            const int bx = x + u, by = y + v;
            // Pixels beyond the builder picture stay white; this also keeps SheetPixel within its
            // spans.
            if (bx < 0 || by < 0 || bx >= width_ || by >= height_) continue;
            if (source_.kind == BuilderKind::Bricks) {
                // The checkerboard at builder scale: squares of round(studPixels / 2 + 1).
                const int side = std::max(1, RoundHalfEven(source_.studPixels / 2.0 + 1.0));
                const int qa = bx / side, qb = by / side;
                out.At(u, v) = ((qa % 2 == 1) != (qb % 2 == 1)) ? MakeArgb(230, 230, 230) : MakeArgb(250, 250, 250);
            } else {
                out.At(u, v) = SheetPixel(bx, by);
            }
        }
    return out;
}

// Paints the runs of pieces over out, one colour at a time, as if stacking layers. An onlyColour
// of 0 or more picks that single colour and ignores visible; a negative one follows visible by the
// rule of ComposeLayers.
void BuilderTiles::Compose(Image& out, int x, int y, const std::vector<Piece>& pieces,
                           const std::vector<bool>& visible, int onlyColour) const {
    Image scratch(out.width, out.height, kWhite);
    size_t p = 0;
    while (p < pieces.size()) {
        const int colour = pieces[p].colour;
        size_t end = p;
        while (end < pieces.size() && pieces[end].colour == colour) ++end;
        const bool shown = onlyColour >= 0 ? colour == onlyColour
                                           : (visible.empty() || (colour < static_cast<int>(visible.size()) &&
                                                                  visible[static_cast<size_t>(colour)]));
        if (shown) {
            // The scratch image is shared by all runs. Without this reset, the pixels of the
            // previous colour would be copied again with the next one.
            std::fill(scratch.pixels.begin(), scratch.pixels.end(), kWhite);
            for (size_t q = p; q < end; ++q) DrawPiece(scratch, x, y, pieces[q]);
            for (int v = 0; v < out.height; ++v)
                for (int u = 0; u < out.width; ++u) {
                    const Argb px = scratch.At(u, v);
                    const int bx = x + u, by = y + v;
                    if (IsWhite(px) || bx < 0 || by < 0 || bx >= width_ || by >= height_) continue;
                    // The sheet is read at builder coordinates, not tile coordinates, so the studs
                    // join up across neighbouring tiles.
                    out.At(u, v) = source_.kind == BuilderKind::Bricks ? Multiply(px, SheetPixel(bx, by)) : px;
                }
        }
        p = end;
    }
}

Image BuilderTiles::Tile(int x, int y, int w, int h, const std::vector<bool>& visible) const {
    Image out = BackgroundTile(x, y, w, h);
    std::vector<Piece> pieces;
    PiecesFor(x, y, w, h, pieces);
    Compose(out, x, y, pieces, visible, -1);
    return out;
}

// Starts transparent instead of from the background, so only the pixels of this one colour end up
// opaque.
Image BuilderTiles::LayerTile(int colour, int x, int y, int w, int h) const {
    Image out(w, h, kTransparent);
    std::vector<Piece> pieces;
    PiecesFor(x, y, w, h, pieces);
    Compose(out, x, y, pieces, {}, colour);
    return out;
}

// zoom is in percent, and left and top count zoomed pixels, not builder pixels.
Image BuilderTiles::View(int w, int h, double zoom, int left, int top, const std::vector<bool>& visible,
                         Argb outside) const {
    Image out(std::max(w, 0), std::max(h, 0), outside);
    // Also makes sure that w and h are positive, which the vector sizes and the front() and back()
    // calls below need.
    if (zoom <= 0 || out.Empty() || width_ <= 0 || height_ <= 0) return out;
    // At 200 percent, view pixel 150 shows builder pixel 75. Rounding down matters left of the
    // picture: -1 becomes -0.5 and then -1, which is outside, where a plain cast would give 0.
    auto toBuilder = [zoom](int view) { return static_cast<int>(std::floor(view * 100.0 / zoom)); };
    std::vector<int> xs(static_cast<size_t>(w)), ys(static_cast<size_t>(h));
    for (int u = 0; u < w; ++u) xs[static_cast<size_t>(u)] = toBuilder(left + u);
    for (int v = 0; v < h; ++v) ys[static_cast<size_t>(v)] = toBuilder(top + v);
    auto inside = [](int b, int size) { return b >= 0 && b < size; };
    if (zoom >= 100.0) {
        // Every builder pixel of the rectangle is seen: draw it as one tile and enlarge.
        int bx0 = std::max(0, xs.front()), bx1 = std::min(width_ - 1, xs.back());
        // The lists rise steadily, so their first and last values bound the rectangle; it is cut
        // to the builder picture, and an empty remainder leaves only the outside colour.
        int by0 = std::max(0, ys.front()), by1 = std::min(height_ - 1, ys.back());
        if (bx1 < bx0 || by1 < by0) return out;
        const Image tile = Tile(bx0, by0, bx1 - bx0 + 1, by1 - by0 + 1, visible);
        for (int v = 0; v < h; ++v) {
            // Skipped pixels keep the outside colour, and the test keeps the tile from being read
            // beyond its edges.
            if (!inside(ys[static_cast<size_t>(v)], height_)) continue;
            for (int u = 0; u < w; ++u)
                if (inside(xs[static_cast<size_t>(u)], width_))
                    out.At(u, v) = tile.At(xs[static_cast<size_t>(u)] - bx0, ys[static_cast<size_t>(v)] - by0);
        }
        return out;
    }
    // Zoomed out: only one builder pixel in many is seen, so each is drawn on its own.
    std::vector<Piece> pieces;
    Image pixel(1, 1);
    for (int v = 0; v < h; ++v) {
        const int by = ys[static_cast<size_t>(v)];
        if (!inside(by, height_)) continue;
        for (int u = 0; u < w; ++u) {
            const int bx = xs[static_cast<size_t>(u)];
            if (!inside(bx, width_)) continue;
            // The same steps as in Tile for a 1 x 1 rectangle, but reusing the image and the piece
            // list. At 25 percent, view pixel 3 takes builder pixel 12 alone, with no averaging of
            // its neighbours.
            pixel = BackgroundTile(bx, by, 1, 1);
            PiecesFor(bx, by, 1, 1, pieces);
            Compose(pixel, bx, by, pieces, visible, -1);
            out.At(u, v) = pixel.pixels[0];
        }
    }
    return out;
}

}  // namespace tessarium
