#include "outputs/PartsList.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "engine/MinisteckLibrary.h"
#include "engine/MosaicCost.h"
#include "outputs/WorkbookPalette.h"
#include "platform/AtomicFile.h"
#include "platform/Biff8Workbook.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

uint32_t Rgb(const BrickColour& colour) {
    return (uint32_t(colour.red & 0xFF) << 16) | (uint32_t(colour.green & 0xFF) << 8) | uint32_t(colour.blue & 0xFF);
}

// The workbook's palette over the active colours, the most used (by studs covered) first to get entries.
WorkbookPalette PaletteOfActiveColours(const PartsListInputs& in, const std::vector<int>& active) {
    const ColourTable& table = in.table;
    std::vector<uint32_t> rgbs;
    std::vector<long long> studs;
    for (int c : active) {
        rgbs.push_back(Rgb(table.colours[c]));
        long long covered = 0;
        for (int s = 0; s < table.StoneCount(); ++s) {
            const int perPiece = s == table.lShapeIndex ? 3 : table.stones[s].width * table.stones[s].height;
            covered += static_cast<long long>(in.usage.At(s, c)) * perPiece;
        }
        studs.push_back(covered);
    }
    return MakeWorkbookPalette(rgbs, studs);
}

// The colour's name as the lists show it, with the colour's own number beside it when it has one.
std::string ColourLabel(const BrickColour& colour) {
    return colour.number > 0 ? colour.name + " (id " + std::to_string(colour.number) + ")" : colour.name;
}

std::string Lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// The sheet name the layout asks for, made acceptable to the workbook: characters a sheet name may not hold
// become "_", a long text is cut so that the suffix (the part number) survives, and a name that is already
// taken (two language texts alike, or an empty text) gets " (2)", " (3)", ... appended.
std::string SheetNameFor(const Biff8Workbook& book, const std::string& text, const std::string& suffix) {
    const int room = 31 - static_cast<int>(suffix.size());
    auto taken = [&](const std::string& name) {
        for (int i = 0; i < book.SheetCount(); ++i)
            if (Lower(book.SheetName(i)) == Lower(name)) return true;
        return false;
    };
    std::string name = Biff8Workbook::MakeSheetName(text, room) + suffix;
    for (int copy = 2; taken(name); ++copy) {
        const std::string more = " (" + std::to_string(copy) + ")";
        name = Biff8Workbook::MakeSheetName(text, room - static_cast<int>(more.size())) + suffix + more;
    }
    return name;
}

std::string SumFormula(int row1, int column1, int row2, int column2) {
    return "=SUM(" + CellReference(row1, column1) + ":" + CellReference(row2, column2) + ")";
}

