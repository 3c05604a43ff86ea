#include "outputs/Blueprint.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "outputs/ComboBlueprint.h"
#include "platform/ImageIO.h"
#include "render/ResultFiles.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// Points between the two columns of the key and between its lines; side of a key square; the top of the key's
// title and of its first line.
constexpr int kKeyColumnStep = 340;
constexpr int kKeyTitleTop = 30;
constexpr int kKeyTop = 80;
constexpr int kKeyLineStep = 20;
constexpr int kKeySquare = 20;

constexpr double kGrey = 128.0 / 255.0;
constexpr double kOutlineGrey = 140.0 / 255.0;

// Width of a digit of DejaVu Sans in em, for fitting numbers into studs.
constexpr double kDigitEm = 0.64;

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

int Digits(int number) { return static_cast<int>(std::to_string(std::max(number, 0)).size()); }

std::string LowerCase(std::string text) {
    // Only ASCII letters change, so the bytes of other UTF-8 characters stay intact.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A drawing surface with the conventions of a GDI canvas: text is placed by the top-left corner of its line
// (not by its baseline), rectangles are filled with the brush and outlined with a 1-point pen.
class Page {
public:
    explicit Page(cairo_t* cr) : cr_(cr) {
        cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        SetFontSize(kBlueprintFontSize);
        cairo_set_line_width(cr_, 1.0);
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_MITER);
    }

    double FontSize() const { return fontSize_; }
    void SetFontSize(double size) {
        fontSize_ = size;
        cairo_set_font_size(cr_, size);
        cairo_font_extents_t extents;
        cairo_font_extents(cr_, &extents);
        ascent_ = extents.ascent;
    }
    void SetFontColour(double r, double g, double b) { font_[0] = r, font_[1] = g, font_[2] = b; }

    void TextAt(double x, double y, const std::string& text) {
        cairo_set_source_rgb(cr_, font_[0], font_[1], font_[2]);
        cairo_move_to(cr_, x, y + ascent_);
        cairo_show_text(cr_, text.c_str());
        cairo_new_path(cr_);
    }

    // Fills the path built by the caller with the brush (RGB 0..255) and outlines it: white between coloured
    // pieces, grey round a light piece, whose white outline would vanish on the paper.
    void FillAndOutline(int r, int g, int b) {
        cairo_close_path(cr_);
        cairo_set_source_rgb(cr_, r / 255.0, g / 255.0, b / 255.0);
        cairo_fill_preserve(cr_);
        if (BlueprintOutlineGrey(r, g, b)) cairo_set_source_rgb(cr_, kOutlineGrey, kOutlineGrey, kOutlineGrey);
        else cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_stroke(cr_);
    }

    void Rectangle(double x1, double y1, double x2, double y2, int r, int g, int b) {
        cairo_rectangle(cr_, x1, y1, x2 - x1, y2 - y1);
        FillAndOutline(r, g, b);
    }

    cairo_t* Context() const { return cr_; }

    void Finish() {
        cairo_show_page(cr_);
        Check();
    }
    void Check() const {
        cairo_status_t status = cairo_status(cr_);
        if (status != CAIRO_STATUS_SUCCESS)
            throw PlatformError(std::string("Cannot draw the blueprint: ") + cairo_status_to_string(status));
    }

private:
    cairo_t* cr_;
    double fontSize_ = kBlueprintFontSize;
    double ascent_ = 0;   // of the current font size: text is placed by its top, cairo places the baseline
    double font_[3] = {0, 0, 0};
};

// Cell offsets (column, row) of the two arms of an L-shape seen from its corner, by orientation 1..4.
struct Offset {
    int dx, dy;
};
constexpr Offset kLShapeArms[4][2] = {
    {{1, 0}, {0, -1}},   // 1: right, above
    {{1, 0}, {0, 1}},    // 2: right, below
    {{0, 1}, {-1, 0}},   // 3: below, left
    {{0, -1}, {-1, 0}},  // 4: above, left
};

struct Geometry {
    int I = 1;       // stud size in points
    double ox = 0;   // page offsets: stud column j lies at I x j - ox
    double oy = 0;
    int firstColumn = 0, firstRow = 0;   // the page's first stud column and row: labels stay on the page
    double labelFont = kBlueprintFontSize;
};

