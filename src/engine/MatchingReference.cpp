/*
 * Picks a table colour for each stud by brute force: every colour gets a score from its channel
 * differences, all scores are rank-sorted, and the colour ranked first is written to the grid. One
 * pass compares single pixels, the other sums differences over a x a blocks. Both work on 1-based
 * arrays for RankSort, so slot 0 is a dummy and rank entry k[1] stands for table index k[1] - 1.
 */
#include "engine/MatchingReference.h"

#include <cstdlib>
#include <vector>

#include "engine/ColourMatching.h"
#include "engine/RankSort.h"

namespace tessarium {

// The weights 4, 3, 2, 1 go by rank and not by channel, so swapping the red and blue differences
// leaves the score unchanged. Four differences of 10 give 40 + 30 + 20 + 10 = 100.
int ScoreColourLiteral(int dR, int dG, int dB, int h) {
    int d[5] = {0, dR, dG, dB, h};
    int p[5] = {0, 1, 2, 3, 4};
    RankSort(d, p, 4);
    return 4 * d[p[1]] + 3 * d[p[2]] + 2 * d[p[3]] + d[p[4]];
}

int ScoreBlockLiteral(int sR, int sG, int sB) {
    int d[4] = {0, sR, sG, sB};
    int p[4] = {0, 1, 2, 3};
    RankSort(d, p, 3);
    return 3 * d[p[1]] + 2 * d[p[2]] + d[p[3]];
}

void MatchPassMLiteral(const Image& prepared, const ColourTable& table, bool includeHue, MosaicGrid& grid) {
    const int W = prepared.width, H = prepared.height;
    const int n = table.ColourCount();
    grid.Reset(W, H);
    // The grid starts as the opaque picture itself, so a table without colours still leaves a
    // picture behind when the pass returns early.
    for (size_t i = 0; i < grid.rgb.size(); ++i) grid.rgb[i] = Opaque(prepared.pixels[i]);
    if (n == 0) return;
    std::vector<int> v(static_cast<size_t>(n) + 1), k(static_cast<size_t>(n) + 1);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const Argb pixel = prepared.At(x, y);
            const int R = RedOf(pixel), G = GreenOf(pixel), B = BlueOf(pixel);
            for (int i = 0; i < n; ++i) {
                const BrickColour& c = table.colours[i];
                if (!c.inUse) {
                    // Colours not in use keep their slot with a fixed score instead of being left
                    // out, so that rank entries still map straight to table indices.
                    v[i + 1] = kInactiveScore;
                } else {
                    const int h = includeHue ? HueDistance(pixel, MakeArgb(c.red, c.green, c.blue)) : 0;
                    v[i + 1] = ScoreColourLiteral(std::abs(R - c.red), std::abs(G - c.green), std::abs(B - c.blue), h);
                }
                // The sort reorders k, so it is refilled for each stud to start from table order
                // again.
                k[i + 1] = i + 1;
            }
            RankSort(v, k, n);
            const BrickColour& winner = table.colours[k[1] - 1];
            grid.Set(x, y, k[1] - 1, MakeArgb(winner.red, winner.green, winner.blue));
        }
    }
}

void MatchPassBlocksLiteral(const Image& prepared, int a, ResampleFilter filter, const ColourTable& table,
                            MosaicGrid& grid) {
    // The division drops a remainder: 100 pixels at a = 3 give 33 studs, whose blocks cover 99
    // pixels. a must not be 0.
    const int W = prepared.width / a, H = prepared.height / a;
    const int n = table.ColourCount();
    grid.Reset(W, H);
    if (W <= 0 || H <= 0) return;
    const Image small = Resample(prepared, W, H, filter);
    for (size_t i = 0; i < grid.rgb.size(); ++i) grid.rgb[i] = Opaque(small.pixels[i]);
    if (n == 0) return;
    std::vector<int> v(static_cast<size_t>(n) + 1), k(static_cast<size_t>(n) + 1);
    for (int u = 0; u < W; ++u) {
        for (int w = 0; w < H; ++w) {
            for (int i = 0; i < n; ++i) {
                const BrickColour& c = table.colours[i];
                k[i + 1] = i + 1;
                if (!c.inUse) {
                    v[i + 1] = kInactiveScore;
                    continue;
                }
                int sR = 0, sG = 0, sB = 0;
                // Stud (u, w) owns the pixels from a * u to a * u + a - 1 across, and likewise
                // down: at a = 3, u = 2 covers columns 6 to 8.
                for (int y = a * w; y <= a * w + a - 1; ++y) {
                    for (int x = a * u; x <= a * u + a - 1; ++x) {
                        const Argb p = prepared.Get(x, y);
                        sR += std::abs(RedOf(p) - c.red);
                        sG += std::abs(GreenOf(p) - c.green);
                        sB += std::abs(BlueOf(p) - c.blue);
                    }
                }
                v[i + 1] = ScoreBlockLiteral(sR, sG, sB);
            }
            RankSort(v, k, n);
            const BrickColour& winner = table.colours[k[1] - 1];
            grid.Set(u, w, k[1] - 1, MakeArgb(winner.red, winner.green, winner.blue));
        }
    }
}

}  // namespace tessarium
