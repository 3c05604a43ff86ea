/*
 * Builds the list of commands behind the window's own buttons and menu items, pairing a readiness
 * test over the session with an action that runs on the same session. The displays passed in are
 * copied into the closures, and whether each one is set is tested once, while the list is built,
 * so a display left empty then keeps its command unavailable afterwards. Actions call a display or
 * a session function and answer with a result, in several cases carrying Changes flags.
 * MissingMosaicMessage reads the same busy flag and mosaic state as the print tests, so its text
 * has to follow them when they change.
 */
#include "shell/WindowCommands.h"

#include "shell/BlueprintCommand.h"
#include "shell/FilterCommands.h"
#include "shell/MinisteckCommand.h"
#include "shell/PrepCommands.h"
#include "shell/Session.h"
#include "shell/StandardCommands.h"

namespace tessarium {

namespace {

// The flags are positional, so their order must match the members of Changes. The last one is set
// in the three sets below; the first two tell picture, table and plain view changes apart.
constexpr Changes kPictureChanges{true, false, false, false, true};
constexpr Changes kTableChanges{false, true, false, false, true};
constexpr Changes kViewChanges{false, false, false, false, true};

bool Idle(const Session& session) { return !session.engine.Busy; }
bool Always(const Session&) { return true; }

// The overviews count the pieces of a finished Ministeck run; the Lego cost form does not exist yet.
bool MinisteckOverviewReady(const Session& session) {
    // The library tested is the one selected in the controls at the moment of the call.
    return Idle(session) && session.controls.library == Library::Ministeck && session.engine.MosaicExists;
}

// The failure has no text of its own, but its changes still travel with it, so a failed blueprint
// print reports the same view changes as a successful one.
CommandResult ShownFailure(Changes changed = {}) { return CommandResult::Failed("", changed); }

}  // namespace

std::vector<std::shared_ptr<const Command>> WindowCommands(CommandDisplays displays) {
    // Takes the mode first and returns the action for it, so Show cost (true) and Show amount
    // (false) share one body.
    auto overview = [show = displays.ministeckOverview](bool costMode) -> CommandAction {
        return [show, costMode](Session& s, const CommandArguments&) {
            show(MinisteckOverview(s, costMode));
            return CommandResult{};
        };
    };
    // Calling an empty std::function throws, so these flags must be part of the readiness tests of
    // the commands that use the displays.
    const bool canShowOverview = static_cast<bool>(displays.ministeckOverview);
    const bool canPrint = static_cast<bool>(displays.printOptions);
    // Show cost and Show amount: the Ministeck overview, or for Lego the cost form.
    auto costForm = [overview, show = displays.legoCostForm](bool costMode) -> CommandAction {
        // The library is read when the command runs, so the same button can open the Lego form now
        // and the overview after a switch.
        return [overview, show, costMode](Session& s, const CommandArguments& a) {
            if (s.controls.library == Library::Lego) {
                show(costMode);
                return CommandResult{};
            }
            return overview(costMode)(s, a);
        };
    };
    auto costFormReady = [canShowOverview, canShowLego = static_cast<bool>(displays.legoCostForm)](const Session& s) {
        // This branch mirrors the one in costForm and must change with it, or an empty display
        // could be called. With only ministeckOverview set, for example, a Lego mosaic leaves both
        // commands unavailable.
        if (s.controls.library == Library::Lego) return canShowLego && Idle(s) && s.engine.MosaicExists;
        return canShowOverview && MinisteckOverviewReady(s);
    };
    return {
        MakeCommand(CommandId::ShowCost,
                    [costFormReady](const Session& s) { return costFormReady(s) && s.view.costButtonEnabled; },
                    costForm(true)),
        MakeCommand(CommandId::ShowAmount,
                    [costFormReady](const Session& s) { return costFormReady(s) && s.view.amountButtonEnabled; },
                    costForm(false)),
        MakeCommand(CommandId::EditColourTable,
                    [canEdit = static_cast<bool>(displays.tableEditor)](const Session& s) { return canEdit && Idle(s); },
                    [show = displays.tableEditor](Session&, const CommandArguments&) {
                        show();
                        return CommandResult{CommandStatus::Done, {}, kViewChanges};
                    }),
        MakeCommand(CommandId::PrintMosaic,
                    [canPrint](const Session& s) {
                        return canPrint && Idle(s) && s.engine.MosaicExists && !s.resultImage.Empty();
                    },
                    [show = displays.printOptions](Session&, const CommandArguments&) {
                        show();
                        return CommandResult{};
                    }),
        MakeCommand(CommandId::PrintSpecial, [](const Session& s) { return Idle(s) && s.engine.MosaicExists; },
                    [](Session& s, const CommandArguments&) {
                        PrintSpecial(s);
                        return CommandResult{CommandStatus::Done, {}, kViewChanges};
                    }),
        // The panel prints what the last run laid; a blueprint being written is not started again.
        MakeCommand(CommandId::PrintBlueprint,
                    [](const Session& s) {
                        return Idle(s) && s.printPanel.shown && !s.blueprintBusy && s.engine.MosaicExists;
                    },
                    [](Session& s, const CommandArguments&) {
                        if (!PrintSpecialPages(s)) return ShownFailure(kViewChanges);
                        return CommandResult{CommandStatus::Done, {}, kViewChanges};
                    }),
        MakeCommand(CommandId::ClosePrintSpecial, Always,
                    [](Session& s, const CommandArguments&) {
                        // Closing has no condition, so the panel can be dismissed even during a
                        // run.
                        PrintCancel(s);
                        return CommandResult{CommandStatus::Done, {}, kViewChanges};
                    }),
        // A run reads the colour checks from start to end.
        MakeCommand(CommandId::ResetColours, Idle,
                    [](Session& s, const CommandArguments&) {
                        ResetColors(s);
                        return CommandResult{CommandStatus::Done, {}, kTableChanges};
                    }),
        MakeCommand(CommandId::ChooseFilterColour, Idle,
                    [](Session& s, const CommandArguments&) {
                        // A cancelled choice reports no picture changes.
                        if (!FilterShapeMouseUp(s)) return CommandResult::Cancelled();
                        return CommandResult{CommandStatus::Done, {}, kPictureChanges};
                    }),
    };
}

std::string MissingMosaicMessage(const Session& session, CommandId id) {
    if (id != CommandId::PrintMosaic && id != CommandId::PrintSpecial) return "";
    if (session.engine.Busy) return "";
    // With a mosaic but an empty result picture, Print mosaic gets the text while Print special
    // gets an empty string, matching their readiness tests.
    const bool hasMosaic = session.engine.MosaicExists && (id != CommandId::PrintMosaic || !session.resultImage.Empty());
    return hasMosaic ? "" : session.texts.Text(TextId::NoMosaicYet);
}

}  // namespace tessarium
