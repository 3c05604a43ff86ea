#include "engine/ColourMatching.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "platform/PumpedWork.h"

namespace tessarium {

int HueByte(int red, int green, int blue) {
    const int mx = std::max(red, std::max(green, blue));
    const int mn = std::min(red, std::min(green, blue));
    const int d = mx - mn;
    if (d == 0) return 0;
    // hue * 6 * d as an integer: (G - B) for a red maximum, (B - R) + 2d for green, (R - G) + 4d for blue;
    // a negative hue wraps round by adding a whole turn (6d).
    int sixths;
    if (mx == red) {
        sixths = green - blue;
        if (sixths < 0) sixths += 6 * d;
    } else if (mx == green) {
        sixths = blue - red + 2 * d;
    } else {
        sixths = red - green + 4 * d;
    }
    // round(255 * sixths / (6d)), halves to even, in exact integer arithmetic.
    const int numerator = 255 * sixths;
    const int denominator = 6 * d;
    int quotient = numerator / denominator;
    const int twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && (quotient & 1))) ++quotient;
    return quotient;
}

static inline int HueGap(int a, int b) {
    const int d = a > b ? a - b : b - a;
    return std::min(d, 255 - d);
}

int HueDistance(Argb picture, Argb palette) {
    return HueGap(HueByte(RedOf(picture), GreenOf(picture), BlueOf(picture)),
                  HueByte(RedOf(palette), GreenOf(palette), BlueOf(palette)));
}

// Both scores give the weight (count - rank) to the rank-th smallest value, where rank is the place the
// i-th difference takes in a stable ascending sort, i.e. weight(k-th smallest) * sorted[slot of k-th smallest].
// Written without branches so the loops over the palette vectorise.
static inline int Score4(int d1, int d2, int d3, int d4) {
    const int r1 = (d2 < d1) + (d3 < d1) + (d4 < d1);
    const int r2 = (d1 <= d2) + (d3 < d2) + (d4 < d2);
    const int r3 = (d1 <= d3) + (d2 <= d3) + (d4 < d3);
    const int r4 = (d1 <= d4) + (d2 <= d4) + (d3 <= d4);
    const int a = std::min(d1, d2), b = std::max(d1, d2);
    const int c = std::min(d3, d4), d = std::max(d3, d4);
    const int s0 = std::min(a, c), t = std::max(a, c);
    const int u = std::min(b, d), s3 = std::max(b, d);
    const int s1 = std::min(t, u), s2 = std::max(t, u);
    return (4 - r1) * s0 + (4 - r2) * s1 + (4 - r3) * s2 + (4 - r4) * s3;
}

static inline int Score3(int d1, int d2, int d3) {
    const int r1 = (d2 < d1) + (d3 < d1);
    const int r2 = (d1 <= d2) + (d3 < d2);
    const int r3 = (d1 <= d3) + (d2 <= d3);
    const int s0 = std::min(std::min(d1, d2), d3);
    const int s2 = std::max(std::max(d1, d2), d3);
    const int s1 = d1 + d2 + d3 - s0 - s2;
    return (3 - r1) * s0 + (3 - r2) * s1 + (3 - r3) * s2;
}

int ScoreColour(int dR, int dG, int dB, int h) { return Score4(dR, dG, dB, h); }

int ScoreBlock(int sR, int sG, int sB) { return Score3(sR, sG, sB); }

int RankSortWinnerAmongTies(const int* positions, int count, int n) {
    if (count <= 0) return 1;
    if (count == 1) return positions[0];
    // A gap pass sorts every chain of positions c, c + g, c + 2g, ... by insertion, moving an entry back
    // only past strictly larger values. Whatever the other values are, the smallest values of a chain end up
    // in its first slots in the order they had in the chain. So the places of the minima after each pass
    // follow from their places before it, and the entry at place 1 after the last pass (gap 1) wins.
    struct Entry {
        int place;
        int key;
    };
    std::vector<Entry> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) entries[i] = {positions[i], positions[i]};
    int gap = 1;
    do {
        gap = 3 * gap + 1;
    } while (gap <= n);
    do {
        gap /= 3;
        std::sort(entries.begin(), entries.end(), [gap](const Entry& x, const Entry& y) {
            const int cx = (x.place - 1) % gap, cy = (y.place - 1) % gap;
            return cx != cy ? cx < cy : x.place < y.place;
        });
        size_t i = 0;
        while (i < entries.size()) {
            const int chain = (entries[i].place - 1) % gap;
            int slot = chain + 1;
            while (i < entries.size() && (entries[i].place - 1) % gap == chain) {
                entries[i].place = slot;
                slot += gap;
                ++i;
            }
        }
    } while (gap != 1);
    for (const Entry& e : entries) {
        if (e.place == 1) return e.key;
    }
    return entries.front().key;  // not reached: after gap 1 the minima hold places 1..count
}

