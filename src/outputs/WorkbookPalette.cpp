/*
 * Chooses which workbook palette entry each listed colour is filled with. Short lists get one
 * entry per colour plus white and black; longer ones give the entries to the colours covering the
 * most studs and map the rest to the nearest available fill. SquaredDistance decides what is
 * nearest, while Lightness stands apart for callers picking a number colour.
 */
#include "outputs/WorkbookPalette.h"

#include <algorithm>
#include <numeric>

#include "platform/Biff8Workbook.h"

namespace tessarium {

namespace {

// Up to this many listed colours each has its own palette entry with white and black after them.
constexpr int kOwnPaletteEntries = 54;

long long SquaredDistance(uint32_t a, uint32_t b) {
    long long sum = 0;
    for (int shift : {16, 8, 0}) {
        const long long d = static_cast<long long>((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

}  // namespace

int Lightness(uint32_t rgb) {
    // For 0xFF8000 this is (255 + 0) / 2 = 127, the half being dropped.
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (std::max({r, g, b}) + std::min({r, g, b})) / 2;
}

// `studs` is read only for lists above 54 colours and must then have a value for each one.
WorkbookPalette MakeWorkbookPalette(const std::vector<uint32_t>& rgbs, const std::vector<long long>& studs) {
    const int n = static_cast<int>(rgbs.size());
    WorkbookPalette palette;
    palette.entryOf.assign(rgbs.size(), 0);
    palette.rgbOf.assign(rgbs.size(), 0);
    // 54 colours plus white at 55 and black at 56 just fill the palette.
    if (n <= kOwnPaletteEntries) {
        for (int j = 0; j < n; ++j) {
            palette.entryOf[j] = j + 1;
            palette.rgbOf[j] = rgbs[j];
            palette.entries.push_back({j + 1, rgbs[j]});
        }
        palette.white = n + 1;
        palette.black = n + 2;
        palette.entries.push_back({palette.white, 0xFFFFFF});
        palette.entries.push_back({palette.black, 0x000000});
        return palette;
    }
    std::vector<int> order(rgbs.size());
    std::iota(order.begin(), order.end(), 0);
    // A stable sort keeps list order among equal stud counts.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return studs[a] > studs[b]; });
    std::vector<bool> own(rgbs.size(), false);
    for (int i = 0; i < std::min(n, kPaletteEntries); ++i) own[order[i]] = true;
    // The fixed white and black can be matched too, but are not added to `entries`.
    std::vector<std::pair<int, uint32_t>> choices = {{kPaletteWhite, 0xFFFFFF}, {kPaletteBlack, 0x000000}};
    int entry = 0;
    // Runs in list order, so entry numbers follow the list and not the stud ranking.
    for (int j = 0; j < n; ++j) {
        if (!own[j]) continue;
        palette.entryOf[j] = ++entry;
        palette.rgbOf[j] = rgbs[j];
        palette.entries.push_back({entry, rgbs[j]});
        choices.push_back({entry, rgbs[j]});
    }
    for (int j = 0; j < n; ++j) {
        if (own[j]) continue;
        // Only a strictly smaller distance replaces the best, so ties go to the earlier choice,
        // with white and black first.
        size_t best = 0;
        for (size_t i = 1; i < choices.size(); ++i)
            if (SquaredDistance(rgbs[j], choices[i].second) < SquaredDistance(rgbs[j], choices[best].second)) best = i;
        palette.entryOf[j] = choices[best].first;
        palette.rgbOf[j] = choices[best].second;
        ++palette.shared;
    }
    palette.white = kPaletteWhite;
    palette.black = kPaletteBlack;
    return palette;
}

}  // namespace tessarium
