#pragma once
#include <QRect>
#include <QSize>
#include <functional>
#include <vector>

#include "platform/Image.h"

class QImage;
class QPainter;

namespace tessarium::ui {

// A picture for a zoomable view, held without a full-size copy where it lives elsewhere: the full picture is
// read where it lies, and the view keeps copies halved again and again (together a third of the picture), made
// once. A shrunk picture is painted from the level just larger than the view's scale, area-averaged part by
// part as it is exposed, so a stud grid shows no moire and no copy of the view's size is made.
class PicturePyramid {
public:
    // Where the full picture lies; may answer null, or a picture of another size, while it must not be read
    // (it is being redrawn): the half level then stands in for it.
    using FullPicture = std::function<const Image*()>;

    PicturePyramid() = default;
    // A picture of its own (a small one, such as the source preview): the full level is this copy.
    explicit PicturePyramid(const QImage& picture);
    // The halves are made from `picture`, which `full` answers for as long as it stays unchanged.
    PicturePyramid(const Image& picture, FullPicture full);

    bool IsNull() const { return size_.isEmpty(); }
    QSize Size() const { return size_; }
    // The picture at full size, as it is read now (a copy; empty when it cannot be read).
    QImage FullCopy() const;
    // The bytes of the copies held here (the own full picture and the halves).
    size_t HeldBytes() const;
    // Paints the part of the picture under `exposed` (view pixels, the picture's top-left corner at 0, 0) at
    // `scale` view pixels per picture pixel.
    void Paint(QPainter& painter, const QRect& exposed, double scale) const;

private:
    void MakeHalves(const Image& picture);
    // The full level where it lies; null when it cannot be read.
    const Image* FullLevel() const;

    QSize size_;
    Image own_;
    FullPicture full_;
    std::vector<Image> halves_;   // [0] half the size, [1] a quarter, ...
};

}  // namespace tessarium::ui
