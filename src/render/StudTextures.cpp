#include "render/StudTextures.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tessarium {

namespace {

constexpr double kCentre = kStudTextureSize / 2.0;
constexpr double kGround = 247.0;          // the near-white ground around the stud
constexpr int kSubSamples = 4;             // 4 x 4 samples per pixel smooth the round edges

// Light from the top left, as a unit vector in picture coordinates (y grows downwards).
const double kLightX = -std::sqrt(0.5);
const double kLightY = -std::sqrt(0.5);

double SmoothStep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Ground with a soft round shadow of the given radius, thrown towards the bottom right.
double GroundWithShadow(double x, double y, double radius, double strength) {
    const double d = std::hypot(x - (kCentre + 2.5), y - (kCentre + 3.0));
    const double shadow = strength * (1.0 - SmoothStep(radius - 3.0, radius + 4.0, d));
    return kGround * (1.0 - shadow);
}

// Brightness of a rounded rim whose surface normal is (nx, ny) tilted by `tilt` (0 flat, 1 fully sideways).
double Rim(double flat, double nx, double ny, double tilt, double contrast) {
    const double facing = nx * kLightX + ny * kLightY;   // -1 facing away from the light, 1 facing it
    return flat + contrast * tilt * facing;
}

// Renders a grey picture from a shading function of sub-pixel position; the result is opaque grey.
Image Render(const std::function<double(double, double)>& shade) {
    Image image(kStudTextureSize, kStudTextureSize);
    for (int py = 0; py < kStudTextureSize; ++py) {
        for (int px = 0; px < kStudTextureSize; ++px) {
            double sum = 0.0;
            for (int sy = 0; sy < kSubSamples; ++sy)
                for (int sx = 0; sx < kSubSamples; ++sx)
                    sum += shade(px + (sx + 0.5) / kSubSamples, py + (sy + 0.5) / kSubSamples);
            const double mean = sum / (kSubSamples * kSubSamples);
            const int grey = static_cast<int>(std::lround(std::clamp(mean, 0.0, 255.0)));
            image.At(px, py) = MakeArgb(grey, grey, grey);
        }
    }
    return image;
}

}  // namespace

Image MakeNopTexture() {
    constexpr double outer = 17.0;   // stud radius
    constexpr double bevel = 3.5;    // width of the rounded rim
    return Render([](double x, double y) {
        const double dx = x - kCentre, dy = y - kCentre;
        const double r = std::hypot(dx, dy);
        if (r >= outer) return GroundWithShadow(x, y, outer, 0.20);
        // Flat top, a touch lighter towards the light.
        double value = 232.0 + 8.0 * (dx * kLightX + dy * kLightY) / outer;
        if (r > outer - bevel) {
            const double tilt = SmoothStep(outer - bevel, outer, r);
            value = Rim(value, dx / r, dy / r, tilt, 52.0);
            // A fine dark line where the rim meets the brick gives the stud its outline.
            value -= 22.0 * SmoothStep(outer - 1.2, outer, r);
        }
        return value;
    });
}

Image MakeDupTexture() {
    constexpr double outer = 21.0;   // outer radius of the hollow stud
    constexpr double inner = 12.5;   // radius of its hole
    constexpr double bevel = 3.0;
    return Render([](double x, double y) {
        const double dx = x - kCentre, dy = y - kCentre;
        const double r = std::hypot(dx, dy);
        if (r >= outer) return GroundWithShadow(x, y, outer, 0.20);
        if (r < inner) {
            // The floor of the hole: lit where the light reaches past the rim, shadowed below the upper-left
            // wall. A point is lit when the point 5 pixels towards the light still lies inside the hole.
            const double sx = dx + 5.0 * kLightX, sy = dy + 5.0 * kLightY;
            const double lit = 1.0 - SmoothStep(inner - 2.0, inner + 1.0, std::hypot(sx, sy));
            double value = 200.0 + 28.0 * lit;
            value -= 18.0 * SmoothStep(inner - 1.0, inner, r);   // the wall's lower edge
            return value;
        }
        double value = 238.0 + 6.0 * (dx * kLightX + dy * kLightY) / outer;
        if (r > outer - bevel) {
            // Outer rim: turns outwards.
            const double tilt = SmoothStep(outer - bevel, outer, r);
            value = Rim(value, dx / r, dy / r, tilt, 46.0);
            value -= 20.0 * SmoothStep(outer - 1.2, outer, r);
        } else if (r < inner + bevel) {
            // Inner rim: turns towards the hole, so it is lit on the far side from the light.
            const double tilt = 1.0 - SmoothStep(inner, inner + bevel, r);
            value = Rim(value, -dx / r, -dy / r, tilt, 40.0);
        }
        return value;
    });
}

const Image& NopTexture() {
    static const Image texture = MakeNopTexture();
    return texture;
}

const Image& DupTexture() {
    static const Image texture = MakeDupTexture();
    return texture;
}

}  // namespace tessarium