void CheckColour(const ColourTable& table, int colour, int column, int row) {
    if (colour < 0 || colour >= table.ColourCount())
        throw PlatformError("The brick at column " + std::to_string(column + 1) + ", row " +
                            std::to_string(row + 1) + " has colour " + std::to_string(colour) +
                            ", which the colour table (" + std::to_string(table.ColourCount()) +
                            " colours) does not hold");
}

// The colour's number written on its piece, at the top-left stud of the piece that lies on this page (a piece
// that starts on an earlier page is labelled again where it enters this one).
void Label(Page& page, const Geometry& geo, const BrickColour& colour, int index, int j, int k) {
    const int r = BlueprintCap(colour.red), g = BlueprintCap(colour.green), b = BlueprintCap(colour.blue);
    if (BlueprintLabelBlack(r, g, b)) page.SetFontColour(0, 0, 0);
    else page.SetFontColour(1, 1, 1);
    const double x = geo.I * std::max(j, geo.firstColumn) - geo.ox, y = geo.I * std::max(k, geo.firstRow) - geo.oy;
    const double inset = std::min(2.0, geo.I / 8.0);
    page.SetFontSize(geo.labelFont);
    page.TextAt(x + inset, y + inset, std::to_string(BlueprintColourNumber(index)));
}

void DrawRectanglePiece(Page& page, const Geometry& geo, const BrickColour& colour, int index, int j, int k,
                        const BrickCell& cell) {
    const double x = geo.I * j - geo.ox, y = geo.I * k - geo.oy;
    page.Rectangle(x, y, geo.I * (j + cell.studhor) - geo.ox + 1, geo.I * (k + cell.studver) - geo.oy + 1,
                   BlueprintCap(colour.red), BlueprintCap(colour.green), BlueprintCap(colour.blue));
    Label(page, geo, colour, index, j, k);
}