int RankSortWinner(const int* scores, int n) {
    if (n <= 0) return 0;
    int best = scores[0];
    int ties = 1;
    int at = 0;
    for (int i = 1; i < n; ++i) {
        if (scores[i] < best) {
            best = scores[i];
            ties = 1;
            at = i;
        } else if (scores[i] == best) {
            ++ties;
        }
    }
    if (ties == 1) return at;
    std::vector<int> positions;
    positions.reserve(static_cast<size_t>(ties));
    for (int i = 0; i < n; ++i) {
        if (scores[i] == best) positions.push_back(i + 1);
    }
    return RankSortWinnerAmongTies(positions.data(), ties, n) - 1;
}

namespace {

constexpr int kMaxBlock = 5;

// The checked colours of the table in table order, as separate channel arrays for the scoring loops.
struct Palette {
    int colourCount = 0;               // N, all colours of the table
    std::vector<int> red, green, blue, hue, index;   // checked colours only
    std::vector<Argb> rgb;             // RGB per table index

    explicit Palette(const ColourTable& table) {
        colourCount = table.ColourCount();
        rgb.resize(static_cast<size_t>(colourCount));
        for (int i = 0; i < colourCount; ++i) {
            const BrickColour& c = table.colours[i];
            rgb[i] = MakeArgb(c.red, c.green, c.blue);
            if (!c.inUse) continue;
            red.push_back(c.red);
            green.push_back(c.green);
            blue.push_back(c.blue);
            hue.push_back(HueByte(c.red, c.green, c.blue));
            index.push_back(i);
        }
    }
    int Active() const { return static_cast<int>(index.size()); }
};

// Scratch space of one thread.
struct Scratch {
    std::vector<int> scores, positions;
    explicit Scratch(const Palette& palette) : scores(static_cast<size_t>(palette.Active()) + 1) {}
};

// The winner among the checked colours given their scores. Unchecked colours score kInactiveScore, above
// every real score, so they can only tie among themselves, and only when no colour is checked: then the
// sort moves nothing and colour 0 wins.
int Winner(const Palette& palette, Scratch& scratch) {
    const int active = palette.Active();
    if (active == 0) return 0;
    const int* s = scratch.scores.data();
    int best = s[0];
    for (int j = 1; j < active; ++j) best = std::min(best, s[j]);
    int ties = 0;
    int at = 0;
    for (int j = 0; j < active; ++j) {
        if (s[j] == best) {
            if (ties == 0) at = j;
            ++ties;
        }
    }
    if (ties == 1) return palette.index[at];
    scratch.positions.clear();
    for (int j = 0; j < active; ++j) {
        if (s[j] == best) scratch.positions.push_back(palette.index[j] + 1);
    }
    return RankSortWinnerAmongTies(scratch.positions.data(), ties, palette.colourCount) - 1;
}

// The checked colours ordered by R + G + B, for pass M. A score is at least the sum of its four differences
// (every weight is 1 or more), which is at least |(R + G + B) - (Ri + Gi + Bi)|; colours whose channel sum
// lies further from the pixel's than the best score so far can neither beat nor tie it and are not scored.
struct SumOrder {
    std::vector<int> sum, red, green, blue, hue, key;   // key = table index + 1

