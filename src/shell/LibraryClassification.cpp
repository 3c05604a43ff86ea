/*
 * Judges from stone sizes and catalogue part numbers whether a colour table is a Duplo one, and
 * words the outcome for the type panel.
 */
#include "shell/LibraryClassification.h"

namespace tessarium {

LibraryClass ClassifyLibrary(const ColourTable& table, const DuploCatalogue& duplo) {
    LibraryClass result;
    for (const Stone& stone : table.stones) {
        auto found = duplo.find(stone.ID);
        if (found != duplo.end()) result.duploPartCount += found->second;
        // The exception depends on direction: 2 wide and 3 high passes, 3 wide and 2 high does
        // not.
        bool twoByThree = stone.width == 2 && stone.height == 3;
        if (!twoByThree && (stone.width % 2 != 0 || stone.height % 2 != 0)) result.duploLayout = false;
    }
    const int stones = table.StoneCount();
    if (stones == 0) result.duploLayout = false;
    result.allDuploParts = stones > 0 && result.duploPartCount == stones;
    result.mixed = result.duploPartCount >= 1 && result.duploPartCount <= stones - 1;
    return result;
}

std::string TableKindText(const LibraryClass& kind, bool legoLibrary) {
    // allDuploParts only matters within a Duplo layout.
    if (kind.duploLayout) return kind.allDuploParts ? "Duplo" : "Lego 2+";
    return legoLibrary ? "Lego" : "MInisteck";
}

}  // namespace tessarium
