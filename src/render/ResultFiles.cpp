/*
 * Derives output paths from a picture or chosen file and writes the result image there. Paths are
 * split into folder and name, the extension is dropped, and the base is joined again so that each
 * writer can append its own extension. Results are either written directly or staged in a
 * StagedFiles set, which needs a Commit to put them in place.
 */
#include "render/ResultFiles.h"

#include <utility>

#include "platform/ImageIO.h"

namespace tessarium {

namespace {

// A path split at its last '/': the folder ("." for a bare name, "/" for the root) and the file name.
struct SplitName {
    std::string folder;
    std::string name;
};

SplitName SplitPath(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {std::string(1, '.'), path};
    // For "/a.jpg" the part before the slash is empty, so the root is named explicitly.
    return {slash == 0 ? std::string(1, '/') : path.substr(0, slash), path.substr(slash + 1)};
}

std::string Join(const std::string& folder, const std::string& name) {
    // A folder that already ends in a slash, such as the root, must not get a second one.
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace

std::string NameWithoutExtension(const std::string& fileName) {
    const size_t n = fileName.size();
    if (n > 4 && fileName[n - 4] == '.') return fileName.substr(0, n - 4);
    const size_t dot = fileName.find_last_of('.');
    // A leading dot is part of the name, so ".profile" is kept whole, while "scan.jpeg" becomes
    // "scan".
    if (dot == std::string::npos || dot == 0) return fileName;
    return fileName.substr(0, dot);
}

ResultPaths DefineSaveName(const std::string& sourcePicture) {
    const SplitName split = SplitPath(sourcePicture);
    return {split.folder, Join(split.folder, NameWithoutExtension(split.name) + "_result")};
}

ResultPaths ResultPathsFromChosenFile(const std::string& chosenFile) {
    const SplitName split = SplitPath(chosenFile);
    return {split.folder, Join(split.folder, NameWithoutExtension(split.name))};
}

void SaveResultJpeg(const Image& image, const std::string& basePath, int quality) {
    WriteJpegFile(image, basePath + ".jpg", quality);
}

void SaveResultBmp(const Image& image, const std::string& basePath) { WriteBmpFile(image, basePath + ".bmp"); }

void StagedFiles::Add(std::unique_ptr<AtomicFileWriter> file) { files_.push_back(std::move(file)); }

void StagedFiles::Commit() {
    // Moving the writers into a local empties the set even when a Commit throws; the writers not
    // yet committed are then destroyed with the local.
    std::vector<std::unique_ptr<AtomicFileWriter>> files = std::move(files_);
    files_.clear();
    for (std::unique_ptr<AtomicFileWriter>& file : files) file->Commit();
}

void StageAutoSaveResult(const Image& image, const std::string& basePath, bool jpeg, bool bmp, StagedFiles& files) {
    if (jpeg) files.Add(StageJpegFile(image, basePath + ".jpg", kAutoSaveJpegQuality));
    if (bmp) files.Add(StageBmpFile(image, basePath + ".bmp"));
}

}  // namespace tessarium