    explicit SumOrder(const Palette& palette) {
        const int active = palette.Active();
        std::vector<int> order(static_cast<size_t>(active));
        for (int j = 0; j < active; ++j) order[j] = j;
        auto sumOf = [&](int j) { return palette.red[j] + palette.green[j] + palette.blue[j]; };
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return sumOf(x) < sumOf(y); });
        for (int j : order) {
            sum.push_back(sumOf(j));
            red.push_back(palette.red[j]);
            green.push_back(palette.green[j]);
            blue.push_back(palette.blue[j]);
            hue.push_back(palette.hue[j]);
            key.push_back(palette.index[j] + 1);
        }
    }
};

// The winner of one pixel colour: the lowest score, and among equal lowest scores the one the rank sort of
// all N scores puts first. Unchecked colours score kInactiveScore, above every real score, so they can
// only tie among themselves, and only when no colour is checked: then the sort moves nothing and colour 0
// wins.
int WinnerForPixel(Argb pixel, bool includeHue, const Palette& palette, const SumOrder& order, Scratch& scratch) {
    const int active = palette.Active();
    if (active == 0) return 0;
    const int R = RedOf(pixel), G = GreenOf(pixel), B = BlueOf(pixel);
    const int P = R + G + B;
    const int hp = includeHue ? HueByte(R, G, B) : 0;
    std::vector<int>& ties = scratch.positions;   // keys of the colours with the best score so far
    ties.clear();
    int best = std::numeric_limits<int>::max();
    auto visit = [&](int j) {
        int h = 0;
        if (includeHue) {
            const int dh = std::abs(hp - order.hue[j]);
            h = std::min(dh, 255 - dh);
        }
        const int score = Score4(std::abs(R - order.red[j]), std::abs(G - order.green[j]), std::abs(B - order.blue[j]), h);
        if (score < best) {
            best = score;
            ties.clear();
            ties.push_back(order.key[j]);
        } else if (score == best) {
            ties.push_back(order.key[j]);
        }
    };
    int hi = static_cast<int>(std::lower_bound(order.sum.begin(), order.sum.end(), P) - order.sum.begin());
    int lo = hi - 1;
    for (;;) {
        const bool below = lo >= 0 && P - order.sum[lo] <= best;
        const bool above = hi < active && order.sum[hi] - P <= best;
        if (below && (!above || P - order.sum[lo] <= order.sum[hi] - P)) {
            visit(lo--);
        } else if (above) {
            visit(hi++);
        } else {
            break;
        }
    }
    if (ties.size() == 1) return ties[0] - 1;
    std::sort(ties.begin(), ties.end());
    return RankSortWinnerAmongTies(ties.data(), static_cast<int>(ties.size()), palette.colourCount) - 1;
}

// Winner per distinct pixel colour: open addressing over the opaque 32-bit value (never 0, so 0 marks an
// empty slot), sized once for the whole picture (at most half full), so a slot stays valid for the pass and
// a colour met again in a later band is not scored again.
class ColourCache {
public:
    static constexpr int kPending = -2;
    struct Entry {
        Argb key = 0;
        int winner = kPending;
    };

    explicit ColourCache(size_t pixels) {
        size_t size = 1024;
        while (size < 2 * std::min<size_t>(pixels, size_t{1} << 24)) size *= 2;
        entries_.resize(size);
        mask_ = size - 1;
    }
    // The slot of a colour; `added` tells whether it was not there before.
    size_t Insert(Argb key, bool& added) {
        size_t slot = static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
        while (entries_[slot].key != 0) {
            if (entries_[slot].key == key) {
                added = false;
                return slot;
            }
            slot = (slot + 1) & mask_;
        }
        entries_[slot].key = key;
        added = true;
        return slot;
    }
    Entry& operator[](size_t slot) { return entries_[slot]; }

private:
    std::vector<Entry> entries_;
    size_t mask_ = 0;
};

}  // namespace

