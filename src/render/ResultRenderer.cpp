#include "render/ResultRenderer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include <omp.h>

#include "render/StudTextures.h"
#include "platform/Canvas.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/PumpedWork.h"
#include "platform/Resample.h"

namespace tessarium {

namespace {

constexpr Argb kWhite = MakeArgb(255, 255, 255);
constexpr Argb kCheckerLight = MakeArgb(250, 250, 250);
constexpr Argb kCheckerDark = MakeArgb(230, 230, 230);

void RequireMultiplier(int multiplier) {
    if (multiplier < 1)
        throw PlatformError("The output size multiplier must be at least 1 to draw the result picture.");
}

// True for a cell that starts a rectangular piece (L-shapes carry negative spans and are drawn elsewhere).
bool IsBrickOrigin(const BrickCell& cell) { return cell.studhor > 0 && cell.studver > 0; }

// The checkerboard's colour at (x, y): squares of side `side`, 2W + 1 across and 2H + 1 down, dark where
// exactly one of the square's column and row is odd; light outside the squares.
Argb CheckerAt(int x, int y, int side, int studsAcross, int studsDown) {
    const int a = x / side, b = y / side;
    if (a > 2 * studsAcross || b > 2 * studsDown) return kCheckerLight;
    return ((a % 2) == 1) != ((b % 2) == 1) ? kCheckerDark : kCheckerLight;
}

int CheckerSide(int multiplier) { return RoundHalfEven(multiplier / 2.0 + 1.0); }

// A brick's rectangle in result pixels, its rows stretched by the extra row height: a row that starts at j*M
// starts at j*(M + E), and the brick grows by E (2E for Duplo parts).
struct BrickRect {
    int x, y, w, h;
};

BrickRect StretchedBrick(int x, int y, int w, int h, const RenderContext& context) {
    const int m = context.Multiplier;
    const int extra = ExtraRowHeight(m, context.CellRatio);
    return {x, RoundHalfEven(static_cast<double>(y) / m * (m + extra)), w,
            h + (context.AllDuploParts ? 2 * extra : extra)};
}

// Whether the brick drawing paints at all: not while iterating, not when pictures draw the layout.
bool DrawsBricks(const RenderContext& context) {
    return !context.Iterating && !context.picturesForLayout && context.Multiplier >= 1 && context.table != nullptr;
}

// Studs are multiplied into the result in top view with "Show brick in 3D"; a wall shows none.
bool ShowsStuds(const RenderContext& context) { return !context.wall && context.studs3D; }

// MoveTo the first point, then LineTo each following one (as DrawPolyline) without building a list per brick.
template <size_t N>
void DrawPath(Image& image, const std::array<std::pair<int, int>, N>& points, Argb colour, int pen) {
    for (size_t k = 1; k < N; ++k)
        DrawLine(image, points[k - 1].first, points[k - 1].second, points[k].first, points[k].second, colour, pen);
}

// Paints one stretched brick into `image`, whose row 0 is result row `top` (a band of the result, or the whole
// picture with top 0). Rows outside the image are clipped, so a brick that crosses a band edge paints exactly
// its rows inside the band.
void PaintBrick(Image& image, int top, const BrickRect& r, const BrickColour& brick, bool ministeck) {
    const int pen = ministeck ? 2 : 1;
    const int x = r.x, y = r.y - top, w = r.w, h = r.h;
    const Argb fill = MakeArgb(brick.red, brick.green, brick.blue);
    FillRect(image, x, y, x + w - pen, y + h - pen, fill);

    // Light edge: up the left side, then along the top. Lego bricks run the top line one stud-pixel further so
    // that it meets the next brick; Ministeck pieces start it one pixel above their cell.
    if (ministeck) {
        DrawPath<3>(image, {{{x, y + h - 2}, {x, y - 1}, {x + w - pen, y}}}, brick.shadeLight, pen);
    } else {
        DrawPath<4>(image, {{{x, y + h - 2}, {x, y}, {x + w - pen, y}, {x + w, y}}}, brick.shadeLight, pen);
    }

    // Dark edge: along the bottom, then up the right side.
    DrawPath<3>(image, {{{x, y + h - pen}, {x + w - pen, y + h - pen}, {x + w - pen, y}}}, brick.shadeDark, pen);
}

// Multiplies `studs` into `row`, `width` pixels each: every channel becomes a * b / 255, rounded. A stud
// pixel's alpha is 255, which keeps the row's alpha. Byte by byte, so the loop runs on vector registers.
void MultiplyPixels(Argb* row, const Argb* studs, int width) {
    auto* a = reinterpret_cast<uint8_t*>(row);
    const auto* b = reinterpret_cast<const uint8_t*>(studs);
    const size_t bytes = 4 * static_cast<size_t>(width);
#pragma omp simd
    for (size_t i = 0; i < bytes; ++i)
        a[i] = static_cast<uint8_t>((static_cast<unsigned>(a[i]) * b[i] + 127) / 255);
}

// The stud picture that is multiplied into the result, computed row by row instead of held as a picture of
// the result's size: the checkerboard background, with the stud texture (M x M, at the stud's unstretched
// position) over every stud a brick covers.
class StudPicture {
public:
    StudPicture(const BrickGrid& grid, const RenderContext& context)
        : W_(grid.W), H_(grid.H), m_(context.Multiplier), side_(CheckerSide(context.Multiplier)),
          texture_(Resample(context.AllDuploParts ? DupTexture() : NopTexture(), m_, m_, ResampleFilter::Nearest)),
          covered_(static_cast<size_t>(std::max(0, grid.W)) * static_cast<size_t>(std::max(0, grid.H)), 0) {
        // Only the colour of the texture is multiplied in; opaque, it keeps the result's alpha.
        for (Argb& pixel : texture_.pixels) pixel = Opaque(pixel);
        for (int j = 0; j < grid.H; ++j) {
            for (int i = 0; i < grid.W; ++i) {
                const BrickCell& cell = grid.At(i, j);
                if (!IsBrickOrigin(cell)) continue;
                for (int v = j; v < std::min(grid.H, j + cell.studver); ++v)
                    for (int u = i; u < std::min(grid.W, i + cell.studhor); ++u) covered_[Index(u, v)] = 1;
            }
        }
    }

