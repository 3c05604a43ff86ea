/*
 * Covers the placed bricks of a result image with scaled pictures. DrawPictureLayout first walks
 * the grid and groups the bricks by picture name, then reads each file once and draws its bricks.
 * The name comes from BrickPictureName, which prefers the choice stored for the origin stud and
 * falls back to the colour table. Positions and sizes stay in studs until the drawing step, where
 * multiplier and rowPixels turn them into pixels.
 */
#include "render/PictureLayout.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <tuple>
#include <vector>

#include "platform/Canvas.h"
#include "platform/ImageIO.h"
#include "platform/PlatformError.h"
#include "platform/Resample.h"

namespace tessarium {

namespace {

// The error_code overload makes a failed file lookup count as "no picture" instead of throwing out
// of the layout.
bool PictureExists(const std::string& folder, const std::string& name) {
    if (name.empty() || name == "No file") return false;
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / name, error);
}

struct PlacedBrick {
    int x, y, a, b;
};

}  // namespace

bool TurnPictureForBrick(int pictureWidth, int pictureHeight, int across, int down) {
    return (pictureHeight < pictureWidth && across < down) || (pictureHeight > pictureWidth && across > down);
}

std::string ChosenPictureName(const StudPictures* studs, int x, int y, int colour, int a, int b) {
    if (!studs || studs->picture.empty() || x < 0 || y < 0 || x >= studs->width || y >= studs->height) return {};
    const int p = studs->At(x, y);
    // A negative entry means the stud has no choice; the upper bounds guard the lookups by p
    // below.
    if (p < 0 || static_cast<size_t>(p) >= studs->units.size() || static_cast<size_t>(p) >= studs->colours.size())
        return {};
    // Only while the brick still has the picture's colour (a replaced brick shows its new colour's picture).
    if (studs->colours[static_cast<size_t>(p)] != colour) return {};
    const auto [w, h] = studs->units[static_cast<size_t>(p)];
    if ((w == a && h == b) || (w == b && h == a)) return studs->names[static_cast<size_t>(p)];
    return {};
}

std::string BrickPictureName(const ColourTable& table, const StudPictures* studs, const std::string& folder, int x,
                             int y, int colour, int a, int b) {
    // Choices made for another folder are ignored, since their names would be looked up in the
    // wrong place. A chosen name is returned without a disk check; if it cannot be read,
    // DrawPictureLayout skips its bricks.
    if (studs && studs->folder == folder) {
        std::string chosen = ChosenPictureName(studs, x, y, colour, a, b);
        if (!chosen.empty()) return chosen;
    }
    for (auto [u, v] : {std::pair{a, b}, std::pair{b, a}}) {
        const std::string name = table.PictureFile(colour, u, v);
        if (PictureExists(folder, name)) return name;
    }
    return {};
}

void DrawPictureLayout(Image& result, const BrickGrid& bricks, const ColourTable& table, const StudPictures* studs,
                       int multiplier, int rowPixels, Progress& progress) {
    const std::string& folder = table.pictureFolder;
    // The bricks of each picture, in the order the cells were visited (columns outer).
    std::map<std::string, std::vector<PlacedBrick>> byPicture;
    int count = 0;
    for (int x = 0; x < bricks.W; ++x) {
        for (int y = 0; y < bricks.H; ++y) {
            const BrickCell& cell = bricks.At(x, y);
            // A negative studver passes this test: the picture is looked up with the signed value,
            // and only the drawn height uses its magnitude.
            if (cell.studhor <= 0 || cell.studver == 0) continue;
            const std::string name =
                BrickPictureName(table, studs, folder, x, y, cell.color, cell.studhor, cell.studver);
            if (name.empty()) continue;
            byPicture[name].push_back({x, y, cell.studhor, std::abs(cell.studver)});
            ++count;
        }
    }
    progress.Start(count);
    int drawn = 0;
    for (const auto& [name, placed] : byPicture) {
        if (progress.Cancelled()) break;
        Image raw;
        try {
            raw = ReadImageFile(folder + "/" + name);
        } catch (const PlatformError&) {
            // Skipped bricks still count as drawn, so that the progress can reach the total given
            // to Start.
            drawn += static_cast<int>(placed.size());
            continue;   // a picture that cannot be read leaves its bricks as they were drawn
        }
        // Bricks of equal size share one scaled copy; the copies of one picture are released
        // before the next file is read.
        std::map<std::tuple<int, int>, Image> scaled;
        for (const PlacedBrick& brick : placed) {
            if (progress.Cancelled()) break;
            auto key = std::make_tuple(brick.a, brick.b);
            auto it = scaled.find(key);
            if (it == scaled.end()) {
                // A 40 x 20 picture on a brick 2 across and 4 down is turned to 20 x 40; with
                // multiplier 10 and rowPixels 12 it is then resized to 20 x 48. raw itself stays
                // unturned, because another brick size may need it the other way.
                const bool turn = TurnPictureForBrick(raw.width, raw.height, brick.a, brick.b);
                const Image& oriented = turn ? RotateClockwise(raw) : raw;
                it = scaled.emplace(key, Resample(oriented, brick.a * multiplier, brick.b * rowPixels,
                                                  ResampleFilter::Nearest))
                         .first;
            }
            DrawImage(result, it->second, brick.x * multiplier, brick.y * rowPixels);
            if (++drawn % 3 == 0) {
                progress.Set(drawn);
                progress.Pump();
            }
        }
    }
    // Reports the remainder that the every-third update missed, or the number reached when
    // cancelled.
    progress.Set(drawn);
}

}  // namespace tessarium
