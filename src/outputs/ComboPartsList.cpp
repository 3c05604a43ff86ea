/*
 * Builds the .xls workbook for one plate kind of a combination mosaic: a parts list with costs,
 * the stud maps and a sheet of colour pairs. WriteComboPartsList first takes the list of used
 * BrickLink rows and makes one palette from it, then passes both to the sheet writers. An index j
 * means a place in that list and also selects the palette entry, while used[j] is the row in the
 * full BrickLink colour list. The number shown for a colour is its row plus 1, on the parts sheet
 * as on the maps, so a reader can look up a stud's number in the list.
 */
#include "outputs/ComboPartsList.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "outputs/WorkbookPalette.h"
#include "platform/Biff8Workbook.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// Packs the colour as 0xRRGGBB, so 255, 128, 0 becomes 0xFF8000. The hex text has priority; the
// separate channel fields count only when it cannot be parsed. The masks keep an out-of-range
// channel from spilling into its neighbour.
uint32_t Rgb(const BrickLinkColour& colour) {
    int r = 0, g = 0, b = 0;
    if (!ParseHexColour(colour.hex, r, g, b)) {
        r = colour.red;
        g = colour.green;
        b = colour.blue;
    }
    return (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
}

// The palette of the listed BrickLink colours, the colours with the most plates first to get entries.
WorkbookPalette MakePalette(const ComboPlates& plates, const std::vector<int>& used) {
    // Both lists run parallel to `used`, which is what lets the sheet writers index the palette by
    // list position. Square and round plates are added together, so the ranking does not depend on
    // the plate kind of the workbook.
    std::vector<uint32_t> rgbs;
    std::vector<long long> counts;
    for (int row : used) {
        rgbs.push_back(Rgb(plates.colours[row]));
        counts.push_back(plates.rows[row].squareAmount + plates.rows[row].roundAmount);
    }
    return MakeWorkbookPalette(rgbs, counts);
}

std::string SumFormula(int row1, int column1, int row2, int column2) {
    return "=SUM(" + CellReference(row1, column1) + ":" + CellReference(row2, column2) + ")";
}

std::string RowLabel(const BrickLinkColour& colour) {
    return colour.name + " (id " + std::to_string(colour.colorId) + ")";
}

// A sheet name that is not taken yet (language texts may be alike).
std::string FreeSheetName(const Biff8Workbook& book, const std::string& text, const std::string& suffix) {
    // Excel allows 31 characters in a sheet name, so the text is cut to leave room for the suffix.
    // A retry cuts to 25 instead, and the 6 characters gained hold a counter up to " (999)". The
    // suffix is kept whole because it tells the plate kind and part.
    std::string name = Biff8Workbook::MakeSheetName(text, 31 - static_cast<int>(suffix.size())) + suffix;
    auto taken = [&](const std::string& candidate) {
        for (int i = 0; i < book.SheetCount(); ++i)
            if (book.SheetName(i) == candidate) return true;
        return false;
    };
    for (int copy = 2; taken(name); ++copy)
        name = Biff8Workbook::MakeSheetName(text, 25 - static_cast<int>(suffix.size())) + suffix + " (" +
               std::to_string(copy) + ")";
    return name;
}

void WritePartsSheet(Biff8Workbook& book, const ComboPartsListInputs& in, const std::vector<int>& used,
                     const WorkbookPalette& palette) {
    const ComboPlates& plates = in.plates;
    // The row numbers below all follow from n. With n = 3 the amounts have their heading in row 1,
    // colours in rows 2 to 4 and totals in rows 6 and 7; the costs have their heading in row 10,
    // colours in rows 11 to 13 and totals in rows 15 and 16.
    const int n = static_cast<int>(used.size());
    constexpr int kStones = 2;   // D: square plates, E: round plates
    const int sheet = book.AddSheet(FreeSheetName(book, in.text(TextId::PartsList), ""));
    book.Range(sheet, 1, 1, 2 * n + 10, kStones + 6).SetFontSize(8).SetHorizontalAlignment(HorizontalAlignment::Centre);
    book.Cell(sheet, 1, 1).SetColumnWidth(3);
    book.Cell(sheet, 1, 2).SetColumnWidth(6);
    book.Range(sheet, 1, 4, 1, kStones + 6).SetColumnWidth(6);
    // Set after the centring of the whole block, because it replaces that alignment for the name
    // column.
    book.Range(sheet, 1, 3, 2 * n + 10, 3).SetColumnWidth(n > 99 ? 24 : 18).SetHorizontalAlignment(HorizontalAlignment::Left);

    for (int row : {1, n + 7}) {
        book.Cell(sheet, row, 1).SetText("No.");
        book.Cell(sheet, row, 2).SetText(in.text(TextId::PartsList)).SetHorizontalAlignment(HorizontalAlignment::Left);
    }
    book.Cell(sheet, n + 3, 3).SetText(in.text(TextId::TotalPieces));
    book.Cell(sheet, n + 4, 3).SetText(in.text(TextId::StudsPerPiece));
    book.Cell(sheet, n + 4, 2).SetValue(in.engine.W * in.engine.H);
    book.Cell(sheet, n + 3, 2).SetFormula(SumFormula(n + 3, 4, n + 3, kStones + 3));
    book.Cell(sheet, 2 * n + 9, 3).SetText(in.text(TextId::TotalCost));
    book.Cell(sheet, 2 * n + 10, 3).SetText(in.text(TextId::StudsPerPiece));
    book.Cell(sheet, 2 * n + 9, 2).SetFormula(SumFormula(2 * n + 9, 4, 2 * n + 9, kStones + 3));
    book.Range(sheet, n + 8, 3, 2 * n + 9, kStones + 5).SetNumberFormat("0.00");
    book.Cell(sheet, 2 * n + 9, 2).SetNumberFormat("0.00");

    for (int s = 0; s < kStones; ++s) {
        const bool round = s == 1;
        const int column = s + 4;
        const char* part = PlatePart(round ? PlateKind::Round : PlateKind::Square);
        book.Cell(sheet, 1, column).SetText(part);
        book.Cell(sheet, n + 7, column).SetText(part);
        for (int j = 0; j < n; ++j) {
            const ComboRowTotals& totals = plates.rows[used[j]];
            // A colour may be needed in only one of the two kinds. Its other cells stay blank,
            // which SUM passes over.
            if (totals.Amount(round) <= 0) continue;
            book.Cell(sheet, j + 2, column).SetValue(static_cast<double>(totals.Amount(round)));
            // Costs are kept as whole price units and divided only here. The cast comes before the
            // division so that the fraction survives: 1250 units at a unity of 1000 give 1.25.
            book.Cell(sheet, n + 8 + j, column).SetValue(static_cast<double>(totals.Cost(round)) / plates.unity);
        }
        book.Cell(sheet, n + 3, column).SetFormula(SumFormula(2, column, n + 1, column));
        book.Cell(sheet, n + 4, column).SetValue(1);
        book.Cell(sheet, 2 * n + 9, column).SetFormula(SumFormula(n + 8, column, 2 * n + 7, column));
        book.Cell(sheet, 2 * n + 10, column).SetValue(1);
    }

    for (const auto& [entry, rgb] : palette.entries) book.SetPaletteEntry(entry, rgb);
    for (int j = 0; j < n; ++j)
        for (int row : {j + 2, n + 8 + j}) {
            // Each colour has two lines, one among the amounts and one among the costs, and both
            // get the same number, swatch and label.
            book.Cell(sheet, row, 1).SetValue(used[j] + 1);
            book.Cell(sheet, row, 2).SetFill(palette.entryOf[j]);
            book.Cell(sheet, row, 3).SetText(RowLabel(plates.colours[used[j]]));
        }
}

// A column wide enough for `largest` in a font of `points` (a digit takes up to 0.64 em; a character of column
// width is 7 pixels at 96 pixels per inch), at least `least` characters.
double NumberColumnWidth(int largest, double points, double least) {
    // For example, 255 at 5 points has 3 digits: 3 * 5 * 0.64 * 96 / 72 / 7 + 0.25 is about 2.08,
    // which wins over a least width of 1.8.
    const int digits = static_cast<int>(std::to_string(std::max(largest, 0)).size());
    return std::max(least, digits * points * 0.64 * 96.0 / 72.0 / 7.0 + 0.25);
}

void WriteStudMaps(Biff8Workbook& book, const ComboPartsListInputs& in, PlateKind kind, const std::vector<int>& used,
                   const WorkbookPalette& palette) {
    const int n = static_cast<int>(used.size());
    const int W = in.engine.W, H = in.engine.H;
    const bool split = W > kStudMapSingleSheetMaxWidth;
    const int p = split ? kStudMapPartWidth : W;
    // Rounds up, so a mosaic 500 studs wide gives (500 + 223) / 224 = 3 sheets, of 224, 224 and 52
    // columns.
    const int parts = split ? (W + kStudMapPartWidth - 1) / kStudMapPartWidth : 1;
    const double fontSize = n >= 100 ? 6 : 7;
    // Rows that are not in the used list keep -1, and the drawing loop tests for it before it
    // touches the palette.
    std::vector<int> position(in.plates.colours.size(), -1);   // BrickLink row -> list position
    for (int j = 0; j < n; ++j) position[used[j]] = j;
    // The length of the whole colour list, not n: a mosaic with few colours can still show high
    // numbers.
    const int largestNumber = static_cast<int>(in.plates.colours.size());
    const std::string kindName = kind == PlateKind::Square ? " 3024" : " 4073";

    for (int k = 1; k <= parts; ++k) {
        const std::string suffix = kindName + (parts == 1 ? "" : " " + std::to_string(k));
        const int sheet = book.AddSheet(FreeSheetName(book, in.text(TextId::StudMap), suffix));
        const bool last = split && k == parts;
        const int width = last ? W - (k - 1) * kStudMapPartWidth : p;
        // A split sheet other than the last gets columns beyond its own studs, since a brick that
        // starts near the right edge may run over it. The total is held to the column limit of the
        // file format.
        const int area = std::min(last || !split ? width + 2 : p + 18, kBiffMaxColumns);
        const int lastColumnNumber = (k - 1) * kStudMapPartWidth + width;
        const double studWidth = std::max(NumberColumnWidth(largestNumber, fontSize, 1.8),
                                          NumberColumnWidth(lastColumnNumber, 5, 1.8));
        book.Range(sheet, 1, 1, H + 2, area)
            .SetFontSize(fontSize)
            .SetColumnWidth(studWidth)
            .SetFill(palette.white)
            .SetHorizontalAlignment(HorizontalAlignment::Centre);
        for (int a = 1; a <= width; ++a) book.Cell(sheet, 1, a + 1).SetValue((k - 1) * kStudMapPartWidth + a);
        for (int y = 1; y <= H; ++y) book.Cell(sheet, y + 1, 1).SetValue(y);
        // Comes after the width set for the whole area, which would otherwise overwrite it.
        book.Cell(sheet, 1, 1).SetColumnWidth(NumberColumnWidth(H, fontSize, 2.2));

        // The loop runs to p inclusive, so a split sheet also draws the bricks that start in the
        // first column of the next part. Where there is no next part, that column lies at W or
        // beyond and is skipped.
        for (int a = 0; a <= p; ++a) {
            for (int y = 0; y < H; ++y) {
                const int x = (k - 1) * p + a;
                if (x >= W || !in.bricks.Contains(x, y)) continue;
                const BrickCell& cell = in.bricks.At(x, y);
                const int bw = cell.studhor, bh = cell.studver;
                if (bw <= 0 || bh <= 0) continue;   // only brick origins; a combination table has no L pieces
                const int row = in.plates.RowOf(cell.color, kind);
                if (row < 0) continue;
                const int j = position[row];
                // Row 1 and column 1 hold the stud numbers, so the stud at a = 0, y = 0 lands in
                // row 2, column 2. Bricks reaching past the limits of the format are cut there.
                const int r0 = y + 2, c0 = a + 2;
                CellRange brick = book.Range(sheet, r0, c0, std::min(r0 + bh - 1, kBiffMaxRows),
                                             std::min(c0 + bw - 1, kBiffMaxColumns));
                // A brick whose colour is not in the used list still gets its outline and number,
                // but no fill.
                if (j >= 0) {
                    brick.SetFill(palette.entryOf[j]);
                    brick.SetFontColour(Lightness(palette.rgbOf[j]) >= 80 ? palette.black : palette.white);
                }
                brick.SetEdgeColour(BorderEdge::Top, kPaletteBlack)
                    .SetEdgeColour(BorderEdge::Right, kPaletteBlack)
                    .SetEdgeColour(BorderEdge::Left, kPaletteBlack)
                    .SetEdgeColour(BorderEdge::Bottom, kPaletteBlack)
                    .SetValue(row + 1);
            }
        }
    }
}

// The pairs the mosaic uses: what one stud of each costs and what its studs cost together.
void WritePairsSheet(Biff8Workbook& book, const ComboPartsListInputs& in) {
    const ComboPlates& plates = in.plates;
    const int sheet = book.AddSheet(FreeSheetName(book, "Pairs", ""));
    const char* headings[] = {"No.", "Colour", "Square 3024", "Round 4073", "Studs",
                              "Price 3024", "Price 4073", "Per stud", "Cost"};
    for (int i = 0; i < 9; ++i) book.Cell(sheet, 1, i + 1).SetText(headings[i]);
    book.Range(sheet, 1, 1, 1, 9).SetFontSize(8);
    // Narrow enough that the nine columns fit across one printed page.
    book.Cell(sheet, 1, 1).SetColumnWidth(4);
    book.Range(sheet, 1, 2, 1, 4).SetColumnWidth(14);
    book.Range(sheet, 1, 5, 1, 9).SetColumnWidth(8);
    int row = 2;
    // The index c is a row of the combination table, shared by the pairs and the stud counts, so
    // column 1 numbers table colours here and not BrickLink colours. `row` moves on only for pairs
    // that are written, which leaves no gaps.
    for (int c = 0; c < static_cast<int>(plates.pairs.size()); ++c) {
        const ComboPair& pair = plates.pairs[c];
        const int64_t studs = plates.studs[c];
        if (!pair.Resolved() || studs <= 0) continue;
        book.Cell(sheet, row, 1).SetValue(c + 1);
        book.Cell(sheet, row, 2).SetText(c < in.table.ColourCount() ? in.table.colours[c].name : std::string());
        book.Cell(sheet, row, 3).SetText(RowLabel(plates.colours[pair.squareRow]));
        book.Cell(sheet, row, 4).SetText(RowLabel(plates.colours[pair.roundRow]));
        book.Cell(sheet, row, 5).SetValue(static_cast<double>(studs));
        book.Cell(sheet, row, 6).SetValue(static_cast<double>(pair.squareCost) / plates.unity);
        book.Cell(sheet, row, 7).SetValue(static_cast<double>(pair.roundCost) / plates.unity);
        book.Cell(sheet, row, 8).SetFormula("=" + CellReference(row, 6) + "+" + CellReference(row, 7));
        book.Cell(sheet, row, 9).SetFormula("=" + CellReference(row, 5) + "*" + CellReference(row, 8));
        ++row;
    }
    book.Range(sheet, 2, 6, std::max(row, 2), 9).SetNumberFormat("0.0000");
    book.Cell(sheet, row + 1, 4).SetText("Total");
    // After three pairs `row` is 5, so the sums cover rows 2 to 4 and stand in row 6 below an
    // empty line. With no pairs, max keeps the range at row 2 instead of letting it run back into
    // the headings.
    book.Cell(sheet, row + 1, 5).SetFormula(SumFormula(2, 5, std::max(row - 1, 2), 5));
    book.Cell(sheet, row + 1, 9).SetFormula(SumFormula(2, 9, std::max(row - 1, 2), 9)).SetNumberFormat("0.00");
    book.Range(sheet, 2, 1, row + 1, 9).SetFontSize(8);
}

}  // namespace

