/*
 * Turns the choices of the print dialog into numbers, and those numbers into the pictures of the
 * printed sheets. The picture width gives a base scale, which sets the range of the scale bar; the
 * bar position then gives both the percentage label and the user scale that goes into a print
 * request. PlanPrint checks that request and works out one page image and its division into tiles.
 * ComposePageImage paints the page image from the plan, and CutTile takes each sheet from it, so
 * both need the same plan. No state is kept between calls.
 */
#include "outputs/PrintLayout.h"

#include <algorithm>

#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "platform/Resample.h"

namespace tessarium {

PreviewArea PrintPreviewArea(bool landscape) {
    if (landscape) return {12, 50, kPrintPreviewBox, kPrintPreviewShortSide};
    return {50, 12, kPrintPreviewShortSide, kPrintPreviewBox};
}

double PrintBaseScale(int pictureWidth) {
    if (pictureWidth <= 0) throw PlatformError("There is no picture to print");
    return static_cast<double>(kPrintPreviewBox) / pictureWidth;
}

ScaleBarRange PrintScaleBar(double baseScale) {
    ScaleBarRange range;
    // A picture 1000 pixels wide has base scale 0.26, so the bar runs from 3 to 26 and starts at
    // 26.
    range.maximum = std::max(1, RoundHalfEven(baseScale * 100));
    range.minimum = std::min(range.maximum, std::max(1, RoundHalfEven(baseScale * 10)));
    range.position = range.maximum;
    return range;
}

std::string PrintScaleText(int position, double baseScale) {
    const double scale = position / 100.0;
    // The cap matters because the bar's maximum is rounded: width 450 gives base 0.5778 and
    // maximum 58, which would come to 100.4%.
    return Format("%2.0f", std::min(scale * 100 / baseScale, 100.0)) + "%";
}

double PrintUserScale(bool pageFill, int position, double baseScale) {
    if (pageFill) return 1;
    // The same rounding could push the result just above 1, which PlanPrint rejects, hence the
    // cap.
    return std::min(position / 100.0 / baseScale, 1.0);
}

OutlineLine SheetOutlineFrame(bool landscape, int width, int height) {
    if (landscape) return {5, 42, width - 5, height - 42};
    return {42, 5, width - 42, height - 5};
}

std::vector<OutlineLine> SheetOutlineTicks(bool landscape, int sheetsPerSide, int width, int height) {
    std::vector<OutlineLine> ticks;
    const int n = sheetsPerSide;
    // One sheet per side has no inner boundaries, so the loop does not run and the list stays
    // empty.
    for (int d = 1; d < n; ++d) {
        if (!landscape) {
            // In a 274 pixel square with n = 2 the ticks fall at y = 136 and x = 137.
            const int y = RoundHalfEven(static_cast<double>(d) * (height - 12) / n) + 5;
            ticks.push_back({37, y, 41, y});
            ticks.push_back({width - 37, y, width - 42, y});
            const int x = RoundHalfEven(static_cast<double>(d) * (width - 84) / n) + 42;
            ticks.push_back({x, 0, x, 4});
            ticks.push_back({x, height, x, height - 5});
        } else {
            const int y = RoundHalfEven(static_cast<double>(d) * (height - 84) / n) + 42;
            ticks.push_back({0, y, 4, y});
            ticks.push_back({width, y, width - 5, y});
            const int x = RoundHalfEven(static_cast<double>(d) * (width - 12) / n) + 5;
            ticks.push_back({x, 37, x, 42});
            ticks.push_back({x, height - 37, x, height - 42});
        }
    }
    return ticks;
}

PrintPlan PlanPrint(const PrintRequest& r) {
    if (r.pictureWidth <= 0 || r.pictureHeight <= 0) throw PlatformError("There is no picture to print");
    if (r.pageWidth <= 0 || r.pageHeight <= 0) throw PlatformError("The printer reports a page without size");
    // Written as a negated range test so that a NaN scale is refused too.
    if (!(r.userScale > 0 && r.userScale <= 1))
        throw PlatformError("The print scale must lie above 0 and at most 100%");
    if (r.sheetsPerSide < 1 || r.sheetsPerSide > kMaxSheetsPerSide)
        throw PlatformError("The number of sheets per side must lie from 1 to " + std::to_string(kMaxSheetsPerSide));

    const double SW = r.pictureWidth, SH = r.pictureHeight, PW = r.pageWidth, PH = r.pageHeight;
    const double s = r.userScale;
    const int n = r.sheetsPerSide;

    PrintPlan plan;
    // The smaller ratio lets the whole picture fit: 1000 x 500 on a 2000 x 3000 page gives min(2,
    // 6) = 2 and a page image of 1000 x 1500.
    plan.f = std::min(PW / SW, PH / SH);

    // Offsets in picture pixels: centred along the side the picture does not fill, then a reduced picture is
    // moved to the middle of its full-size box.
    int x0 = 0, y0 = 0;
    if (r.centre) {
        // A page relatively taller than the picture has spare height, otherwise spare width; in
        // the example above y0 becomes (1500 - 500) / 2 = 500.
        if (PH / PW > SH / SW) y0 = RoundHalfEven((PH / plan.f - SH) / 2);
        else x0 = RoundHalfEven((PW / plan.f - SW) / 2);
    }
    // Applies without centring as well. At s = 0.5 the example moves on by 125 down and 250
    // across, to (250, 625).
    y0 += RoundHalfEven((1 - s) * SH / 2);
    x0 += RoundHalfEven((1 - s) * SW / 2);
    plan.x0 = x0;
    plan.y0 = y0;

    plan.pageImageWidth = std::max(1, RoundHalfEven(PW / plan.f));
    plan.pageImageHeight = std::max(1, RoundHalfEven(PH / plan.f));
    plan.drawWidth = RoundHalfEven(SW * s);
    plan.drawHeight = RoundHalfEven(SH * s);

    plan.q = n * plan.f;
    const int W = plan.pageImageWidth, H = plan.pageImageHeight;
    plan.tileWidth = std::max(1, RoundHalfEven(static_cast<double>(W) / n));
    plan.tileHeight = std::max(1, RoundHalfEven(static_cast<double>(H) / n));
    // All tiles share one device size, although their source rectangles may differ by a pixel.
    const int deviceWidth = RoundHalfEven(plan.tileWidth * plan.q);
    const int deviceHeight = RoundHalfEven(plan.tileHeight * plan.q);

    for (int a = 1; a <= n; ++a) {
        for (int b = 1; b <= n; ++b) {
            PrintTile tile;
            tile.column = a;
            tile.row = b;
            // Each edge is rounded from the full width, so a tile ends exactly where the next
            // begins: W = 100 and n = 3 give edges 0, 33, 67, 100.
            tile.x1 = RoundHalfEven(static_cast<double>(W) * (a - 1) / n);
            tile.y1 = RoundHalfEven(static_cast<double>(H) * (b - 1) / n);
            tile.x2 = RoundHalfEven(static_cast<double>(W) * a / n);
            tile.y2 = RoundHalfEven(static_cast<double>(H) * b / n);
            tile.deviceWidth = deviceWidth;
            tile.deviceHeight = deviceHeight;
            // The product reaches n * n only when column and row are both n.
            tile.newSheetAfter = a * b != n * n;
            plan.tiles.push_back(tile);
        }
    }
    return plan;
}

Image ComposePageImage(const Image& picture, const PrintPlan& plan) {
    Image page(plan.pageImageWidth, plan.pageImageHeight, MakeArgb(255, 255, 255));
    // A very small scale can round the drawn size to 0, which leaves a blank white page.
    if (picture.Empty() || plan.drawWidth <= 0 || plan.drawHeight <= 0) return page;
    const Image sized = Resample(picture, plan.drawWidth, plan.drawHeight, ResampleFilter::Nearest);
    for (int y = 0; y < sized.height; ++y)
        for (int x = 0; x < sized.width; ++x) page.Set(plan.x0 + x, plan.y0 + y, Opaque(sized.At(x, y)));
    return page;
}

Image CutTile(const Image& pageImage, const PrintPlan& plan, const PrintTile& tile) {
    Image part = Crop(pageImage, tile.x1, tile.y1, tile.x2, tile.y2);
    // With fewer page-image pixels than sheets along a side, some rectangles have no width or
    // height; their sheets come out white.
    if (part.Empty()) return Image(plan.tileWidth, plan.tileHeight, MakeArgb(255, 255, 255));
    if (part.width == plan.tileWidth && part.height == plan.tileHeight) return part;
    return Resample(part, plan.tileWidth, plan.tileHeight, ResampleFilter::Nearest);
}

}  // namespace tessarium
