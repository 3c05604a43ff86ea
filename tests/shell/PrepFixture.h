#pragma once
#include <string>

#include "platform/ImageIO.h"
#include "shell/PictureCommands.h"
#include "shell/SessionFixture.h"

namespace tessarium::testing {

// A session with a picture whose 512 x 384 working copy says where each pixel came from: red = x / 2,
// green = y / 2 (a 1024 x 768 file with red = x / 4, green = y / 4; the Nearest resampling takes every second
// pixel).
class PrepTest : public SessionTest {
protected:
    std::string CoordinatesPicture() {
        const std::string path = (root / "coordinates.png").string();
        Image picture(1024, 768);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) picture.At(x, y) = MakeArgb(x / 4, y / 4, 0);
        WritePngFile(picture, path);
        return path;
    }

    // Loads the coordinates picture with the mosaic `width` studs wide.
    void LoadCoordinates(int width = 48) {
        session.sourceFile = CoordinatesPicture();
        session.controls.studsAcross = width;
        LoadPicture(session);
    }

    static Argb At(const Image& image, int x, int y) { return image.At(x, y); }
};

}  // namespace tessarium::testing
