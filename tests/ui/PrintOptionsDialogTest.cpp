#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "outputs/PrintLayout.h"
#include "platform/ImageIO.h"
#include "support/TempFolder.h"
#include "ui/PrintOptionsDialog.h"

namespace tessarium::ui {
namespace {

int argc = 1;
char arg0[] = "test_ui";
char* argv[] = {arg0, nullptr};

// One application per test, unless one is already running.
std::unique_ptr<QApplication> MakeApp() {
    if (QApplication::instance()) return nullptr;
    return std::make_unique<QApplication>(argc, argv);
}

int RunShell(const std::string& command, std::string* output = nullptr) {
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 90 x 60 picture of nine 30 x 20 blocks, each its own colour.
Image Blocks() {
    Image image(90, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x) {
            const int block = (x / 30) * 3 + y / 20;
            image.At(x, y) = MakeArgb(40 + 25 * block, 200 - 20 * block, (block * 97) % 256);
        }
    return image;
}

TEST(PrintOptionsDialog, ControlsFollowTheOptions) {
    auto app = MakeApp();
    PrintOptionsDialog dialog;
    EXPECT_EQ(dialog.objectName(), "TForm5");
    const Image picture(520, 260, MakeArgb(10, 20, 30));
    dialog.FormInitiate(picture);
    auto* scale = dialog.findChild<QScrollBar*>("ScaleBar");
    auto* fill = dialog.findChild<QCheckBox*>("FillBox");
    auto* sheets = dialog.findChild<QSpinBox*>("DivsUD");
    auto* preview = dialog.findChild<QLabel*>("Preview");
    auto* percent = dialog.findChild<QLabel*>("Label3");
    ASSERT_TRUE(scale && fill && sheets && preview && percent);

    // Base scale 260 / 520: the bar runs 5 .. 50 and starts at its end; "Page fill" keeps it there, disabled.
    EXPECT_EQ(scale->minimum(), 5);
    EXPECT_EQ(scale->maximum(), 50);
    EXPECT_EQ(scale->value(), 50);
    EXPECT_FALSE(scale->isEnabled());
    EXPECT_EQ(percent->text(), "100%");
    EXPECT_EQ(preview->geometry().size(), QSize(260, 184));
    EXPECT_DOUBLE_EQ(dialog.Choices().userScale, 1.0);

    fill->setChecked(false);
    EXPECT_TRUE(scale->isEnabled());
    scale->setValue(25);
    EXPECT_EQ(percent->text(), "50%");
    EXPECT_DOUBLE_EQ(dialog.Choices().userScale, 0.5);
    EXPECT_EQ(preview->pixmap().width(), 130);  // 520 x 0.25

    sheets->setValue(3);
    EXPECT_EQ(dialog.findChild<QLabel*>("Label5")->text(), "9");
    EXPECT_EQ(dialog.Choices().sheetsPerSide, 3);

    dialog.findChild<QRadioButton*>("Orient2")->setChecked(true);
    EXPECT_EQ(preview->geometry().size(), QSize(184, 260));
    EXPECT_FALSE(dialog.Choices().landscape);
    // Back to page fill: the bar returns to its end.
    fill->setChecked(true);
    EXPECT_EQ(scale->value(), 50);
    EXPECT_DOUBLE_EQ(dialog.Choices().userScale, 1.0);
}

// The preview comes from one copy of the picture at the base scale: moving the scale bar shrinks that copy and
// never converts the picture again, and the preview still shows the picture's blocks in place.
TEST(PrintOptionsDialog, ScaleBarMovesReuseOnePreviewCopy) {
    auto app = MakeApp();
    PrintOptionsDialog dialog;
    Image picture(1040, 520);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) picture.At(x, y) = x < 520 ? MakeArgb(200, 30, 30) : MakeArgb(20, 60, 200);
    dialog.FormInitiate(picture);
    EXPECT_EQ(dialog.PreviewSourceBuilds(), 1);
    auto* scale = dialog.findChild<QScrollBar*>("ScaleBar");
    auto* preview = dialog.findChild<QLabel*>("Preview");
    ASSERT_TRUE(scale && preview);
    dialog.findChild<QCheckBox*>("FillBox")->setChecked(false);
    for (int value = scale->maximum(); value >= scale->minimum(); --value) scale->setValue(value);
    scale->setValue(20);   // 1040 x 0.2 = 208 pixels wide
    EXPECT_EQ(dialog.PreviewSourceBuilds(), 1);
    const QImage shown = preview->pixmap().toImage();
    ASSERT_EQ(shown.width(), 208);
    ASSERT_EQ(shown.height(), 104);
    EXPECT_EQ(QColor(shown.pixel(50, 50)), QColor(200, 30, 30));
    EXPECT_EQ(QColor(shown.pixel(150, 50)), QColor(20, 60, 200));
    dialog.FormInitiate(picture);
    EXPECT_EQ(dialog.PreviewSourceBuilds(), 2);
}

// Real printing into a PDF file through Qt's PDF printer: nine sheets for n = 3, each the tile the core cut,
// stretched over the sheet.
TEST(PrintOptionsDialog, NineSheetsPrintIntoAPdfThroughQtsPrinter) {
    if (RunShell("command -v pdfinfo >/dev/null && command -v pdftoppm >/dev/null && command -v qpdf >/dev/null") != 0)
        GTEST_SKIP() << "poppler-utils and qpdf are needed";
    auto app = MakeApp();
    // A temporary folder removed at the end; with TESSARIUM_KEEP_PDF_OUTPUT set to a folder, the printed file and
    // the rendered sheets go into a folder of this test's name there and stay for a look.
    std::optional<::tessarium::testing::TempFolder> temp;
    std::filesystem::path dir;
    if (const char* keep = std::getenv("TESSARIUM_KEEP_PDF_OUTPUT"); keep && *keep) {
        dir = std::filesystem::path(keep) / "NineSheetsPrintIntoAPdfThroughQtsPrinter";
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    } else {
        temp.emplace();
        dir = temp->Path();
    }
    const std::string pdf = (dir / "print.pdf").string();

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    PrintChoices choices;
    choices.sheetsPerSide = 3;
    const Image picture = Blocks();
    EXPECT_EQ(PrintPictureOn(printer, picture, choices), 9);

    std::string out;
    EXPECT_EQ(RunShell("qpdf --check '" + pdf + "'", &out), 0) << out;
    RunShell("pdfinfo '" + pdf + "'", &out);
    EXPECT_NE(out.find("Pages:           9"), std::string::npos) << out;
    EXPECT_NE(out.find("842 x 595 pts"), std::string::npos) << out;
    EXPECT_NE(out.find("Tessarium Print"), std::string::npos) << out;

    // The same plan in the core tells what each sheet must show; compare the middle of every sheet.
    PrintRequest request;
    request.pictureWidth = 90;
    request.pictureHeight = 60;
    request.pageWidth = printer.width();
    request.pageHeight = printer.height();
    request.sheetsPerSide = 3;
    const PrintPlan plan = PlanPrint(request);
    const Image page = ComposePageImage(picture, plan);
    for (int sheet = 1; sheet <= 9; ++sheet) {
        SCOPED_TRACE("sheet " + std::to_string(sheet));
        const PrintTile& tile = plan.tiles[sheet - 1];
        EXPECT_EQ(tile.column, (sheet - 1) / 3 + 1);
        EXPECT_EQ(tile.row, (sheet - 1) % 3 + 1);
        const Image expected = CutTile(page, plan, tile);
        const std::string base = (dir / ("sheet" + std::to_string(sheet))).string();
        ASSERT_EQ(RunShell("pdftoppm -png -r 36 -f " + std::to_string(sheet) + " -l " + std::to_string(sheet) +
                      " -singlefile '" + pdf + "' '" + base + "'"),
                  0);
        const Image rendered = ReadImageFile(base + ".png");
        for (auto [fx, fy] : {std::pair{0.25, 0.25}, {0.5, 0.5}, {0.75, 0.6}}) {
            const Argb want = expected.At(static_cast<int>(fx * expected.width), static_cast<int>(fy * expected.height));
            const Argb got = rendered.At(static_cast<int>(fx * rendered.width), static_cast<int>(fy * rendered.height));
            EXPECT_NEAR(RedOf(got), RedOf(want), 2) << fx << "," << fy;
            EXPECT_NEAR(GreenOf(got), GreenOf(want), 2) << fx << "," << fy;
            EXPECT_NEAR(BlueOf(got), BlueOf(want), 2) << fx << "," << fy;
        }
    }
}

}  // namespace
}  // namespace tessarium::ui