// Sheet 1: stones per colour and stone kind, their totals, and their costs.
void WriteStoneSheet(Biff8Workbook& book, const PartsListInputs& in, const std::vector<int>& active,
                     const WorkbookPalette& palette) {
    const ColourTable& table = in.table;
    const int n = static_cast<int>(active.size());
    const int stones = table.StoneCount();
    auto studsPerPiece = [&](int s) {
        return s == table.lShapeIndex ? 3 : table.stones[s].width * table.stones[s].height;
    };
    auto stoneHeader = [&](int s) { return s == table.lShapeIndex ? in.text(TextId::LShape) : table.stones[s].ID; };

    const int sheet = book.AddSheet(SheetNameFor(book, in.text(TextId::PartsList), ""));
    book.Range(sheet, 1, 1, 2 * n + 10, stones + 6).SetFontSize(8).SetHorizontalAlignment(HorizontalAlignment::Centre);
    book.Cell(sheet, 1, 2).SetHorizontalAlignment(HorizontalAlignment::Left);
    book.Cell(sheet, 1, 1).SetColumnWidth(3);
    book.Cell(sheet, 1, 2).SetColumnWidth(6);
    book.Range(sheet, 1, 4, 1, stones + 6).SetColumnWidth(6);

    book.Cell(sheet, 1, 2).SetText(in.text(TextId::PartsList));
    book.Cell(sheet, n + 7, 2).SetText(in.text(TextId::PartsList)).SetHorizontalAlignment(HorizontalAlignment::Left);
    book.Cell(sheet, n + 3, 2).SetHorizontalAlignment(HorizontalAlignment::Centre);
    book.Cell(sheet, n + 4, 2).SetHorizontalAlignment(HorizontalAlignment::Centre);
    book.Cell(sheet, n + 3, 3).SetText(in.text(TextId::TotalPieces));
    book.Cell(sheet, n + 4, 3).SetText(in.text(TextId::StudsPerPiece));
    book.Cell(sheet, n + 4, 2).SetValue(in.engine.W * in.engine.H);
    book.Cell(sheet, 2 * n + 9, 3).SetText(in.text(TextId::TotalCost));
    book.Cell(sheet, 2 * n + 10, 3).SetText(in.text(TextId::StudsPerPiece));
    // The total cost is the one figure of the mosaic: the sum of the per-kind cost totals beside it when the
    // table prices the pieces, the sets and strips block when Ministeck pieces are bought that way.
    const bool ministeck = in.controls.library == Library::Ministeck;
    const CostBasis basis = MosaicCostBasis(table, in.usage, ministeck);
    constexpr int kSets = 10, kStrips = 11;   // columns J and K of the Ministeck block
    if (basis == CostBasis::SetsAndStrips)
        book.Cell(sheet, 2 * n + 9, 2)
            .SetFormula("=" + CellReference(n + 5, kSets) + "+" + CellReference(n + 5, kStrips));
    else if (stones > 0)
        book.Cell(sheet, 2 * n + 9, 2).SetFormula(SumFormula(2 * n + 9, 4, 2 * n + 9, stones + 3));
    else
        book.Cell(sheet, 2 * n + 9, 2).SetValue(0);
    if (!in.optimiseNote.empty()) book.Cell(sheet, 2 * n + 11, 3).SetText(in.optimiseNote);
    // Column A holds the colour's number: its position in the colour list, from 1.
    book.Cell(sheet, 1, 1).SetText("No.");
    book.Cell(sheet, n + 7, 1).SetText("No.");
    book.Range(sheet, n + 8, 3, 2 * n + 9, stones + 5).SetNumberFormat("0.00");
    book.Cell(sheet, 2 * n + 9, 2).SetNumberFormat("0.00");
    book.Cell(sheet, n + 3, 2).SetFormula(SumFormula(n + 3, 4, n + 3, stones + 3));

    book.Range(sheet, 1, 3, 2 * n + 10, 3)
        .SetColumnWidth(n > 99 ? 24 : 18)
        .SetHorizontalAlignment(HorizontalAlignment::Left);

    for (int s = 0; s < stones; ++s) {
        const int column = s + 4;
        book.Cell(sheet, 1, column).SetText(stoneHeader(s));
        book.Cell(sheet, n + 7, column).SetText(stoneHeader(s));
        for (int j = 0; j < n; ++j) {
            const int c = active[j];
            const int amount = in.usage.At(s, c);
            if (amount > 0) {
                book.Cell(sheet, j + 2, column).SetValue(amount);
                book.Cell(sheet, n + 8 + j, column).SetValue(PieceCost(table, in.usage, s, c));
            }
        }
        book.Cell(sheet, n + 4, column).SetValue(studsPerPiece(s));
        book.Cell(sheet, n + 3, column).SetFormula(SumFormula(2, column, n + 1, column));
        book.Cell(sheet, 2 * n + 10, column).SetValue(studsPerPiece(s));
        book.Cell(sheet, 2 * n + 9, column).SetFormula(SumFormula(n + 8, column, 2 * n + 7, column));
    }

    for (const auto& [entry, rgb] : palette.entries) book.SetPaletteEntry(entry, rgb);
    for (int j = 0; j < n; ++j) {
        const BrickColour& colour = table.colours[active[j]];
        for (int row : {j + 2, n + 8 + j}) {
            book.Cell(sheet, row, 1).SetValue(active[j] + 1);
            book.Cell(sheet, row, 3).SetText(ColourLabel(colour));
            book.Cell(sheet, row, 2).SetFill(palette.entryOf[j]);
        }
    }

    if (ministeck) {
        book.Cell(sheet, 1, kSets).SetText("Sets");
        book.Cell(sheet, 1, kStrips).SetText("Strips");
        book.Range(sheet, n + 4, kSets, n + 5, kStrips).SetNumberFormat("0.00");
        // The prices are read as the program reads them (a decimal comma is fine), so the formulas below get
        // numbers and the workbook's cost is the program's.
        book.Cell(sheet, n + 4, kSets).SetValue(MinisteckPrice(in.SetPrice));
        book.Cell(sheet, n + 4, kStrips).SetValue(MinisteckPrice(in.StripPrice));
        auto countOf = [](const std::vector<int>& counts, int c) {
            return c < static_cast<int>(counts.size()) ? counts[c] : 0;
        };
        for (int j = 0; j < n; ++j) {
            const int sets = countOf(in.MinisteckSets, active[j]);
            const int strips = countOf(in.MinisteckStrips, active[j]);
            if (sets > 0) book.Cell(sheet, j + 2, kSets).SetValue(sets);
            if (strips > 0) book.Cell(sheet, j + 2, kStrips).SetValue(strips);
        }
        for (int column : {kSets, kStrips}) {
            book.Cell(sheet, n + 3, column).SetFormula(SumFormula(2, column, n + 2, column));
            book.Cell(sheet, n + 5, column)
                .SetFormula("=" + CellReference(n + 4, column) + "*" + CellReference(n + 3, column));
        }
    }
}