// An L-shape covers three quarters of a 2 x 2 square. The outline runs clockwise round that square with the
// missing quarter cut out; like the rectangles it reaches one point further at its right and bottom sides.
void DrawLShapePiece(Page& page, const Geometry& geo, const BrickColour& colour, int index, int j, int k,
                     int orientation) {
    const Offset* arms = kLShapeArms[orientation - 1];
    const int left = std::min({0, arms[0].dx, arms[1].dx});
    const int top = std::min({0, arms[0].dy, arms[1].dy});
    // Quarter of the 2 x 2 square (relative to its top-left) that the piece does not cover.
    bool covered[2][2] = {};
    covered[-left][-top] = true;
    for (int a = 0; a < 2; ++a) covered[arms[a].dx - left][arms[a].dy - top] = true;
    int mx = 0, my = 0;
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v)
            if (!covered[u][v]) mx = u, my = v;

    // Corners of the outline in stud units within the square, clockwise from the top-left.
    struct Point {
        int u, v;
    };
    std::vector<Point> outline;
    if (mx == 1 && my == 0) outline = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {0, 2}};
    else if (mx == 1 && my == 1) outline = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    else if (mx == 0 && my == 1) outline = {{0, 0}, {2, 0}, {2, 2}, {1, 2}, {1, 1}, {0, 1}};
    else outline = {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}, {1, 1}};

    cairo_t* cr = page.Context();
    for (size_t p = 0; p < outline.size(); ++p) {
        const double x = geo.I * (j + left + outline[p].u) - geo.ox + (outline[p].u == 2 ? 1 : 0);
        const double y = geo.I * (k + top + outline[p].v) - geo.oy + (outline[p].v == 2 ? 1 : 0);
        if (p == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    page.FillAndOutline(BlueprintCap(colour.red), BlueprintCap(colour.green), BlueprintCap(colour.blue));
    Label(page, geo, colour, index, j, k);
}

// Studs a piece whose origin cell is (j, k) covers: its bounding box (an L-shape's 2 x 2 square).
struct Box {
    int left, top, right, bottom;   // right and bottom exclusive
};
bool PieceBox(const BrickCell& cell, int j, int k, Box& box) {
    if (cell.studhor > 0 && cell.studver > 0) {
        box = {j, k, j + cell.studhor, k + cell.studver};
        return true;
    }
    if (cell.studhor == -2 && cell.studver >= 1 && cell.studver <= 4) {
        const Offset* arms = kLShapeArms[cell.studver - 1];
        const int left = std::min({0, arms[0].dx, arms[1].dx}), top = std::min({0, arms[0].dy, arms[1].dy});
        box = {j + left, k + top, j + left + 2, k + top + 2};
        return true;
    }
    return false;
}

void DrawGridPage(Page& page, const BlueprintInputs& in, const BlueprintPage& where, int I, int reachLeft,
                  int reachUp) {
    const int PH = in.studsAcross, PV = in.studsDown, M = kBlueprintMargin;
    const BrickGrid& grid = in.bricks;
    Geometry geo;
    geo.I = I;
    geo.ox = static_cast<double>(I) * PH * (where.a - 1) - M;
    geo.oy = static_cast<double>(I) * PV * (where.b - 1) - M;
    geo.firstColumn = where.firstColumn;
    geo.firstRow = where.firstRow;
    geo.labelFont = BlueprintLabelFontSize(I, in.table.ColourCount());

    const int lastColumn = std::min(where.firstColumn + PH, grid.W);
    const int lastRow = std::min(where.firstRow + PV, grid.H);
    // Every piece that covers a stud of this page is drawn, clipped to the page's grid: a piece crossing the
    // page's edge shows on each page it reaches, and nothing is drawn into the margins. Origins up to
    // reachLeft columns to the left and reachUp rows above the page can reach into it; an L-shape reaches one
    // stud to the left of or above its corner, and right or down as well.
    cairo_t* cr = page.Context();
    cairo_save(cr);
    cairo_rectangle(cr, M, M, static_cast<double>(I) * (lastColumn - where.firstColumn) + 1,
                    static_cast<double>(I) * (lastRow - where.firstRow) + 1);
    cairo_clip(cr);
    for (int j = std::max(0, where.firstColumn - reachLeft); j < std::min(grid.W, lastColumn + 1); ++j) {
        for (int k = std::max(0, where.firstRow - reachUp); k < std::min(grid.H, lastRow + 1); ++k) {
            const BrickCell& cell = grid.At(j, k);
            Box box{};
            if (!PieceBox(cell, j, k, box)) continue;
            if (box.right <= where.firstColumn || box.left >= lastColumn || box.bottom <= where.firstRow ||
                box.top >= lastRow)
                continue;
            CheckColour(in.table, cell.color, j, k);
            const BrickColour& colour = in.table.colours[cell.color];
            if (cell.studhor > 0) DrawRectanglePiece(page, geo, colour, cell.color, j, k, cell);
            else DrawLShapePiece(page, geo, colour, cell.color, j, k, cell.studver);
        }
    }
    cairo_restore(cr);

    page.SetFontColour(kGrey, kGrey, kGrey);
    page.SetFontSize(RoundHalfEven(kBlueprintFontSize * 1.5));
    page.TextAt(10, 10, Format("%d,%d", where.a, where.b));

    // Stud numbers count from the mosaic's first column and row, so neighbouring pages join by number. Where
    // the numbers are wider than a stud, every second, fifth, tenth, ... is written.
    const double numberFont = BlueprintNumberFontSize(I, std::max(lastColumn, lastRow));
    page.SetFontSize(numberFont);
    const double numberWidth = Digits(std::max(lastColumn, lastRow)) * kDigitEm * numberFont + 2;
    int step = 1;
    for (int candidate : {1, 2, 5, 10, 20, 50, 100}) {
        step = candidate;
        if (candidate * I >= numberWidth) break;
    }
    const double numberOffset = M - RoundHalfEven(numberFont * 2.5);
    const double inset = std::min(3.0, I / 6.0);
    for (int o = 0; o < lastColumn - where.firstColumn; ++o) {
        const int number = where.firstColumn + o + 1;
        if (number % step == 0 || o == 0) page.TextAt(M + I * o + inset, numberOffset, std::to_string(number));
    }
    for (int t = 0; t < lastRow - where.firstRow; ++t) {
        const int number = where.firstRow + t + 1;
        if (number % step == 0 || t == 0) page.TextAt(numberOffset, M + I * t + inset, std::to_string(number));
    }
    page.SetFontSize(kBlueprintFontSize);
}

// The key lists the colours two per line. Lines that would run into the bottom margin continue on a new page
// at the same height as the first line, so every colour of a large table gets its entry.
int DrawKey(Page& page, const BlueprintInputs& in, PaperSize paper, int I) {
    const int M = kBlueprintMargin;
    const std::string word = LowerCase(in.colourWord);
    const int N = in.table.ColourCount();
    (void)I;
    // The title sits above the first line of the key whatever the stud size.
    const int top = kKeyTop;
    const int linesPerPage = std::max(1, static_cast<int>((paper.height - M - top) / kKeyLineStep));
    const int lines = (N + 1) / 2;
    int pages = 0;

    auto title = [&]() {
        page.SetFontColour(0, 0, 0);
        const double base = page.FontSize();
        page.SetFontSize(base * 2);
        page.TextAt(M, kKeyTitleTop, "Tessarium " + word + " codes");
        page.SetFontSize(base);
        page.TextAt(M, kKeyTitleTop + 2 * base + 6,
                    "No. = the colour's place in the colour list (from 1), as on the pieces and in the parts list; "
                    "id = the colour's own number");
    };
    title();
    for (int line = 0; line < lines; ++line) {
        if (line > 0 && line % linesPerPage == 0) {
            page.Finish();
            ++pages;
        }
        const int y = top + kKeyLineStep * (line % linesPerPage);
        for (int side = 0; side < 2; ++side) {
            const int e = 2 * line + side;
            if (e > N - 1) continue;
            const BrickColour& colour = in.table.colours[e];
            const int x = M + side * kKeyColumnStep;
            page.Rectangle(x, y, x + kKeySquare, y + kKeySquare, BlueprintCap(colour.red),
                           BlueprintCap(colour.green), BlueprintCap(colour.blue));
            page.SetFontColour(0, 0, 0);
            std::string entry = Format("%d = %s", BlueprintColourNumber(e), colour.name.c_str());
            if (colour.number > 0) entry += Format(" (id %d)", colour.number);
            page.TextAt(x + 23, y + 3, entry);
        }
    }
    page.Finish();
    return pages + 1;
}

}  // namespace

