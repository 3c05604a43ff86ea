#include "platform/Biff8Workbook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/Biff8Formula.h"
#include "platform/Numeric.h"
#include "platform/Ole2CompoundFile.h"
#include "platform/PlatformError.h"

namespace tessarium {

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Record ids and limits of the BIFF8 format.

enum RecordId : uint16_t {
    kFormula = 0x0006, kEof = 0x000A, kCalcCount = 0x000C, kCalcMode = 0x000D, kPrecision = 0x000E,
    kRefMode = 0x000F, kDelta = 0x0010, kIteration = 0x0011, kProtect = 0x0012, kPassword = 0x0013,
    kWindowProtect = 0x0019, kDateMode = 0x0022, kPrintHeaders = 0x002A, kPrintGridLines = 0x002B,
    kFont = 0x0031, kContinue = 0x003C, kWindow1 = 0x003D, kBackup = 0x0040, kCodePage = 0x0042,
    kDefColWidth = 0x0055, kWriteAccess = 0x005C, kSaveRecalc = 0x005F, kColInfo = 0x007D, kGuts = 0x0080,
    kWsBool = 0x0081, kGridSet = 0x0082, kBoundSheet = 0x0085, kCountry = 0x008C, kHideObj = 0x008D,
    kPalette = 0x0092, kFnGroupCount = 0x009C, kMulRk = 0x00BD, kMulBlank = 0x00BE, kMms = 0x00C1,
    kBookBool = 0x00DA, kXf = 0x00E0, kInterfaceHdr = 0x00E1, kInterfaceEnd = 0x00E2, kSst = 0x00FC,
    kLabelSst = 0x00FD, kExtSst = 0x00FF, kTabId = 0x013D, kUsesElfs = 0x0160, kDsf = 0x0161,
    kProt4Rev = 0x01AF, kRefreshAll = 0x01B7, kProt4RevPass = 0x01BC, kDimensions = 0x0200, kBlank = 0x0201,
    kNumber = 0x0203, kRow = 0x0208, kDefaultRowHeight = 0x0225, kWindow2 = 0x023E, kRk = 0x027E,
    kStyle = 0x0293, kFormat = 0x041E, kBof = 0x0809,
};

constexpr size_t kMaxRecordData = 8224;
constexpr int kMaxTextLength = 32767;
constexpr int kMaxCellXfs = 4000;
constexpr uint16_t kAutomaticFontColour = 0x7FFF;
constexpr int kDefaultFontHeight = 200;    // 10 points in twips
constexpr int kFirstCellXf = 15;           // XFs 0..14 are style XFs, 15 is the default cell format
constexpr int kFirstCustomFormat = 164;

// The colours Excel 97 gives palette entries 1..56 (colour indices 8..63) in a new workbook.
constexpr std::array<uint32_t, kPaletteEntries> kDefaultPalette = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
    0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
    0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
    0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
    0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
};

// Formats every Excel knows by number; anything else gets a FORMAT record.
const std::map<std::string, uint16_t>& BuiltInFormats() {
    static const std::map<std::string, uint16_t> formats = {
        {"General", 0}, {"0", 1},      {"0.00", 2},     {"#,##0", 3}, {"#,##0.00", 4},
        {"0%", 9},      {"0.00%", 10}, {"0.00E+00", 11}, {"@", 49},
    };
    return formats;
}

// ---------------------------------------------------------------------------------------------------------------
// Bytes and text.

struct Bytes {
    std::string data;
    void U8(unsigned v) { data.push_back(static_cast<char>(v & 0xFF)); }
    void U16(unsigned v) { U8(v); U8(v >> 8); }
    void U32(uint32_t v) { U16(v & 0xFFFF); U16(v >> 16); }
    void F64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        U32(static_cast<uint32_t>(bits));
        U32(static_cast<uint32_t>(bits >> 32));
    }
    size_t Size() const { return data.size(); }
};

// Appends one record (header and data) to a stream.
void Record(std::string& stream, uint16_t id, const std::string& data) {
    if (data.size() > kMaxRecordData) throw PlatformError("Workbook record too long");
    Bytes header;
    header.U16(id);
    header.U16(static_cast<unsigned>(data.size()));
    stream += header.data;
    stream += data;
}

void Record(std::string& stream, uint16_t id, const Bytes& data) { Record(stream, id, data.data); }

void Record16(std::string& stream, uint16_t id, unsigned value) {
    Bytes b;
    b.U16(value);
    Record(stream, id, b);
}

