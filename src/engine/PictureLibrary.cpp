/*
 * Turns a folder of picture files into a measured, sorted library. The cache scans the folder on
 * every request, signs the names found with file size and modification time, and has the pictures
 * read again only when that signature differs from the stored one. A build measures the pictures
 * one by one, then replaces their colour and key with those of their group, and finally rank-sorts
 * the keys, so the sort has to follow the group pass. Averages are taken on integer sums with
 * halves rounded to even, which keeps floating point out of the sort keys.
 */
#include "engine/PictureLibrary.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/RankSort.h"
#include "platform/ImageIO.h"
#include "platform/PlatformError.h"
#include "platform/Resample.h"

namespace tessarium {

namespace {

namespace fs = std::filesystem;

// round(numerator / denominator) for a non-negative numerator and a positive denominator, halves to even.
int64_t RoundRatio(int64_t numerator, int64_t denominator) {
    // A zero denominator gives 0, which is what a block without sampled pixels relies on. Halves
    // go to the even neighbour: 5 / 2 stays at 2, while 7 / 2 goes from 3 up to 4.
    if (denominator <= 0) return 0;
    int64_t quotient = numerator / denominator;
    const int64_t twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && (quotient & 1))) ++quotient;
    return quotient;
}

// round(x) for x = numerator / 3 with halves to even: thirds never fall on a half, so this is the nearest one.
int BlockSide(int side) {
    // For a 60-pixel side this is 57 / 3 = 19. Sides of 4 pixels or fewer give 0, and the clamp
    // keeps the numerator non-negative as RoundRatio requires.
    const int n = side - kLibraryBlocks;
    return static_cast<int>(RoundRatio(std::max(n, 0), kLibraryBlocks));
}

// max(1, round(b / 8 + 0.5)) = max(1, round((b + 4) / 8)), halves to even.
int SampleStep(int blockSide) { return std::max<int>(1, static_cast<int>(RoundRatio(blockSide + 4, 8))); }

std::string LowerAscii(std::string text) {
    // Only A to Z change, whatever the locale; the bytes of other characters pass through
    // untouched.
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

// A side below one unit, or a stone longer than the table can hold, leaves a picture out of the library.
bool UsableLibrarySize(PictureFileSize size) {
    const int shorter = std::min(size.width, size.height);
    const int longer = std::max(size.width, size.height);
    // The division drops the remainder: with 60-pixel units and a limit of 63, a longer side of
    // 3839 pixels still counts as 63 units, while 3840 makes 64 and is refused.
    return shorter >= kLibraryUnitPixels && longer / kLibraryUnitPixels <= kMaxStoneSide;
}

}  // namespace

bool IsLibraryPictureName(const std::string& name, const std::string& separator) {
    // An empty separator has to be refused first, because find would report it in every name. The
    // separator itself is matched with regard to case.
    if (separator.empty() || name.find(separator) == std::string::npos) return false;
    // The last dot counts, so "a.b.png" is judged by ".png".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = LowerAscii(name.substr(dot));
    return extension == ".bmp" || extension == ".jpg" || extension == ".jpeg" || extension == ".png";
}