void MatchPassM(const Image& prepared, const ColourTable& table, bool includeHue, MosaicGrid& grid,
                Progress& progress) {
    const int W = prepared.width, H = prepared.height;
    grid.Reset(W, H);
    for (size_t i = 0; i < grid.rgb.size(); ++i) grid.rgb[i] = Opaque(prepared.pixels[i]);
    if (W <= 0 || H <= 0) return;

    const Palette palette(table);
    const SumOrder order(palette);
    ColourCache cache(static_cast<size_t>(W) * H);
    // Rows are matched in bands: the new colours of a band are scored in parallel, then its rows are
    // written one by one with a pump after each, exactly as a row-by-row pass would.
    const int band = std::max(1, 16384 / W);
    int bandStart = 0, bandEnd = 0;   // rows bandStart..bandEnd-1 are scored
    std::vector<size_t> slots;         // cache slot per pixel of the band
    std::vector<size_t> pending;       // slots of colours new in the band
    std::vector<int> results;

    progress.Start(H - 1);
    for (int y = 0; y < H; ++y) {
        if (!progress.Cancelled()) {
            if (y >= bandEnd) {
                bandStart = y;
                bandEnd = std::min(H, y + band);
                slots.resize(static_cast<size_t>(bandEnd - bandStart) * W);
                pending.clear();
                Argb previous = 0;
                size_t previousSlot = 0;
                const Argb* pixels = &prepared.pixels[static_cast<size_t>(bandStart) * W];
                for (size_t i = 0; i < slots.size(); ++i) {
                    const Argb key = Opaque(pixels[i]);
                    if (key != previous) {
                        bool added = false;
                        previousSlot = cache.Insert(key, added);
                        previous = key;
                        if (added) pending.push_back(previousSlot);
                    }
                    slots[i] = previousSlot;
                }
                results.resize(pending.size());
                const long count = static_cast<long>(pending.size());
#pragma omp parallel if (count > 256)
                {
                    Scratch scratch(palette);
#pragma omp for schedule(dynamic, 64)
                    for (long i = 0; i < count; ++i) {
                        results[i] = WinnerForPixel(cache[pending[i]].key, includeHue, palette, order, scratch);
                    }
                }
                for (size_t i = 0; i < pending.size(); ++i) cache[pending[i]].winner = results[i];
            }
            const size_t* rowSlots = &slots[static_cast<size_t>(y - bandStart) * W];
            for (int x = 0; x < W; ++x) {
                const int winner = cache[rowSlots[x]].winner;
                if (winner < palette.colourCount) grid.Set(x, y, winner, palette.rgb[winner]);
            }
        }
        progress.Set(y);
        progress.Pump();
    }
}

namespace {

// One channel of the palette for the block sums: its distinct levels in ascending order, and for every
// checked colour the position of its level in that list.
struct ChannelLevels {
    std::vector<int> levels;
    std::vector<int> position;   // per checked colour

    explicit ChannelLevels(const std::vector<int>& values) {
        levels = values;
        std::sort(levels.begin(), levels.end());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        for (int v : values) {
            position.push_back(static_cast<int>(std::lower_bound(levels.begin(), levels.end(), v) - levels.begin()));
        }
    }
};

// sum over the block's values x of |x - level| for every level of the channel. With the values sorted and
// k of them below the level: level * k - (sum of those k) + (sum of the others) - level * (n - k). Exact
// integers, the same sums as adding the differences one by one.
void ChannelSums(int* values, int n, const ChannelLevels& channel, int* sums) {
    for (int i = 1; i < n; ++i) {   // insertion sort of at most 25 values
        const int x = values[i];
        int j = i;
        while (j > 0 && values[j - 1] > x) {
            values[j] = values[j - 1];
            --j;
        }
        values[j] = x;
    }
    int prefix[kMaxBlock * kMaxBlock + 1];
    prefix[0] = 0;
    for (int i = 0; i < n; ++i) prefix[i + 1] = prefix[i] + values[i];
    const int total = prefix[n];
    int k = 0;
    const int levels = static_cast<int>(channel.levels.size());
    for (int t = 0; t < levels; ++t) {
        const int level = channel.levels[t];
        while (k < n && values[k] < level) ++k;
        sums[t] = level * k - prefix[k] + (total - prefix[k]) - level * (n - k);
    }
}

struct BlockPalette {
    ChannelLevels red, green, blue;
    explicit BlockPalette(const Palette& palette) : red(palette.red), green(palette.green), blue(palette.blue) {}
};

struct BlockScratch {
    std::vector<int> sumsR, sumsG, sumsB;
    explicit BlockScratch(const BlockPalette& p)
        : sumsR(p.red.levels.size() + 1), sumsG(p.green.levels.size() + 1), sumsB(p.blue.levels.size() + 1) {}
};

int WinnerForBlock(const Image& picture, int a, int u, int v, const Palette& palette, const BlockPalette& levels,
                   Scratch& scratch, BlockScratch& sums) {
    int br[kMaxBlock * kMaxBlock], bg[kMaxBlock * kMaxBlock], bb[kMaxBlock * kMaxBlock];
    const int cells = a * a;
    int p = 0;
    for (int y = a * v; y < a * v + a; ++y) {
        for (int x = a * u; x < a * u + a; ++x) {
            const Argb c = picture.Get(x, y);
            br[p] = RedOf(c);
            bg[p] = GreenOf(c);
            bb[p] = BlueOf(c);
            ++p;
        }
    }
    ChannelSums(br, cells, levels.red, sums.sumsR.data());
    ChannelSums(bg, cells, levels.green, sums.sumsG.data());
    ChannelSums(bb, cells, levels.blue, sums.sumsB.data());
    const int active = palette.Active();
    const int* ir = levels.red.position.data();
    const int* ig = levels.green.position.data();
    const int* ib = levels.blue.position.data();
    const int* sr = sums.sumsR.data();
    const int* sg = sums.sumsG.data();
    const int* sb = sums.sumsB.data();
    int* out = scratch.scores.data();
    for (int j = 0; j < active; ++j) out[j] = Score3(sr[ir[j]], sg[ig[j]], sb[ib[j]]);
    return Winner(palette, scratch);
}

}  // namespace