    // Multiplies row y of the stud picture into `row`, the result's row y of `width` pixels; `scratch` holds
    // the stud row meanwhile.
    void MultiplyRow(Argb* row, int width, int y, std::vector<Argb>& scratch) const {
        scratch.resize(static_cast<size_t>(width));
        const int v = y / m_, ty = y % m_;
        const Argb* textureRow = &texture_.pixels[static_cast<size_t>(ty) * m_];
        for (int u = 0, x = 0; x < width; ++u, x += m_) {
            const int n = std::min(m_, width - x);
            if (v < H_ && u < W_ && covered_[Index(u, v)]) {
                std::copy_n(textureRow, n, &scratch[static_cast<size_t>(x)]);
            } else {
                for (int k = x; k < x + n; ++k) scratch[static_cast<size_t>(k)] = CheckerAt(k, y, side_, W_, H_);
            }
        }
        MultiplyPixels(row, scratch.data(), width);
    }

private:
    size_t Index(int u, int v) const { return static_cast<size_t>(v) * static_cast<size_t>(W_) + u; }

    int W_, H_, m_, side_;
    Image texture_;
    std::vector<uint8_t> covered_;
};

// Result rows per band of the parallel drawing: small enough that a band stays in the cache between its brick
// drawing and its stud multiply, large enough to hold many bricks.
constexpr int kBandRows = 64;

// Runs `band(y0, y1)` over the rows 0 .. height - 1 in bands, on every core. Bands are independent, so the
// pixels do not depend on how they are shared out.
template <typename Band>
void ForEachBand(int height, Band&& band, int threads = omp_get_max_threads()) {
    const int bands = (height + kBandRows - 1) / kBandRows;
#pragma omp parallel for schedule(dynamic, 1) num_threads(threads)
    for (int b = 0; b < bands; ++b) band(b * kBandRows, std::min(height, (b + 1) * kBandRows));
}

// Puts together result rows y0 .. y1 - 1: white, the bricks that reach into them, clipped to them, and the
// stud picture multiplied in when one is given. The rows are assembled in a buffer of the drawing thread, where
// they stay in the cache from the bricks to the studs, and are written into the result once.
class BandDrawing {
public:
    BandDrawing(const BrickGrid& grid, const RenderContext& context)
        : grid_(grid), context_(context), bricks_(DrawsBricks(context)) {
        const int m = context.Multiplier;
        const int extra = ExtraRowHeight(m, context.CellRatio);
        rowPitch_ = m + extra;
        int tallest = 0;
        for (const BrickCell& cell : grid.cells) tallest = std::max(tallest, static_cast<int>(cell.studver));
        // A brick paints from one row above its top (the Ministeck light edge) to the end of its stretched
        // height.
        reach_ = tallest * rowPitch_ + 2 * std::abs(extra) + 2;
    }

