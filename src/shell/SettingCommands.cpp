/*
 * Applies changes made in the settings controls to the session and brings what depends on them up
 * to date: the Ministeck cost range, the mosaic size, the colour chart with its load label, and
 * the enabled states of the stud options. Each setter stores its value first, because the
 * follow-up functions take the session and work from what it then holds. The last part picks a
 * shipped colour table that suits the chosen library and offers to open it.
 */
#include "shell/SettingCommands.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/MosaicSize.h"
#include "platform/Numeric.h"
#include "render/ColourCharts.h"
#include "shell/Configuration.h"
#include "shell/MinisteckCommand.h"
#include "shell/PrepCommands.h"
#include "shell/SizeCommands.h"
#include "shell/TableCommands.h"

namespace tessarium {

namespace {

// A decimal number as typed in an edit: blanks around it, an optional sign, digits with a full stop and an
// optional exponent. Infinity and nan are not numbers here.
bool ParseNumber(const std::string& text, double& value) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(" \t");
    std::string number = text.substr(first, last - first + 1);
    // std::from_chars accepts a minus sign but no leading plus.
    if (number[0] == '+') number.erase(0, 1);
    const char* end = number.data() + number.size();
    auto [ptr, error] = std::from_chars(number.data(), end, value, std::chars_format::general);
    // Requiring the whole text to be consumed refuses "12abc" and "1,5", of which from_chars would
    // read just the start. It also parses "inf" and "nan", hence the finite check.
    return error == std::errc() && ptr == end && std::isfinite(value);
}

}  // namespace

bool SetUnityText(Session& session, const std::string& text) {
    // The text is kept as typed even when it is refused below; table.unity then keeps its previous
    // value.
    session.unityText = text;
    session.tableEditor.model.SetModified(true);   // the table's unity changed outside the editor
    double value = 0;
    bool taken = false;
    // Halves round to the even neighbour: "2.5" gives a unity of 2, while "0.5" gives 0 and is
    // refused.
    if (!ParseNumber(text, value)) {
        session.ui->ShowMessage(MessageKind::Error, session.texts.Text(TextId::UnityIsNotANumber), MessageButtons::Ok);
    } else if (const int unity = RoundHalfEven(value < 1e9 ? value : 1e9); unity >= 1) {   // kept inside an int
        // Every price is divided by the unity: a number that rounds to 0 is refused like 0 itself.
        session.table.unity = unity;
        taken = true;
    } else {
        session.ui->ShowMessage(MessageKind::Error, session.texts.Text(TextId::UnityMustBeAboveZero),
                                MessageButtons::Ok);
    }
    FollowMinisteckCostRange(session);
    return taken;
}

void SetMinisteckPriceTexts(Session& session, const std::string& setPrice, const std::string& stripPrice) {
    session.ministeckSetPrice = setPrice;
    session.ministeckStripPrice = stripPrice;
    // Submitting the unchanged unity text again refreshes the cost range after the new prices are
    // stored. It also repeats the unity check with its messages and marks the table editor as
    // modified.
    SetUnityText(session, session.unityText);
}

void SetCurrency(Session& session, int index) {
    session.currencyIndex = index;
    // The currency code is the first three characters of the chosen item.
    session.currency = CurrencyCode(index);
    FollowMinisteckCostRange(session);
}

void SetUnits(Session& session, Units units) {
    session.controls.units = units;
    SizeChange(session, SizeSource::Other);
}

void SetAutomaticHeight(Session& session, bool on) {
    session.controls.autoHeight = on;
    // The choice is stored in any case, but a size is derived only when switching on, after
    // start-up and with a picture loaded. Switching off leaves the present size alone.
    if (!on || !session.startupComplete || session.originalPicture.Empty()) return;
    SetAutomaticSize(session.controls, session.engine);
    SizeChange(session, SizeSource::VerSize);
}

void SetColourChecked(Session& session, int colour, bool checked) {
    // A negative index would become a huge one in the cast below, so it has to be stopped here.
    if (colour < 0 || colour >= session.table.ColourCount()) return;
    session.table.colours[static_cast<size_t>(colour)].inUse = checked;
    // Drawn after the check is stored, because the count it returns goes into the load label.
    const int active = DrawBrickColourChart(session.brickChart, session.table);
    session.view.loadText = LoadLabelText(session.texts.Text(TextId::Load), active, MemoryEstimateMB(session));
    ++session.versions.table;
}

void UpdateStudOptions(Session& session) {
    const MainControls& c = session.controls;
    const bool plain = !c.picturesForLayout;
    session.view.studs3DEnabled = plain && !c.wall && c.library == Library::Lego;
    session.view.depthEnabled = plain;
}

namespace {
constexpr const char* kMinisteckTableName = "Ministeck.xml";

bool IsFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}
}  // namespace

std::string MatchingShippedTable(const Session& session) {
    // Only the file name is compared, so a table called Ministeck.xml counts as the Ministeck one
    // in whatever folder it lies.
    const bool ministeckInUse = std::filesystem::path(session.tableFile).filename() == kMinisteckTableName;
    if (session.controls.library == Library::Ministeck) {
        if (ministeckInUse) return "";
        for (const std::string& folder : {session.folders.colourTables, session.folders.program + "/ColourTables"}) {
            const std::string path = folder + "/" + kMinisteckTableName;
            // With no colour table folder configured the path would point at the file system's
            // root, so that entry is skipped.
            if (!folder.empty() && IsFile(path)) return path;
        }
        return "";
    }
    // For the other libraries a replacement is offered only while the Ministeck table is open; any
    // other table stays in place.
    if (!ministeckInUse) return "";
    const std::string builtin = session.folders.work + "/" + kBuiltinTableFileName;
    return IsFile(builtin) ? builtin : "";
}

// True means the table was offered, accepted and read. Having nothing to offer, a refusal by the
// user and a failed read all give false.
bool OfferMatchingTable(Session& session) {
    const std::string path = MatchingShippedTable(session);
    if (path.empty() || !session.ui) return false;
    const std::string name = session.controls.library == Library::Ministeck
                                 ? std::string("Ministeck")
                                 : session.texts.Window(WindowText::BuiltInTable, "built-in");
    const std::string question =
        Format(session.texts.Window(WindowText::OfferTable, "Open the %s colour table that comes with Tessarium?").c_str(),
               name.c_str());
    if (session.ui->ShowMessage(MessageKind::Confirmation, question, MessageButtons::YesNo) != Answer::Yes)
        return false;
    // Remembered before opening, since reading the table can change controls.library and the
    // comparison below needs the earlier value.
    const Library library = session.controls.library;
    const bool read = OpenTable(session, path);
    // The file's own library setting wins, as it does for "Open table".
    if (session.controls.library != library) SetLibraryType(session);
    return read;
}

}  // namespace tessarium