std::vector<std::string> ScanPictureFolder(const std::string& folder, const std::string& separator) {
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) return names;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        // A failure part way through ends the scan but keeps the names found so far, unlike a
        // folder that cannot be opened.
        if (error) break;
        std::error_code kindError;
        if (it->is_directory(kindError)) continue;
        const std::string name = it->path().filename().string();
        if (IsLibraryPictureName(name, separator)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

BlockStatistics MeasureBlocks(const Image& picture) {
    BlockStatistics stats;
    const int w = picture.width, h = picture.height;
    const int bw = BlockSide(w), bh = BlockSide(h);
    // A 19-pixel block gives round(23 / 8) = 3, so columns 0, 3, ... 18 are read: 7 x 7 = 49
    // samples instead of 361 pixels.
    const int sx = SampleStep(bw), sy = SampleStep(bh);
    int64_t keySum = 0;
    int sumRed = 0, sumGreen = 0, sumBlue = 0;
    for (int i = 0; i < kLibraryBlocks; ++i) {
        for (int j = 0; j < kLibraryBlocks; ++j) {
            int64_t r = 0, g = 0, b = 0, count = 0;
            for (int y = 0; y < bh; y += sy) {
                const int py = j * bh + y;
                if (py >= h) break;
                for (int x = 0; x < bw; x += sx) {
                    const int px = i * bw + x;
                    if (px >= w) break;
                    const Argb pixel = picture.At(px, py);
                    r += RedOf(pixel);
                    g += GreenOf(pixel);
                    b += BlueOf(pixel);
                    ++count;
                }
            }
            // Blocks are stored column by column: column 2, row 1 lands at 2 * 3 + 1 = 7. Readers
            // of the means must use the same order.
            const int at = i * kLibraryBlocks + j;
            stats.means.red[at] = static_cast<int>(RoundRatio(r, count));
            stats.means.green[at] = static_cast<int>(RoundRatio(g, count));
            stats.means.blue[at] = static_cast<int>(RoundRatio(b, count));
            // The key is taken from the raw sum, not from the rounded mean, to keep two more
            // decimals: if every block has a red mean of 100.4, the red average is 100 but the key
            // is 10040.
            keySum += RoundRatio(100 * r, count);
            sumRed += stats.means.red[at];
            sumGreen += stats.means.green[at];
            sumBlue += stats.means.blue[at];
        }
    }
    constexpr int blocks = kLibraryBlocks * kLibraryBlocks;
    stats.red = static_cast<int>(RoundRatio(sumRed, blocks));
    stats.green = static_cast<int>(RoundRatio(sumGreen, blocks));
    stats.blue = static_cast<int>(RoundRatio(sumBlue, blocks));
    stats.key = static_cast<int>(RoundRatio(keySum, blocks));
    return stats;
}

PictureLibrary BuildPictureLibrary(const std::string& folder, const std::string& separator,
                                   const std::vector<std::string>& names, Progress& progress) {
    PictureLibrary library;
    library.folder = folder;
    library.separator = separator;
    // The total is the number of names, and pictures that are left out advance the count too, so
    // the progress still reaches its end.
    progress.Start(static_cast<int>(names.size()));
    int done = 0;
    for (const std::string& name : names) {
        ++done;
        const std::string path = folder + "/" + name;
        Image picture;
        try {
            // A picture left out for its size is known from its header: a huge photograph is not decoded
            // (seconds and hundreds of megabytes) only to be passed over.
            if (const std::optional<PictureFileSize> size = ReadImageFileSize(path); !size || UsableLibrarySize(*size))
                picture = ReadImageFile(path);
        } catch (const PlatformError&) {
            // One unreadable file must not stop the build; the empty picture fails the size test
            // below and is passed over.
            picture = Image();
        }
        const int shorter = std::min(picture.width, picture.height);
        const int longer = std::max(picture.width, picture.height);
        // Tested again on the decoded picture, since the header may not have given a size and a
        // failed or skipped read leaves no pixels.
        if (UsableLibrarySize({picture.width, picture.height})) {
            LibraryPicture entry;
            entry.name = name;
            // Width always takes the shorter side, whichever way the picture lies: 130 x 60 and 60
            // x 130 pixels both become a stone of 1 x 2 units.
            entry.unitsWide = shorter / kLibraryUnitPixels;
            entry.unitsHigh = longer / kLibraryUnitPixels;
            entry.group = LibraryGroupName(name, separator);
            // A picture of one unit is measured whole even when it is larger than the unit, for
            // example 100 x 70 pixels.
            if (entry.unitsWide > 1 || entry.unitsHigh > 1)
                picture = Crop(picture, 0, 0, kLibraryUnitPixels, kLibraryUnitPixels);
            const BlockStatistics stats = MeasureBlocks(picture);
            entry.means = stats.means;
            entry.red = stats.red;
            entry.green = stats.green;
            entry.blue = stats.blue;
            // Key and colour are provisional here; the group pass below overwrites both, while
            // red, green and blue remain the picture's own averages.
            entry.key = stats.key;
            entry.colour = MakeArgb(stats.red, stats.green, stats.blue);
            library.pictures.push_back(std::move(entry));
        }
        progress.Set(done);
        progress.Pump();
    }

    // Groups: the rounded means of their pictures' averages; the key from the mean red, times 100.
    struct Sums {
        int64_t red = 0, green = 0, blue = 0, count = 0;
    };
    // The sums must be complete before any picture gets its group colour, hence two passes over
    // the pictures. A group exists only through a picture in it, so its count is at least 1.
    std::map<std::string, Sums> groups;
    for (const LibraryPicture& picture : library.pictures) {
        Sums& sums = groups[picture.group];
        sums.red += picture.red;
        sums.green += picture.green;
        sums.blue += picture.blue;
        ++sums.count;
    }
    for (LibraryPicture& picture : library.pictures) {
        const Sums& sums = groups[picture.group];
        picture.colour = MakeArgb(static_cast<int>(RoundRatio(sums.red, sums.count)),
                                  static_cast<int>(RoundRatio(sums.green, sums.count)),
                                  static_cast<int>(RoundRatio(sums.blue, sums.count)));
        // Scaling before the division separates groups whose colours round alike: reds of 100 and
        // 101 give a colour red of 100 (100.5, half to even) but a key of 10050.
        picture.key = static_cast<int>(RoundRatio(100 * sums.red, sums.count));
    }

    // The library order: keys rank-sorted, carrying the picture numbers.
    const int count = library.Size();
    // RankSort works on entries 1..count, so both arrays have an unused entry 0 and the picture
    // numbers start at 1; the copy into the order takes the 1 off again. Pictures of one group
    // share a key, and their sequence is whatever the sort makes of the tie.
    std::vector<int> keys(static_cast<size_t>(count) + 1, 0), numbers(static_cast<size_t>(count) + 1, 0);
    for (int p = 0; p < count; ++p) {
        keys[static_cast<size_t>(p) + 1] = library.pictures[static_cast<size_t>(p)].key;
        numbers[static_cast<size_t>(p) + 1] = p + 1;
    }
    if (count > 0) RankSort(keys, numbers, count);
    library.order.resize(static_cast<size_t>(count));
    for (int l = 0; l < count; ++l) library.order[static_cast<size_t>(l)] = numbers[static_cast<size_t>(l) + 1] - 1;
    return library;
}

PictureLibraryCache::Signature PictureLibraryCache::Sign(const std::string& folder, const std::string& separator,
                                                         const std::vector<std::string>& names) {
    Signature signature{folder, separator, {}};
    signature.entries.reserve(names.size());
    for (const std::string& name : names) {
        Entry entry{name, 0, 0};
        std::error_code error;
        const fs::path path = fs::path(folder) / name;
        entry.size = fs::file_size(path, error);
        // A file that cannot be queried gets a fixed mark instead of failing the request, so it
        // counts as unchanged for as long as the query keeps failing.
        if (error) entry.size = static_cast<uintmax_t>(-1);
        const fs::file_time_type time = fs::last_write_time(path, error);
        entry.modified = error ? -1 : static_cast<int64_t>(time.time_since_epoch().count());
        signature.entries.push_back(std::move(entry));
    }
    return signature;
}

const PictureLibrary& PictureLibraryCache::Get(const std::string& folder, const std::string& separator,
                                               Progress& progress) {
    const std::vector<std::string> names = ScanPictureFolder(folder, separator);
    // Signed before the pictures are read: a file altered during the build then differs from the
    // stored signature, and the next request reads the folder again.
    Signature signature = Sign(folder, separator, names);
    // The reference points at the cache's own library, so a later request that reads again
    // replaces what the caller sees through it.
    if (signature_ && *signature_ == signature) return library_;
    library_ = BuildPictureLibrary(folder, separator, names, progress);
    // Stored only after the build has succeeded. If the build throws, the former library and its
    // signature still belong together.
    signature_ = std::move(signature);
    ++reads_;
    return library_;
}

}  // namespace tessarium
