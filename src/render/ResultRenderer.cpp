#include "render/ResultRenderer.h"

#include <algorithm>

#include "render/StudTextures.h"
#include "platform/Blend.h"
#include "platform/Canvas.h"
#include "platform/ImageIO.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/PumpedWork.h"
#include "platform/Resample.h"

namespace tessarium {

namespace {

constexpr Argb kWhite = MakeArgb(255, 255, 255);
constexpr Argb kCheckerLight = MakeArgb(250, 250, 250);
constexpr Argb kCheckerDark = MakeArgb(230, 230, 230);

std::string WorkPath(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

void RequireMultiplier(int multiplier) {
    if (multiplier < 1)
        throw PlatformError("The output size multiplier must be at least 1 to draw the result picture.");
}

// True for a cell that starts a rectangular piece (L-shapes carry negative spans and are drawn elsewhere).
bool IsBrickOrigin(const BrickCell& cell) { return cell.studhor > 0 && cell.studver > 0; }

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

int BuilderRowHeight(const RenderContext& context) {
    if (context.BuilderRowPixels > 0) return context.BuilderRowPixels;
    return RoundHalfEven(static_cast<double>(context.BuilderStudPixels) * static_cast<double>(context.CellRatio));
}

void DrawBrick(Image& image, int x, int y, int w, int h, int colour, const RenderContext& context) {
    if (context.Iterating || context.picturesForLayout) return;
    const int m = context.Multiplier;
    if (m < 1 || context.table == nullptr) return;
    if (colour < 0 || colour >= context.table->ColourCount()) return;
    const BrickColour& brick = context.table->colours[static_cast<size_t>(colour)];

    // Stretch rows by the extra row height: a row that starts at j*M starts at j*(M + E).
    const int extra = ExtraRowHeight(m, context.CellRatio);
    y = RoundHalfEven(static_cast<double>(y) / m * (m + extra));
    h += context.AllDuploParts ? 2 * extra : extra;

    const int pen = context.Ministeck ? 2 : 1;
    const Argb fill = MakeArgb(brick.red, brick.green, brick.blue);
    FillRect(image, x, y, x + w - pen, y + h - pen, fill);

    // Light edge: up the left side, then along the top. Lego bricks run the top line one stud-pixel further so
    // that it meets the next brick; Ministeck pieces start it one pixel above their cell.
    std::vector<std::pair<int, int>> light{{x, y + h - 2}};
    if (context.Ministeck) {
        light.push_back({x, y - 1});
        light.push_back({x + w - pen, y});
    } else {
        light.push_back({x, y});
        light.push_back({x + w - pen, y});
        light.push_back({x + w, y});
    }
    DrawPolyline(image, light, brick.shadeLight, pen);

    // Dark edge: along the bottom, then up the right side.
    DrawPolyline(image, {{x, y + h - pen}, {x + w - pen, y + h - pen}, {x + w - pen, y}}, brick.shadeDark, pen);
}

void DrawBrickLayout(Image& result, const BrickGrid& grid, const RenderContext& context) {
    const int m = context.Multiplier;
    RequireMultiplier(m);
    const int extra = ExtraRowHeight(m, context.CellRatio);
    result.Resize(grid.W * m, std::max(0, grid.H * (m + extra)), kWhite);
    for (int j = 0; j < grid.H; ++j) {
        for (int i = 0; i < grid.W; ++i) {
            const BrickCell& cell = grid.At(i, j);
            if (!IsBrickOrigin(cell)) continue;
            DrawBrick(result, i * m, j * m, cell.studhor * m, cell.studver * m, cell.color, context);
        }
    }
}

Image CheckerBoard(int width, int height, int multiplier, int studsAcross, int studsDown) {
    Image board(width, height, kCheckerLight);
    const int side = RoundHalfEven(multiplier / 2.0 + 1.0);
    for (int a = 0; a <= 2 * studsAcross; ++a) {
        for (int b = 0; b <= 2 * studsDown; ++b) {
            if (((a % 2) == 1) == ((b % 2) == 1)) continue;   // only squares where exactly one index is odd
            FillRect(board, a * side, b * side, (a + 1) * side, (b + 1) * side, kCheckerDark);
        }
    }
    return board;
}

void DrawStudOverlay(Image& result, const BrickGrid& grid, const RenderContext& context,
                     const std::string& workFolder, const std::atomic<bool>* stop) {
    const int m = context.Multiplier;
    RequireMultiplier(m);
    auto stopped = [stop] { return stop != nullptr && stop->load(); };

    Image work = CheckerBoard(result.width, result.height, m, grid.W, grid.H);
    WriteScratchBmpFile(work, WorkPath(workFolder, kCheckerStudsFile));

    if (!context.wall) {
        const Image texture = Resample(context.AllDuploParts ? DupTexture() : NopTexture(), m, m,
                                       ResampleFilter::Nearest);
        for (int j = 0; j < grid.H; ++j) {
            if (stopped()) return;
            for (int i = 0; i < grid.W; ++i) {
                const BrickCell& cell = grid.At(i, j);
                if (!IsBrickOrigin(cell)) continue;
                for (int v = j; v < j + cell.studver; ++v)
                    for (int u = i; u < i + cell.studhor; ++u) DrawImage(work, texture, u * m, v * m);
            }
        }
        if (stopped()) return;
        WriteScratchBmpFile(work, WorkPath(workFolder, kStudsFile));

        if (stopped()) return;
        if (context.studs3D) BlendLayer(result, work, BlendMode::Multiply, 255);

        if (context.WriteBuilderSheet && !stopped()) {
            const Image builder = Resample(work, context.BuilderStudPixels * grid.W,
                                           BuilderRowHeight(context) * grid.H, ResampleFilter::Draft);
            WriteScratchBmpFile(builder, WorkPath(workFolder, kBuilderStudsFile));
        }
    }

    std::fill(work.pixels.begin(), work.pixels.end(), kWhite);
    WriteScratchBmpFile(work, WorkPath(workFolder, kSheetStudsFile));
}

void DrawResult(Image& result, const BrickGrid& grid, const RenderContext& context, const std::string& workFolder,
                Progress& progress) {
    RunWhilePumping(progress, [&](const std::atomic<bool>& stop) {
        DrawBrickLayout(result, grid, context);
        DrawStudOverlay(result, grid, context, workFolder, &stop);
    });
}

Image OpaqueCopy(const Image& image) {
    Image copy = image;
    for (Argb& pixel : copy.pixels) pixel = Opaque(pixel);
    return copy;
}

int FitZoom(int viewWidth, int viewHeight, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0 || viewWidth <= 0 || viewHeight <= 0) return 100;
    const double scale = std::min(static_cast<double>(viewHeight) / imageHeight,
                                  static_cast<double>(viewWidth) / imageWidth);
    return RoundHalfEven(100.0 * scale);
}

}  // namespace tessarium