// Pass pictures from this size on are shrunk to their blocks on a worker (see MatchPassBlocks).
constexpr long long kPumpedResamplePixels = 4'000'000;

void MatchPassBlocks(const Image& prepared, int a, int r, ResampleFilter filter, const ColourTable& table,
                     MosaicGrid& grid, Progress& progress) {
    (void)r;   // the window of radius r around a block's centre is the a x a block itself
    if (a < 1 || a > kMaxBlock) throw std::invalid_argument("block size of a matching pass must be 1..5");
    const int W = prepared.width / a, H = prepared.height / a;
    grid.Reset(std::max(W, 0), std::max(H, 0));
    if (W <= 0 || H <= 0) return;
    // The block means of a large pass picture (6480 x 6480 pixels at 1296 studs and X) take a good part of the time
    // between two turns of the message loop: they are made on a worker while the window keeps turning. Small
    // pictures are done at once, where a worker would only add its start-up.
    const auto shrink = [&prepared, W, H, filter](const std::atomic<bool>&) { return Resample(prepared, W, H, filter); };
    const std::atomic<bool> never{false};
    const Image small = static_cast<long long>(prepared.width) * prepared.height >= kPumpedResamplePixels
                            ? RunWhilePumping(progress, shrink)
                            : shrink(never);
    for (size_t i = 0; i < grid.rgb.size(); ++i) grid.rgb[i] = Opaque(small.pixels[i]);

    const Palette palette(table);
    const BlockPalette levels(palette);
    // Columns are scored in parallel a band at a time and then written one by one, each followed by the
    // progress, the pump and the cancel check of a column-by-column pass.
    const int band = std::max(1, 8192 / H);
    std::vector<int> winners;
    progress.Start(H - 1);
    for (int u0 = 0; u0 < W; u0 += band) {
        const int u1 = std::min(W, u0 + band);
        const long count = static_cast<long>(u1 - u0) * H;
        winners.resize(static_cast<size_t>(count));
#pragma omp parallel if (count > 64)
        {
            Scratch scratch(palette);
            BlockScratch sums(levels);
#pragma omp for schedule(dynamic, 16)
            for (long i = 0; i < count; ++i) {
                const int u = u0 + static_cast<int>(i / H), v = static_cast<int>(i % H);
                winners[i] = WinnerForBlock(prepared, a, u, v, palette, levels, scratch, sums);
            }
        }
        for (int u = u0; u < u1; ++u) {
            for (int v = 0; v < H; ++v) {
                const int winner = winners[static_cast<size_t>(u - u0) * H + v];
                if (winner < palette.colourCount) grid.Set(u, v, winner, palette.rgb[winner]);
            }
            progress.Set(u + 1);
            progress.Pump();
            if (progress.Cancelled()) return;
        }
    }
}

}  // namespace tessarium
