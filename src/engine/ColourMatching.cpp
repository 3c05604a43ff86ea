#include "engine/ColourMatching.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "platform/UiHost.h"

namespace tessarium {

PassCallbacks CallbacksFor(UiHost& ui) {
    PassCallbacks callbacks;
    callbacks.setProgress = [&ui](int maximum, int value) { ui.SetProgress(maximum, value); };
    callbacks.pump = [&ui]() { ui.Pump(); };
    return callbacks;
}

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

int WinnerForPixel(Argb pixel, bool includeHue, const Palette& palette, Scratch& scratch) {
    const int R = RedOf(pixel), G = GreenOf(pixel), B = BlueOf(pixel);
    const int active = palette.Active();
    const int* pr = palette.red.data();
    const int* pg = palette.green.data();
    const int* pb = palette.blue.data();
    const int* ph = palette.hue.data();
    int* out = scratch.scores.data();
    if (includeHue) {
        const int hp = HueByte(R, G, B);
#pragma omp simd
        for (int j = 0; j < active; ++j) {
            const int dh = std::abs(hp - ph[j]);
            const int h = std::min(dh, 255 - dh);
            out[j] = Score4(std::abs(R - pr[j]), std::abs(G - pg[j]), std::abs(B - pb[j]), h);
        }
    } else {
#pragma omp simd
        for (int j = 0; j < active; ++j) {
            out[j] = Score4(std::abs(R - pr[j]), std::abs(G - pg[j]), std::abs(B - pb[j]), 0);
        }
    }
    return Winner(palette, scratch);
}

// Winner per distinct pixel colour: open addressing over the opaque 32-bit value (never 0, so 0 marks an
// empty slot).
class ColourCache {
public:
    static constexpr int kPending = -2;

    // Looks the colour up; inserts it as pending and returns true when it was not there.
    bool InsertIfNew(Argb key) {
        if ((count_ + 1) * 2 > keys_.size()) Grow();
        size_t slot = Slot(key);
        while (keys_[slot] != 0) {
            if (keys_[slot] == key) return false;
            slot = (slot + 1) & (keys_.size() - 1);
        }
        keys_[slot] = key;
        values_[slot] = kPending;
        ++count_;
        return true;
    }
    void Set(Argb key, int value) { values_[Find(key)] = value; }
    int Get(Argb key) const { return values_[Find(key)]; }

private:
    std::vector<Argb> keys_ = std::vector<Argb>(1024, 0);
    std::vector<int> values_ = std::vector<int>(1024, kPending);
    size_t count_ = 0;

    size_t Slot(Argb key) const {
        return static_cast<size_t>((static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull) >> 32) & (keys_.size() - 1);
    }
    size_t Find(Argb key) const {
        size_t slot = Slot(key);
        while (keys_[slot] != key) slot = (slot + 1) & (keys_.size() - 1);
        return slot;
    }
    void Grow() {
        std::vector<Argb> oldKeys = std::move(keys_);
        std::vector<int> oldValues = std::move(values_);
        keys_.assign(oldKeys.size() * 2, 0);
        values_.assign(oldKeys.size() * 2, kPending);
        for (size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldKeys[i] == 0) continue;
            size_t slot = Slot(oldKeys[i]);
            while (keys_[slot] != 0) slot = (slot + 1) & (keys_.size() - 1);
            keys_[slot] = oldKeys[i];
            values_[slot] = oldValues[i];
        }
    }
};

void Progress(const PassCallbacks& callbacks, int maximum, int value) {
    if (callbacks.setProgress) callbacks.setProgress(maximum, value);
}

void Pump(const PassCallbacks& callbacks) {
    if (callbacks.pump) callbacks.pump();
}

}  // namespace

