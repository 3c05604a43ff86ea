/*
 * Converts pictures between the core's Image and QImage as 32-bit words, either copying row by row
 * or laying a QImage over the core's own pixels.
 */
#include "ui/ImageConvert.h"

#include <cstring>

namespace tessarium::ui {

QImage ToQImage(const Image& image) {
    if (image.Empty()) return QImage();
    QImage out(image.width, image.height, QImage::Format_RGB32);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), &image.pixels[static_cast<size_t>(y) * image.width],
                    static_cast<size_t>(image.width) * sizeof(Argb));
    return out;
}

QImage WrapAsQImage(const Image& image) {
    // The const pointer makes Qt copy the pixels before any write through the QImage, so the core
    // picture stays unaltered.
    return QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                  image.width * static_cast<int>(sizeof(Argb)), QImage::Format_RGB32);
}

Image FromQImage(const QImage& image) {
    if (image.isNull()) return Image();
    QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Image out(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const Argb*>(rgb.constScanLine(y));
        // Qt ignores the alpha byte of RGB32, so Opaque is applied to each word.
        for (int x = 0; x < rgb.width(); ++x) out.At(x, y) = Opaque(line[x]);
    }
    return out;
}

}  // namespace tessarium::ui
