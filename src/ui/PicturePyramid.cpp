#include "ui/PicturePyramid.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/Resample.h"
#include "ui/ImageConvert.h"

namespace tessarium::ui {

namespace {

// Levels are halved down to this size of the longer side; a view never shows a picture smaller.
constexpr int kSmallestLevel = 64;

}  // namespace

PicturePyramid::PicturePyramid(const QImage& picture) : size_(picture.size()), own_(FromQImage(picture)) {
    MakeHalves(own_);
}

PicturePyramid::PicturePyramid(const Image& picture, FullPicture full)
    : size_(picture.width, picture.height), full_(std::move(full)) {
    MakeHalves(picture);
}

void PicturePyramid::MakeHalves(const Image& picture) {
    if (IsNull()) return;
    const Image* level = &picture;
    while (std::max(level->width, level->height) > kSmallestLevel) {
        halves_.push_back(Halve(*level));
        level = &halves_.back();
    }
}

const Image* PicturePyramid::FullLevel() const {
    if (!own_.Empty()) return &own_;
    const Image* full = full_ ? full_() : nullptr;
    if (full == nullptr || full->width != size_.width() || full->height != size_.height()) return nullptr;
    return full;
}

QImage PicturePyramid::FullCopy() const {
    const Image* full = FullLevel();
    return full != nullptr ? WrapAsQImage(*full).copy() : QImage();
}

size_t PicturePyramid::HeldBytes() const {
    size_t bytes = own_.pixels.size() * sizeof(Argb);
    for (const Image& half : halves_) bytes += half.pixels.size() * sizeof(Argb);
    return bytes;
}

void PicturePyramid::Paint(QPainter& painter, const QRect& exposed, double scale) const {
    if (IsNull() || scale <= 0) return;
    // Level k shows the picture at 1 / 2^k: the smallest level still at least as large as the view's scale.
    size_t k = scale >= 1 ? 0 : static_cast<size_t>(std::floor(std::log2(1.0 / scale) + 1e-9));
    k = std::min(k, halves_.size());
    const Image* level = k == 0 ? FullLevel() : &halves_[k - 1];
    if (level == nullptr) {
        if (halves_.empty()) return;
        level = &halves_[0];   // the full picture is being redrawn: its half stands in
    }
    // View pixels per level pixel, across and down (levels round their size up).
    const double fx = scale * size_.width() / level->width, fy = scale * size_.height() / level->height;
    if (fx < 1 || fy < 1) {
        // Shrunk: every view pixel the average of the level's area under it.
        const QRect part = exposed.intersected(QRect(0, 0, static_cast<int>(std::ceil(level->width * fx)),
                                                     static_cast<int>(std::ceil(level->height * fy))));
        if (part.isEmpty()) return;
        const Image shrunk = ShrinkPart(*level, std::min(1.0, fx), std::min(1.0, fy), part.left(), part.top(),
                                        part.width(), part.height());
        painter.drawImage(part.topLeft(), WrapAsQImage(shrunk));
        return;
    }
    // Enlarged: each level pixel a block of view pixels (studs keep their sharp edges). Only the part of the
    // level under the exposed rectangle is drawn, with a margin so no edge pixel is left out.
    QRectF source(exposed.left() / fx, exposed.top() / fy, exposed.width() / fx, exposed.height() / fy);
    source = source.adjusted(-1, -1, 1, 1).intersected(QRectF(0, 0, level->width, level->height));
    const QRectF target(source.left() * fx, source.top() * fy, source.width() * fx, source.height() * fy);
    painter.save();
    painter.setClipRect(exposed);
    painter.drawImage(target, WrapAsQImage(*level), source);
    painter.restore();
}

}  // namespace tessarium::ui