PaperSize BlueprintPaper(bool metric) { return metric ? kPaperA4 : kPaperLetter; }

BlueprintPageCount CountBlueprintPages(int W, int H, int studsAcross, int studsDown) {
    if (studsAcross < 1 || studsDown < 1)
        throw PlatformError("A blueprint page must hold at least one stud across and down (asked for " +
                            std::to_string(studsAcross) + " x " + std::to_string(studsDown) + ")");
    // The smallest n >= 1 with W / PH <= n: a ceiling division on whole numbers, which is exact.
    BlueprintPageCount count;
    count.across = std::max(1, (std::max(W, 0) + studsAcross - 1) / studsAcross);
    count.down = std::max(1, (std::max(H, 0) + studsDown - 1) / studsDown);
    return count;
}

int BlueprintStudSize(PaperSize paper, int studsAcross, int studsDown) {
    const double across = (paper.width - kBlueprintMargin - kBlueprintMinMargin) / studsAcross;
    const double down = (paper.height - kBlueprintMargin - kBlueprintMinMargin) / studsDown;
    return std::max(1, static_cast<int>(std::floor(std::min(across, down))));
}

double BlueprintLabelFontSize(int studSize, int colourCount) {
    // The largest number must fit in a stud with a little room: digits x 0.64 em plus 3 points.
    const double fit = (studSize - 3.0) / (Digits(colourCount) * kDigitEm);
    return std::clamp(std::floor(fit * 2) / 2, 2.0, static_cast<double>(kBlueprintFontSize));
}

double BlueprintNumberFontSize(int studSize, int largestNumber) {
    // Readable from 5 points on; smaller studs write fewer numbers instead (see the grid page).
    (void)largestNumber;
    return std::clamp(std::floor(studSize * 0.6 * 2) / 2, 5.0, static_cast<double>(kBlueprintFontSize));
}

bool BlueprintOutlineGrey(int red, int green, int blue) {
    const int high = std::max({red, green, blue}), low = std::min({red, green, blue});
    return high + low > 2 * 200;
}

std::vector<BlueprintPage> BlueprintPageOrder(const BlueprintPageCount& count, int studsAcross, int studsDown) {
    std::vector<BlueprintPage> pages;
    pages.reserve(static_cast<size_t>(count.Total()));
    for (int a = 1; a <= count.across; ++a)
        for (int b = 1; b <= count.down; ++b) pages.push_back({a, b, (a - 1) * studsAcross, (b - 1) * studsDown});
    return pages;
}

