/*
 * Checks the .xls writer in two layers: the compound file container, and the workbook stream that
 * goes inside it. The positive tests write files to a temporary folder and let Python scripts read
 * them back with xlrd, so the writer is not judged by its own reading code. The other tests stay
 * in C++ and check refusals, the minimum stream size, sheet name clean-up and replacing an
 * existing file. Sheets are addressed by the zero-based index AddSheet returns, while rows and
 * columns count from 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Biff8Workbook.h"
#include "platform/Ole2CompoundFile.h"
#include "platform/PlatformError.h"
#include "support/PythonCheck.h"
#include "support/TempFolder.h"

namespace tessarium {
namespace {

namespace fs = std::filesystem;
using testing::RunCheck;
using testing::TempFolder;

// Fills a string with repeatable pseudo-random bytes, so a misplaced or swapped sector shows up as
// a difference. The same size and seed give the same bytes on every run.
std::string Pattern(size_t size, unsigned seed) {
    std::string s(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence does not depend on
        // the platform. The top byte is used because the low bits of such a generator repeat after
        // short periods.
        x = x * 1664525u + 1013904223u;
        s[i] = static_cast<char>(x >> 24);
    }
    return s;
}

// Streams below, at and far above the sizes where the layout changes: one FAT sector, several, and more
// than the header's 109 FAT sector slots (one and two DIFAT sectors).
TEST(Ole2CompoundFile, StreamsReadBackThroughXlrd) {
    TempFolder folder;
    std::string arguments;
    // A FAT sector holds 128 entries for sectors of 512 bytes, so it maps 65,536 bytes. 4097 bytes
    // need a ninth sector, and 65 * 1024 + 3 bytes need 131 sectors and thus a second FAT sector.
    // The FAT also has to map its own sectors and the directory, so the stream just under 109 *
    // 128 * 512 bytes already outgrows the 109 header slots.
    const size_t sizes[] = {4096, 4097, 65 * 1024 + 3, 109 * 128 * 512 - 2048, 109 * 128 * 512 + 1,
                            240 * 128 * 512};
    unsigned seed = 1;
    for (size_t size : sizes) {
        const std::string stream = Pattern(size, seed++);
        const std::string name = "s" + std::to_string(size);
        // The raw stream and the container share a base name, and only that base name goes to the
        // script, which has to add the two extensions itself.
        WriteFileAtomic(folder.File(name + ".bin"), stream);
        WriteFileAtomic(folder.File(name + ".cfb"), BuildCompoundFile("Workbook", stream));
        arguments += " " + folder.File(name);
    }
    std::string output;
    EXPECT_EQ(RunCheck("check_compound_file.py", arguments, output), 0) << output;
}

// 4095 bytes is one below the smallest stream accepted. The other cases use 5000 bytes, so only
// the name can cause the refusal: empty, 32 characters long, or containing a slash.
TEST(Ole2CompoundFile, RefusesWhatItCannotStore) {
    EXPECT_THROW(BuildCompoundFile("Workbook", std::string(4095, 'x')), PlatformError);
    EXPECT_THROW(BuildCompoundFile("", std::string(5000, 'x')), PlatformError);
    EXPECT_THROW(BuildCompoundFile(std::string(32, 'a'), std::string(5000, 'x')), PlatformError);
    EXPECT_THROW(BuildCompoundFile("a/b", std::string(5000, 'x')), PlatformError);
}

// Builds the workbook that check_biff8_workbook.py expects, cell by cell.
void BuildFeatureWorkbook(Biff8Workbook& book) {
    // The script expects these exact positions and values, so a change here needs the matching
    // change there.
    const int s = book.AddSheet("Numbers & text");
    book.Cell(s, 1, 1).SetValue(42).SetNumberFormat("0.000");
    book.Cell(s, 1, 2).SetValue(-7);
    book.Cell(s, 1, 3).SetValue(2.5);
    book.Cell(s, 1, 4).SetValue(1e12);
    book.Cell(s, 2, 1).SetValue("plain text");
    book.Cell(s, 2, 2).SetValue("Gr\xC3\xBC\xC3\x9F" "e");                        // Latin-1 fits
    book.Cell(s, 2, 3).SetValue("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 \xE2\x82\xAC");  // needs UTF-16
    // SetValue would take the leading equals sign as the start of a formula; SetText stores the
    // characters as they are.
    book.Cell(s, 2, 4).SetText("=not a formula");
    for (int c = 1; c <= 5; ++c) book.Cell(s, 3, c).SetValue(c);
    // With 1 to 5 in A3:E3, F3 is 15, G3 is 1 * 5 = 5, H3 is 15 + 5 = 20 and I3 is 42 - (-7) = 49.
    // K3 is empty, so J3 divides by zero.
    book.Cell(s, 3, 6).SetValue("=SUM(A3:E3)");
    book.Cell(s, 3, 7).SetValue("=A3*E3");
    book.Cell(s, 3, 8).SetValue("=SUM(A3:E3,G3)");
    book.Cell(s, 3, 9).SetValue("=$A$1-B1");
    book.Cell(s, 3, 10).SetValue("=A3/K3");
    // K4 is text that reads as a number, so M4 is 0.15 * 4 = 0.6. C2 is text that does not, so N4
    // is a value error. O4 sums a range of text only and gives 0, and P4 adds the formula results
    // 15 + 5 + 20 = 40.
    book.Cell(s, 4, 11).SetText("0.15");
    book.Cell(s, 4, 12).SetValue(4);
    book.Cell(s, 4, 13).SetValue("=K4*L4");
    book.Cell(s, 4, 14).SetValue("=C2*L4");
    book.Cell(s, 4, 15).SetValue("=SUM(A2:D2)");
    book.Cell(s, 4, 16).SetValue("=SUM(F3:H3)");
    book.Cell(s, 4, 17).SetFormula("=sum(E3:A3)");   // corners swapped, lower-case name
    book.Range(s, 6, 3, 5, 1).SetValue(9);             // corners in either order

    // The top edge gets a different colour from the other three, so edges written in the wrong
    // order would be noticed.
    CellRange box = book.Range(s, 8, 1, 9, 3);
    box.SetValue(1.234)
        .SetFontSize(8)
        .SetFontColour(3)
        .SetFill(5)
        .SetHorizontalAlignment(HorizontalAlignment::Centre)
        .SetVerticalAlignment(VerticalAlignment::Centre)
        .SetNumberFormat("0.00")
        .SetEdgeColour(BorderEdge::Left, kPaletteBlack)
        .SetEdgeColour(BorderEdge::Top, 10)
        .SetEdgeColour(BorderEdge::Right, kPaletteBlack)
        .SetEdgeColour(BorderEdge::Bottom, kPaletteBlack);
    book.Cell(s, 8, 2).Clear();
    book.Cell(s, 11, 1).SetHorizontalAlignment(HorizontalAlignment::Left);   // a format without a value
    book.Cell(s, 11, 2).SetHorizontalAlignment(HorizontalAlignment::Right);
    book.Cell(s, 11, 3).SetFill(56);

    book.Range(s, 1, 1, 1, 1).SetColumnWidth(3);
    book.Range(s, 1, 4, 30, 6).SetColumnWidth(1.8);
    book.Range(s, 2, 1, 2, 9).SetRowHeight(14.4);
    book.Range(s, 40, 1, 41, 1).SetRowHeight(30);   // rows with a height but no cells
    // Entries 1 and 56 are the two ends of the palette. The three bytes of each colour differ, so
    // swapped channels would give another colour.
    book.SetPaletteEntry(1, 0x123456);
    book.SetPaletteEntry(56, 0xABCDEF);

    // Many and long strings: the shared string table needs CONTINUE records, some strings cross them.
    const int t = book.AddSheet("Strings");
    // A BIFF8 record holds at most 8224 bytes of data, so this string cannot fit in one record
    // even at one byte per character.
    book.Cell(t, 1, 1).SetValue(std::string(10000, 'x'));
    // The euro sign is outside Latin-1, so the whole string has to be stored as UTF-16, including
    // the leading characters that would fit in one byte: 5300 characters take 10,600 bytes.
    std::string wide;
    for (int i = 0; i < 300; ++i) wide += "\xC3\x84";    // Ä
    for (int i = 0; i < 5000; ++i) wide += "\xE2\x82\xAC";  // €
    book.Cell(t, 2, 1).SetValue(wide);
    for (int i = 0; i < 2000; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "s%05d", i);
        book.Cell(t, 3 + i, 1).SetValue(text);
        book.Cell(t, 3 + i, 2).SetValue(text);   // every string used twice
    }
    // A sheet without any cells must still be readable.
    book.AddSheet("Empty");
}

TEST(Biff8Workbook, CellsFormatsFormulasAndStringsReadBackThroughXlrd) {
    TempFolder folder;
    Biff8Workbook book;
    BuildFeatureWorkbook(book);
    const std::string path = folder.File("features.xls");
    book.Save(path);
    std::string output;
    EXPECT_EQ(RunCheck("check_biff8_workbook.py", path, output), 0) << output;
}

// The container refuses a stream of 4095 bytes, so even a workbook with one empty sheet has to
// bring its stream up to the minimum before it is wrapped.
TEST(Biff8Workbook, SmallWorkbookIsPaddedToRegularSectors) {
    Biff8Workbook book;
    book.AddSheet("A");
    EXPECT_GE(book.WorkbookStream().size(), kCompoundMinStreamSize);
    EXPECT_NO_THROW(book.FileBytes());
}

TEST(Biff8Workbook, RefusesBadInputWithPlatformError) {
    Biff8Workbook book;
    EXPECT_THROW(book.WorkbookStream(), PlatformError);   // no sheet yet
    const int s = book.AddSheet("One");
    EXPECT_THROW(book.AddSheet("ONE"), PlatformError);    // names are unique ignoring case
    EXPECT_THROW(book.AddSheet("a/b"), PlatformError);
    EXPECT_THROW(book.AddSheet(""), PlatformError);
    EXPECT_THROW(book.AddSheet(std::string(32, 'n')), PlatformError);
    EXPECT_THROW(book.SetSheetName(3, "x"), PlatformError);
    // Valid rows are 1 to 65536 and valid columns 1 to 256; these three calls step just outside.
    // The next one uses sheet index 1 while only index 0 exists.
    EXPECT_THROW(book.Cell(s, 0, 1), PlatformError);
    EXPECT_THROW(book.Cell(s, 1, 257), PlatformError);
    EXPECT_THROW(book.Cell(s, 65537, 1), PlatformError);
    EXPECT_THROW(book.Cell(1, 1, 1), PlatformError);
    // Fill and font colours go from 0 to 56, but a palette entry can be set only from 1 on, as the
    // 0 refused below shows.
    EXPECT_THROW(book.Cell(s, 1, 1).SetFill(57), PlatformError);
    EXPECT_THROW(book.Cell(s, 1, 1).SetFontColour(-1), PlatformError);
    EXPECT_THROW(book.SetPaletteEntry(0, 0), PlatformError);
    EXPECT_THROW(book.Cell(s, 1, 1).SetFontSize(0), PlatformError);
    EXPECT_THROW(book.Cell(s, 1, 1).SetValue(std::nan("")), PlatformError);
    // The formula subset has SUM but no other function, ranges only as arguments of SUM, and no
    // number literals. IV is column 256, so IW1 lies one column too far.
    for (const char* formula : {"=AVERAGE(A1:A2)", "=A1:B2", "=A1*B2:C3", "=SUM()", "=SUM(A1", "=A0", "=IW1",
                                "=A1 B1", "=", "=1+A1"})
        EXPECT_THROW(book.Cell(s, 1, 1).SetValue(formula), PlatformError) << formula;
    // A refused value leaves the cell as it was.
    book.Cell(s, 2, 2).SetValue(5);
    EXPECT_THROW(book.Cell(s, 2, 2).SetValue("=SUM("), PlatformError);

    // More different cell formats than Excel can hold.
    Biff8Workbook many;
    const int m = many.AddSheet("Many");
    // Fill, font colour and size act like digits of a number: 57 * 57 = 3249 colour pairs at size
    // 8, then the remaining 851 at size 9. All 4100 formats differ, and the refusal comes only
    // when the stream is built.
    for (int i = 0; i < 4100; ++i)
        many.Cell(m, i + 1, 1).SetFill(i % 57).SetFontColour(i / 57 % 57).SetFontSize(8 + i / 3249);
    EXPECT_THROW(many.WorkbookStream(), PlatformError);

    // Each of the seven characters Excel forbids in sheet names becomes an underscore. The length
    // limit is 31 unless a smaller one is passed, and an empty name gets a default.
    EXPECT_EQ(Biff8Workbook::MakeSheetName("a/b:c?d*e[f]g\\h"), "a_b_c_d_e_f_g_h");
    EXPECT_EQ(Biff8Workbook::MakeSheetName(std::string(40, 'z')), std::string(31, 'z'));
    EXPECT_EQ(Biff8Workbook::MakeSheetName("Stud map", 4), "Stud");
    EXPECT_EQ(Biff8Workbook::MakeSheetName(""), "Sheet");
    EXPECT_EQ(Biff8Workbook::MakeSheetName("\xC3\x84rger"), "\xC3\x84rger");
}

TEST(Biff8Workbook, SaveReplacesTheFileOrThrows) {
    TempFolder folder;
    Biff8Workbook book;
    book.AddSheet("A");
    // The parent folders do not exist, and Save must report that instead of creating nothing
    // silently.
    EXPECT_THROW(book.Save(folder.File("missing/sub/out.xls")), PlatformError);
    const std::string path = folder.File("replace.xls");
    WriteFileAtomic(path, "old");
    book.Cell(0, 1, 1).SetValue("=SUM(A1:A1)");   // refers to itself: Excel shows 0 there, so do we
    book.Save(path);
    // This comparison relies on FileBytes giving identical bytes each time, so nothing that varies
    // between calls, such as the current time, may go into the file.
    EXPECT_EQ(ReadWholeFile(path), book.FileBytes());
}

}  // namespace
}  // namespace tessarium
