#include "shell/BrickReplacement.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "layout/BrickFitting.h"
#include "platform/Blend.h"
#include "platform/Numeric.h"
#include "platform/Resample.h"
#include "render/ResultRenderer.h"
#include "render/StudTextures.h"
#include "shell/MosaicPipeline.h"
#include "shell/ProjectCommands.h"

namespace tessarium {

std::string FillIn(const std::string& text, const std::vector<std::string>& values) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'd' || text[i + 1] == 's') &&
            next < values.size()) {
            out += values[next++];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

namespace {

// Whether stone kind `stone` lies as a piece of studhor x studver studs. Fitting lays a kind along the row or
// turned across it. A wall lays every kind one stud high with its height along the row, a 1 x 2 kind turned
// first into a one-stud piece seen from its end (as the run's copy of the table turns it, PreRotateWallStones).
bool LiesAs(const Stone& stone, int studhor, int studver, bool wall) {
    if (stone.width < 1 || stone.height < 1) return false;
    if (wall) {
        const int along = stone.width == 1 && stone.height == 2 ? 1 : stone.height;
        return studver == 1 && along == studhor;
    }
    return std::min(stone.width, stone.height) == std::min(studhor, studver) &&
           std::max(stone.width, stone.height) == std::max(studhor, studver);
}

// The stone kind of the brick of colour `colour` and studhor x studver studs. The grid keeps only a brick's
// size, and a table may hold several kinds of one size (3004 and 3065 are both 1 x 2), so the kind is the first
// of that size, in the order fitting tries the colour's kinds, of which the usage counts hold one in this
// colour: a replacement then moves a stone that was counted, and the counts keep adding up to the grid. When
// the counts hold none, the first such kind that is available in the colour, as an opened project counts it;
// -1 when the table has no kind that lies so.
int LaidStoneKind(const Session& session, int studhor, int studver, int colour) {
    const ColourTable& table = session.table;
    if (studhor <= 0 || studver <= 0 || colour < 0 || colour >= table.ColourCount()) return -1;
    const bool wall = session.controls.wall;
    int available = -1;
    for (int s : StoneOrder(table, colour)) {
        if (!LiesAs(table.stones[static_cast<size_t>(s)], studhor, studver, wall)) continue;
        if (s < session.usage.Stones() && colour < session.usage.Colours() && session.usage.At(s, colour) > 0)
            return s;
        if (available < 0 && table.Entry(s, colour).available) available = s;
    }
    return available;
}

}  // namespace

BuilderBrick BrickAt(const Session& session, int column, int row) {
    BuilderBrick brick;
    brick.column = column;
    brick.row = row;
    const BuilderGrid& grid = session.builder;
    if (!grid.Contains(column, row)) return brick;
    const BuilderCell& cell = grid.At(column, row);
    if (cell.studhor == 0 || cell.studver == 0) return brick;
    brick.valid = true;
    brick.originColumn = cell.originColumn;
    brick.originRow = cell.originRow;
    brick.studhor = cell.studhor;
    brick.studver = cell.studver;
    brick.colour = cell.color;
    brick.stone = LaidStoneKind(session, cell.studhor, cell.studver, cell.color);
    return brick;
}

ReplacementOffer OfferFor(const Session& session, const BuilderBrick& brick, int colour) {
    ReplacementOffer offer;
    const ColourTable& table = session.table;
    if (!brick.valid || brick.stone < 0 || brick.stone >= table.StoneCount() || colour < 0 ||
        colour >= table.ColourCount())
        return offer;
    const StoneColour& entry = table.Entry(brick.stone, colour);
    offer.available = entry.available;
    offer.amount = entry.amount;
    offer.cost = entry.cost;
    if (brick.stone < session.usage.Stones() && colour < session.usage.Colours())
        offer.used = session.usage.At(brick.stone, colour);
    offer.accepted = offer.available && (offer.amount < 1 || offer.amount != offer.used);
    offer.usedText = offer.amount != 0 ? Format("%d / %d", offer.used, offer.amount) : Format("%d", offer.used);
    offer.availText = session.texts.TextOfKey(offer.available ? 288 : 289);
    offer.costText = Format("%4.2f %s", static_cast<double>(offer.cost) / (table.unity != 0 ? table.unity : 1),
                            session.currency.c_str());
    return offer;
}

bool ReplacementPossible(const Session& session) {
    return session.controls.library == Library::Lego && !session.engine.DuploLayout && !session.engine.Busy &&
           session.builder.W == session.bricks.W && session.builder.H == session.bricks.H && session.bricks.W > 0;
}

std::vector<int> BuilderLayerColours(const Session& session) {
    std::vector<int> colours;
    for (int c = 0; c < session.table.ColourCount(); ++c) {
        bool used = false;
        for (int s = 0; s < session.usage.Stones() && c < session.usage.Colours() && !used; ++s)
            used = session.usage.At(s, c) > 0;
        if (used) colours.push_back(c);
    }
    return colours;
}

void RedrawResultBrick(Session& session, int originColumn, int originRow) {
    const BrickCell& cell = session.bricks.At(originColumn, originRow);
    if (cell.studhor <= 0 || cell.studver <= 0) return;
    const RenderContext context = RenderContextFor(session);
    const int m = context.Multiplier;
    if (m < 1 || session.resultImage.Empty()) return;
    DrawBrick(session.resultImage, originColumn * m, originRow * m, cell.studhor * m, cell.studver * m, cell.color,
              context);
    if (context.wall || !context.studs3D) return;
    const Image texture =
        Resample(context.AllDuploParts ? DupTexture() : NopTexture(), m, m, ResampleFilter::Nearest);
    for (int v = originRow; v < originRow + cell.studver; ++v)
        for (int u = originColumn; u < originColumn + cell.studhor; ++u)
            for (int y = 0; y < m; ++y)
                for (int x = 0; x < m; ++x) {
                    const int px = u * m + x, py = v * m + y;
                    if (!session.resultImage.Contains(px, py)) continue;
                    const Argb a = session.resultImage.At(px, py), b = texture.At(x, y);
                    auto mul = [](int p, int q) { return (p * q + 127) / 255; };
                    session.resultImage.At(px, py) = MakeArgb(mul(RedOf(a), RedOf(b)), mul(GreenOf(a), GreenOf(b)),
                                                              mul(BlueOf(a), BlueOf(b)), AlphaOf(a));
                }
}

namespace {

// A 64-bit fingerprint of the brick layout (size and every cell), to tell the layout the replacements were made
// on from one a later run or an opened project laid.
std::uint64_t LayoutFingerprint(const BrickGrid& grid) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::uint64_t value) { hash = (hash ^ value) * 1099511628211ull; };
    mix(static_cast<std::uint32_t>(grid.W));
    mix(static_cast<std::uint32_t>(grid.H));
    for (const BrickCell& cell : grid.cells) {
        mix(static_cast<std::uint32_t>(cell.color));
        mix(static_cast<std::uint32_t>(cell.studhor));
        mix(static_cast<std::uint32_t>(cell.studver));
    }
    return hash;
}

