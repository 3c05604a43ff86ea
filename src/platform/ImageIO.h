#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Image.h"

namespace tessarium {

// Picture files. Reading recognises BMP, JPEG and PNG by their signature, not by the extension. A damaged or
// truncated file, or one whose dimensions are absurd (above about 200 megapixels), throws PlatformError
// naming the file. Pixels come back opaque.
// Refused before anything large is allocated: a header whose size the file is far too short to hold, and a
// progressive JPEG whose scans repeat or outnumber what the picture's size allows (see ImageIO.cpp).
Image ReadImageFile(const std::string& path);
// The same for a file already in memory; `name` stands for the file in messages.
Image DecodeImageBytes(const std::string& bytes, const std::string& name);
// A PNG picture with its transparency: each pixel's alpha is the file's alpha (255 where the file has none).
// Throws PlatformError like ReadImageFile, also when the file is not a PNG.
Image ReadPngWithAlpha(const std::string& path);

// The picture size a BMP, JPEG or PNG file's header declares, read without decoding the picture (only the
// header is read: for a JPEG, the segments before its frame header are skipped over). Empty when the file
// cannot be read, is none of the three formats or its header is damaged; the decoder then has the last word.
// Lets a caller pass over a picture it would not use at its size before paying for decoding it.
struct PictureFileSize {
    int width = 0;
    int height = 0;
};
std::optional<PictureFileSize> ReadImageFileSize(const std::string& path);

// Writers replace the file atomically (a failed write leaves an existing file untouched) and throw
// PlatformError naming the file on failure. BMP is 24-bit; JPEG takes a quality of 1..100.
void WriteBmpFile(const Image& image, const std::string& path);
void WriteJpegFile(const Image& image, const std::string& path, int quality);
void WritePngFile(const Image& image, const std::string& path);

// The BMP and JPEG writers without the last step: the file is written beside `path` and put in place only by
// the writer's Commit, so several files can be put in place together; a writer dropped without Commit leaves
// `path` as it was and removes its temporary file.
std::unique_ptr<AtomicFileWriter> StageBmpFile(const Image& image, const std::string& path);
std::unique_ptr<AtomicFileWriter> StageJpegFile(const Image& image, const std::string& path, int quality);

}  // namespace tessarium