std::string BlueprintFileName(const std::string& resultsFolder, const std::string& sourcePicture) {
    return resultsFolder + "/" + NameWithoutExtension(FileNameWithoutFolder(sourcePicture)) + ".pdf";
}

bool BlueprintFileHeld(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        // Missing (or a link to nothing): a new file can be written. Any other failure to look at it is not.
        const int error = errno;
        return error != ENOENT && error != ENOTDIR;
    }
    // Only a regular file can be replaced by the new document.
    if (!S_ISREG(info.st_mode)) return true;
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return true;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held) {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        held = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    }
    close(fd);
    return held;
}

bool BlueprintLabelBlack(int red, int green, int blue) {
    // HSL lightness = (max + min) / 2 on 0..1, above 0.5 exactly when max + min > 255.
    const int high = std::max({red, green, blue}), low = std::min({red, green, blue});
    return high + low > 255;
}

namespace {

// A PDF surface writing into the document, with the document's title and subject and our author, keywords and
// creator. Throws PlatformError when cairo cannot make it.
cairo_surface_t* CreateBlueprintSurface(BlueprintDocument& doc, const PaperSize& paper, const char* title,
                                        const char* subject) {
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(AppendToString, &doc.pdf, paper.width, paper.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::string reason = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        throw PlatformError("Cannot create the blueprint document: " + reason);
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, subject);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR, "Tessarium");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_KEYWORDS, "Tessarium, mosaic, blueprint");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Tessarium");
    return surface;
}

// Ends the drawing and the PDF; a fault cairo reports on finishing becomes the document's error unless it has one.
void FinishBlueprintSurface(BlueprintDocument& doc, cairo_t* cr, cairo_surface_t* surface) {
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS && doc.error.empty())
        doc.error = std::string("Cannot finish the blueprint document: ") + cairo_status_to_string(status);
}

// How far a piece can reach from its origin cell: the widest and tallest piece of the layout, and an
// L-shape's one stud back from its corner.
struct Reach {
    int left = 1, up = 1;
};
Reach PieceReach(const BrickGrid& bricks) {
    Reach reach;
    for (int x = 0; x < bricks.W; ++x)
        for (int y = 0; y < bricks.H; ++y) {
            reach.left = std::max(reach.left, bricks.At(x, y).studhor);
            reach.up = std::max(reach.up, bricks.At(x, y).studver);
        }
    return reach;
}

}  // namespace

BlueprintDocument DrawBlueprint(const BlueprintInputs& in) {
    const int PH = in.studsAcross, PV = in.studsDown;
    const BlueprintPageCount count = CountBlueprintPages(in.bricks.W, in.bricks.H, PH, PV);
    const PaperSize paper = BlueprintPaper(in.metric);
    const int I = BlueprintStudSize(paper, PH, PV);

    BlueprintDocument doc;
    cairo_surface_t* surface =
        CreateBlueprintSurface(doc, paper, "Tessarium document", "Tessarium PDF print");
    const Reach reach = PieceReach(in.bricks);
    const int reachLeft = reach.left, reachUp = reach.up;

    cairo_t* cr = cairo_create(surface);
    Page page(cr);
    try {
        for (const BlueprintPage& where : BlueprintPageOrder(count, PH, PV)) {
            DrawGridPage(page, in, where, I, reachLeft, reachUp);
            page.Finish();
            ++doc.pages;
        }
        doc.pages += DrawKey(page, in, paper, I);
    } catch (const PlatformError& error) {
        // Keep what was drawn: the page in progress ends the document.
        doc.error = error.what();
        cairo_show_page(cr);
        ++doc.pages;
    }
    FinishBlueprintSurface(doc, cr, surface);
    return doc;
}

