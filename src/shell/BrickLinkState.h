#pragma once
#include <string>
#include <vector>

#include "model/BrickLinkData.h"
#include "outputs/WantedList.h"

namespace tessarium {

// The session's BrickLink part: the data read from the Settings folder, what the last read or update said,
// the database update's address, and the rows of the wanted-list export.
struct BrickLinkState {
    BrickLinkData data;
    bool loaded = false;                  // a read ran (the files may still have been missing)
    std::vector<std::string> readProblems;    // missing files and faults of the last read
    // http(s) address of the database update information (an INI text naming version and archive, as the
    // program update uses); empty: updates are off. Never an outside host by default.
    std::string updateAddress;
    std::string webVersion;               // the version the last check found
    bool updateAvailable = false;
    bool updateInstalled = false;         // an update was installed in this session: checks stay off
    std::vector<WantedRow> wantedRows;    // the export panel's rows
    // The price kind selected in the colour-table builder window; the combination outputs price the plates
    // with it, also when that window was never opened.
    PriceKind priceKind = PriceKind::UsedAverage;
    bool exportPanelShown = false;
};

}  // namespace tessarium
