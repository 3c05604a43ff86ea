#pragma once
#include <string>
#include <vector>

#include "model/ColourTable.h"
#include "platform/Xml.h"

// The colour-table part of the dataset file: the header values (unity, library, folder, the BrickLink and combo
// flags), the colour set and the stone kinds with one entry per colour. A table file is exactly this; a project
// file writes the same elements first and its settings and layout after them.

namespace tessarium {

inline bool IsLegoLibrary(const std::string& library) { return library == "Lego"; }
inline bool IsMinisteckLibrary(const std::string& library) { return library == "Ministeck"; }

// Thrown by a reader when a mandatory element is missing: reading stops there and the caller reports the
// element, but it is not an error of the file layer.
struct MissingDatasetElement {
    std::string path;
};

// Reads the elements of one parsed dataset file, naming the file in every message.
class DatasetElements {
public:
    explicit DatasetElements(const XmlDocument& document) : document_(document) {}

    [[noreturn]] void ConversionError(const std::string& element, const std::string& value,
                                      const char* expected) const;
    [[noreturn]] void StructureError(const std::string& what) const;
    // The child `name` of `parent`; throws MissingDatasetElement ("parentPath/name") when there is none.
    XmlNode Need(XmlNode parent, const char* name, const std::string& parentPath) const;
    int Integer(XmlNode node) const;
    bool Boolean(XmlNode node) const;
    // The element child at `position` of `parent`, which the format requires.
    XmlNode Positional(XmlNode parent, int position, const std::string& what) const;

private:
    const XmlDocument& document_;
};

// Refuses a file whose table the program cannot hold: a stone side outside 0..63 studs (picture slots and the
// size lookup; a stone with a side of 0 is held but never placed) or a unity below 1 (every price is divided by it). Called before anything is replaced, so such
// a file leaves the previous table as it was. Throws PlatformError.
// It also refuses a table declaring more colours or stone kinds than kMaxTableColours, kMaxTableStones or
// kMaxTableCells allow (RejectUnholdableTableSize alone checks only that).
void RejectUnholdableTableValues(const DatasetElements& elements, XmlNode root);
void RejectUnholdableTableSize(const DatasetElements& elements, XmlNode root);

// Reads the header, the colours and the stones of `root` into `table`, which the caller has reset. Picture
// names are read when `readPictures` is set or the file is a Lego table; `picturesRead` counts them and every
// named picture that does not exist is added to `missingPictures` as "\"folder/name\",". Throws
// MissingDatasetElement for a missing mandatory element and PlatformError for a value that does not convert;
// what was read so far stays.
void ReadTableElements(const DatasetElements& elements, XmlNode root, bool readPictures, ColourTable& table,
                       int& picturesRead, std::vector<std::string>& missingPictures);

// Completes a read table, however far the read got: a table without a single picture read has no complete
// picture set; the entry texts and the size lookup are rebuilt; a complete picture set makes the table's folder
// the picture folder in use.
void FinishTableRead(ColourTable& table, int picturesRead);

// Positions of the colours in the written set: only enabled colours are written, so a project's colour indices
// are renumbered to match what a reader will see; -1 for a colour not written.
std::vector<int> WrittenColourIndices(const ColourTable& table);

// Write the table part inside an open <dataset> element, in the Lego or the Ministeck variant.
void WriteLegoTableElements(XmlWriter& xml, const ColourTable& table);
void WriteMinisteckTableElements(XmlWriter& xml, const ColourTable& table);

}  // namespace tessarium
