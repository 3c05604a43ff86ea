#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace tessarium {

// A small writer of Excel 97-2003 workbooks (BIFF8 inside an OLE2 compound file) with the operations the
// parts list needs: sheets, integer, real, text and formula cells, fonts (size, colour), solid fills, alignment,
// column widths, row heights, number formats, thin edge borders, clearing, and the 56-entry custom palette.
//
// Rows and columns are 1-based (row 1..65536, column 1..256, the BIFF8 limits). Colours are palette indices:
// 1..56 are the workbook's palette entries (what SetPaletteEntry changes), 0 and 64 (kPaletteWhite) are the
// fixed black and white every workbook has. Cell formats are kept per cell and become deduplicated XF records when the file is written.
//
// Formulas: a text starting with "=" given to SetValue (or to SetFormula) is parsed and stored as formula
// tokens, with the result computed here and stored as the cached value so readers show it without
// recalculating. Supported: A1 references (with optional $), the binary operators + - * / between references
// or SUM calls, and SUM(arguments) over references and ranges (A1:B7). Anything else throws PlatformError.
//
// Every failure (a cell outside the sheet, a bad colour index, a formula that does not parse, a file that
// cannot be written) throws PlatformError.

enum class HorizontalAlignment : uint8_t { General = 0, Left = 1, Centre = 2, Right = 3 };
enum class VerticalAlignment : uint8_t { Top = 0, Centre = 1, Bottom = 2 };
enum class BorderEdge : uint8_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };

constexpr int kBiffMaxRows = 65536;
constexpr int kBiffMaxColumns = 256;
constexpr int kPaletteBlack = 0;       // the fixed black (colour index 0 of every BIFF8 workbook)
constexpr int kPaletteWhite = 64;      // the fixed white (colour index 1 of every BIFF8 workbook)
constexpr int kPaletteEntries = 56;

class Biff8Workbook;

// A rectangle of cells on one sheet. Every operation applies to all cells of the rectangle (widths to all of
// its columns, heights to all of its rows) and returns the range so calls can be chained.
class CellRange {
public:
    CellRange& SetValue(int value);
    CellRange& SetValue(double value);
    CellRange& SetValue(const std::string& value);   // a formula when it starts with "=", else text
    CellRange& SetValue(const char* value) { return SetValue(std::string(value)); }
    CellRange& SetText(const std::string& text);      // always text, even when it starts with "="
    CellRange& SetFormula(const std::string& formula);  // must start with "="
    CellRange& SetFontSize(double points);
    CellRange& SetFontColour(int paletteIndex);
    CellRange& SetFill(int paletteIndex);              // solid pattern in that colour
    CellRange& SetHorizontalAlignment(HorizontalAlignment alignment);
    CellRange& SetVerticalAlignment(VerticalAlignment alignment);
    // Width in characters of the default font's digits that the column shows, not counting the few pixels of
    // padding a spreadsheet keeps at the cell's sides: the stored width adds that padding, as spreadsheet
    // programs do, so that a column of width 2 really shows two digits.
    CellRange& SetColumnWidth(double characters);
    CellRange& SetRowHeight(double points);
    CellRange& SetNumberFormat(const std::string& format);
    // Colours the outer edge of the range on that side; an edge without a line gets a thin one.
    CellRange& SetEdgeColour(BorderEdge edge, int paletteIndex);
    CellRange& Clear();                                // values and formats

    int Sheet() const { return sheet_; }
    int Row1() const { return row1_; }
    int Column1() const { return column1_; }
    int Row2() const { return row2_; }
    int Column2() const { return column2_; }

private:
    friend class Biff8Workbook;
    CellRange(Biff8Workbook* book, int sheet, int row1, int column1, int row2, int column2)
        : book_(book), sheet_(sheet), row1_(row1), column1_(column1), row2_(row2), column2_(column2) {}
    Biff8Workbook* book_;
    int sheet_, row1_, column1_, row2_, column2_;
};

class Biff8Workbook {
public:
    Biff8Workbook();
    ~Biff8Workbook();
    Biff8Workbook(const Biff8Workbook&) = delete;
    Biff8Workbook& operator=(const Biff8Workbook&) = delete;

    // Appends a sheet after the existing ones and returns its 0-based index. Sheet names must be 1..31
    // characters, unique (ignoring case) and free of : \ / ? * [ ]; see MakeSheetName.
    int AddSheet(const std::string& name);
    void SetSheetName(int sheet, const std::string& name);
    int SheetCount() const;
    const std::string& SheetName(int sheet) const;

    // Turns any text into an acceptable sheet name: forbidden characters become "_", the text is cut to
    // maxLength characters (at most 31), an empty text becomes "Sheet".
    static std::string MakeSheetName(const std::string& text, int maxLength = 31);

    CellRange Cell(int sheet, int row, int column);
    // The corners may be given in either order.
    CellRange Range(int sheet, int row1, int column1, int row2, int column2);

    // Palette entry 1..56 gets the colour 0xRRGGBB.
    void SetPaletteEntry(int index, uint32_t rgb);
    uint32_t PaletteEntry(int index) const;

    // The BIFF8 workbook stream (padded to at least 4096 bytes) and the complete .xls file.
    std::string WorkbookStream() const;
    std::string FileBytes() const;
    // Writes the .xls file through WriteFileAtomic.
    void Save(const std::string& path) const;

    struct Impl;

private:
    friend class CellRange;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tessarium
