/*
 * Works back from the picture names of a combination table to the two plates behind each colour,
 * and from there to costs and amounts. ResolveCombos does this for the whole table and records a
 * problem per colour instead of stopping; the other two functions build on it. PriceComboTable
 * writes the costs into the table, while ResolveSessionCombos accepts only a complete result.
 */
#include "shell/ComboResolution.h"

#include "model/ComboName.h"
#include "platform/Numeric.h"
#include "shell/BrickLinkTable.h"
#include "shell/Session.h"

namespace tessarium {

namespace {

// The last colour whose ID, written in decimal, equals `text`; -1 when none does.
int LastColourRow(const BrickLinkData& data, const std::string& text) {
    // Compared as text, so "07" does not match ID 7. The loop runs to the end so that a later
    // equal ID replaces an earlier one.
    int found = -1;
    for (size_t r = 0; r < data.colours.size(); ++r)
        if (std::to_string(data.colours[r].colorId) == text) found = static_cast<int>(r);
    return found;
}

// The result -1 keeps an absent part apart from column 0, which is a valid column; ResolveCombos
// turns it into MissingParts.
int LastPartColumn(const BrickLinkData& data, const std::string& part) {
    int found = -1;
    for (size_t c = 0; c < data.catalogue.size(); ++c)
        if (data.catalogue[c].partId == part) found = static_cast<int>(c);
    return found;
}

// A whole number of digits only (no sign): the form a BrickLink colour ID takes in a picture name.
bool NonNegativeId(const std::string& text) {
    // The sign is tested separately because "-0" has the value 0 and would pass the range test.
    const std::optional<int> value = WholeInteger(text);
    return value && *value >= 0 && text[0] != '-';
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ComboPlates ResolveCombos(const ColourTable& table, const UsageMatrix& usage, const BrickLinkData& data,
                          PriceKind kind) {
    ComboPlates plates;
    plates.colours = data.colours;
    plates.rows.assign(data.colours.size(), ComboRowTotals{});
    plates.pairs.assign(static_cast<size_t>(table.ColourCount()), ComboPair{});
    plates.studs.assign(static_cast<size_t>(table.ColourCount()), 0);
    // A negative entry means that the table has no 1 x 1 stone kind; kind 0 is used then.
    const int oneByOne = table.stoneBySize[1][1];
    plates.stoneKind = oneByOne >= 0 ? oneByOne : 0;
    plates.unity = table.unity > 0 ? table.unity : 100;

    const int squareColumn = LastPartColumn(data, kSquarePlatePart);
    const int roundColumn = LastPartColumn(data, kRoundPlatePart);
    const BrickLinkOverview overview(data);
    // Reads plates.unity, so that must be set before the first call.
    auto cost = [&](int row, int column) {
        return ComboPlateCost(ComboPlatePrice(overview.CostText(data, row, column, kind)), plates.unity);
    };

    for (int c = 0; c < table.ColourCount(); ++c) {
        ComboPair& pair = plates.pairs[c];
        const ComboIdTexts ids = SplitComboName(FileNameOf(table.PictureFile(c, 1, 1)));
        // The first failing test names the problem: with both IDs unknown, only the square is
        // reported. A colour that fails adds nothing to the row totals.
        if (!NonNegativeId(ids.square) || !NonNegativeId(ids.round)) {
            pair.problem = ComboProblem::NoIds;
            continue;
        }
        pair.squareRow = LastColourRow(data, ids.square);
        pair.roundRow = LastColourRow(data, ids.round);
        if (pair.squareRow < 0) {
            pair.problem = ComboProblem::UnknownSquareId;
            continue;
        }
        if (pair.roundRow < 0) {
            pair.problem = ComboProblem::UnknownRoundId;
            continue;
        }
        if (squareColumn < 0 || roundColumn < 0) {
            pair.problem = ComboProblem::MissingParts;
            continue;
        }
        pair.squareCost = cost(pair.squareRow, squareColumn);
        pair.roundCost = cost(pair.roundRow, roundColumn);
        // Usage may cover fewer stones or colours than the table, as with the empty matrix from
        // PriceComboTable; such colours count 0 studs.
        const int64_t studs = plates.stoneKind < usage.Stones() && c < usage.Colours() ? usage.At(plates.stoneKind, c) : 0;
        plates.studs[c] = studs;
        ComboRowTotals& square = plates.rows[pair.squareRow];
        ComboRowTotals& round = plates.rows[pair.roundRow];
        square.squarePlateCost = pair.squareCost;
        round.roundPlateCost = pair.roundCost;
        // Amounts and costs add up because several pairs can share a row, while the plate costs
        // above are simply set. With 40 studs, a square cost of 10 and a round cost of 15, the
        // square row gains 400 and the round row 600.
        square.squareAmount += studs;
        round.roundAmount += studs;
        square.squareCost += studs * pair.squareCost;
        round.roundCost += studs * pair.roundCost;
    }
    return plates;
}

void PriceComboTable(ColourTable& table, const BrickLinkData& data, PriceKind kind) {
    // Only plate costs are needed here, not stud counts, so an empty usage is enough.
    const ComboPlates plates = ResolveCombos(table, UsageMatrix{}, data, kind);
    for (int c = 0; c < table.ColourCount(); ++c) {
        const ComboPair& pair = plates.pairs[static_cast<size_t>(c)];
        if (pair.Resolved() && plates.stoneKind < table.StoneCount())
            table.Entry(plates.stoneKind, c).cost = pair.squareCost + pair.roundCost;
    }
    BuildEntryTexts(table);
}

std::optional<ComboPlates> ResolveSessionCombos(Session& session) {
    session.table.combo = true;
    ComboPlates plates = ResolveCombos(session.table, session.usage, session.bricklink.data,
                                       session.bricklink.priceKind);
    if (plates.Complete()) return plates;
    session.table.combo = false;
    std::string text = session.texts.Text(TextId::ComboColoursUnresolved);
    // Stops at the first unresolved colour, so the message names one colour however many failed.
    for (size_t c = 0; c < plates.pairs.size(); ++c)
        if (!plates.pairs[c].Resolved()) {
            text += "\n" + session.table.colours[c].name + ": " + ComboProblemText(plates.pairs[c].problem);
            break;
        }
    if (session.ui) session.ui->ShowMessage(MessageKind::Error, text, MessageButtons::Ok);
    return std::nullopt;
}

}  // namespace tessarium