    void Draw(Image& result, int y0, int y1, const StudPicture* studs) const {
        thread_local Image band;
        thread_local std::vector<Argb> scratch;
        band.ResizeForOverwrite(result.width, y1 - y0);
        std::fill(band.pixels.begin(), band.pixels.end(), kWhite);
        if (bricks_) PaintBricks(band, y0, y1);
        if (studs != nullptr) {
            for (int y = y0; y < y1; ++y)
                studs->MultiplyRow(&band.pixels[static_cast<size_t>(y - y0) * band.width], band.width, y, scratch);
        }
        std::copy(band.pixels.begin(), band.pixels.end(),
                  result.pixels.begin() + static_cast<std::ptrdiff_t>(y0) * result.width);
    }

private:
    // The bricks in the order of a drawing of the whole (grid rows outer, columns inner), so overlapping edges
    // end up exactly as there; only the grid rows whose bricks can reach the band are visited.
    void PaintBricks(Image& band, int y0, int y1) const {
        const int m = context_.Multiplier;
        const int firstRow = rowPitch_ > 0 ? std::max(0, (y0 - reach_) / rowPitch_) : 0;
        const int lastRow = rowPitch_ > 0 ? std::min(grid_.H - 1, y1 / rowPitch_ + 1) : grid_.H - 1;
        const ColourTable& table = *context_.table;
        for (int j = firstRow; j <= lastRow; ++j) {
            for (int i = 0; i < grid_.W; ++i) {
                const BrickCell& cell = grid_.At(i, j);
                if (!IsBrickOrigin(cell) || cell.color < 0 || cell.color >= table.ColourCount()) continue;
                const BrickRect r = StretchedBrick(i * m, j * m, cell.studhor * m, cell.studver * m, context_);
                if (r.y + r.h <= y0 || r.y - 1 >= y1) continue;
                PaintBrick(band, y0, r, table.colours[static_cast<size_t>(cell.color)], context_.Ministeck);
            }
        }
    }

