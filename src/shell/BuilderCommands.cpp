/*
 * Turns the session's finished layout into the input of the builder drawing, and offers that
 * drawing as a layered PSD file and as a command that opens the builder window. MakeBuilderSource
 * gathers grid, table, sizes and picture callbacks; SaveBuilderPsd builds its tiles from that
 * source and writes them. The source holds pointers into the session instead of copies of the grid
 * and table, so the session must stay in place while a source or its callbacks are in use.
 */
#include "shell/BuilderCommands.h"

#include <filesystem>

#include "outputs/PsdWriter.h"
#include "platform/ImageIO.h"
#include "platform/Numeric.h"
#include "platform/PlatformError.h"
#include "render/PictureLayout.h"
#include "shell/BrickReplacement.h"

namespace tessarium {

BuilderKind BuilderKindFor(const Session& session) {
    // Tested before the library, so a photo mosaic that lays out pictures gets Pictures even with
    // a Lego table.
    if (session.controls.photoMosaic && session.controls.picturesForLayout) return BuilderKind::Pictures;
    if (session.controls.library == Library::Lego) return BuilderKind::Bricks;
    return BuilderKind::Ministeck;
}

BuilderSource MakeBuilderSource(const Session& session) {
    BuilderSource source;
    source.table = &session.table;
    source.grid = &session.builder;
    source.kind = BuilderKindFor(session);
    source.studPixels = 16;
    // A stud is 16 pixels wide and its row follows the cell ratio: a ratio of 1.2 gives 19.2,
    // hence 19 pixels.
    source.rowPixels = RoundHalfEven(16.0 * static_cast<double>(session.engine.CellRatio));
    source.multiplier = session.engine.Multiplier;
    source.cellRatio = session.engine.CellRatio;
    source.wall = session.controls.wall;
    source.duploStuds = session.engine.AllDuploParts;
    source.colours = BuilderLayerColours(session);
    if (source.kind == BuilderKind::Pictures) {
        // The callbacks below outlive this call, so they capture this pointer by value; a
        // reference to a local would dangle.
        const ColourTable* table = &session.table;
        source.pictures = [table](int colour, int studhor, int studver) -> std::shared_ptr<const Image> {
            // The picture of the brick's size, or of the turned size when only that one exists.
            for (auto [a, b] : {std::pair{studhor, studver}, std::pair{studver, studhor}}) {
                // A 2 x 1 brick asks for the 2 x 1 picture first, then for the 1 x 2 one.
                const std::string name = table->PictureFile(colour, a, b);
                if (name.empty()) continue;
                const std::string path = table->pictureFolder + "/" + name;
                // With an error code the file test returns false instead of throwing, so a path
                // that cannot be examined counts as missing.
                std::error_code error;
                if (!std::filesystem::is_regular_file(path, error)) continue;
                try {
                    return std::make_shared<Image>(ReadImageFile(path));
                } catch (const PlatformError&) {
                    return nullptr;   // a picture that cannot be read is skipped like a missing one
                }
            }
            return nullptr;
        };
        // A photo mosaic's bricks show the pictures its tile matching chose, where they fit the brick.
        if (session.studPictures.Holds(session.engine.W, session.engine.H)) {
            // Reached only when the stored choices match the mosaic's size; otherwise both
            // callbacks below stay empty and only the lookup by colour and size is set.
            const StudPictures* studs = &session.studPictures;
            source.chosenPicture = [studs](int column, int row, int colour, int studhor, int studver) {
                return ChosenPictureName(studs, column, row, colour, studhor, studver);
            };
            source.readPicture = [table](const std::string& name) -> std::shared_ptr<const Image> {
                try {
                    return std::make_shared<Image>(ReadImageFile(table->pictureFolder + "/" + name));
                } catch (const PlatformError&) {
                    return nullptr;
                }
            };
        }
    }
    return source;
}

bool BuilderAvailable(const Session& session) {
    const EngineState& e = session.engine;
    // Both the builder grid and the brick grid must have the engine's current size, so a grid left
    // from a mosaic of another size keeps the builder disabled.
    return !e.Busy && e.MosaicExists && !e.DuploLayout && !session.resultWithoutParts && session.builder.W > 0 &&
           session.builder.W == e.W && session.builder.H == e.H && session.bricks.W == e.W &&
           session.bricks.H == e.H;
}

bool SaveBuilderPsd(Session& session, const std::string& path) {
    const BuilderTiles tiles(MakeBuilderSource(session));
    // Checked before writing, so a refused picture leaves the target file untouched. Without a
    // user interface the false result is the only sign of the refusal.
    if (!PsdSizeFits(tiles.Width(), tiles.Height())) {
        if (session.ui)
            session.ui->ShowMessage(
                MessageKind::Warning,
                FillIn(session.texts.Window(WindowText::PsdTooLarge, "The layered picture would be %d x %d pixels; "
                                                                     "a PSD file holds at most %d pixels per side."),
                       {std::to_string(tiles.Width()), std::to_string(tiles.Height()), std::to_string(kPsdMaxSide)}),
                MessageButtons::Ok);
        return false;
    }
    WriteBuilderPsd(tiles, path);
    return true;
}

void SaveBuilderPsdIfAsked(Session& session) {
    // An empty folder would turn the path into "/BuilderLayers.psd", at the root of the drive.
    if (!session.controls.saveColourLayers || session.resultsFolder.empty()) return;
    SaveBuilderPsd(session, session.resultsFolder + "/" + kBuilderPsdName);
}

namespace {

class ShowBuilderCommand : public Command {
public:
    explicit ShowBuilderCommand(std::function<CommandResult(Session&)> show) : show_(std::move(show)) {}
    CommandId Id() const override { return CommandId::ShowBuilder; }
    // An empty `show` disables the command; Run calls it unchecked and relies on this test, since
    // calling an empty std::function throws.
    bool IsEnabled(const Session& session) const override { return show_ && BuilderAvailable(session); }
    CommandResult Run(Session& session, const CommandArguments&) const override { return show_(session); }

private:
    std::function<CommandResult(Session&)> show_;
};

}  // namespace

std::shared_ptr<const Command> MakeShowBuilderCommand(std::function<CommandResult(Session&)> show) {
    return std::make_shared<ShowBuilderCommand>(std::move(show));
}

}  // namespace tessarium