void MatchPassM(const Image& prepared, const ColourTable& table, bool includeHue, MosaicGrid& grid,
                bool& keepRunning, const PassCallbacks& callbacks) {
    const int W = prepared.width, H = prepared.height;
    grid.Reset(W, H);
    for (size_t i = 0; i < grid.rgb.size(); ++i) grid.rgb[i] = Opaque(prepared.pixels[i]);
    if (W <= 0 || H <= 0) return;

    const Palette palette(table);
    ColourCache cache;
    std::vector<Argb> pending;
    std::vector<int> results;
    // Rows are matched in bands: the new colours of a band are scored in parallel, then its rows are written
    // one by one with a pump after each, exactly as a row-by-row pass would.
    const int band = std::max(1, 16384 / W);
    int bandEnd = 0;   // rows below this are scored

    Progress(callbacks, H - 1, 0);
    for (int y = 0; y < H; ++y) {
        if (keepRunning) {
            if (y >= bandEnd) {
                bandEnd = std::min(H, y + band);
                pending.clear();
                for (int yy = y; yy < bandEnd; ++yy) {
                    for (int x = 0; x < W; ++x) {
                        const Argb key = Opaque(prepared.At(x, yy));
                        if (cache.InsertIfNew(key)) pending.push_back(key);
                    }
                }
                results.resize(pending.size());
                const long count = static_cast<long>(pending.size());
#pragma omp parallel if (count > 256)
                {
                    Scratch scratch(palette);
#pragma omp for schedule(dynamic, 64)
                    for (long i = 0; i < count; ++i) results[i] = WinnerForPixel(pending[i], includeHue, palette, scratch);
                }
                for (size_t i = 0; i < pending.size(); ++i) cache.Set(pending[i], results[i]);
            }
            for (int x = 0; x < W; ++x) {
                const int winner = cache.Get(Opaque(prepared.At(x, y)));
                if (winner < palette.colourCount) grid.Set(x, y, winner, palette.rgb[winner]);
            }
        }
        Progress(callbacks, H - 1, y);
        Pump(callbacks);
    }
}

namespace {

int WinnerForBlock(const Image& picture, int a, int u, int v, const Palette& palette, Scratch& scratch) {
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
    const int active = palette.Active();
    const int* pr = palette.red.data();
    const int* pg = palette.green.data();
    const int* pb = palette.blue.data();
    int* out = scratch.scores.data();
#pragma omp simd
    for (int j = 0; j < active; ++j) {
        int sR = 0, sG = 0, sB = 0;
        for (int q = 0; q < cells; ++q) {
            sR += std::abs(br[q] - pr[j]);
            sG += std::abs(bg[q] - pg[j]);
            sB += std::abs(bb[q] - pb[j]);
        }
        out[j] = Score3(sR, sG, sB);
    }
    return Winner(palette, scratch);
}

}  // namespace

void MatchPassBlocks(const Image& prepared, int a, int r, ResampleFilter filter, const ColourTable& table,
                     MosaicGrid& grid, bool& keepRunning, const PassCallbacks& callbacks) {
    (void)r;   // the window of radius r around a block's centre is the a x a block itself
    if (a < 1 || a > kMaxBlock) throw std::invalid_argument("block size of a matching pass must be 1..5");
    const int W = prepared.width / a, H = prepared.height / a;
    grid.Reset(std::max(W, 0), std::max(H, 0));
    if (W <= 0 || H <= 0) return;
    const Image small = Resample(prepared, W, H, filter);
    for (size_t i = 0; i < grid.rgb.size(); ++i) grid.rgb[i] = Opaque(small.pixels[i]);

    const Palette palette(table);
    // Columns are scored in parallel a band at a time and then written one by one, each followed by the
    // progress, the pump and the cancel check of a column-by-column pass.
    const int band = std::max(1, 2048 / H);
    std::vector<int> winners;
    Progress(callbacks, H - 1, 0);
    for (int u0 = 0; u0 < W; u0 += band) {
        const int u1 = std::min(W, u0 + band);
        const long count = static_cast<long>(u1 - u0) * H;
        winners.resize(static_cast<size_t>(count));
#pragma omp parallel if (count > 64)
        {
            Scratch scratch(palette);
#pragma omp for schedule(dynamic, 16)
            for (long i = 0; i < count; ++i) {
                const int u = u0 + static_cast<int>(i / H), v = static_cast<int>(i % H);
                winners[i] = WinnerForBlock(prepared, a, u, v, palette, scratch);
            }
        }
        for (int u = u0; u < u1; ++u) {
            for (int v = 0; v < H; ++v) {
                const int winner = winners[static_cast<size_t>(u - u0) * H + v];
                if (winner < palette.colourCount) grid.Set(u, v, winner, palette.rgb[winner]);
            }
            Progress(callbacks, H - 1, u + 1);
            Pump(callbacks);
            if (!keepRunning) return;
        }
    }
}

}  // namespace tessarium
