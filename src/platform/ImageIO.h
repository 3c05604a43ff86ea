#pragma once
#include <string>

#include "platform/Image.h"

namespace tessarium {

// Picture files. Reading recognises BMP, JPEG and PNG by their signature, not by the extension. A damaged or
// truncated file, or one whose dimensions are absurd (above about 200 megapixels), throws PlatformError
// naming the file. Pixels come back opaque.
Image ReadImageFile(const std::string& path);

// Writers replace the file atomically (a failed write leaves an existing file untouched) and throw
// PlatformError naming the file on failure. BMP is 24-bit; JPEG takes a quality of 1..100.
void WriteBmpFile(const Image& image, const std::string& path);
// The same for the program's scratch pictures in the work folder: atomic, but not flushed to disk.
void WriteScratchBmpFile(const Image& image, const std::string& path);
void WriteJpegFile(const Image& image, const std::string& path, int quality);
void WritePngFile(const Image& image, const std::string& path);

}  // namespace tessarium