// Column widths that show whole numbers: a digit of a font of f points takes up to 0.64 em (DejaVu Sans, the
// widest of the usual faces; Arial's is 0.556), which is 0.64 x f x 96 / 72 pixels at 96 pixels per inch, and
// a character of column width is 7 pixels. A quarter character more keeps a number off the cell's edges.
constexpr double kDigitCharsPerPoint = 0.64 * 96.0 / 72.0 / 7.0;
constexpr double kNumberSlackChars = 0.25;

int Digits(int number) { return static_cast<int>(std::to_string(std::max(number, 0)).size()); }

double NumberColumnWidth(int largest, double fontPoints, double least) {
    return std::max(least, Digits(largest) * fontPoints * kDigitCharsPerPoint + kNumberSlackChars);
}

// The largest font size (in half points, at most `fontPoints`, at least 5) that fits `largest` into a column.
double FittingFontSize(int largest, double columnChars, double fontPoints) {
    const double fit = (columnChars - kNumberSlackChars) / (Digits(largest) * kDigitCharsPerPoint);
    return std::clamp(std::floor(fit * 2) / 2, 5.0, fontPoints);
}

// Black edges of one cell of a Ministeck L piece, so that only the outline of the L is drawn.
void LShapeEdges(CellRange cell, int shapeCode) {
    struct Edges { bool left, top, right, bottom; };
    static const Edges kEdges[9] = {
        {false, false, false, false},
        {true, false, false, true},    // 1: bottom, left
        {true, true, false, false},    // 2: left, top
        {false, true, true, false},    // 3: right, top
        {false, false, true, true},    // 4: bottom, right
        {true, true, true, false},     // 5: left, right, top
        {true, false, true, true},     // 6: bottom, left, right
        {true, true, false, true},     // 7: bottom, left, top
        {false, true, true, true},     // 8: bottom, right, top
    };
    if (shapeCode < 1 || shapeCode > 8) return;
    const Edges& e = kEdges[shapeCode];
    if (e.left) cell.SetEdgeColour(BorderEdge::Left, kPaletteBlack);
    if (e.top) cell.SetEdgeColour(BorderEdge::Top, kPaletteBlack);
    if (e.right) cell.SetEdgeColour(BorderEdge::Right, kPaletteBlack);
    if (e.bottom) cell.SetEdgeColour(BorderEdge::Bottom, kPaletteBlack);
}