// The combination blueprint: the pages of the square plates, then those of the round plates, drawn with the
// grid page of the normal blueprint over a table of BrickLink colours and a layout whose cells hold the
// BrickLink row of the plate of the series.
namespace {

constexpr int kComboPicture = 24;   // side of the part picture beside the series' name, in points

struct PdfDocument {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

// Draws the part's catalogue picture scaled into a kComboPicture square at (x, y); when the picture cannot
// be read, an outlined box with the part number stands in for it.
void DrawPartPicture(Page& page, double x, double y, const std::string& path, const char* part) {
    cairo_t* cr = page.Context();
    Image picture;
    try {
        if (!path.empty() && FileExists(path)) picture = ReadImageFile(path);
    } catch (const PlatformError&) {
        picture = Image();
    }
    if (picture.Empty()) {
        cairo_rectangle(cr, x, y, kComboPicture, kComboPicture);
        cairo_set_source_rgb(cr, kGrey, kGrey, kGrey);
        cairo_stroke(cr);
        page.SetFontColour(kGrey, kGrey, kGrey);
        page.SetFontSize(6);
        page.TextAt(x + 2, y + kComboPicture / 2.0 - 3, part);
        page.SetFontSize(kBlueprintFontSize);
        return;
    }
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, picture.width);
    std::vector<unsigned char> bytes(static_cast<size_t>(stride) * picture.height);
    for (int row = 0; row < picture.height; ++row)
        for (int column = 0; column < picture.width; ++column)
            *reinterpret_cast<uint32_t*>(&bytes[static_cast<size_t>(row) * stride + 4 * column]) =
                picture.At(column, row) | 0xFF000000u;
    cairo_surface_t* image = cairo_image_surface_create_for_data(bytes.data(), CAIRO_FORMAT_RGB24, picture.width,
                                                                 picture.height, stride);
    const double scale = static_cast<double>(kComboPicture) / std::max(picture.width, picture.height);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
}

}  // namespace