void ShowCost(Session& session) {
    const int unity = session.table.unity != 0 ? session.table.unity : 1;
    session.view.estimatedCostText =
        Format("%s: %3.0f %s", session.texts.Text(TextId::EstimatedCost).c_str(),
               static_cast<double>(session.engine.EstimatedCost) / unity, session.currency.c_str());
    // The builder's title carries the estimate too (Lego layouts only reach here).
    const InterfaceTexts& t = session.texts;
    session.view.builderTitle = Format("Tessarium %s (%s: %3.2f %s)", t.Text(TextId::MosaicBuilder).c_str(),
                                       t.Text(TextId::BuilderEstimatedCost).c_str(),
                                       session.engine.EstimatedCost / session.table.unity, session.currency.c_str());
}

// One replacement: the new state is computed on Do, the former one kept for Undo, so undo and redo give back
// exactly the same bytes (the cost is a float, and a - x + x need not be a).
class ReplaceStep : public UndoStep {
public:
    ReplaceStep(Session& session, BuilderBrick brick, int newColour, std::string caption)
        : session_(session), brick_(brick), newColour_(newColour), caption_(std::move(caption)) {}

    void Do() override {
        Session& s = session_;
        // A later run or an opened project lays new bricks: a step recorded on the former layout then leaves
        // the new one alone.
        applied_ = Matches(brick_.colour);
        if (!applied_) return;
        oldCost_ = s.engine.EstimatedCost;
        oldCostText_ = s.view.estimatedCostText;
        oldColourUsed_ = s.colourUsed;
        oldUsedCount_ = s.engine.UsedColourCount;
        oldColoursText_ = s.view.coloursUsedText;
        oldTitle_ = s.view.builderTitle;
        SaveResultRegion();
        Apply(newColour_);
        const StoneColour& from = s.table.Entry(brick_.stone, brick_.colour);
        const StoneColour& to = s.table.Entry(brick_.stone, newColour_);
        s.engine.EstimatedCost = s.engine.EstimatedCost - static_cast<float>(from.cost) + static_cast<float>(to.cost);
        s.usage.At(brick_.stone, brick_.colour) -= 1;
        s.usage.At(brick_.stone, newColour_) += 1;
        RedrawResultBrick(s, brick_.originColumn, brick_.originRow);
        RecountColours();
        ShowCost(s);
        s.replacedLayout = LayoutFingerprint(s.bricks);
        Raise();
    }