// UTF-8 to UTF-16; a byte sequence that is not UTF-8 becomes U+FFFD so no text makes the writer fail.
std::u16string ToUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const unsigned char b0 = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t length = 1;
        auto continuation = [&](size_t k) {
            return i + k < text.size() && (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        };
        auto bits = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(text[i + k]) & 0x3F); };
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0 && continuation(1)) {
            const uint32_t v = ((b0 & 0x1Fu) << 6) | bits(1);
            if (v >= 0x80) cp = v, length = 2;
        } else if ((b0 & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
            const uint32_t v = ((b0 & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
            if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) cp = v, length = 3;
        } else if ((b0 & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3)) {
            const uint32_t v = ((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            if (v >= 0x10000 && v <= 0x10FFFF) cp = v, length = 4;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

bool NeedsHighBytes(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t ch) { return ch > 0xFF; });
}

void AppendCharacters(Bytes& out, const std::u16string& text, size_t from, size_t count, bool highBytes) {
    for (size_t i = from; i < from + count; ++i) {
        if (highBytes) out.U16(text[i]);
        else out.U8(text[i]);
    }
}

// Short (8-bit length) or long (16-bit length) unformatted unicode string, compressed when Latin-1 suffices.
void AppendUnicodeString(Bytes& out, const std::string& utf8, bool shortLength) {
    const std::u16string text = ToUtf16(utf8);
    const bool high = NeedsHighBytes(text);
    if (shortLength) out.U8(static_cast<unsigned>(text.size()));
    else out.U16(static_cast<unsigned>(text.size()));
    out.U8(high ? 1 : 0);
    AppendCharacters(out, text, 0, text.size(), high);
}

std::string Lower(std::string text) {
    for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// ---------------------------------------------------------------------------------------------------------------
// Cell formats.

struct CellStyle {
    uint16_t fontHeight = kDefaultFontHeight;   // twips
    uint16_t fontColour = kAutomaticFontColour;  // colour index
    uint16_t format = 0;                        // number format index
    uint8_t horizontal = static_cast<uint8_t>(HorizontalAlignment::General);
    uint8_t vertical = static_cast<uint8_t>(VerticalAlignment::Bottom);
    int16_t fill = -1;                          // colour index of a solid fill; -1 = none
    std::array<uint8_t, 4> line{};              // per BorderEdge: 0 none, 1 thin
    std::array<uint8_t, 4> lineColour{};        // per BorderEdge: colour index

    bool operator==(const CellStyle&) const = default;
};

struct CellStyleHash {
    size_t operator()(const CellStyle& s) const {
        uint64_t h = s.fontHeight;
        h = h * 131 + s.fontColour;
        h = h * 131 + s.format;
        h = h * 131 + s.horizontal;
        h = h * 131 + s.vertical;
        h = h * 131 + static_cast<uint16_t>(s.fill);
        for (int i = 0; i < 4; ++i) h = h * 131 + s.line[i] * 128 + s.lineColour[i];
        return std::hash<uint64_t>()(h);
    }
};

struct FontKey {
    uint16_t height, colour;
    bool operator<(const FontKey& o) const { return height != o.height ? height < o.height : colour < o.colour; }
};

// ---------------------------------------------------------------------------------------------------------------
// Cells.

enum class CellKind : uint8_t { Empty, Number, Text, Formula };

struct CellData {
    CellKind kind = CellKind::Empty;
    uint32_t style = 0;   // index into the interned styles; 0 = default
    uint32_t index = 0;   // text or formula index
    double number = 0;
    bool Used() const { return kind != CellKind::Empty || style != 0; }
};

// ---------------------------------------------------------------------------------------------------------------
// Sheets.

struct SheetData {
    std::string name;
    std::vector<std::vector<CellData>> rows;     // [row][column], 0-based, grown on demand
    std::array<int32_t, kBiffMaxColumns> columnWidth;  // 1/256 character; -1 = default
    std::map<int, int> rowHeight;                // 0-based row -> twips

    SheetData() { columnWidth.fill(-1); }

    CellData& At(int row, int column) {
        if (rows.size() <= static_cast<size_t>(row)) rows.resize(row + 1);
        auto& cells = rows[row];
        if (cells.size() <= static_cast<size_t>(column)) cells.resize(column + 1);
        return cells[column];
    }
    const CellData* Find(int row, int column) const {
        if (row < 0 || static_cast<size_t>(row) >= rows.size()) return nullptr;
        const auto& cells = rows[row];
        if (column < 0 || static_cast<size_t>(column) >= cells.size()) return nullptr;
        return &cells[column];
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------------------

struct Biff8Workbook::Impl {
    std::vector<SheetData> sheets;
    std::vector<CellStyle> styles{CellStyle{}};
    std::unordered_map<CellStyle, uint32_t, CellStyleHash> styleIds{{CellStyle{}, 0}};
    std::vector<std::string> texts;
    std::unordered_map<std::string, uint32_t> textIds;
    std::vector<Formula> formulas;
    std::vector<std::string> customFormats;
    std::array<uint32_t, kPaletteEntries> palette = kDefaultPalette;

    uint32_t InternStyle(const CellStyle& style) {
        auto [it, added] = styleIds.emplace(style, static_cast<uint32_t>(styles.size()));
        if (added) styles.push_back(style);
        return it->second;
    }
    uint32_t InternText(const std::string& text) {
        auto [it, added] = textIds.emplace(text, static_cast<uint32_t>(texts.size()));
        if (added) texts.push_back(text);
        return it->second;
    }
    uint16_t FormatIndex(const std::string& format) {
        auto builtIn = BuiltInFormats().find(format);
        if (builtIn != BuiltInFormats().end()) return builtIn->second;
        auto found = std::find(customFormats.begin(), customFormats.end(), format);
        if (found == customFormats.end()) {
            if (format.empty() || ToUtf16(format).size() > 255) throw PlatformError("Bad number format \"" + format + "\"");
            if (customFormats.size() >= 200) throw PlatformError("Too many number formats");
            customFormats.push_back(format);
            found = customFormats.end() - 1;
        }
        return static_cast<uint16_t>(kFirstCustomFormat + (found - customFormats.begin()));
    }

    template <class F>
    void ForEachCell(const CellRange& r, F&& f) {
        SheetData& sheet = sheets[r.Sheet()];
        for (int row = r.Row1() - 1; row < r.Row2(); ++row)
            for (int column = r.Column1() - 1; column < r.Column2(); ++column) f(sheet.At(row, column));
    }

    // Changes one attribute of every cell's format. Most cells of a range share a few formats, so the
    // mapping old -> new is remembered for the range: in a short list searched linearly, then a hash map.
    template <class M>
    void ModifyStyle(const CellRange& r, M&& modify) {
        std::vector<std::pair<uint32_t, uint32_t>> recent;
        std::unordered_map<uint32_t, uint32_t> many;
        ForEachCell(r, [&](CellData& cell) {
            auto it = std::find_if(recent.begin(), recent.end(), [&](const auto& d) { return d.first == cell.style; });
            if (it != recent.end()) {
                cell.style = it->second;
                return;
            }
            if (auto m = many.find(cell.style); m != many.end()) {
                cell.style = m->second;
                return;
            }
            CellStyle style = styles[cell.style];
            modify(style);
            const uint32_t changed = InternStyle(style);
            if (recent.size() < 8) recent.emplace_back(cell.style, changed);
            else many.emplace(cell.style, changed);
            cell.style = changed;
        });
    }

    // What a formula sees of a cell (0-based row and column) of the sheet.
    FormulaCell CellForFormulas(int sheet, int row, int column) const {
        const CellData* cell = sheets[sheet].Find(row, column);
        FormulaCell view;
        if (cell == nullptr) return view;
        switch (cell->kind) {
        case CellKind::Empty: break;
        case CellKind::Number: view.kind = FormulaCell::Kind::Number, view.number = cell->number; break;
        case CellKind::Text: view.kind = FormulaCell::Kind::Text, view.text = &texts[cell->index]; break;
        case CellKind::Formula: view.kind = FormulaCell::Kind::Formula, view.formula = &formulas[cell->index]; break;
        }
        return view;
    }

    std::string Serialize() const;
};

namespace {

// Palette index (0 = black, 1..56 = palette entry, 64 = white) to the BIFF8 colour index (0, 8..63, or 1).
uint16_t ColourIndex(int paletteIndex) {
    if (paletteIndex == kPaletteWhite) return 1;
    if (paletteIndex < 0 || paletteIndex > kPaletteEntries)
        throw PlatformError("Palette index " + std::to_string(paletteIndex) + " is outside 0..56");
    return paletteIndex == kPaletteBlack ? 0 : static_cast<uint16_t>(paletteIndex + 7);
}

// A column width in characters to the stored 1/256 units. The stored unit is the width of a digit of the
// default font (Arial 10: 7 pixels), and spreadsheet programs draw a column (stored / 256) x 7 pixels wide
// with 5 pixels of that taken by the cell's padding; so the stored width is (characters x 7 + 5) / 7 digits,
// cut to whole 1/256 units. A width of 0 hides the column and stays 0.
int ColumnWidthUnits(double characters) {
    if (characters <= 0) return 0;
    constexpr double kDigitPixels = 7, kPaddingPixels = 5;
    return static_cast<int>(std::floor((characters * kDigitPixels + kPaddingPixels) / kDigitPixels * 256));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// CellRange

CellRange& CellRange::SetValue(int value) { return SetValue(static_cast<double>(value)); }

CellRange& CellRange::SetValue(double value) {
    if (!std::isfinite(value)) throw PlatformError("A cell value must be a finite number");
    book_->impl_->ForEachCell(*this, [&](CellData& cell) {
        cell.kind = CellKind::Number;
        cell.number = value;
    });
    return *this;
}

CellRange& CellRange::SetValue(const std::string& value) {
    if (!value.empty() && value[0] == '=') return SetFormula(value);
    return SetText(value);
}

CellRange& CellRange::SetText(const std::string& text) {
    if (ToUtf16(text).size() > static_cast<size_t>(kMaxTextLength))
        throw PlatformError("A cell text is longer than 32767 characters");
    const uint32_t id = book_->impl_->InternText(text);
    book_->impl_->ForEachCell(*this, [&](CellData& cell) {
        cell.kind = CellKind::Text;
        cell.index = id;
    });
    return *this;
}

CellRange& CellRange::SetFormula(const std::string& formula) {
    Formula parsed = ParseFormula(formula);
    EncodeFormula(parsed);   // refuses what cannot be stored before anything changes
    auto& formulas = book_->impl_->formulas;
    formulas.push_back(std::move(parsed));
    const uint32_t id = static_cast<uint32_t>(formulas.size() - 1);
    book_->impl_->ForEachCell(*this, [&](CellData& cell) {
        cell.kind = CellKind::Formula;
        cell.index = id;
    });
    return *this;
}

CellRange& CellRange::SetFontSize(double points) {
    if (!(points >= 1 && points <= 409)) throw PlatformError("Font size must be 1..409 points");
    const auto twips = static_cast<uint16_t>(RoundHalfEven(points * 20));
    book_->impl_->ModifyStyle(*this, [&](CellStyle& s) { s.fontHeight = twips; });
    return *this;
}

CellRange& CellRange::SetFontColour(int paletteIndex) {
    const uint16_t colour = ColourIndex(paletteIndex);
    book_->impl_->ModifyStyle(*this, [&](CellStyle& s) { s.fontColour = colour; });
    return *this;
}

CellRange& CellRange::SetFill(int paletteIndex) {
    const auto colour = static_cast<int16_t>(ColourIndex(paletteIndex));
    book_->impl_->ModifyStyle(*this, [&](CellStyle& s) { s.fill = colour; });
    return *this;
}

CellRange& CellRange::SetHorizontalAlignment(HorizontalAlignment alignment) {
    book_->impl_->ModifyStyle(*this, [&](CellStyle& s) { s.horizontal = static_cast<uint8_t>(alignment); });
    return *this;
}

CellRange& CellRange::SetVerticalAlignment(VerticalAlignment alignment) {
    book_->impl_->ModifyStyle(*this, [&](CellStyle& s) { s.vertical = static_cast<uint8_t>(alignment); });
    return *this;
}

CellRange& CellRange::SetColumnWidth(double characters) {
    if (!(characters >= 0 && characters <= 255)) throw PlatformError("Column width must be 0..255 characters");
    SheetData& sheet = book_->impl_->sheets[sheet_];
    for (int column = column1_; column <= column2_; ++column)
        sheet.columnWidth[column - 1] = ColumnWidthUnits(characters);
    return *this;
}

CellRange& CellRange::SetRowHeight(double points) {
    if (!(points >= 0 && points <= 409)) throw PlatformError("Row height must be 0..409 points");
    SheetData& sheet = book_->impl_->sheets[sheet_];
    const int twips = RoundHalfEven(points * 20);
    for (int row = row1_; row <= row2_; ++row) sheet.rowHeight[row - 1] = twips;
    return *this;
}

CellRange& CellRange::SetNumberFormat(const std::string& format) {
    const uint16_t index = book_->impl_->FormatIndex(format);
    book_->impl_->ModifyStyle(*this, [&](CellStyle& s) { s.format = index; });
    return *this;
}

CellRange& CellRange::SetEdgeColour(BorderEdge edge, int paletteIndex) {
    const auto colour = static_cast<uint8_t>(ColourIndex(paletteIndex));
    const int e = static_cast<int>(edge);
    CellRange side = *this;
    switch (edge) {
    case BorderEdge::Left: side.column2_ = column1_; break;
    case BorderEdge::Right: side.column1_ = column2_; break;
    case BorderEdge::Top: side.row2_ = row1_; break;
    case BorderEdge::Bottom: side.row1_ = row2_; break;
    }
    book_->impl_->ModifyStyle(side, [&](CellStyle& s) {
        if (s.line[e] == 0) s.line[e] = 1;   // thin
        s.lineColour[e] = colour;
    });
    return *this;
}

CellRange& CellRange::Clear() {
    book_->impl_->ForEachCell(*this, [](CellData& cell) { cell = CellData{}; });
    return *this;
}

// ---------------------------------------------------------------------------------------------------------------
// Biff8Workbook

Biff8Workbook::Biff8Workbook() : impl_(std::make_unique<Impl>()) {}
Biff8Workbook::~Biff8Workbook() = default;

std::string Biff8Workbook::MakeSheetName(const std::string& text, int maxLength) {
    maxLength = std::clamp(maxLength, 1, 31);
    std::u16string name = ToUtf16(text);
    for (char16_t& ch : name)
        if (ch == ':' || ch == '\\' || ch == '/' || ch == '?' || ch == '*' || ch == '[' || ch == ']' || ch < 0x20)
            ch = '_';
    if (name.size() > static_cast<size_t>(maxLength)) {
        name.resize(maxLength);
        if (name.back() >= 0xD800 && name.back() <= 0xDBFF) name.pop_back();   // no half surrogate pair
    }
    if (!name.empty() && name.front() == '\'') name.front() = '_';
    if (!name.empty() && name.back() == '\'') name.back() = '_';
    if (name.empty()) return "Sheet";
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        uint32_t cp = name[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < name.size()) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {

void CheckSheetName(const std::vector<SheetData>& sheets, const std::string& name, int except) {
    if (Biff8Workbook::MakeSheetName(name) != name || name.empty() || ToUtf16(name).size() > 31)
        throw PlatformError("\"" + name + "\" cannot be a sheet name");
    for (size_t i = 0; i < sheets.size(); ++i)
        if (static_cast<int>(i) != except && Lower(sheets[i].name) == Lower(name))
            throw PlatformError("The workbook already has a sheet named \"" + name + "\"");
}

}  // namespace

int Biff8Workbook::AddSheet(const std::string& name) {
    CheckSheetName(impl_->sheets, name, -1);
    if (impl_->sheets.size() >= 255) throw PlatformError("Too many sheets");
    impl_->sheets.emplace_back();
    impl_->sheets.back().name = name;
    return static_cast<int>(impl_->sheets.size() - 1);
}

void Biff8Workbook::SetSheetName(int sheet, const std::string& name) {
    if (sheet < 0 || sheet >= SheetCount()) throw PlatformError("No sheet " + std::to_string(sheet));
    CheckSheetName(impl_->sheets, name, sheet);
    impl_->sheets[sheet].name = name;
}

int Biff8Workbook::SheetCount() const { return static_cast<int>(impl_->sheets.size()); }

const std::string& Biff8Workbook::SheetName(int sheet) const {
    if (sheet < 0 || sheet >= SheetCount()) throw PlatformError("No sheet " + std::to_string(sheet));
    return impl_->sheets[sheet].name;
}

CellRange Biff8Workbook::Cell(int sheet, int row, int column) { return Range(sheet, row, column, row, column); }

CellRange Biff8Workbook::Range(int sheet, int row1, int column1, int row2, int column2) {
    if (sheet < 0 || sheet >= SheetCount()) throw PlatformError("No sheet " + std::to_string(sheet));
    for (int row : {row1, row2})
        if (row < 1 || row > kBiffMaxRows) throw PlatformError("Row " + std::to_string(row) + " is outside 1..65536");
    for (int column : {column1, column2})
        if (column < 1 || column > kBiffMaxColumns)
            throw PlatformError("Column " + std::to_string(column) + " is outside 1..256");
    return CellRange(this, sheet, std::min(row1, row2), std::min(column1, column2), std::max(row1, row2),
                     std::max(column1, column2));
}

void Biff8Workbook::SetPaletteEntry(int index, uint32_t rgb) {
    if (index < 1 || index > kPaletteEntries) throw PlatformError("Palette entry " + std::to_string(index) + " is outside 1..56");
    impl_->palette[index - 1] = rgb & 0xFFFFFF;
}

uint32_t Biff8Workbook::PaletteEntry(int index) const {
    if (index < 1 || index > kPaletteEntries) throw PlatformError("Palette entry " + std::to_string(index) + " is outside 1..56");
    return impl_->palette[index - 1];
}

std::string Biff8Workbook::WorkbookStream() const { return impl_->Serialize(); }

std::string Biff8Workbook::FileBytes() const { return BuildCompoundFile("Workbook", impl_->Serialize()); }

void Biff8Workbook::Save(const std::string& path) const { WriteFileAtomic(path, FileBytes()); }

// ---------------------------------------------------------------------------------------------------------------
// Writing the stream

namespace {

void Bof(std::string& stream, uint16_t type) {
    Bytes b;
    b.U16(0x0600);      // BIFF8
    b.U16(type);        // 0x0005 workbook globals, 0x0010 worksheet
    b.U16(0x0DBB);      // build
    b.U16(0x07CC);      // year
    b.U32(0x00000000);  // file history
    b.U32(0x00000006);  // lowest BIFF version that can read the file
    Record(stream, kBof, b);
}

// The shared string table, split into CONTINUE records where a record would pass 8224 bytes. A string's
// header (length and flags) never straddles two records; its characters may, and the continuation repeats
// the flags byte. EXTSST gets, for every bucket of strings, the stream position of the bucket's first string
// and its offset inside the record holding it.
void WriteSharedStrings(std::string& stream, const std::vector<const std::string*>& strings, uint32_t references) {
    std::vector<std::pair<uint32_t, uint16_t>> buckets;
    const uint32_t perBucket = std::max<uint32_t>(8, static_cast<uint32_t>(strings.size() / 128 + 1));

    std::string record;
    uint16_t recordId = kSst;
    size_t recordStart = stream.size();   // position of the current record's header in the stream
    auto flush = [&](uint16_t nextId) {
        Record(stream, recordId, record);
        record.clear();
        recordId = nextId;
        recordStart = stream.size();
    };
    Bytes head;
    head.U32(references);
    head.U32(static_cast<uint32_t>(strings.size()));
    record = head.data;

    for (size_t i = 0; i < strings.size(); ++i) {
        const std::u16string text = ToUtf16(*strings[i]);
        const bool high = NeedsHighBytes(text);
        const size_t charSize = high ? 2 : 1;
        // Header plus at least one character (or the whole empty string) must fit, else start a new record.
        if (record.size() + 3 + (text.empty() ? 0 : charSize) > kMaxRecordData) flush(kContinue);
        if (i % perBucket == 0)
            buckets.emplace_back(static_cast<uint32_t>(recordStart + 4 + record.size()),
                                 static_cast<uint16_t>(4 + record.size()));
        Bytes b;
        b.U16(static_cast<unsigned>(text.size()));
        b.U8(high ? 1 : 0);
        size_t done = 0;
        for (;;) {
            const size_t room = (kMaxRecordData - record.size() - b.Size()) / charSize;
            const size_t count = std::min(room, text.size() - done);
            AppendCharacters(b, text, done, count, high);
            done += count;
            record += b.data;
            b.data.clear();
            if (done == text.size()) break;
            flush(kContinue);
            b.U8(high ? 1 : 0);
        }
    }
    flush(kContinue);

    Bytes ext;
    ext.U16(perBucket);
    for (const auto& [position, offset] : buckets) {
        ext.U32(position);
        ext.U16(offset);
        ext.U16(0);
    }
    Record(stream, kExtSst, ext);
}

uint32_t RkInteger(double value, bool& ok) {
    ok = value == std::floor(value) && value >= -536870912.0 && value < 536870912.0;
    if (!ok) return 0;
    return (static_cast<uint32_t>(static_cast<int32_t>(value)) << 2) | 0x02;
}

// Integers that fit the 30 bits of an RK value are stored in the compact RK form.
bool IsRk(const CellData& cell) {
    bool ok = false;
    if (cell.kind == CellKind::Number) RkInteger(cell.number, ok);
    return ok;
}

// The cells of a sheet that hold a value or a format: per row the first and last such column (-1, -1 for a
// row without any), and the rectangle around all of them (firstRow -1 when the sheet has none).
struct UsedArea {
    std::vector<std::pair<int, int>> rowSpan;
    int firstRow = -1, lastRow = -1, firstColumn = kBiffMaxColumns, lastColumn = -1;

    bool RowHasCells(int row) const { return static_cast<size_t>(row) < rowSpan.size() && rowSpan[row].first >= 0; }
};

UsedArea FindUsedArea(const SheetData& sheet) {
    UsedArea area;
    area.rowSpan.assign(sheet.rows.size(), {-1, -1});
    for (size_t r = 0; r < sheet.rows.size(); ++r)
        for (size_t c = 0; c < sheet.rows[r].size(); ++c)
            if (sheet.rows[r][c].Used()) {
                if (area.rowSpan[r].first < 0) area.rowSpan[r].first = static_cast<int>(c);
                area.rowSpan[r].second = static_cast<int>(c);
            }
    for (size_t r = 0; r < area.rowSpan.size(); ++r)
        if (area.rowSpan[r].first >= 0) {
            if (area.firstRow < 0) area.firstRow = static_cast<int>(r);
            area.lastRow = static_cast<int>(r);
            area.firstColumn = std::min(area.firstColumn, area.rowSpan[r].first);
            area.lastColumn = std::max(area.lastColumn, area.rowSpan[r].second);
        }
    return area;
}

// Writes the workbook stream: the workbook globals, then one worksheet after the other. The globals list the
// fonts, cell formats (XF records) and shared strings the cells refer to by number, so these are numbered
// first. One method per group of records, called in the order the records appear in the stream.
class StreamWriter {
public:
    explicit StreamWriter(const Biff8Workbook::Impl& book) : book_(book) {}
    std::string Write();

private:
    template <class F>
    void ForEachCell(F&& f) const {
        for (const SheetData& sheet : book_.sheets)
            for (const auto& row : sheet.rows)
                for (const CellData& cell : row) f(cell);
    }
    // Numbering, before anything is written
    void NumberCellFormats();
    void NumberFonts();
    void NumberSharedStrings();

    // Workbook globals
    void WriteGlobals();
    void WriteFileInformation();
    void WriteProtection();
    void WriteBookWindow();
    void WriteBookOptions();
    void WriteFonts();
    void WriteFont(uint16_t height, uint16_t colour);
    void WriteNumberFormats();
    void WriteCellFormats();
    void WriteXf(uint16_t font, uint16_t format, uint16_t typeProtection, const CellStyle& s, uint8_t usedAttributes);
    void WriteStyles();
    void WritePalette();
    void WriteSheetDirectory();
    void WriteCountry();

    // One worksheet
    void WriteSheet(size_t sheet);
    void PatchSheetPosition(size_t sheet);
    void WriteCalculationSettings();
    void WritePrintSettings();
    void WriteSheetDefaults();
    void WriteColumnWidths(const SheetData& sheet);
    void WriteDimensions(const UsedArea& area);
    void WriteRowBlocks(size_t sheet, const UsedArea& area);
    void WriteRowRecord(const SheetData& sheet, const UsedArea& area, int row);
    void WriteRowCells(size_t sheet, int row, std::pair<int, int> span);
    int WriteRun(const std::vector<CellData>& cells, int row, int column, int end);
    Bytes CellHeader(int row, int column, const CellData& cell) const;
    void WriteNumberCell(int row, int column, const CellData& cell);
    void WriteTextCell(int row, int column, const CellData& cell);
    void WriteFormulaCell(size_t sheet, int row, int column, const CellData& cell);
    void WriteSheetWindow(size_t sheet);

    const Biff8Workbook::Impl& book_;
    std::string stream_;

    std::unordered_map<uint32_t, uint16_t> xfOf_;   // interned style -> XF index
    std::vector<uint32_t> usedStyles_;              // the styles of XF 16, 17, ...
    std::vector<uint16_t> xfFont_;                  // per used style: its font index
    std::vector<FontKey> fonts_;                    // the fonts 5, 6, ...
    std::unordered_map<uint32_t, uint32_t> sstOf_;  // text index -> shared string index
    std::vector<const std::string*> sst_;           // the shared strings in order of first use
    uint32_t sstReferences_ = 0;                    // how many cells refer to a shared string
    std::vector<size_t> sheetPositionAt_;           // per sheet: where its BOUNDSHEET holds the BOF position
    std::vector<FormulaEvaluator> evaluators_;      // per sheet
};

std::string StreamWriter::Write() {
    if (book_.sheets.empty()) throw PlatformError("A workbook needs at least one sheet");
    NumberCellFormats();
    NumberFonts();
    NumberSharedStrings();
    for (size_t sheet = 0; sheet < book_.sheets.size(); ++sheet)
        evaluators_.emplace_back([this, sheet](int row, int column) {
            return book_.CellForFormulas(static_cast<int>(sheet), row, column);
        });
    WriteGlobals();
    for (size_t sheet = 0; sheet < book_.sheets.size(); ++sheet) WriteSheet(sheet);
    if (stream_.size() < kCompoundMinStreamSize) stream_.resize(kCompoundMinStreamSize, '\0');
    return std::move(stream_);
}

// ---- numbering

// XF 15 is the default cell format; every other format in use gets the next XF in order of first use.
void StreamWriter::NumberCellFormats() {
    xfOf_ = {{0u, static_cast<uint16_t>(kFirstCellXf)}};
    ForEachCell([&](const CellData& cell) {
        if (xfOf_.count(cell.style)) return;
        if (usedStyles_.size() + kFirstCellXf + 1 > static_cast<size_t>(kMaxCellXfs))
            throw PlatformError("The workbook has more than 4000 different cell formats");
        xfOf_[cell.style] = static_cast<uint16_t>(kFirstCellXf + 1 + usedStyles_.size());
        usedStyles_.push_back(cell.style);
    });
}

// The default font is font 0; every other font in use gets the next number in order of the XFs using it.
void StreamWriter::NumberFonts() {
    std::map<FontKey, uint16_t> fontOf;
    auto fontIndex = [&](const CellStyle& s) -> uint16_t {
        if (s.fontHeight == kDefaultFontHeight && s.fontColour == kAutomaticFontColour) return 0;
        FontKey key{s.fontHeight, s.fontColour};
        auto it = fontOf.find(key);
        if (it != fontOf.end()) return it->second;
        // Font records are numbered 0, 1, 2, 3, 5, 6, ...: index 4 does not exist in BIFF files.
        const auto index = static_cast<uint16_t>(5 + fonts_.size());
        fonts_.push_back(key);
        fontOf[key] = index;
        return index;
    };
    xfFont_.resize(usedStyles_.size());
    for (size_t i = 0; i < usedStyles_.size(); ++i) xfFont_[i] = fontIndex(book_.styles[usedStyles_[i]]);
}

// Shared strings in order of first use.
void StreamWriter::NumberSharedStrings() {
    ForEachCell([&](const CellData& cell) {
        if (cell.kind != CellKind::Text) return;
        ++sstReferences_;
        if (sstOf_.emplace(cell.index, static_cast<uint32_t>(sst_.size())).second)
            sst_.push_back(&book_.texts[cell.index]);
    });
}

// ---- workbook globals

void StreamWriter::WriteGlobals() {
    Bof(stream_, 0x0005);
    WriteFileInformation();
    WriteProtection();
    WriteBookWindow();
    WriteBookOptions();
    WriteFonts();
    WriteNumberFormats();
    WriteCellFormats();
    WriteStyles();
    WritePalette();
    Record16(stream_, kUsesElfs, 0);
    WriteSheetDirectory();
    WriteCountry();
    WriteSharedStrings(stream_, sst_, sstReferences_);
    Record(stream_, kEof, std::string());
}

// INTERFACEHDR to FNGROUPCOUNT: user interface markers, the writing user, the code page and the sheet tab ids.
void StreamWriter::WriteFileInformation() {
    Record16(stream_, kInterfaceHdr, 1200);
    Record16(stream_, kMms, 0);
    Record(stream_, kInterfaceEnd, std::string());
    {
        Bytes b;
        const std::string user = "Tessarium";
        b.U16(static_cast<unsigned>(user.size()));
        b.U8(0);
        b.data += user;
        b.data.resize(112, ' ');
        Record(stream_, kWriteAccess, b);
    }
    Record16(stream_, kCodePage, 1200);   // UTF-16 for every string
    Record16(stream_, kDsf, 0);
    {
        Bytes b;
        for (size_t i = 0; i < book_.sheets.size(); ++i) b.U16(static_cast<unsigned>(i + 1));
        Record(stream_, kTabId, b);
    }
    Record16(stream_, kFnGroupCount, 14);
}

// No protection of the workbook, its windows or its revisions.
void StreamWriter::WriteProtection() {
    Record16(stream_, kWindowProtect, 0);
    Record16(stream_, kProtect, 0);
    Record16(stream_, kPassword, 0);
    Record16(stream_, kProt4Rev, 0);
    Record16(stream_, kProt4RevPass, 0);
}

void StreamWriter::WriteBookWindow() {
    Bytes b;
    b.U16(0x0168);   // window position and size in twips
    b.U16(0x001E);
    b.U16(0x3A5C);
    b.U16(0x23BE);
    b.U16(0x0038);   // horizontal and vertical scroll bars, sheet tabs
    b.U16(0);        // active sheet
    b.U16(0);        // first visible tab
    b.U16(1);        // selected tabs
    b.U16(0x0258);   // tab bar width ratio
    Record(stream_, kWindow1, b);
}

// BACKUP to BOOKBOOL: no backup, objects shown, dates from 1900, full precision, no refresh on load.
void StreamWriter::WriteBookOptions() {
    Record16(stream_, kBackup, 0);
    Record16(stream_, kHideObj, 0);
    Record16(stream_, kDateMode, 0);
    Record16(stream_, kPrecision, 1);
    Record16(stream_, kRefreshAll, 0);
    Record16(stream_, kBookBool, 0);
}

// Fonts 0..3 are the default font; the fonts of the cell formats follow as 5, 6, ...
void StreamWriter::WriteFonts() {
    for (int i = 0; i < 4; ++i) WriteFont(kDefaultFontHeight, kAutomaticFontColour);
    for (const FontKey& f : fonts_) WriteFont(f.height, f.colour);
}

void StreamWriter::WriteFont(uint16_t height, uint16_t colour) {
    Bytes b;
    b.U16(height);
    b.U16(0);        // not italic, not struck out
    b.U16(colour);
    b.U16(400);      // normal weight
    b.U16(0);        // no super- or subscript
    b.U8(0);         // no underline
    b.U8(2);         // swiss family
    b.U8(0);         // ANSI character set
    b.U8(0);
    AppendUnicodeString(b, "Arial", true);
    Record(stream_, kFont, b);
}

void StreamWriter::WriteNumberFormats() {
    for (size_t i = 0; i < book_.customFormats.size(); ++i) {
        Bytes b;
        b.U16(static_cast<unsigned>(kFirstCustomFormat + i));
        AppendUnicodeString(b, book_.customFormats[i], false);
        Record(stream_, kFormat, b);
    }
}

// The 15 style XFs, the default cell format (XF 15), then one XF per cell format in use.
void StreamWriter::WriteCellFormats() {
    const CellStyle plain;
    for (int i = 0; i < kFirstCellXf; ++i) WriteXf(0, 0, 0xFFF5, plain, i == 0 ? 0x00 : 0xF4);
    WriteXf(0, 0, 0x0001, plain, 0x00);
    for (size_t i = 0; i < usedStyles_.size(); ++i) {
        const CellStyle& s = book_.styles[usedStyles_[i]];
        WriteXf(xfFont_[i], s.format, 0x0001, s, 0xFC);
    }
}

void StreamWriter::WriteXf(uint16_t font, uint16_t format, uint16_t typeProtection, const CellStyle& s,
                           uint8_t usedAttributes) {
    Bytes b;
    b.U16(font);
    b.U16(format);
    b.U16(typeProtection);
    b.U8(s.horizontal | (s.vertical << 4));
    b.U8(0);   // no rotation
    b.U8(0);   // no indent
    b.U8(usedAttributes);
    enum { L = 0, T = 1, R = 2, B = 3 };
    b.U32(uint32_t(s.line[L]) | uint32_t(s.line[R]) << 4 | uint32_t(s.line[T]) << 8 |
          uint32_t(s.line[B]) << 12 | uint32_t(s.lineColour[L] & 0x7F) << 16 |
          uint32_t(s.lineColour[R] & 0x7F) << 23);
    b.U32(uint32_t(s.lineColour[T] & 0x7F) | uint32_t(s.lineColour[B] & 0x7F) << 7 |
          uint32_t(s.fill >= 0 ? 1 : 0) << 26);
    // Pattern colours: the fill colour over the window background, or the automatic pair when unfilled.
    b.U16(s.fill >= 0 ? (uint32_t(s.fill) | 64u << 7) : (64u | 65u << 7));
    Record(stream_, kXf, b);
}

void StreamWriter::WriteStyles() {
    Bytes b;
    b.U16(0x8000);   // built-in style on XF 0
    b.U8(0);         // "Normal"
    b.U8(0xFF);
    Record(stream_, kStyle, b);
}

void StreamWriter::WritePalette() {
    Bytes b;
    b.U16(kPaletteEntries);
    for (uint32_t rgb : book_.palette) {
        b.U8(rgb >> 16);
        b.U8(rgb >> 8);
        b.U8(rgb);
        b.U8(0);
    }
    Record(stream_, kPalette, b);
}

// One BOUNDSHEET per sheet; the stream position of the sheet's BOF is filled in when the sheet is written.
void StreamWriter::WriteSheetDirectory() {
    for (const SheetData& sheet : book_.sheets) {
        Bytes b;
        sheetPositionAt_.push_back(stream_.size() + 4);
        b.U32(0);        // stream position of the sheet's BOF, see PatchSheetPosition
        b.U8(0);         // visible
        b.U8(0);         // worksheet
        AppendUnicodeString(b, sheet.name, true);
        Record(stream_, kBoundSheet, b);
    }
}

void StreamWriter::WriteCountry() {
    Bytes b;
    b.U16(1);
    b.U16(1);
    Record(stream_, kCountry, b);
}

// ---- worksheets

void StreamWriter::WriteSheet(size_t sheet) {
    const SheetData& data = book_.sheets[sheet];
    PatchSheetPosition(sheet);
    Bof(stream_, 0x0010);
    WriteCalculationSettings();
    WritePrintSettings();
    WriteSheetDefaults();
    WriteColumnWidths(data);
    const UsedArea area = FindUsedArea(data);
    WriteDimensions(area);
    WriteRowBlocks(sheet, area);
    WriteSheetWindow(sheet);
    Record(stream_, kEof, std::string());
}

// Writes the position of the sheet's BOF, which starts at the current end of the stream, into its BOUNDSHEET.
void StreamWriter::PatchSheetPosition(size_t sheet) {
    const auto position = static_cast<uint32_t>(stream_.size());
    for (int i = 0; i < 4; ++i)
        stream_[sheetPositionAt_[sheet] + i] = static_cast<char>((position >> (8 * i)) & 0xFF);
}

// CALCMODE to SAVERECALC: automatic calculation, A1 references, no iteration, recalculation before saving.
void StreamWriter::WriteCalculationSettings() {
    Record16(stream_, kCalcMode, 1);
    Record16(stream_, kCalcCount, 100);
    Record16(stream_, kRefMode, 1);
    Record16(stream_, kIteration, 0);
    Bytes b;
    b.F64(0.001);
    Record(stream_, kDelta, b);
    Record16(stream_, kSaveRecalc, 1);
}

// No row and column headings or gridlines on paper.
void StreamWriter::WritePrintSettings() {
    Record16(stream_, kPrintHeaders, 0);
    Record16(stream_, kPrintGridLines, 0);
    Record16(stream_, kGridSet, 1);
}

// GUTS to DEFCOLWIDTH: no outline, the default row height, the sheet options and the default column width.
void StreamWriter::WriteSheetDefaults() {
    {
        Bytes b;
        b.U32(0);
        b.U32(0);
        Record(stream_, kGuts, b);
    }
    {
        Bytes b;
        b.U16(0);
        b.U16(255);
        Record(stream_, kDefaultRowHeight, b);
    }
    Record16(stream_, kWsBool, 0x04C1);
    Record16(stream_, kDefColWidth, 8);
}

// One COLINFO per run of neighbouring columns of the same width set by hand.
void StreamWriter::WriteColumnWidths(const SheetData& sheet) {
    for (int c = 0; c < kBiffMaxColumns;) {
        if (sheet.columnWidth[c] < 0) {
            ++c;
            continue;
        }
        int last = c;
        while (last + 1 < kBiffMaxColumns && sheet.columnWidth[last + 1] == sheet.columnWidth[c]) ++last;
        Bytes b;
        b.U16(c);
        b.U16(last);
        b.U16(std::min(sheet.columnWidth[c], 65535));
        b.U16(kFirstCellXf);
        b.U16(0);
        b.U16(0);
        Record(stream_, kColInfo, b);
        c = last + 1;
    }
}

void StreamWriter::WriteDimensions(const UsedArea& area) {
    const bool empty = area.firstRow < 0;
    Bytes b;
    b.U32(empty ? 0 : area.firstRow);
    b.U32(empty ? 0 : area.lastRow + 1);
    b.U16(empty ? 0 : area.firstColumn);
    b.U16(empty ? 0 : area.lastColumn + 1);
    b.U16(0);
    Record(stream_, kDimensions, b);
}

// Rows in blocks of 32: the block's ROW records, then its cells.
void StreamWriter::WriteRowBlocks(size_t sheet, const UsedArea& area) {
    const SheetData& data = book_.sheets[sheet];
    int maxRow = static_cast<int>(data.rows.size()) - 1;
    if (!data.rowHeight.empty()) maxRow = std::max(maxRow, data.rowHeight.rbegin()->first);
    for (int blockStart = 0; blockStart <= maxRow; blockStart += 32) {
        const int blockEnd = std::min(maxRow, blockStart + 31);
        for (int r = blockStart; r <= blockEnd; ++r) WriteRowRecord(data, area, r);
        for (int r = blockStart; r <= blockEnd; ++r)
            if (area.RowHasCells(r)) WriteRowCells(sheet, r, area.rowSpan[r]);
    }
}

// A ROW record for a row with cells or with a height set by hand.
void StreamWriter::WriteRowRecord(const SheetData& sheet, const UsedArea& area, int row) {
    const bool hasCells = area.RowHasCells(row);
    auto height = sheet.rowHeight.find(row);
    if (!hasCells && height == sheet.rowHeight.end()) return;
    Bytes b;
    b.U16(row);
    b.U16(hasCells ? area.rowSpan[row].first : 0);
    b.U16(hasCells ? area.rowSpan[row].second + 1 : 0);
    b.U16(height != sheet.rowHeight.end() ? height->second : 255);
    b.U16(0);
    b.U16(0);
    // Bit 8 is always set; bit 6 marks a height set by hand.
    b.U32(0x0100 | (height != sheet.rowHeight.end() ? 0x0040 : 0));
    Record(stream_, kRow, b);
}

// The cells of one row from the first to the last used column.
void StreamWriter::WriteRowCells(size_t sheet, int row, std::pair<int, int> span) {
    const auto& cells = book_.sheets[sheet].rows[row];
    for (int c = span.first; c <= span.second; ++c) {
        const CellData& cell = cells[c];
        if (!cell.Used()) continue;
        if (cell.kind == CellKind::Empty || IsRk(cell)) c = WriteRun(cells, row, c, span.second);
        else if (cell.kind == CellKind::Number) WriteNumberCell(row, c, cell);
        else if (cell.kind == CellKind::Text) WriteTextCell(row, c, cell);
        else WriteFormulaCell(sheet, row, c, cell);
    }
}

// A run of formatted blanks or of small integers starting at the column: a single cell as one BLANK or RK
// record, more as one MULBLANK or MULRK record. Returns the run's last column.
int StreamWriter::WriteRun(const std::vector<CellData>& cells, int row, int column, int end) {
    const CellData& cell = cells[column];
    const bool blank = cell.kind == CellKind::Empty;
    int last = column;
    while (last + 1 <= end) {
        const CellData& next = cells[last + 1];
        if (blank ? (next.kind != CellKind::Empty || !next.Used()) : !IsRk(next)) break;
        ++last;
    }
    bool rkOk = false;
    Bytes b;
    b.U16(row);
    b.U16(column);
    if (last == column) {
        b.U16(xfOf_.at(cell.style));
        if (!blank) b.U32(RkInteger(cell.number, rkOk));
        Record(stream_, blank ? kBlank : kRk, b);
    } else {
        for (int k = column; k <= last; ++k) {
            b.U16(xfOf_.at(cells[k].style));
            if (!blank) b.U32(RkInteger(cells[k].number, rkOk));
        }
        b.U16(last);
        Record(stream_, blank ? kMulBlank : kMulRk, b);
    }
    return last;
}

// Row, column and XF index: how every single-cell record starts.
Bytes StreamWriter::CellHeader(int row, int column, const CellData& cell) const {
    Bytes b;
    b.U16(row);
    b.U16(column);
    b.U16(xfOf_.at(cell.style));
    return b;
}

void StreamWriter::WriteNumberCell(int row, int column, const CellData& cell) {
    Bytes b = CellHeader(row, column, cell);
    b.F64(cell.number);
    Record(stream_, kNumber, b);
}

void StreamWriter::WriteTextCell(int row, int column, const CellData& cell) {
    Bytes b = CellHeader(row, column, cell);
    b.U32(sstOf_.at(cell.index));
    Record(stream_, kLabelSst, b);
}

// The formula's tokens with its result computed here, so readers show the value without recalculating.
void StreamWriter::WriteFormulaCell(size_t sheet, int row, int column, const CellData& cell) {
    Bytes b = CellHeader(row, column, cell);
    const FormulaResult value = evaluators_[sheet].Evaluate(row, column);
    if (value.error) {
        b.U8(2);
        b.U8(0);
        b.U8(value.code);
        b.U8(0);
        b.U16(0);
        b.U16(0xFFFF);
    } else {
        b.F64(value.number);
    }
    b.U16(0x0001);   // recalculate on load, so an edited reference updates at once
    b.U32(0);
    const std::string tokens = EncodeFormula(book_.formulas[cell.index]);
    b.U16(static_cast<unsigned>(tokens.size()));
    b.data += tokens;
    Record(stream_, kFormula, b);
}

void StreamWriter::WriteSheetWindow(size_t sheet) {
    Bytes b;
    b.U16(sheet == 0 ? 0x06B6 : 0x00B6);   // gridlines, headers, zeros, outline symbols; first sheet selected and shown
    b.U16(0);
    b.U16(0);
    b.U32(64);
    b.U16(0);
    b.U16(0);
    b.U32(0);
    Record(stream_, kWindow2, b);
}

}  // namespace

std::string Biff8Workbook::Impl::Serialize() const { return StreamWriter(*this).Write(); }

}  // namespace tessarium