    const BrickGrid& grid_;
    const RenderContext& context_;
    bool bricks_;
    int rowPitch_ = 1;
    int reach_ = 0;
};

// Sizes the result for the grid; its pixels are left for the bands to write, every one of them.
void ResizeForGrid(Image& result, const BrickGrid& grid, const RenderContext& context) {
    const int m = context.Multiplier;
    RequireMultiplier(m);
    const PictureSize size = ResultPictureSize(grid.W, grid.H, m, context.CellRatio);
    result.ResizeForOverwrite(size.width, size.height);
}

}  // namespace

RenderContext MakeRenderContext(const ColourTable& table, const EngineState& state, const MainControls& controls) {
    RenderContext context;
    context.table = &table;
    context.Multiplier = state.Multiplier;
    context.CellRatio = state.CellRatio;
    context.Iterating = state.Iterating;
    context.picturesForLayout = controls.picturesForLayout;
    context.Ministeck = (controls.library == Library::Ministeck);
    context.AllDuploParts = state.AllDuploParts;
    context.wall = controls.wall;
    context.studs3D = controls.studs3D;
    return context;
}

int ExtraRowHeight(int multiplier, float cellRatio) {
    // CellRatio is a 32-bit value; the subtraction and the product are done in double from its exact value,
    // since float arithmetic would round in between and could move the result across a .5 tie.
    return RoundHalfEven(static_cast<double>(multiplier) * (static_cast<double>(cellRatio) - 1.0));
}

PictureSize ResultPictureSize(int W, int H, int multiplier, float cellRatio) {
    return {W * multiplier, std::max(0, H * (multiplier + ExtraRowHeight(multiplier, cellRatio)))};
}

void DrawBrick(Image& image, int x, int y, int w, int h, int colour, const RenderContext& context) {
    if (!DrawsBricks(context) || colour < 0 || colour >= context.table->ColourCount()) return;
    PaintBrick(image, 0, StretchedBrick(x, y, w, h, context), context.table->colours[static_cast<size_t>(colour)],
               context.Ministeck);
}

void DrawBrickLayout(Image& result, const BrickGrid& grid, const RenderContext& context) {
    ResizeForGrid(result, grid, context);
    const BandDrawing drawing(grid, context);
    ForEachBand(result.height, [&](int y0, int y1) { drawing.Draw(result, y0, y1, nullptr); });
}

Image CheckerBoard(int width, int height, int multiplier, int studsAcross, int studsDown) {
    Image board(width, height);
    const int side = CheckerSide(multiplier);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) board.At(x, y) = CheckerAt(x, y, side, studsAcross, studsDown);
    return board;
}

void DrawStudOverlay(Image& result, const BrickGrid& grid, const RenderContext& context,
                     const std::atomic<bool>* stop) {
    RequireMultiplier(context.Multiplier);
    if (!ShowsStuds(context)) return;
    const StudPicture studs(grid, context);
    ForEachBand(result.height, [&](int y0, int y1) {
        if (stop != nullptr && stop->load()) return;
        std::vector<Argb> scratch;
        for (int y = y0; y < y1; ++y)
            studs.MultiplyRow(&result.pixels[static_cast<size_t>(y) * result.width], result.width, y, scratch);
    });
}

void DrawResult(Image& result, const BrickGrid& grid, const RenderContext& context, Progress& progress,
                const std::function<void(int)>& rowsFinal) {
    RunWhilePumping(progress, [&](const std::atomic<bool>& stop) {
        ResizeForGrid(result, grid, context);
        const BandDrawing drawing(grid, context);
        std::optional<StudPicture> studs;
        if (ShowsStuds(context)) studs.emplace(grid, context);
        // Bands finish in any order; the rows from the top down to the first unfinished band are final.
        const int bands = (result.height + kBandRows - 1) / kBandRows;
        std::vector<char> finished(static_cast<size_t>(bands), 0);
        int finishedFromTop = 0;
        std::mutex finishing;
        // Each band gets its bricks and, unless the drawing was stopped meanwhile, its studs. A stopped drawing
        // keeps every brick, without (all of) its studs.
        ForEachBand(result.height, [&](int y0, int y1) {
            drawing.Draw(result, y0, y1, studs && !stop.load() ? &*studs : nullptr);
            if (!rowsFinal) return;
            std::lock_guard lock(finishing);
            finished[static_cast<size_t>(y0 / kBandRows)] = 1;
            const int before = finishedFromTop;
            while (finishedFromTop < bands && finished[static_cast<size_t>(finishedFromTop)]) ++finishedFromTop;
            if (finishedFromTop > before) rowsFinal(std::min(result.height, finishedFromTop * kBandRows));
        }, rowsFinal ? std::max(1, omp_get_max_threads() - 1) : omp_get_max_threads());
    });
}

int FitZoom(int viewWidth, int viewHeight, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || viewWidth <= 0 || viewHeight <= 0) return 100;
    const double scale = std::min(static_cast<double>(viewHeight) / imageHeight,
                                  static_cast<double>(viewWidth) / imageWidth);
    return RoundHalfEven(100.0 * scale);
}

}  // namespace tessarium