    void Undo() override {
        Session& s = session_;
        if (!applied_ || !Matches(newColour_)) return;
        applied_ = false;
        Apply(brick_.colour);
        s.engine.EstimatedCost = oldCost_;
        s.usage.At(brick_.stone, brick_.colour) += 1;
        s.usage.At(brick_.stone, newColour_) -= 1;
        RestoreResultRegion();
        s.view.estimatedCostText = oldCostText_;
        s.view.builderTitle = oldTitle_;
        s.colourUsed = oldColourUsed_;
        s.engine.UsedColourCount = oldUsedCount_;
        s.view.coloursUsedText = oldColoursText_;
        s.replacedLayout = LayoutFingerprint(s.bricks);
        Raise();
    }

    std::string Caption() const override { return caption_; }

private:
    // The brick is where the step found it, in `colour`.
    bool Matches(int colour) const {
        const Session& s = session_;
        if (!s.bricks.Contains(brick_.originColumn, brick_.originRow)) return false;
        const BrickCell& cell = s.bricks.At(brick_.originColumn, brick_.originRow);
        return cell.color == colour && cell.studhor == brick_.studhor && cell.studver == brick_.studver &&
               brick_.stone < s.usage.Stones() && newColour_ < s.usage.Colours() && brick_.colour < s.usage.Colours();
    }

    // The colours the layout uses after the change: a new colour may come in, the old one may be gone. The colour
    // list's checks stay as they are, since they choose the colours the next run may match.
    void RecountColours() {
        Session& s = session_;
        const int N = s.usage.Colours();
        s.colourUsed.assign(static_cast<size_t>(N), 0);
        int used = 0;
        for (int c = 0; c < N; ++c) {
            for (int st = 0; st < s.usage.Stones(); ++st)
                if (s.usage.At(st, c) > 0) s.colourUsed[static_cast<size_t>(c)] = 1;
            used += s.colourUsed[static_cast<size_t>(c)];
        }
        s.engine.UsedColourCount = used;
        s.view.coloursUsedText = Format("%d", used);
    }

    void Apply(int colour) {
        Session& s = session_;
        s.bricks.At(brick_.originColumn, brick_.originRow).color = colour;
        for (int j = brick_.originRow; j < brick_.originRow + brick_.studver; ++j)
            for (int i = brick_.originColumn; i < brick_.originColumn + brick_.studhor; ++i)
                if (s.builder.Contains(i, j)) s.builder.At(i, j).color = colour;
    }

    // The result pixels the brick covers: its studs at Multiplier pixels, rows stretched as the drawing does.
    void Region(int& x0, int& y0, int& x1, int& y1) const {
        const Session& s = session_;
        const int m = std::max(s.engine.Multiplier, 1);
        const int extra = ExtraRowHeight(m, s.engine.CellRatio);
        x0 = brick_.originColumn * m;
        x1 = x0 + brick_.studhor * m;
        y0 = brick_.originRow * (m + extra);
        y1 = y0 + brick_.studver * m + 2 * std::max(extra, 0) + 2;
        x0 = std::clamp(x0, 0, s.resultImage.width);
        x1 = std::clamp(x1, 0, s.resultImage.width);
        y0 = std::clamp(y0, 0, s.resultImage.height);
        y1 = std::clamp(y1, 0, s.resultImage.height);
    }

