#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/PictureLibraryData.h"
#include "platform/Image.h"
#include "platform/Progress.h"

// Reading a picture library from a folder: the scan of its file names, the 3 x 3 block statistics of each
// picture, the groups and the library order. The result is kept while the folder is unchanged.

namespace tessarium {

// Whether a file name belongs to the library: it contains the separator and its extension is one of the
// picture formats.
//
// Extensions are compared without regard to case and PNG is accepted besides BMP and JPEG (".bmp", ".jpg",
// ".jpeg", ".png"). Linux file systems keep the case of names, and pictures copied from cameras, memory cards
// and other systems commonly end in ".JPG"; leaving those out would silently drop pictures the user sees in the
// folder. The reader recognises the format by the file's content anyway, and every later use of a picture goes
// through the exact name the scan found, so accepting any case never looks up a name that does not exist.
bool IsLibraryPictureName(const std::string& name, const std::string& separator);

// The accepted file names of `folder`, sorted by name (byte order). Directory enumeration on Linux comes in no
// useful order (hash order on ext4), and the library order, the stone kinds and the colours all follow the
// list, so a fixed order makes a library give the same table on every machine. Folders are left out; a folder
// that cannot be read gives an empty list.
std::vector<std::string> ScanPictureFolder(const std::string& folder, const std::string& separator);

// Block statistics of one picture or stud tile of w x h pixels (3 x 3 blocks). The block size is
// bw = round((w - 3) / 3), bh = round((h - 3) / 3); block (i, j) starts at (i * bw, j * bh); the pixels sampled
// are every sx-th column and sy-th row of the block, sx = max(1, round(bw / 8 + 0.5)) (likewise sy), and the
// block mean is rounded to the nearest integer, halves to even. The picture's average channel is the rounded
// mean of its nine rounded block means; its key is round(sum over the blocks of round(100 x red block mean) / 9).
// All roundings are exact on the integer sums.
struct BlockStatistics {
    BlockMeans means;
    int red = 0, green = 0, blue = 0;
    int key = 0;
};
BlockStatistics MeasureBlocks(const Image& picture);

// Reads and measures every listed picture of `folder`: a picture that cannot be read, has a side below 60 pixels
// or spans more than 63 units (the table cannot hold such a stone) is left out. A picture of more than one unit
// on a side is measured on its top-left 60 x 60 pixels. Then each group gets its average colour and key, and the
// library order is the pictures rank-sorted by key. The progress pumps after each picture.
PictureLibrary BuildPictureLibrary(const std::string& folder, const std::string& separator,
                                   const std::vector<std::string>& names, Progress& progress = Progress::None());
inline PictureLibrary BuildPictureLibrary(const std::string& folder, const std::string& separator,
                                          Progress& progress = Progress::None()) {
    return BuildPictureLibrary(folder, separator, ScanPictureFolder(folder, separator), progress);
}

// Keeps the last library read: the next request for the same folder and separator returns it without reading a
// picture, as long as the accepted names and each file's size and modification time are unchanged.
class PictureLibraryCache {
public:
    const PictureLibrary& Get(const std::string& folder, const std::string& separator,
                              Progress& progress = Progress::None());
    // How many times a library was read and measured (not taken from the cache).
    int Reads() const { return reads_; }
    void Clear() { signature_.reset(); }

private:
    struct Entry {
        std::string name;
        uintmax_t size = 0;
        int64_t modified = 0;
        bool operator==(const Entry&) const = default;
    };
    struct Signature {
        std::string folder, separator;
        std::vector<Entry> entries;
        bool operator==(const Signature&) const = default;
    };
    static Signature Sign(const std::string& folder, const std::string& separator,
                          const std::vector<std::string>& names);

    std::optional<Signature> signature_;
    PictureLibrary library_;
    int reads_ = 0;
};

}  // namespace tessarium