std::string ComboPartsListPath(const std::string& resultsFolder, const std::string& sourceFile, PlateKind kind) {
    std::string name = sourceFile;
    // The folder goes first, so that a dot in a folder name is not taken for the extension. Only
    // the last dot counts, and a leading one is kept: "a/photo.v2.jpg" gives "photo.v2", while
    // ".jpg" stays ".jpg".
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    name += kind == PlateKind::Square ? "_Combo_Square.xls" : "_Combo_Round.xls";
    return resultsFolder.empty() ? name : resultsFolder + "/" + name;
}

std::string WriteComboPartsList(const ComboPartsListInputs& in, PlateKind kind, const std::string& path) {
    // Checked before anything is built, because the sheets use the resolved rows as indexes into
    // the colour list. Saving comes last, so a failure while filling the sheets leaves `path`
    // untouched.
    if (!in.plates.Complete()) throw PlatformError("The combination colours are not all resolved");
    const std::vector<int> used = in.plates.UsedRows();
    Biff8Workbook book;
    const WorkbookPalette palette = MakePalette(in.plates, used);
    WritePartsSheet(book, in, used, palette);
    WriteStudMaps(book, in, kind, used, palette);
    WritePairsSheet(book, in);
    book.Save(path);
    return PartsListColourWarning(static_cast<int>(used.size()), in.text);
}

}  // namespace tessarium
