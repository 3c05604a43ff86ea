#include "engine/TileMatching.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "engine/ColourMatching.h"
#include "engine/PictureLibrary.h"
#include "engine/RankSort.h"
#include "platform/Resample.h"

namespace tessarium {

namespace {

constexpr int kBlocks = kLibraryBlocks * kLibraryBlocks;
// Columns matched between two turns of the message loop.
constexpr int kColumnsPerBand = 8;

// The library in library order, flattened for scoring.
struct Candidates {
    int count = 0;                     // P
    int colours = 0;                   // N, the table's colour count
    std::vector<int> picture;          // by position l: picture index
    std::vector<int> colourIndex;      // by position l: the table colour of the picture (-1: none)
    std::vector<char> checked;         // by position l: that colour is checked
    std::vector<int> means;            // by position l: 27 values, red[9], green[9], blue[9]
    std::vector<int> sumRed, sumGreen, sumBlue, sum;   // by position l: sums of the nine means
    std::vector<int> bySum;            // positions sorted by sum

    Candidates(const PictureLibrary& library, const ColourTable& table) {
        count = library.Size();
        colours = table.ColourCount();
        const std::vector<int> colourOf = LibraryColourIndices(library, table);
        picture.resize(static_cast<size_t>(count));
        colourIndex.resize(static_cast<size_t>(count));
        checked.resize(static_cast<size_t>(count));
        means.resize(static_cast<size_t>(count) * 3 * kBlocks);
        sumRed.resize(static_cast<size_t>(count));
        sumGreen.resize(static_cast<size_t>(count));
        sumBlue.resize(static_cast<size_t>(count));
        sum.resize(static_cast<size_t>(count));
        for (int l = 0; l < count; ++l) {
            const size_t at = static_cast<size_t>(l);
            const int p = library.order[at];
            picture[at] = p;
            const int c = colourOf[static_cast<size_t>(p)];
            colourIndex[at] = c;
            checked[at] = c >= 0 && c < colours && table.colours[static_cast<size_t>(c)].inUse;
            const BlockMeans& m = library.pictures[static_cast<size_t>(p)].means;
            int* out = &means[at * 3 * kBlocks];
            int sr = 0, sg = 0, sb = 0;
            for (int b = 0; b < kBlocks; ++b) {
                out[b] = m.red[static_cast<size_t>(b)];
                out[kBlocks + b] = m.green[static_cast<size_t>(b)];
                out[2 * kBlocks + b] = m.blue[static_cast<size_t>(b)];
                sr += out[b];
                sg += out[kBlocks + b];
                sb += out[2 * kBlocks + b];
            }
            sumRed[at] = sr;
            sumGreen[at] = sg;
            sumBlue[at] = sb;
            sum[at] = sr + sg + sb;
        }
        bySum.resize(static_cast<size_t>(count));
        for (int l = 0; l < count; ++l) bySum[static_cast<size_t>(l)] = l;
        std::sort(bySum.begin(), bySum.end(), [this](int a, int b) {
            return sum[static_cast<size_t>(a)] != sum[static_cast<size_t>(b)] ? sum[static_cast<size_t>(a)] <
                                                                                  sum[static_cast<size_t>(b)]
                                                                                : a < b;
        });
    }