    void SaveResultRegion() {
        int x0, y0, x1, y1;
        Region(x0, y0, x1, y1);
        saved_ = Image(x1 - x0, y1 - y0);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) saved_.At(x - x0, y - y0) = session_.resultImage.At(x, y);
    }

    void RestoreResultRegion() {
        int x0, y0, x1, y1;
        Region(x0, y0, x1, y1);
        for (int y = y0; y < y1 && y - y0 < saved_.height; ++y)
            for (int x = x0; x < x1 && x - x0 < saved_.width; ++x)
                session_.resultImage.At(x, y) = saved_.At(x - x0, y - y0);
    }

    void Raise() {
        Changes changed;
        changed.bricks = changed.result = changed.view = true;
        session_.versions.Raise(changed);
    }

    Session& session_;
    BuilderBrick brick_;
    int newColour_;
    std::string caption_;
    bool applied_ = false;
    std::vector<int> oldColourUsed_;
    int oldUsedCount_ = 0;
    std::string oldColoursText_;
    float oldCost_ = 0;
    std::string oldCostText_, oldTitle_;
    Image saved_;
};

}  // namespace

bool ReplaceBrick(Session& session, int column, int row, int newColour) {
    if (!ReplacementPossible(session)) return false;
    const BuilderBrick brick = BrickAt(session, column, row);
    if (!brick.valid || brick.studhor <= 0 || brick.stone < 0 || newColour < 0 ||
        newColour >= session.table.ColourCount())
        return false;
    if (newColour == brick.colour) {
        if (session.ui)
            session.ui->ShowMessage(
                MessageKind::Information,
                FillIn(session.texts.Window(WindowText::SameColour, "The brick is %s already: nothing is replaced."),
                       {session.table.colours[static_cast<size_t>(newColour)].name}),
                MessageButtons::Ok);
        return false;
    }
    if (brick.stone >= session.usage.Stones() || newColour >= session.usage.Colours()) return false;
    const ReplacementOffer offer = OfferFor(session, brick, newColour);
    const std::string piece = session.table.stones[static_cast<size_t>(brick.stone)].ID + " " +
                              session.table.colours[static_cast<size_t>(newColour)].name;
    if (!offer.available) {
        if (session.ui)
            session.ui->ShowMessage(MessageKind::Warning, session.texts.TextOfKey(289) + ": " + piece,
                                    MessageButtons::Ok);
        return false;
    }
    if (offer.amount > 0 && offer.used >= offer.amount) {
        const int left = std::max(0, offer.amount - offer.used);
        if (session.ui)
            session.ui->ShowMessage(
                MessageKind::Warning,
                FillIn(session.texts.Window(WindowText::OutOfStock, "Only %d left in stock of %s."),
                       {std::to_string(left), piece}),
                MessageButtons::Ok);
        return false;
    }
    // The first replacement on a layout laid since the last one: that layout as it was laid or opened is the
    // state the undo stack starts from, and replacements of an earlier layout no longer apply.
    if (LayoutFingerprint(session.bricks) != session.replacedLayout) {
        session.undo.Clear();
        session.undo.SetClean();
    }
    session.undo.Push(std::make_unique<ReplaceStep>(session, brick, newColour,
                                                    session.texts.Window(WindowText::ReplaceBrick, "Replace brick")));
    return true;
}

bool UnsavedReplacements(const Session& session) {
    return !session.undo.IsClean() && session.bricks.W > 0 &&
           LayoutFingerprint(session.bricks) == session.replacedLayout;
}

bool MayCloseWithReplacements(Session& session) {
    if (!UnsavedReplacements(session) || !session.ui) return true;
    const std::string question = session.texts.Window(
        WindowText::UnsavedReplacements,
        "The bricks replaced in the builder are not saved. Save the project before closing?");
    switch (session.ui->ShowMessage(MessageKind::Confirmation, question, MessageButtons::YesNoCancel)) {
        case Answer::Yes: return SaveAsProject(session);
        case Answer::No: return true;
        default: return false;
    }
}

}  // namespace tessarium