ComboBlueprintDocument DrawComboBlueprint(const ComboBlueprintInputs& in) {
    if (!in.plates.Complete()) throw PlatformError("The combination colours are not all resolved");
    const int PH = in.studsAcross, PV = in.studsDown, M = kBlueprintMargin;
    const BlueprintPageCount count = CountBlueprintPages(in.bricks.W, in.bricks.H, PH, PV);
    const PaperSize paper = BlueprintPaper(in.metric);
    const int I = BlueprintStudSize(paper, PH, PV);
    const std::vector<BlueprintPage> order = BlueprintPageOrder(count, PH, PV);
    const int rows = static_cast<int>(in.plates.colours.size());

    // The BrickLink colours as a colour table: row r is colour r, numbered r + 1 on the pieces.
    ColourTable plateTable;
    for (const BrickLinkColour& colour : in.plates.colours) {
        BrickColour entry;
        entry.name = colour.name;
        entry.number = colour.colorId;
        if (!ParseHexColour(colour.hex, entry.red, entry.green, entry.blue)) {
            entry.red = colour.red;
            entry.green = colour.green;
            entry.blue = colour.blue;
        }
        plateTable.colours.push_back(entry);
    }

    ComboBlueprintDocument result;
    result.counts.assign(order.size(), std::vector<std::vector<int>>(2, std::vector<int>(static_cast<size_t>(rows), 0)));
    BlueprintDocument& doc = result.document;
    cairo_surface_t* surface =
        CreateBlueprintSurface(doc, paper, "Tessarium Combo document", "Tessarium Combo PDF print");
    const Reach reach = PieceReach(in.bricks);
    const int reachLeft = reach.left, reachUp = reach.up;

    cairo_t* cr = cairo_create(surface);
    Page page(cr);
    std::vector<bool> usedRow(static_cast<size_t>(rows), false);
    try {
        for (int m = 0; m < 2; ++m) {
            const PlateKind kind = m == 0 ? PlateKind::Square : PlateKind::Round;
            BrickGrid series = in.bricks;
            for (int x = 0; x < series.W; ++x)
                for (int y = 0; y < series.H; ++y) {
                    BrickCell& cell = series.At(x, y);
                    if (cell.studhor == 0 && cell.studver == 0) continue;
                    const int row = in.plates.RowOf(cell.color, kind);
                    if (row < 0)
                        throw PlatformError("The brick at column " + std::to_string(x + 1) + ", row " +
                                            std::to_string(y + 1) + " has a colour without BrickLink plates");
                    cell.color = row;
                }
            const BlueprintInputs seriesInputs{plateTable, series, PH, PV, in.metric, in.colourWord};
            for (size_t p = 0; p < order.size(); ++p) {
                const BlueprintPage& where = order[p];
                DrawGridPage(page, seriesInputs, where, I, reachLeft, reachUp);
                for (int j = where.firstColumn; j < std::min(where.firstColumn + PH, series.W); ++j)
                    for (int k = where.firstRow; k < std::min(where.firstRow + PV, series.H); ++k) {
                        const BrickCell& cell = series.At(j, k);
                        if (cell.studhor <= 0 || cell.studver <= 0) continue;
                        ++result.counts[p][m][cell.color];
                        usedRow[cell.color] = true;
                    }
                const char* part = PlatePart(kind);
                page.SetFontColour(0, 0, 0);
                page.TextAt(70, 10, std::string(m == 0 ? "Square plates 1 x 1 (" : "Round plates 1 x 1 (") + part + ")");
                DrawPartPicture(page, 200, 4, m == 0 ? in.squarePicture : in.roundPicture, part);
                page.Finish();
                ++doc.pages;
            }
        }

        // Key of the BrickLink colours the pieces use.
        const std::string word = LowerCase(in.colourWord);
        std::vector<int> used;
        for (int r = 0; r < rows; ++r)
            if (usedRow[r]) used.push_back(r);
        const int linesPerPage = std::max(1, static_cast<int>((paper.height - M - kKeyTop) / kKeyLineStep));
        const int keyLines = (static_cast<int>(used.size()) + 1) / 2;
        page.SetFontColour(0, 0, 0);
        page.SetFontSize(kBlueprintFontSize * 2);
        page.TextAt(M, kKeyTitleTop, "Tessarium " + word + " Codes");
        page.SetFontSize(kBlueprintFontSize);
        for (int line = 0; line < keyLines; ++line) {
            if (line > 0 && line % linesPerPage == 0) {
                page.Finish();
                ++doc.pages;
            }
            const int y = kKeyTop + kKeyLineStep * (line % linesPerPage);
            for (int side = 0; side < 2; ++side) {
                const size_t e = static_cast<size_t>(2 * line + side);
                if (e >= used.size()) continue;
                const BrickColour& colour = plateTable.colours[used[e]];
                const int x = M + side * kKeyColumnStep;
                page.Rectangle(x, y, x + kKeySquare, y + kKeySquare, BlueprintCap(colour.red),
                               BlueprintCap(colour.green), BlueprintCap(colour.blue));
                page.SetFontColour(0, 0, 0);
                page.TextAt(x + 23, y + 3, Format("%d = %s (%s: %d)", used[e] + 1, colour.name.c_str(), word.c_str(),
                                                  colour.number));
            }
        }
        page.Finish();
        ++doc.pages;

        // Plates per page: six grid pages per table page, a column pair (3024, 4073) for each.
        const double U = paper.width / 36.0;
        const int gridPages = static_cast<int>(order.size());
        const int tableLines = std::max(1, static_cast<int>((paper.height - 30 - 23 - 4 * U) / U));
        for (int K = 1; K <= (gridPages + 5) / 6; ++K) {
            const int firstPage = 6 * (K - 1), lastPage = std::min(6 * K - 1, gridPages - 1);
            for (size_t start = 0; start == 0 || start < used.size(); start += static_cast<size_t>(tableLines)) {
                page.SetFontColour(0, 0, 0);
                page.SetFontSize(kBlueprintFontSize);
                page.TextAt(50, U + 23, word + " per page");
                for (int p = firstPage; p <= lastPage; ++p) {
                    const double x = (4 * (p - firstPage) + 10) * U + 50;
                    page.TextAt(x, 3 * U + 23, "3024   4073");
                    page.TextAt(x, 2 * U + 23, Format("%d,%d", order[p].a, order[p].b));
                }
                for (size_t r = start; r < std::min(used.size(), start + static_cast<size_t>(tableLines)); ++r) {
                    const double y = U * (static_cast<double>(r - start) + 4) + 23;
                    const BrickColour& colour = plateTable.colours[used[r]];
                    page.TextAt(50, y, Format("%d %s (code: %d)", used[r] + 1, colour.name.c_str(), colour.number));
                    for (int p = firstPage; p <= lastPage; ++p)
                        for (int m = 0; m < 2; ++m) {
                            const int slot = 2 * (p - firstPage) + m;
                            page.TextAt((2 * slot + 10) * U + 50, y, Format("%d", result.counts[p][m][used[r]]));
                        }
                }
                page.Finish();
                ++doc.pages;
                if (used.empty()) break;
            }
        }
    } catch (const PlatformError& error) {
        doc.error = error.what();
        cairo_show_page(cr);
        ++doc.pages;
    }
    FinishBlueprintSurface(doc, cr, surface);
    return result;
}

}  // namespace tessarium
