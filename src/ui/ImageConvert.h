#pragma once
#include <QImage>

#include "platform/Image.h"

namespace tessarium::ui {

// A copy of a core picture as an opaque Qt image. Both keep 0xAARRGGBB words, so rows copy one to one.
QImage ToQImage(const Image& image);

// A Qt image over the pixels of a core picture where they lie (no copy), opaque; valid while the picture is
// neither changed in size nor let go.
QImage WrapAsQImage(const Image& image);

// A Qt image as a core picture (opaque).
Image FromQImage(const QImage& image);

}  // namespace tessarium::ui