// The stud-map sheets: one cell per stud, coloured like the mosaic, one outline per brick.
void WriteStudMaps(Biff8Workbook& book, const PartsListInputs& in, const std::vector<int>& active,
                   const WorkbookPalette& palette) {
    const ColourTable& table = in.table;
    const int n = static_cast<int>(active.size());
    const int W = in.engine.W, H = in.engine.H;
    const bool split = W > kStudMapSingleSheetMaxWidth;
    const int p = split ? kStudMapPartWidth : W;
    const int parts = split ? (W + kStudMapPartWidth - 1) / kStudMapPartWidth : 1;
    const int white = palette.white, black = palette.black;
    const double fontSize = n >= 100 ? 6 : 7;
    const bool wall = in.controls.wall && in.engine.DuploLayout;
    const double ratio = in.engine.CellRatio;
    const double rowHeight = std::max(ratio, 1.0 / ratio) * 12;

    std::vector<int> position(table.ColourCount(), -1);   // colour index -> list position j
    for (int j = 0; j < n; ++j) position[active[j]] = j;

    for (int k = 1; k <= parts; ++k) {
        const std::string suffix = parts == 1 ? "" : " " + std::to_string(k);
        const int sheet = book.AddSheet(SheetNameFor(book, in.text(TextId::StudMap), suffix));
        const bool last = split && k == parts;
        const int width = last ? W - (k - 1) * kStudMapPartWidth : p;
        const int area = std::min(last || !split ? width + 2 : p + 18, kBiffMaxColumns);

        // The studs' columns show every colour number in the map's font; the column numbers above them get a
        // smaller font where they have more digits (down to 5 points, below which the columns widen), and
        // column A fits the row numbers.
        const int lastColumnNumber = (k - 1) * kStudMapPartWidth + width;
        const double studWidth = std::max(NumberColumnWidth(table.ColourCount(), fontSize, 1.8),
                                          NumberColumnWidth(lastColumnNumber, 5, 1.8));
        book.Range(sheet, 1, 1, H + 2, area)
            .SetFontSize(fontSize)
            .SetColumnWidth(studWidth)
            .SetRowHeight(rowHeight)
            .SetFill(white)
            .SetHorizontalAlignment(HorizontalAlignment::Centre)
            .SetVerticalAlignment(VerticalAlignment::Centre);
        for (int a = 1; a <= width; ++a) book.Cell(sheet, 1, a + 1).SetValue((k - 1) * kStudMapPartWidth + a);
        const double headerFont = FittingFontSize(lastColumnNumber, studWidth, fontSize);
        if (width > 0 && headerFont != fontSize) book.Range(sheet, 1, 2, 1, width + 1).SetFontSize(headerFont);
        for (int y = 1; y <= H; ++y) book.Cell(sheet, y + 1, 1).SetValue(y);
        book.Cell(sheet, 1, 1).SetColumnWidth(NumberColumnWidth(H, fontSize, 2.2));

        if (wall) book.Range(sheet, H / 2 + 2, 1, H + 2, area).Clear().SetRowHeight(12);

        for (int a = 0; a <= p; ++a) {
            for (int y = 0; y < H; ++y) {
                const int x = (k - 1) * p + a;
                if (x >= W || !in.bricks.Contains(x, y)) continue;
                const BrickCell& cell = in.bricks.At(x, y);
                const int g = cell.color, bw = cell.studhor, bh = cell.studver;
                if (bw == 0 || bh == 0) continue;
                const int j = g >= 0 && g < table.ColourCount() ? position[g] : -1;
                // Numbers on light fills are black, on dark ones white. A colour missing from the list has no
                // fill: its studs stay white with black numbers.
                const int fill = j < 0 ? 0 : palette.entryOf[j];
                const int fontColour = j < 0 ? black : (Lightness(palette.rgbOf[j]) >= 80 ? black : white);
                if (bw > 0) {
                    const int r0 = wall ? y / 2 + 2 : y + 2;
                    const int hh = wall ? 1 : bh;
                    const int c0 = a + 2;
                    // A brick reaching past the last sheet row or column is cut there.
                    CellRange brick = book.Range(sheet, r0, c0, std::min(r0 + hh - 1, kBiffMaxRows),
                                                 std::min(c0 + bw - 1, kBiffMaxColumns));
                    if (j >= 0) brick.SetFill(fill);
                    brick.SetEdgeColour(BorderEdge::Top, kPaletteBlack)
                        .SetEdgeColour(BorderEdge::Right, kPaletteBlack)
                        .SetEdgeColour(BorderEdge::Left, kPaletteBlack)
                        .SetEdgeColour(BorderEdge::Bottom, kPaletteBlack)
                        .SetFontColour(fontColour)
                        .SetValue(g + 1);
                } else {
                    CellRange stud = book.Cell(sheet, y + 2, a + 2);
                    if (j >= 0) stud.SetFill(fill);
                    LShapeEdges(stud, bh);
                    stud.SetFontColour(fontColour).SetValue(g + 1);
                }
            }
        }
    }
}

}  // namespace

std::string CellReference(int row, int column) {
    if (row < 1 || column < 1) throw PlatformError("Cell reference needs a row and column from 1 on");
    std::string letters;
    for (int c = column; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

std::string PartsListColourWarning(int activeColours, const InterfaceTextFn& text) {
    if (activeColours <= kPaletteEntries) return std::string();
    return text(TextId::SpreadsheetColourLimit) + Format(" (%d) ", activeColours) + "\r" +
           text(TextId::SpreadsheetNearestColours);
}

std::string WritePartsList(const PartsListInputs& in, const std::string& path) {
    PartsListFile file = MakePartsList(in);
    WriteFileAtomic(path, file.bytes);
    return file.warning;
}

PartsListFile MakePartsList(const PartsListInputs& in) {
    std::vector<int> active;
    for (int c = 0; c < in.table.ColourCount(); ++c)
        if (in.table.colours[c].inUse) active.push_back(c);
    if (in.usage.Stones() < in.table.StoneCount() || in.usage.Colours() < in.table.ColourCount())
        throw PlatformError("The stone counts do not match the colour table");
    if (in.table.unity <= 0) throw PlatformError("The colour table's price unit must be above 0");

    Biff8Workbook book;
    const WorkbookPalette palette = PaletteOfActiveColours(in, active);
    WriteStoneSheet(book, in, active, palette);
    WriteStudMaps(book, in, active, palette);
    return {book.FileBytes(), PartsListColourWarning(static_cast<int>(active.size()), in.text)};
}

}  // namespace tessarium
