/*
 * Computes the layout and texts of the amount or cost table as plain data, without drawing
 * anything. CreateLegoCostForm first reduces the table to the used stones and colours, then fills
 * the cells row by row while adding up both kinds of totals, and finally derives the window sizes
 * and guide bands. Positions in the model count used columns and rows, so form.stones and
 * form.colours are needed to get back to table indices.
 */
#include "engine/LegoCostForm.h"

#include <algorithm>

#include "platform/Numeric.h"

namespace tessarium {

namespace {

constexpr int kColumnWidth = 40;
constexpr int kRowHeight = 20;
constexpr int kFirstColumn = 200;
// A band spans two columns or four rows, and the step leaves a gap of the same size before the
// next one.
constexpr int kBandSize = 80;
constexpr int kBandStep = 160;

bool Used(const std::vector<int>& flags, int index) {
    // A flag list shorter than the table counts the remaining items as unused. The index must not
    // be negative.
    return index < static_cast<int>(flags.size()) && flags[static_cast<size_t>(index)] != 0;
}

}  // namespace

std::string StoneCaption(const ColourTable& table, int stone) {
    if (stone == table.lShapeIndex) return "2 x 2 L";
    const Stone& s = table.stones[static_cast<size_t>(stone)];
    return Format("%d x %d - %s", s.width, s.height, s.ID.c_str());
}

std::string CostFormCountText(long long count) {
    if (count <= 9) return Format("  %lld", count);
    if (count <= 99) return Format(" %lld", count);
    return Format("%lld", count);
}

std::string CostFormTotalText(double total) {
    const long long rounded = RoundHalfEven64(total);
    // Padding follows the value before rounding, so 9.7 is printed as 10 with two leading spaces,
    // one more than an exact 10 gets.
    if (total < 10) return Format("  %lld", rounded);
    if (total < 100) return Format(" %lld", rounded);
    return Format("%lld", rounded);
}

LegoCostFormModel CreateLegoCostForm(const LegoCostFormInputs& in) {
    const ColourTable& table = in.table;
    LegoCostFormModel form;
    form.costMode = in.costMode;
    form.title = "Tessarium - " + in.title;
    for (int s = 0; s < table.StoneCount(); ++s)
        if (Used(in.stoneUsed, s)) form.stones.push_back(s);
    for (int c = 0; c < table.ColourCount(); ++c)
        if (Used(in.colourUsed, c)) form.colours.push_back(c);
    const int columns = static_cast<int>(form.stones.size());
    const int rows = static_cast<int>(form.colours.size());

    // Runs one step past the last stone to add the header of the totals column.
    for (int column = 0; column <= columns; ++column) {
        const std::string text =
            column < columns ? StoneCaption(table, form.stones[static_cast<size_t>(column)]) : "Totals/color";
        form.headers.push_back({column * kColumnWidth + kFirstColumn, 16, text});
    }

    std::vector<double> columnSums(static_cast<size_t>(columns), 0.0);
    // If the usage matrix has other dimensions than the table, its indices cannot be trusted to
    // match; every count then reads as 0 and all cells show a dash.
    const bool countsFit = in.usage.Stones() == table.StoneCount() && in.usage.Colours() == table.ColourCount();
    for (int row = 0; row < rows; ++row) {
        const int c = form.colours[static_cast<size_t>(row)];
        const BrickColour& colour = table.colours[static_cast<size_t>(c)];
        form.rows.push_back({30, row * kRowHeight + 16, "  " + colour.name, colour.argb, LabelIsBlack(colour.argb)});
        double rowSum = 0;
        for (int column = 0; column < columns; ++column) {
            const int s = form.stones[static_cast<size_t>(column)];
            const StoneColour& entry = table.Entry(s, c);
            const long long count = countsFit ? in.usage.At(s, c) : 0;
            std::string text = "   -";
            double shown = 0;
            // Pieces of a stone that is not available in this colour show a dash and are left out
            // of the totals as well, even when the count is above 0.
            if (entry.available && count > 0) {
                if (in.costMode) {
                    // The count is converted first, so the division keeps its fraction: 12 pieces
                    // at cost 5 with unity 100 give 0.60.
                    shown = static_cast<double>(count) * entry.cost / table.unity;
                    text = Format("%3.2f", shown);
                } else {
                    shown = static_cast<double>(count);
                    text = CostFormCountText(count);
                }
            }
            // Totals add the unrounded values, not the printed ones, and are rounded once at the
            // end. Three cells of 0.40 give 1.2, shown as 1.
            rowSum += shown;
            columnSums[static_cast<size_t>(column)] += shown;
            // Dashes are stored too, because Cell computes its index from a full grid of rows
            // times columns.
            form.cells.push_back({column * kColumnWidth + kFirstColumn, row * kRowHeight + 18, text});
        }
        form.rowTotals.push_back({columns * kColumnWidth + kFirstColumn, row * kRowHeight + 18, CostFormTotalText(rowSum)});
    }
    const int totalsTop = rows * kRowHeight + 28;
    for (int column = 0; column < columns; ++column)
        form.columnTotals.push_back(
            {column * kColumnWidth + kFirstColumn, totalsTop, CostFormTotalText(columnSums[static_cast<size_t>(column)])});
    form.totalsLabel = {30, totalsTop, "Totals per brick"};

    // Zero up to a largest side of 12, negative beyond it. A side of 16 gives -48, which makes the
    // window 48 pixels higher.
    const int a = std::min(0, 144 - 12 * table.largestSide);
    // The window is capped at 100 pixels less than the main window, whereas contentHeight below is
    // not, so the surplus is reached by scrolling. With 10 rows and side 16 the wish is 368; a
    // main height of 400 limits it to 300.
    form.clientHeight = std::min(in.mainClientHeight - 100, rows * kRowHeight - a + 120);
    form.clientWidth = columns * kColumnWidth + 256;
    form.contentHeight = totalsTop + kRowHeight + 8;

    if (in.guidelines) {
        const int right = columns * kColumnWidth + 190;
        // Adds a vertical band only while two columns remain for it. Five columns get one band,
        // over the first two; six get a second one at left 350.
        for (int k = 0; kBandStep * k + 272 <= columns * kColumnWidth + kFirstColumn; ++k) {
            const int left = 190 + kBandStep * k;
            form.guides.push_back({left, 16, std::min(kBandSize, right - left), rows * kRowHeight});
        }
        const int bottom = rows * kRowHeight + 16;
        // Horizontal bands need just one remaining row and are cut at the last one. With 10 rows
        // the second band starts at 176 and is 40 high instead of 80.
        for (int k = 0; kBandStep * k + 82 < rows * kRowHeight + 72; ++k) {
            const int top = 16 + kBandStep * k;
            form.guides.push_back({190, top, columns * kColumnWidth, std::min(kBandSize, bottom - top)});
        }
    }
    return form;
}

}  // namespace tessarium