    int Score(int l, int r, int g, int b) const {
        const int* m = &means[static_cast<size_t>(l) * 3 * kBlocks];
        int score = 0;
        for (int k = 0; k < kBlocks; ++k)
            score += std::abs(m[k] - r) + std::abs(m[kBlocks + k] - g) + std::abs(m[2 * kBlocks + k] - b);
        return score;
    }
};

// The literal choice for one stud: every score, the rank sort, the walk to the first candidate whose colour is
// checked. A group holds any number of pictures, so the walk goes down the whole ranking: stopping after N - 1
// candidates would hand the stud an unchecked colour whenever one group's pictures fill those places.
int RankedChoice(const Candidates& candidates, int r, int g, int b, std::vector<int>& v, std::vector<int>& k) {
    const int n = candidates.count;
    v.resize(static_cast<size_t>(n) + 1);
    k.resize(static_cast<size_t>(n) + 1);
    for (int l = 0; l < n; ++l) {
        v[static_cast<size_t>(l) + 1] = candidates.Score(l, r, g, b);
        k[static_cast<size_t>(l) + 1] = l + 1;
    }
    RankSort(v, k, n);
    for (int rank = 1; rank <= n; ++rank) {
        const int l = k[static_cast<size_t>(rank)] - 1;
        if (candidates.checked[static_cast<size_t>(l)]) return l;
    }
    // No picture stands for a checked colour: the N-th ranked one, or the last one of a smaller library.
    const int last = std::clamp(candidates.colours, 1, n);
    return k[static_cast<size_t>(last)] - 1;
}

// The fast choice: the first ranked candidate found by a bounded search; the full ranking only when the walk
// would go past it. `seed` (a position, or -1) is scored first: the previous stud's choice is usually close, and
// a low best score from the start narrows the search. It takes part like any other candidate, once.
int FastChoice(const Candidates& candidates, int r, int g, int b, int seed, std::vector<int>& ties,
               std::vector<int>& v, std::vector<int>& k) {
    const int n = candidates.count;
    const int target = kBlocks * (r + g + b);
    const int tr = kBlocks * r, tg = kBlocks * g, tb = kBlocks * b;
    const std::vector<int>& bySum = candidates.bySum;
    const std::vector<int>& sum = candidates.sum;
    // First position whose sum is at least the target; the search walks outwards from there.
    int right = static_cast<int>(std::lower_bound(bySum.begin(), bySum.end(), target,
                                                  [&sum](int l, int t) { return sum[static_cast<size_t>(l)] < t; }) -
                                 bySum.begin());
    int left = right - 1;
    int best = INT_MAX;
    ties.clear();
    if (seed >= 0 && seed < n) {
        best = candidates.Score(seed, r, g, b);
        ties.push_back(seed + 1);
    }
    while (left >= 0 || right < n) {
        int l;
        int distance;
        const int dl = left >= 0 ? target - sum[static_cast<size_t>(bySum[static_cast<size_t>(left)])] : INT_MAX;
        const int dr = right < n ? sum[static_cast<size_t>(bySum[static_cast<size_t>(right)])] - target : INT_MAX;
        if (dl <= dr) {
            l = bySum[static_cast<size_t>(left--)];
            distance = dl;
        } else {
            l = bySum[static_cast<size_t>(right++)];
            distance = dr;
        }
        // |sum - 9 (r + g + b)| never exceeds the score, and the rest lie farther away.
        if (distance > best) break;
        if (l == seed) continue;
        const size_t at = static_cast<size_t>(l);
        const int bound = std::abs(candidates.sumRed[at] - tr) + std::abs(candidates.sumGreen[at] - tg) +
                          std::abs(candidates.sumBlue[at] - tb);
        if (bound > best) continue;
        const int score = candidates.Score(l, r, g, b);
        if (score < best) {
            best = score;
            ties.assign(1, l + 1);
        } else if (score == best) {
            ties.push_back(l + 1);
        }
    }
    int first;
    if (ties.size() == 1) {
        first = ties[0] - 1;
    } else {
        std::sort(ties.begin(), ties.end());
        first = RankSortWinnerAmongTies(ties.data(), static_cast<int>(ties.size()), n) - 1;
    }
    // The walk stops at the first ranked candidate when its colour is checked.
    if (candidates.checked[static_cast<size_t>(first)]) return first;
    return RankedChoice(candidates, r, g, b, v, k);
}

template <typename Choose>
void MatchAll(const Image& prepared, const PictureLibrary& library, const ColourTable& table, MosaicGrid& grid,
              StudPictures& studs, Progress& progress, Choose choose) {
    if (library.Empty()) return;
    const Candidates candidates(library, table);
    const int w = prepared.width, h = prepared.height;
    grid.Reset(w, h);
    studs.width = w;
    studs.height = h;
    studs.picture.assign(static_cast<size_t>(w) * h, -1);
    studs.folder = library.folder;
    studs.names.clear();
    studs.units.clear();
    studs.colours = LibraryColourIndices(library, table);
    for (const LibraryPicture& picture : library.pictures) {
        studs.names.push_back(picture.name);
        studs.units.emplace_back(picture.unitsWide, picture.unitsHigh);
    }
    progress.Start(w * h);
    for (int band = 0; band < w; band += kColumnsPerBand) {
        const int end = std::min(w, band + kColumnsPerBand);
#pragma omp parallel
        {
            std::vector<int> ties, v, k;
#pragma omp for schedule(dynamic, 1)
            for (int x = band; x < end; ++x) {
                int previous = -1;
                for (int y = 0; y < h; ++y) {
                    const Argb pixel = prepared.At(x, y);
                    const int l =
                        choose(candidates, RedOf(pixel), GreenOf(pixel), BlueOf(pixel), previous, ties, v, k);
                    previous = l;
                    const size_t at = static_cast<size_t>(l);
                    const int p = candidates.picture[at];
                    grid.Set(x, y, candidates.colourIndex[at], library.pictures[static_cast<size_t>(p)].colour);
                    studs.picture[static_cast<size_t>(y) * w + x] = p;
                }
            }
        }
        progress.Set(end * h);
        progress.Pump();
    }
}

}  // namespace

void MatchTiles(const Image& prepared, const PictureLibrary& library, const ColourTable& table, MosaicGrid& grid,
                StudPictures& studs, Progress& progress) {
    MatchAll(prepared, library, table, grid, studs, progress, FastChoice);
}

void MatchTilesBruteForce(const Image& prepared, const PictureLibrary& library, const ColourTable& table,
                          MosaicGrid& grid, StudPictures& studs, Progress& progress) {
    MatchAll(prepared, library, table, grid, studs, progress,
             [](const Candidates& candidates, int r, int g, int b, int, std::vector<int>&, std::vector<int>& v,
                std::vector<int>& k) { return RankedChoice(candidates, r, g, b, v, k); });
}

BlockMeans LiteralTileMeans(const Image& prepared, int x, int y) {
    const Image tiles =
        Resample(prepared, prepared.width * kTilePixels, prepared.height * kTilePixels, ResampleFilter::Draft);
    const Image tile = Crop(tiles, x * kTilePixels, y * kTilePixels, (x + 1) * kTilePixels, (y + 1) * kTilePixels);
    return MeasureBlocks(tile).means;
}

}  // namespace tessarium
