/*
 * Supplies the figures and texts for Ministeck prices, the baseplate list and the library type,
 * and builds the overview window as plain data. The overview sets up column headings, then fills
 * rows colour by colour while adding up row and column sums, and formats the totals last. In cost
 * mode it asks MosaicCostBasis whether cells can carry prices, or whether each row takes the cost
 * of its sets and strips.
 */
#include "engine/MinisteckLibrary.h"

#include <charconv>
#include <cmath>

#include "engine/MosaicSize.h"
#include "platform/Numeric.h"

namespace tessarium {

double MinisteckPrice(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    size_t last = text.find_last_not_of(" \t");
    if (first == std::string::npos) return kDefaultMinisteckPrice;
    std::string number = text.substr(first, last - first + 1);
    // Every comma becomes a point, so "1,234.5" turns into "1.234.5", is not read to its end and
    // yields the default price.
    for (char& ch : number)
        if (ch == ',') ch = '.';
    // std::from_chars does not accept a leading plus sign, so it is removed first.
    if (!number.empty() && number[0] == '+') number.erase(0, 1);
    double value = 0;
    const char* end = number.data() + number.size();
    auto [ptr, error] = std::from_chars(number.data(), end, value, std::chars_format::fixed);
    // The whole text must be consumed: "0.15 EUR" gives the default, and so does "1e3", because
    // the fixed format stops at the exponent. The isfinite test is needed because from_chars also
    // reads "inf" and "nan".
    if (error != std::errc() || ptr != end || !std::isfinite(value)) return kDefaultMinisteckPrice;
    return value;
}

MinisteckRange MinisteckCostRange(int W, int H, double setPrice, double stripPrice) {
    // The stud count is taken as a double, so large sizes cannot overflow an int. 64 x 64 studs at
    // 0.15 each give 4096 / 127 x 0.15 = 4.84, so 5, and 4096 / 20 x 0.15 = 30.72, so 31.
    const double studs = static_cast<double>(W) * H;
    return {RoundHalfEven(studs / kStudsPerSet * setPrice), RoundHalfEven(studs / kPiecesPerStrip * stripPrice)};
}

std::string MinisteckCostRangeText(const std::string& costLabel, const MinisteckRange& range,
                                   const std::string& currency) {
    return Format("%s: %d - %d %s", costLabel.c_str(), range.low, range.high, currency.c_str());
}

std::string MinisteckZeroEstimateText(const std::string& estimateLabel, const std::string& currency) {
    return Format("%s: 0 %s", estimateLabel.c_str(), currency.c_str());
}

std::string MinisteckEstimateText(const std::string& estimateLabel, float cost, const std::string& currency) {
    return Format("%s: %3.2f %s", estimateLabel.c_str(), static_cast<double>(cost), currency.c_str());
}

// Items keep the order of BaseplateList, because SetBoardSize uses the selected index to look up
// the plate there. In metric units a 48 stud Lego side is 48 x 25.4 / 32 = 38.1, shown as 38, and
// a 32 stud Ministeck side is 13.334, shown as 13.3.
std::vector<std::string> BaseplateItems(bool ministeck, bool metric) {
    std::vector<std::string> items;
    for (const Baseplate& plate : BaseplateList(ministeck)) {
        const double w = plate.width, h = plate.height;
        if (!ministeck) {
            const double f = metric ? 25.4 / 32 : 10.0 / 32;
            items.push_back(Format(metric ? "%d x %d (%2.0f x %2.0f cm)" : "%d x %d (%2.0f x %2.0f inch)",
                                   plate.width, plate.height, w * f, h * f));
        } else {
            const double f = metric ? 6.667 / 16 : 2.624803 / 16;
            items.push_back(Format(metric ? "%d x %d (%3.1f x %3.1f cm)" : "%d x %d (%3.1f x %3.1f inch)",
                                   plate.width, plate.height, w * f, h * f));
        }
    }
    return items;
}

LibraryTypeLayout LibraryTypeFor(bool ministeck, bool metric) {
    LibraryTypeLayout layout;
    layout.baseplates = BaseplateItems(ministeck, metric);
    layout.ministeckPricesVisible = ministeck;
    layout.CB3DChecked = !ministeck;
    layout.studs3DEnabled = !ministeck;
    layout.pictureLibraryEnabled = !ministeck;
    layout.costTabVisible = ministeck;
    layout.builderEditVisible = !ministeck;
    return layout;
}

std::string OverviewAmountText(long long count) {
    if (count <= 9) return Format("  %lld", count);
    if (count <= 99) return Format(" %lld", count);
    return Format("%lld", count);
}

MinisteckOverviewModel BuildMinisteckOverview(const ColourTable& table, const UsageMatrix& usage, bool costMode,
                                              const std::string& title233, const std::string& title234,
                                              const std::string& lShapeCaption124,
                                              const MosaicCostInputs* costs) {
    const int S = table.StoneCount(), N = table.ColourCount();
    MinisteckOverviewModel model;
    model.costMode = costMode;
    model.title = "Tessarium - " + (costMode ? title233 : title234);
    model.clientWidth = S * 42 + 256;
    model.clientHeight = N * 20 + 130;

    for (int i = 0; i < S; ++i) {
        const Stone& stone = table.stones[i];
        OverviewPiece piece;
        piece.left = i * 42 + 200;
        if (i == table.lShapeIndex) {
            piece.picture = "MiniImg";
            piece.pictureLeft = i * 42 + 200;
            piece.caption = lShapeCaption124;
        } else {
            piece.picture = Format("Mini%dx%d", stone.width, stone.height);
            // Each stud of width moves the picture 5 pixels left, which keeps pieces centred on
            // one line: width 1 starts 5 pixels right of the column's left edge, width 2 on it,
            // and width 4 starts 10 pixels left of it.
            piece.pictureLeft = i * 42 - stone.width * 5 + 210;
            piece.caption = Format("%d x %d", stone.width, stone.height);
        }
        piece.captionTop = 58 - stone.height * 12;
        model.pieces.push_back(piece);
    }
    // The other kind's size is formatted afresh instead of comparing two captions, since an
    // earlier kind's caption may already have been replaced by its ID. Otherwise the second of two
    // "1 x 2" kinds would find no match and keep its size.
    for (int i = 0; i < S; ++i)
        for (int o = 0; o < S; ++o)
            if (o != i && i != table.lShapeIndex && o != table.lShapeIndex &&
                model.pieces[i].caption == Format("%d x %d", table.stones[o].width, table.stones[o].height)) {
                model.pieces[i].caption = table.stones[i].ID;
                break;
            }
    const bool setsAndStrips =
        costMode && costs != nullptr && MosaicCostBasis(table, usage, costs->ministeck) == CostBasis::SetsAndStrips;

    // The usage matrix may be smaller than the table; kinds or colours outside it count as 0.
    auto count = [&](int k, int c) { return (k < usage.Stones() && c < usage.Colours()) ? usage.At(k, c) : 0; };
    std::vector<double> rowSum(static_cast<size_t>(N), 0.0), columnSum(static_cast<size_t>(S), 0.0);
    for (int k = 0; k < N; ++k) {
        const BrickColour& colour = table.colours[k];
        OverviewColour row;
        row.text = "  " + colour.name;
        row.colour = MakeArgb(colour.red, colour.green, colour.blue);
        row.blackText = LabelIsBlack(row.colour);
        row.top = k * 20 + 85;
        model.colours.push_back(row);
        for (int i = 0; i < S; ++i) {
            OverviewCell cell;
            cell.left = i * 42 + 200;
            cell.top = k * 20 + 87;
            const int g = count(i, k);
            if (table.Entry(i, k).available && g > 0 && !setsAndStrips) {
                double shown = g;
                if (costMode) {
                    // With 3 pieces at cost 250 and unity 100 the cell shows 7.50. The sums take
                    // the unrounded value, so three cells of one third each print 0.33 but total
                    // 1.00.
                    shown = static_cast<double>(g) * table.Entry(i, k).cost / table.unity;
                    cell.text = Format("%3.2f", shown);
                } else {
                    cell.text = OverviewAmountText(g);
                }
                rowSum[static_cast<size_t>(k)] += shown;
                columnSum[static_cast<size_t>(i)] += shown;
            } else {
                cell.text = "   -";
            }
            // A cell is stored even when it only holds a dash, because Cell() finds its entry as
            // colour x kinds + kind.
            model.cells.push_back(cell);
        }
        // The cells added nothing to this row under sets and strips, so the assignment loses no
        // amount.
        if (setsAndStrips) rowSum[static_cast<size_t>(k)] = SetsAndStripsCost(*costs, k);
    }
    auto totalText = [costMode](double sum) {
        return costMode ? Format("%3.2f", sum) : OverviewAmountText(RoundHalfEven64(sum));
    };
    for (int k = 0; k < N; ++k)
        model.rowTotals.push_back({S * 42 + 200, k * 20 + 87, totalText(rowSum[static_cast<size_t>(k)])});
    // Cost totals such as "1234.56" are wider than a column: every second one goes a line lower so that
    // neighbours do not run into each other.
    for (int i = 0; i < S; ++i)
        model.columnTotals.push_back({i * 42 + 200, N * 20 + 97 + (costMode && i % 2 == 1 ? 14 : 0),
                                      setsAndStrips ? std::string("   -") : totalText(columnSum[static_cast<size_t>(i)])});
    // Summed from the rows because the column sums stay 0 under sets and strips.
    double grand = 0;
    for (double sum : rowSum) grand += sum;
    model.grandTotal = {S * 42 + 200, N * 20 + 97, totalText(grand)};
    return model;
}

}  // namespace tessarium
