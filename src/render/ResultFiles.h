#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Image.h"

namespace tessarium {

// The results folder and the result base path (folder, "/", name) to which the result picture, the parts
// list and the other outputs add their extensions.
struct ResultPaths {
    std::string resultsFolder;
    std::string resultBase;
};

// The file name without its extension: the last four characters go when they are a dot and a three-letter
// extension (".jpg", ".bmp", ...); a longer extension goes from its last dot; a name without a dot is kept.
std::string NameWithoutExtension(const std::string& fileName);

// After loading a source picture: the picture's folder and folder + "/" + name without extension + "_result".
ResultPaths DefineSaveName(const std::string& sourcePicture);

// After "Save mosaic": the chosen file's folder and folder + "/" + chosen name without extension.
ResultPaths ResultPathsFromChosenFile(const std::string& chosenFile);

// Result pictures. Both replace the file atomically and throw PlatformError naming the file on failure.
// SaveResultJpeg writes basePath + ".jpg" (quality 90 from "Save mosaic", 100 after a run); SaveResultBmp
// writes basePath + ".bmp". Both are 24-bit: the picture's alpha is not written, so no opaque copy is needed.
void SaveResultJpeg(const Image& image, const std::string& basePath, int quality);
void SaveResultBmp(const Image& image, const std::string& basePath);

// The files of one save, each written beside its target and put in place together by Commit: a save that is
// cancelled or fails before Commit leaves every earlier file as it was, and the set removes its temporary
// files when it goes.
class StagedFiles {
public:
    void Add(std::unique_ptr<AtomicFileWriter> file);
    bool Empty() const { return files_.empty(); }
    // Puts the files in place in the order they were added. Throws PlatformError when one cannot be put in
    // place; the ones after it are then dropped.
    void Commit();

private:
    std::vector<std::unique_ptr<AtomicFileWriter>> files_;
};

// The automatic save after a run, staged into `files`: JPEG quality 100 when `jpeg` is set, BMP when `bmp` is
// set.
void StageAutoSaveResult(const Image& image, const std::string& basePath, bool jpeg, bool bmp, StagedFiles& files);

inline constexpr int kSaveMosaicJpegQuality = 90;
inline constexpr int kAutoSaveJpegQuality = 100;

}  // namespace tessarium
