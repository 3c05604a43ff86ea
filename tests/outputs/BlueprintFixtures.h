#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "model/ColourTable.h"
#include "model/BrickGrid.h"
#include "platform/Image.h"
#include "platform/ImageIO.h"
#include "support/TempFolder.h"

namespace tessarium::testing {

// Runs a shell command; returns its exit status and puts its standard output into `output`.
inline int RunCommand(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool HaveTool(const std::string& name) { return RunCommand("command -v " + name + " >/dev/null") == 0; }

inline std::string Quote(const std::string& path) { return "'" + path + "'"; }

// The outside PDF readers the checks use (poppler-utils and qpdf).
#define REQUIRE_PDF_TOOLS()                                                                               \
    do {                                                                                                  \
        if (!HaveTool("qpdf") || !HaveTool("pdfinfo") || !HaveTool("pdftoppm") || !HaveTool("pdftotext")) \
            GTEST_SKIP() << "qpdf and poppler-utils are needed";                                         \
    } while (0)

// A fresh temporary folder per test, removed when the test ends. With TESSARIUM_KEEP_PDF_OUTPUT set to a folder,
// the files go into a folder named after the test there and stay, so the rendered pages can be looked at.
class PdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* keep = std::getenv("TESSARIUM_KEEP_PDF_OUTPUT");
        if (keep && *keep) {
            dir = std::filesystem::path(keep) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
            std::filesystem::remove_all(dir);
            std::filesystem::create_directories(dir);
        } else {
            temp.emplace();
            dir = temp->Path();
        }
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // pdfinfo's "Key: value" line for `key` (value only, trimmed).
    static std::string PdfInfo(const std::string& pdf, const std::string& key) {
        std::string out;
        RunCommand("pdfinfo " + Quote(pdf), &out);
        size_t at = out.find(key + ":");
        if (at == std::string::npos) return {};
        size_t start = out.find_first_not_of(' ', at + key.size() + 1);
        size_t end = out.find('\n', start);
        return out.substr(start, end - start);
    }

    static bool QpdfCheck(const std::string& pdf, std::string* report = nullptr) {
        return RunCommand("qpdf --check " + Quote(pdf), report) == 0;
    }

    static std::string PageText(const std::string& pdf, int page) {
        std::string out;
        RunCommand("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + Quote(pdf) + " -", &out);
        return out;
    }

    // One page rendered at 72 dots per inch, so a pixel is one PDF point (or at `dpi`).
    Image RenderPage(const std::string& pdf, int page, int dpi = 72) const {
        const std::string p = std::to_string(page);
        const std::string base = (dir / ("page" + p + (dpi == 72 ? "" : "-" + std::to_string(dpi)))).string();
        if (RunCommand("pdftoppm -png -r " + std::to_string(dpi) + " -f " + p + " -l " + p + " -singlefile " +
                       Quote(pdf) + " " + Quote(base)) != 0)
            return {};
        return ReadImageFile(base + ".png");
    }

    std::optional<TempFolder> temp;
    std::filesystem::path dir;
};

// The colour of a rendered pixel is the expected RGB within a small tolerance (anti-aliasing aside, poppler
// renders flat fills exactly).
inline ::testing::AssertionResult PixelIs(const Image& image, int x, int y, int r, int g, int b, int tolerance = 2) {
    if (!image.Contains(x, y)) return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the page";
    Argb c = image.At(x, y);
    if (std::abs(RedOf(c) - r) <= tolerance && std::abs(GreenOf(c) - g) <= tolerance &&
        std::abs(BlueOf(c) - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << RedOf(c) << "," << GreenOf(c) << ","
                                         << BlueOf(c) << ", expected " << r << "," << g << "," << b;
}

// A table of the given colours (name, r, g, b), numbered from 1, with one 1 x 1 stone kind.
inline ColourTable BlueprintTable(const std::vector<std::tuple<std::string, int, int, int>>& colours) {
    ColourTable table;
    table.library = "Lego";
    int number = 1;
    for (const auto& [name, r, g, b] : colours) {
        BrickColour c;
        c.number = number++;
        c.name = name;
        c.red = r;
        c.green = g;
        c.blue = b;
        c.enabled = c.inUse = true;
        table.colours.push_back(c);
    }
    Stone s;
    s.ID = "3024";
    s.width = s.height = 1;
    table.stones.push_back(s);
    table.entries.push_back(std::vector<StoneColour>(colours.size()));
    return table;
}

// Lays pieces of studhor x studver in `colour` over the rectangle of columns x0 .. x1 - 1 and rows y0 .. y1 - 1.
inline void FillPieces(BrickGrid& grid, int x0, int y0, int x1, int y1, int studhor, int studver, int colour) {
    for (int x = x0; x + studhor <= x1; x += studhor)
        for (int y = y0; y + studver <= y1; y += studver) grid.At(x, y) = {colour, studhor, studver};
}

}  // namespace tessarium::testing
